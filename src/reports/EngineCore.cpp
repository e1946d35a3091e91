#include "reports/EngineCore.h"

#include "core/LanguageManager.h"

namespace {

constexpr int kMaxVariableDepth = 32;

} // namespace

TEngine::TEngine(std::shared_ptr<const TReportLayout> layout, const TEngineInput &input, qint64 totalPages, TRunLog &log,
                 TPageSink &sink)
    : FLayout(std::move(layout)), FInput(input), FTotalPages(totalPages),
      FNow(input.Now.isValid() ? input.Now : QDateTime::currentDateTime()), FLog(log), FSink(sink),
      FBuilder(*this, *this, input.Format, input.Title,
               [this](const QString &key, const QString &message) { FLog.Problem(TProblemKind::ExpressionFailed, key, message); })
{
    for (TReportDataSet *ds : FInput.DataSets)
        FCursors.push_back(std::make_unique<TDataCursor>(*ds));
    if (totalPages < 0)
        FBuilder.SetMode(TBuildMode::LayoutOnly);
    Compile();
}

TEngine::~TEngine() = default;

void TEngine::Compile()
{
    for (const TVariableDef &def : FLayout->Variables) {
        const QString key = def.Name.toLower();
        if (!FInput.Variables.contains(key) && !FTemplateVars.count(key))
            FTemplateVars[key].Text = def.Expression;
    }
    // Names of the data sets the template declares count as used.
    for (const QString &name : FLayout->DataSetNames)
        for (auto &cursor : FCursors)
            cursor->Used |= cursor->UserName().compare(name, Qt::CaseInsensitive) == 0;
    FTrees.reserve(FLayout->Pages.size());
    for (const TPageLayout &page : FLayout->Pages) {
        FTrees.push_back(BuildBandTree(page));
        if (page.IsSubreport)
            FSubreports.emplace(page.Name, &FTrees.back());
    }
    // The script first: memos may print its variables and call its functions.
    if (!FLayout->Script.trimmed().isEmpty()) {
        FScript = std::make_unique<TScript>(FLayout->Script, *this);
        FUsesTotalPages |= FLayout->Script.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive);
    }
    FBuilder.SetHooks(this, FScript != nullptr);
    for (auto &[key, var] : FTemplateVars) {
        try {
            var.Expr = ParseExpression(var.Text, *this);
            FUsesTotalPages |= var.Expr->UsesTotalPages();
        } catch (const TExprError &) {
            var.Expr.reset();   // plain text
        }
    }
    for (size_t i = 0; i < FLayout->Pages.size(); ++i)
        CompileBands(FLayout->Pages[i], FTrees[i]);
    CompileFilters();
    for (const TPageBands &tree : FTrees)
        for (const TDataNode *node : tree.AllNodes())
            NoteClosingFields(*node);
    FUsesTotalPages |= FBuilder.UsesTotalPages();
}

void TEngine::CompileBands(const TPageLayout &page, const TPageBands &tree)
{
    FCompilingPage = &page;
    FCompilingTree = &tree;
    for (const TBandLayout &band : page.Bands) {
        FCompiling = &band;
        TCompiledBand &cb = FBands.emplace(&band, FBuilder.Compile(band.Views, &band)).first->second;
        FCompilingHighlight = true;
        for (const TCompiledView &cv : cb.Views)
            for (const THighlight &h : cv.View->Highlights) {
                try {
                    State(cv.View).Highlights.push_back(ParseExpression(h.Condition, *this));
                } catch (const TExprError &e) {
                    State(cv.View).Highlights.push_back(nullptr);
                    FLog.Problem(TProblemKind::ExpressionFailed, QStringLiteral("hl:") + cv.View->Name,
                                 Tr("rpBadHighlight", "Отчет «%1», объект %2: условие выделения: %3")
                                     .arg(FInput.Title, cv.View->Name, e.Message()));
                }
            }
        FCompilingHighlight = false;
    }
    FCompiling = nullptr;
    FPageViews.emplace(&page, FBuilder.Compile(page.Views, nullptr));
}

void TEngine::CompileFilters()
{
    for (size_t i = 0; i < FLayout->Pages.size(); ++i) {
        FCompilingPage = &FLayout->Pages[i];
        FCompilingTree = &FTrees[i];
        for (const TBandLayout &band : FCompilingPage->Bands) {
            if (!band.IsData() || band.Filter.isEmpty())
                continue;
            FCompiling = &band;
            try {
                FFilters.emplace(&band, ParseExpression(band.Filter, *this));
            } catch (const TExprError &e) {
                FLog.Problem(TProblemKind::ExpressionFailed, QStringLiteral("filter:") + band.Name,
                             Tr("rpBadFilter", "Отчет «%1»: фильтр бэнда %2: %3").arg(FInput.Title, band.Name, e.Message()));
            }
        }
    }
    FCompiling = nullptr;
}

// The fields of its own data set that a data band's group footers and footer
// print: they are kept from the last line of a group until those footers
// have printed.
void TEngine::NoteClosingFields(const TDataNode &node)
{
    TDataCursor *cursor = CursorOf(node.Band);
    if (!cursor)
        return;
    QStringList fields;
    std::vector<const TBandLayout *> closing = node.GroupFooters;
    closing.push_back(node.Footer);
    for (const TBandLayout *band : closing) {
        if (!band)
            continue;
        for (const TCompiledView &cv : FBands.at(band).Views)
            for (const TCompiledPart &part : cv.Parts)
                if (part.Expr)
                    VisitNodes(*part.Expr, [&](const TExprNode &n) {
                        if (n.NodeKind == TExprNode::Kind::Field && n.DataSet == cursor && !fields.contains(n.Field))
                            fields << n.Field;
                    });
    }
    if (!fields.isEmpty())
        FClosingFields.emplace(&node, fields);
}

QStringList TEngine::UnusedDataSets() const
{
    QStringList names;
    for (const auto &cursor : FCursors)
        if (!cursor->Used)
            names << cursor->UserName();
    return names;
}

TRuntimeState &TEngine::State(const void *object)
{
    auto it = FStates.find(object);
    if (it == FStates.end()) {
        it = FStates.emplace(object, TRuntimeState()).first;
        for (const TPageLayout &page : FLayout->Pages)
            for (const TBandLayout &band : page.Bands) {
                if (&band == object)
                    it->second.Visible = band.Visible;
                for (const TViewLayout &view : band.Views)
                    if (&view == object)
                        it->second.Visible = view.Visible;
            }
    }
    return it->second;
}

void TEngine::Fire(const QString &procedure, const QVariant &sender)
{
    if (procedure.isEmpty() || !FScript)
        return;
    if (!FScript->Call(procedure, sender))
        FLog.Problem(TProblemKind::Script, QStringLiteral("noproc:") + procedure,
                     Tr("rpNoProcedure", "Отчет «%1»: в сценарии нет процедуры %2").arg(FInput.Title, procedure));
}

void TEngine::ScriptProblem(int line, const QString &message)
{
    FLog.Problem(TProblemKind::Script, QStringLiteral("script:%1:").arg(line) + message,
                 Tr("rpScriptProblem", "Отчет «%1», сценарий, строка %2: %3").arg(FInput.Title).arg(line).arg(message));
}

bool TEngine::Condition(const TExprNode &expr, const QString &what)
{
    try {
        const QVariant v = Evaluate(expr, *this);
        return v.typeId() == QMetaType::Bool ? v.toBool() : NumberOf(v) != 0;
    } catch (const TExprError &e) {
        FLog.Problem(TProblemKind::ExpressionFailed, QStringLiteral("cond:") + what + e.Message(),
                     Tr("rpConditionFailed", "Отчет «%1», %2: %3").arg(FInput.Title, what, e.Message()));
        return false;
    }
}

// TExprScope

TReportDataSet *TEngine::FindDataSet(const QString &name)
{
    for (auto &cursor : FCursors)
        if (cursor->UserName().compare(name, Qt::CaseInsensitive) == 0) {
            cursor->Used = true;
            return cursor.get();
        }
    FLog.Problem(TProblemKind::MissingDataSet, QStringLiteral("ds:") + name.toLower(),
                 Tr("rpNoDataSet", "Отчет «%1»: набора данных «%2» нет, его поля печатаются пустыми").arg(FInput.Title, name));
    return nullptr;
}

TReportDataSet *TEngine::FindField(const QString &dataSet, const QString &field)
{
    TReportDataSet *ds = FindDataSet(dataSet);
    if (ds && !ds->Knows(field))
        FLog.Problem(TProblemKind::UnknownField, QStringLiteral("field:") + dataSet.toLower() + u'.' + field,
                     Tr("rpNoField", "Отчет «%1»: в наборе данных «%2» нет поля «%3», оно печатается пустым")
                         .arg(FInput.Title, dataSet, field));
    return ds;
}

bool TEngine::IsVariable(const QString &name)
{
    if (FCompilingHighlight && name.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0)
        return true;
    if (FScript && (FScript->HasVariable(name) || FScript->ReportVariables().contains(name, Qt::CaseInsensitive)))
        return true;
    const QString key = name.toLower();
    return FInput.Variables.contains(key) || FTemplateVars.count(key);
}

int TEngine::AddAggregate(TAggKind kind, TExprPtr expr, const QString &bandName, int flags)
{
    if (!FCompilingTree)
        throw TExprError(Tr("rpExprAggPlace", "итог можно напечатать только в бэнде"));
    TAggregates::TSlot slot;
    slot.Kind = kind;
    slot.Expr = std::move(expr);
    slot.Owner = FCompiling;
    slot.Running = flags & 2;
    if (!bandName.isEmpty()) {
        for (const TBandLayout &band : FCompilingPage->Bands)
            if (band.Name.compare(bandName, Qt::CaseInsensitive) == 0 && band.IsData())
                slot.DataBand = &band;
        if (!slot.DataBand)
            throw TExprError(Tr("rpExprNoBand", "нет бэнда данных «%1»").arg(bandName));
    } else if (const TDataNode *node = FCompilingTree->OwnerOf(FCompiling)) {
        slot.DataBand = node->Band;
    } else if (!FCompilingTree->Masters.empty()) {
        slot.DataBand = FCompilingTree->Masters.front()->Band;
    }
    return FAggregates.Add(std::move(slot));
}

int TEngine::FindScriptFunction(const QString &name)
{
    return FScript ? FScript->FindFunction(name) : -1;
}

// TEvalContext

QVariant TEngine::Variable(const QString &name)
{
    QVariant value;
    if (FHighlighting && name.compare(QLatin1String("Value"), Qt::CaseInsensitive) == 0)
        return State(FHighlighting->View).Value;
    if (FScript && FScript->ReadVariable(name, value))
        return value;
    const QString key = name.toLower();
    if (const auto set = FScriptVars.constFind(key); set != FScriptVars.cend())
        return *set;
    if (const auto given = FInput.Variables.constFind(key); given != FInput.Variables.cend())
        return *given;
    return TemplateVariable(key, name);
}

QVariant TEngine::TemplateVariable(const QString &key, const QString &name)
{
    const auto own = FTemplateVars.find(key);
    if (own == FTemplateVars.end()) {
        if (FScript && FScript->ReportVariables().contains(name, Qt::CaseInsensitive))
            return {};   // set by the script, but not yet
        throw TExprError(Tr("rpExprUnknownName", "неизвестное имя «%1»").arg(name));
    }
    if (!own->second.Expr)
        return own->second.Text;
    if (FVariableDepth >= kMaxVariableDepth)
        throw TExprError(Tr("rpExprLoop", "переменная «%1» ссылается на себя").arg(name));
    ++FVariableDepth;
    try {
        QVariant value = Evaluate(*own->second.Expr, *this);
        --FVariableDepth;
        return value;
    } catch (...) {
        --FVariableDepth;
        throw;
    }
}

QVariant TEngine::SystemVariable(TSysVar var)
{
    switch (var) {
    case TSysVar::Date:
        return FNow.date();
    case TSysVar::Time:
        return FNow.time();
    case TSysVar::Now:
        return FNow;
    case TSysVar::Page:
        return FPageCount;
    case TSysVar::TotalPages:
        return qMax<qint64>(FTotalPages, 0);
    case TSysVar::Line:
        return FLines.empty() ? qint64(0) : FLines.back();
    }
    return {};
}

QVariant TEngine::CallScript(int function, const QVariantList &args)
{
    if (!FScript)
        return TEvalContext::CallScript(function, args);
    return FScript->CallFunction(function, args);
}

// TObjectHooks

bool TEngine::BeforeObject(const TCompiledView &cv, bool events)
{
    TRuntimeState &state = State(cv.View);
    if (events) {
        state.Source.reset();
        state.Final.reset();
        state.HasData = false;
        state.Text.clear();
        Fire(cv.View->Events.BeforePrint, QVariant::fromValue(TObjectRef{TObjectRef::Kind::View, cv.View, QString()}));
    }
    return state.Visible;
}

const QString *TEngine::SourceText(const TCompiledView &cv)
{
    TRuntimeState &state = State(cv.View);
    return state.Source ? &*state.Source : nullptr;
}

bool TEngine::AfterData(const TCompiledView &cv, TPreparedObject &obj, bool events)
{
    TRuntimeState &state = State(cv.View);
    state.Value = obj.Value;
    state.Text = obj.Text;
    state.HasData = true;
    if (events)
        Fire(cv.View->Events.AfterData, QVariant::fromValue(TObjectRef{TObjectRef::Kind::View, cv.View, QString()}));
    if (state.Final) {
        obj.Text = *state.Final;
        obj.Value = QVariant();
    }
    Highlight(cv, obj, state);
    return state.Visible;
}
