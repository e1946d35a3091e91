#include "reports/ScriptAst.h"
#include "reports/ScriptScope.h"

#include "core/LanguageManager.h"

#include <QRegularExpression>

namespace {

using TKind = TScriptStatement::Kind;

class TScriptParser {
public:
    TScriptParser(TScript::TImpl &impl, const QString &text) : FImpl(impl), FText(StripComments(text)), FScope(impl) {}

    void Parse()
    {
        DeclareRoutines();
        while (!AtEnd()) {
            const int line = Line();
            if (TakeWord("var"))
                ParseVariables(FImpl.GlobalDefs);
            else if (TakeWord("const"))
                ParseConstants();
            else if (PeekWord("procedure") || PeekWord("function"))
                ParseRoutine();
            else if (TakeWord("uses"))
                SkipTo(u';');
            else if (TakeWord("begin")) {
                FImpl.Main = ParseBlockRest(line);
                Take(".");
                return;
            } else {
                Unsupported(line);
                SkipStatement();
                Take(";");
            }
        }
    }

    const QString &Text() const { return FText; }

private:
    // Routines may call ones declared further down.
    void DeclareRoutines()
    {
        static const QRegularExpression re(QStringLiteral(R"(\b(procedure|function)\s+([A-Za-z_]\w*))"),
                                           QRegularExpression::CaseInsensitiveOption);
        for (auto it = re.globalMatch(FText); it.hasNext();) {
            const auto m = it.next();
            TScriptRoutine routine;
            routine.Name = m.captured(2);
            routine.IsFunction = m.captured(1).compare(QLatin1String("function"), Qt::CaseInsensitive) == 0;
            FImpl.Routines.push_back(std::move(routine));
        }
    }

    bool AtEnd()
    {
        SkipBlanks();
        return FPos >= FText.size();
    }
    void SkipBlanks()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }
    int Line() const { return static_cast<int>(QStringView(FText).left(FPos).count(u'\n')) + 1; }

    bool PeekWord(const char *word)
    {
        SkipBlanks();
        const QLatin1String w(word);
        return QStringView(FText).mid(FPos).startsWith(w, Qt::CaseInsensitive)
            && (FPos + w.size() >= FText.size() || !IsWordChar(FText[FPos + w.size()]));
    }
    bool TakeWord(const char *word)
    {
        if (!PeekWord(word))
            return false;
        FPos += static_cast<int>(qstrlen(word));
        return true;
    }
    bool Take(const char *symbol)
    {
        SkipBlanks();
        if (!QStringView(FText).mid(FPos).startsWith(QLatin1String(symbol)))
            return false;
        FPos += static_cast<int>(qstrlen(symbol));
        return true;
    }
    QString Identifier()
    {
        SkipBlanks();
        int end = FPos;
        while (end < FText.size() && IsWordChar(FText[end]))
            ++end;
        const QString name = FText.mid(FPos, end - FPos);
        FPos = end;
        return name;
    }
    void Expect(const char *what)
    {
        const bool word = QChar(QLatin1Char(what[0])).isLetter();
        if (!(word ? TakeWord(what) : Take(what)))
            throw TExprError(Tr("rpExprExpected", "ожидается «%1»").arg(QLatin1String(what)));
    }
    void SkipTo(QChar c)
    {
        const qsizetype at = FText.indexOf(c, FPos);
        FPos = at < 0 ? FText.size() : static_cast<int>(at) + 1;
    }

    TExprPtr Expression() { return ParseExpressionAt(FText, FPos, FScope); }

    void Unsupported(int line)
    {
        SkipBlanks();
        const QString text = FText.mid(FPos, 40).section(u'\n', 0, 0).trimmed();
        FImpl.Host.ScriptProblem(line, Tr("rpScriptUnsupported", "не выполняется: %1").arg(text));
    }

    // name1, name2: Type [= value]; ... up to the next section.
    void ParseVariables(std::vector<TScriptVariable> &into)
    {
        while (!AtEnd() && !PeekWord("begin") && !PeekWord("procedure") && !PeekWord("function") && !PeekWord("var")
               && !PeekWord("const")) {
            const int line = Line();
            QStringList names{Identifier()};
            while (Take(","))
                names << Identifier();
            if (names.contains(QString()) || !Take(":")) {
                Unsupported(line);
                SkipTo(u';');
                continue;
            }
            const int start = FPos;
            while (FPos < FText.size() && FText[FPos] != u';' && FText[FPos] != u'=')
                ++FPos;
            const QString type = FText.mid(start, FPos - start);
            QVariant initial = DefaultOf(type);
            if (type.contains(QLatin1String("array"), Qt::CaseInsensitive))
                Unsupported(line);
            if (Take("="))
                initial = Constant(line);
            SkipTo(u';');
            for (const QString &name : names)
                into.push_back({name, initial});
        }
    }

    void ParseConstants()
    {
        while (!AtEnd() && !PeekWord("begin") && !PeekWord("procedure") && !PeekWord("function") && !PeekWord("var")
               && !PeekWord("const")) {
            const int line = Line();
            const QString name = Identifier();
            if (name.isEmpty() || !Take("=")) {
                Unsupported(line);
                SkipTo(u';');
                continue;
            }
            FImpl.GlobalDefs.push_back({name, Constant(line)});
            SkipTo(u';');
        }
    }

    QVariant Constant(int line)
    {
        try {
            TExprPtr expr = Expression();
            return Evaluate(*expr, FImpl.Host.ScriptContext());
        } catch (const TExprError &e) {
            FImpl.Host.ScriptProblem(line, e.Message());
            return {};
        }
    }

    void ParseRoutine()
    {
        const bool function = TakeWord("function");
        if (!function)
            TakeWord("procedure");
        const int line = Line();
        const int index = FImpl.RoutineIndex(Identifier());
        TScriptRoutine &routine = FImpl.Routines[index];
        if (Take("(")) {
            while (!Take(")") && !AtEnd()) {
                if (TakeWord("var") || TakeWord("const"))
                    FImpl.Host.ScriptProblem(line, Tr("rpScriptVarParam", "параметры var передаются как значения"));
                QStringList names{Identifier()};
                while (Take(","))
                    names << Identifier();
                if (Take(":"))
                    Identifier();
                routine.Parameters << names;
                Take(";");
            }
        }
        if (Take(":"))
            Identifier();
        Take(";");
        FImpl.Parsing = &routine;
        while (TakeWord("var"))
            ParseVariables(routine.Locals);
        const int bodyLine = Line();
        if (TakeWord("begin"))
            routine.Body = ParseBlockRest(bodyLine);
        else
            Unsupported(bodyLine);
        Take(";");
        FImpl.Parsing = nullptr;
    }

    // After "begin": statements up to the matching "end".
    TStatementPtr ParseBlockRest(int line)
    {
        auto block = std::make_unique<TScriptStatement>();
        block->Type = TKind::Block;
        block->Line = line;
        while (!AtEnd() && !TakeWord("end")) {
            block->Body.push_back(ParseStatement());
            if (!Take(";") && !PeekWord("end") && !AtEnd()) {
                Unsupported(Line());
                SkipStatement();
                Take(";");
            }
        }
        return block;
    }

    TStatementPtr Make(TKind kind, int line)
    {
        auto s = std::make_unique<TScriptStatement>();
        s->Type = kind;
        s->Line = line;
        return s;
    }

    TStatementPtr ParseStatement()
    {
        const int line = Line();
        const int start = FPos;
        try {
            return ParseStatementAt(line);
        } catch (const TExprError &e) {
            FImpl.Host.ScriptProblem(line, e.Message());
            FPos = start;
            SkipStatement();
            return Make(TKind::Nothing, line);
        }
    }

    TStatementPtr ParseStatementAt(int line)
    {
        SkipBlanks();
        if (FPos >= FText.size() || FText[FPos] == u';' || PeekWord("end") || PeekWord("until") || PeekWord("else"))
            return Make(TKind::Nothing, line);
        if (TakeWord("begin"))
            return ParseBlockRest(line);
        if (TakeWord("if"))
            return ParseIf(line);
        if (TakeWord("while")) {
            auto s = Make(TKind::While, line);
            s->Expr = Expression();
            Expect("do");
            s->Body.push_back(ParseStatement());
            return s;
        }
        if (TakeWord("repeat")) {
            auto s = Make(TKind::Repeat, line);
            auto body = ParseBlockUntil(line);
            s->Body.push_back(std::move(body));
            s->Expr = Expression();
            return s;
        }
        if (TakeWord("for"))
            return ParseFor(line);
        if (TakeWord("case"))
            return ParseCase(line);
        for (const auto &[word, kind] : {std::pair{"exit", TKind::Exit}, std::pair{"break", TKind::Break},
                                         std::pair{"continue", TKind::Continue}})
            if (TakeWord(word))
                return Make(kind, line);
        if (PeekWord("inc") || PeekWord("dec"))
            return ParseInc(line);
        for (const char *word : {"try", "with", "raise", "goto", "asm", "except", "finally"})
            if (PeekWord(word))
                throw TExprError(Tr("rpScriptUnsupported", "не выполняется: %1").arg(QLatin1String(word)));
        return ParseSimple(line);
    }

    TStatementPtr ParseIf(int line)
    {
        auto s = Make(TKind::If, line);
        s->Expr = Expression();
        Expect("then");
        s->Body.push_back(ParseStatement());
        if (TakeWord("else"))
            s->Body.push_back(ParseStatement());
        return s;
    }

    TStatementPtr ParseBlockUntil(int line)
    {
        auto block = Make(TKind::Block, line);
        while (!AtEnd() && !TakeWord("until")) {
            block->Body.push_back(ParseStatement());
            Take(";");
        }
        return block;
    }

    TStatementPtr ParseFor(int line)
    {
        auto s = Make(TKind::For, line);
        s->Target = Expression();
        Expect(":=");
        s->Expr = Expression();
        if (TakeWord("downto"))
            s->Down = true;
        else
            Expect("to");
        s->Limit = Expression();
        Expect("do");
        s->Body.push_back(ParseStatement());
        return s;
    }

    TStatementPtr ParseCase(int line)
    {
        auto s = Make(TKind::Case, line);
        s->Expr = Expression();
        Expect("of");
        while (!AtEnd() && !PeekWord("end") && !PeekWord("else")) {
            std::vector<TExprPtr> labels;
            do
                labels.push_back(Expression());
            while (Take(","));
            Expect(":");
            s->Labels.push_back(std::move(labels));
            s->Body.push_back(ParseStatement());
            Take(";");
        }
        if (TakeWord("else")) {
            auto rest = Make(TKind::Block, Line());
            while (!AtEnd() && !PeekWord("end")) {
                rest->Body.push_back(ParseStatement());
                Take(";");
            }
            s->Body.push_back(std::move(rest));
        }
        Expect("end");
        return s;
    }

    TStatementPtr ParseInc(int line)
    {
        auto s = Make(TKind::Inc, line);
        s->Down = TakeWord("dec");
        if (!s->Down)
            TakeWord("inc");
        Expect("(");
        s->Target = Expression();
        if (Take(","))
            s->Limit = Expression();
        Expect(")");
        return s;
    }

    // An assignment or a call.
    TStatementPtr ParseSimple(int line)
    {
        const int at = FPos;
        const QString word = Identifier();
        SkipBlanks();
        const int routine = FImpl.RoutineIndex(word);
        if (routine >= 0 && (FPos >= FText.size() || (FText[FPos] != u'(' && !QStringView(FText).mid(FPos).startsWith(u":="))))
        {
            auto s = Make(TKind::Call, line);
            s->Expr = std::make_unique<TExprNode>();
            s->Expr->NodeKind = TExprNode::Kind::ScriptCall;
            s->Expr->Name = word;
            s->Expr->Slot = routine;
            return s;
        }
        FPos = at;
        TExprPtr target = Expression();
        if (Take(":=")) {
            auto s = Make(TKind::Assign, line);
            if (target->NodeKind != TExprNode::Kind::Variable && target->NodeKind != TExprNode::Kind::Member)
                throw TExprError(Tr("rpScriptTarget", "присваивать можно только переменной или свойству"));
            s->Target = std::move(target);
            s->Expr = Expression();
            return s;
        }
        if (target->NodeKind != TExprNode::Kind::Call && target->NodeKind != TExprNode::Kind::ScriptCall)
            throw TExprError(Tr("rpScriptNotStatement", "это не оператор"));
        auto s = Make(TKind::Call, line);
        s->Expr = std::move(target);
        return s;
    }

    // Past a statement that is not parsed: to its ";" or to the "end",
    // "else" or "until" that closes it, nested blocks included.
    void SkipStatement()
    {
        int depth = 0;
        while (!AtEnd()) {
            if (FText[FPos] == u'\'') {
                SkipTo(u'\'');
                SkipTo(u'\'');
                continue;
            }
            if (depth == 0 && (FText[FPos] == u';' || PeekWord("end") || PeekWord("else") || PeekWord("until")))
                return;
            if (PeekWord("begin") || PeekWord("case") || PeekWord("try") || PeekWord("record") || PeekWord("asm"))
                ++depth;
            else if (PeekWord("end"))
                --depth;
            if (IsWordChar(FText[FPos]))
                Identifier();
            else
                ++FPos;
        }
    }

    TScript::TImpl &FImpl;
    QString FText;
    TScriptScope FScope;
    int FPos = 0;
};

} // namespace

int TScript::TImpl::RoutineIndex(const QString &name) const
{
    for (size_t i = 0; i < Routines.size(); ++i)
        if (Routines[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void TScript::TImpl::Parse(const QString &text, QStringList &reportVariables)
{
    TScriptParser parser(*this, text);
    parser.Parse();
    static const QRegularExpression named(QStringLiteral(R"((?:\bSet\s*\(|Variables\s*\[)\s*'([^']+)')"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (auto it = named.globalMatch(parser.Text()); it.hasNext();)
        reportVariables << it.next().captured(1);
}
