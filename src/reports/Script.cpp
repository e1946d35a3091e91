#include "reports/ScriptAst.h"

#include "core/LanguageManager.h"

namespace {

using TKind = TScriptStatement::Kind;

// A script that loops for ever, or calls itself without end, is stopped;
// no event of a real template comes near a million statements.
constexpr qint64 kMaxSteps = 1'000'000;
constexpr size_t kMaxCallDepth = 200;

enum class TFlow { Normal, Exit, Break, Continue };

struct TScriptStop {
    int Line;
    QString Message;
};

bool Truth(const QVariant &v) { return v.typeId() == QMetaType::Bool ? v.toBool() : NumberOf(v) != 0; }

class TRunner {
public:
    explicit TRunner(TScript::TImpl &impl) : FImpl(impl), FContext(impl.Host.ScriptContext()) {}

    TFlow Run(const TScriptStatement &s)
    {
        if (++FImpl.Steps > kMaxSteps)
            throw TScriptStop{s.Line, Tr("rpScriptTooLong", "сценарий работает слишком долго и остановлен")};
        try {
            return Execute(s);
        } catch (const TExprError &e) {
            FImpl.Host.ScriptProblem(s.Line, e.Message());
            return TFlow::Normal;
        }
    }

private:
    QVariant Eval(const TExprNode &e) { return Evaluate(e, FContext); }

    TFlow Execute(const TScriptStatement &s)
    {
        switch (s.Type) {
        case TKind::Nothing:
            return TFlow::Normal;
        case TKind::Block:
            for (const TStatementPtr &child : s.Body)
                if (const TFlow flow = Run(*child); flow != TFlow::Normal)
                    return flow;
            return TFlow::Normal;
        case TKind::Assign:
            Assign(*s.Target, Eval(*s.Expr));
            return TFlow::Normal;
        case TKind::Call:
            Eval(*s.Expr);
            return TFlow::Normal;
        case TKind::If:
            if (Truth(Eval(*s.Expr)))
                return Run(*s.Body[0]);
            return s.Body.size() > 1 ? Run(*s.Body[1]) : TFlow::Normal;
        case TKind::While:
            while (Truth(Eval(*s.Expr)))
                if (const TFlow flow = Loop(*s.Body[0]); flow != TFlow::Normal)
                    return flow == TFlow::Break ? TFlow::Normal : flow;
            return TFlow::Normal;
        case TKind::Repeat:
            do
                if (const TFlow flow = Loop(*s.Body[0]); flow != TFlow::Normal)
                    return flow == TFlow::Break ? TFlow::Normal : flow;
            while (!Truth(Eval(*s.Expr)));
            return TFlow::Normal;
        case TKind::For:
            return For(s);
        case TKind::Case:
            return Case(s);
        case TKind::Inc: {
            const QVariant step = s.Limit ? Eval(*s.Limit) : QVariant(qint64(1));
            Assign(*s.Target, ApplyBinary(s.Down ? TOp::Sub : TOp::Add, Eval(*s.Target), step));
            return TFlow::Normal;
        }
        case TKind::Exit:
            return TFlow::Exit;
        case TKind::Break:
            return TFlow::Break;
        case TKind::Continue:
            return TFlow::Continue;
        }
        return TFlow::Normal;
    }

    // A loop body: continue goes on with the next round.
    TFlow Loop(const TScriptStatement &body)
    {
        const TFlow flow = Run(body);
        return flow == TFlow::Continue ? TFlow::Normal : flow;
    }

    TFlow For(const TScriptStatement &s)
    {
        const qint64 from = static_cast<qint64>(NumberOf(Eval(*s.Expr)));
        const qint64 to = static_cast<qint64>(NumberOf(Eval(*s.Limit)));
        for (qint64 i = from; s.Down ? i >= to : i <= to; s.Down ? --i : ++i) {
            Assign(*s.Target, i);
            if (const TFlow flow = Loop(*s.Body[0]); flow != TFlow::Normal)
                return flow == TFlow::Break ? TFlow::Normal : flow;
        }
        return TFlow::Normal;
    }

    TFlow Case(const TScriptStatement &s)
    {
        const QVariant selector = Eval(*s.Expr);
        for (size_t i = 0; i < s.Labels.size(); ++i)
            for (const TExprPtr &label : s.Labels[i])
                if (CompareValues(selector, Eval(*label)) == 0)
                    return Run(*s.Body[i]);
        return s.Body.size() > s.Labels.size() ? Run(*s.Body.back()) : TFlow::Normal;
    }

    void Assign(const TExprNode &target, const QVariant &value)
    {
        if (target.NodeKind == TExprNode::Kind::Member) {
            FContext.SetMember(Eval(*target.Args[0]), target.Name, target.Args.size() > 1 ? Eval(*target.Args[1]) : QVariant(),
                               value);
            return;
        }
        if (FImpl.Frames.empty() || !Store(FImpl.Frames.back(), target.Name, value)) {
            if (!Store(FImpl.Globals, target.Name, value)) {
                // A report variable, as Set would have it.
                QVariant report;
                FImpl.Host.ScriptScope().FindObject(QStringLiteral("Report"), report);
                FContext.SetMember(report, QStringLiteral("Variables"), target.Name, value);
            }
        }
    }

    static bool Store(QHash<QString, QVariant> &vars, const QString &name, const QVariant &value)
    {
        const auto it = vars.find(name.toLower());
        if (it == vars.end())
            return false;
        *it = value;
        return true;
    }

    TScript::TImpl &FImpl;
    TEvalContext &FContext;
};

void Stop(TScript::TImpl &impl, const TScriptStop &stop)
{
    impl.Host.ScriptProblem(stop.Line, stop.Message);
}

} // namespace

TScript::TScript(const QString &text, TScriptHost &host) : FImpl(std::make_unique<TImpl>(host))
{
    FImpl->Parse(text, FReportVariables);
    for (const TScriptVariable &v : FImpl->GlobalDefs)
        FImpl->Globals.insert(v.Name.toLower(), v.Initial);
}

TScript::~TScript() = default;

void TScript::RunMain()
{
    if (!FImpl->Main)
        return;
    FImpl->Steps = 0;
    try {
        TRunner(*FImpl).Run(*FImpl->Main);
    } catch (const TScriptStop &stop) {
        Stop(*FImpl, stop);
    }
}

bool TScript::Call(const QString &procedure, const QVariant &sender)
{
    const int index = FImpl->RoutineIndex(procedure);
    if (index < 0)
        return false;
    FImpl->Steps = 0;
    const TScriptRoutine &routine = FImpl->Routines[index];
    QVariantList args;
    for (qsizetype i = 0; i < routine.Parameters.size(); ++i)
        args << (i == 0 ? sender : QVariant());
    try {
        CallFunction(index, args);
    } catch (const TScriptStop &stop) {
        Stop(*FImpl, stop);
    }
    return true;
}

bool TScript::HasVariable(const QString &name) const
{
    const QString key = name.toLower();
    for (const TScriptVariable &v : FImpl->GlobalDefs)
        if (v.Name.toLower() == key)
            return true;
    return false;
}

bool TScript::ReadVariable(const QString &name, QVariant &value) const
{
    const QString key = name.toLower();
    if (!FImpl->Frames.empty()) {
        const auto local = FImpl->Frames.back().constFind(key);
        if (local != FImpl->Frames.back().cend()) {
            value = *local;
            return true;
        }
    }
    const auto global = FImpl->Globals.constFind(key);
    if (global == FImpl->Globals.cend())
        return false;
    value = *global;
    return true;
}

int TScript::FindFunction(const QString &name) const
{
    if (name.compare(QLatin1String("Set"), Qt::CaseInsensitive) == 0)
        return kScriptSet;
    if (name.compare(QLatin1String("Get"), Qt::CaseInsensitive) == 0)
        return kScriptGet;
    return FImpl->RoutineIndex(name);
}

QVariant TScript::CallFunction(int index, const QVariantList &args)
{
    TEvalContext &context = FImpl->Host.ScriptContext();
    if (index == kScriptSet || index == kScriptGet) {
        if (args.isEmpty() || (index == kScriptSet && args.size() < 2))
            throw TExprError(Tr("rpExprArgs", "неверное число аргументов функции %1").arg(index == kScriptSet ? u"Set" : u"Get"));
        QVariant report;
        FImpl->Host.ScriptScope().FindObject(QStringLiteral("Report"), report);
        if (index == kScriptGet)
            return context.Variable(args[0].toString());
        context.SetMember(report, QStringLiteral("Variables"), args[0], args[1]);
        return {};
    }
    const TScriptRoutine &routine = FImpl->Routines.at(index);
    if (FImpl->Frames.size() >= kMaxCallDepth)
        throw TExprError(Tr("rpScriptTooDeep", "процедура %1 вызывает себя слишком глубоко").arg(routine.Name));
    if (!routine.Body)
        return {};
    QHash<QString, QVariant> frame;
    for (qsizetype i = 0; i < routine.Parameters.size(); ++i)
        frame.insert(routine.Parameters[i].toLower(), args.value(i));
    for (const TScriptVariable &v : routine.Locals)
        frame.insert(v.Name.toLower(), v.Initial);
    if (routine.IsFunction) {
        frame.insert(QStringLiteral("result"), QVariant());
        frame.insert(routine.Name.toLower(), QVariant());
    }
    FImpl->Frames.push_back(std::move(frame));
    struct TPop {
        std::vector<QHash<QString, QVariant>> &Frames;
        ~TPop() { Frames.pop_back(); }
    } pop{FImpl->Frames};
    TRunner(*FImpl).Run(*routine.Body);
    const QHash<QString, QVariant> &done = FImpl->Frames.back();
    const QVariant byName = done.value(routine.Name.toLower());
    return byName.isValid() ? byName : done.value(QStringLiteral("result"));
}
