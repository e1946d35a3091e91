#pragma once

// The report engine's inner workings, shared by its source files
// (EngineCore.cpp: names and values; EnginePages.cpp: pages and bands;
// EngineData.cpp: data bands; EngineObjects.cpp: what scripts reach).

#include "reports/Aggregates.h"
#include "reports/BandBuilder.h"
#include "reports/BandTree.h"
#include "reports/DataCursor.h"
#include "reports/ReportEngine.h"
#include "reports/RunLog.h"
#include "reports/Script.h"
#include "reports/ViewStyles.h"

#include <memory>
#include <unordered_map>

enum class TRole { Body, PageBand };

// What a script or a highlight changed of an object or band.
struct TRuntimeState {
    bool Visible = true;
    TStyleChange Style;              // lasts until a script changes it again
    std::optional<QString> Source;   // a text set before the data: made into the memo's text
    std::optional<QString> Final;    // a text set after the data: printed as it is
    std::optional<double> Height;    // bands
    std::vector<TExprPtr> Highlights;
    bool HasData = false;            // the memo's text is made (OnAfterData on)
    QVariant Value;                  // the memo's value while it prints
    QString Text;                    // the memo's text while it prints
};

class TEngine final : public TEvalContext, public TExprScope, public TObjectHooks, public TScriptHost {
public:
    // totalPages is negative in the pass that counts the pages.
    TEngine(std::shared_ptr<const TReportLayout> layout, const TEngineInput &input, qint64 totalPages, TRunLog &log,
            TPageSink &sink);
    ~TEngine() override;

    // Prints every page to the sink; answers the number of pages.
    qint64 Run();
    bool UsesTotalPages() const { return FUsesTotalPages; }
    bool SinkFailed() const { return FSinkFailed; }
    std::shared_ptr<TViewStyles> Styles() const { return FStyles; }
    // The given data sets that nothing in the template reads.
    QStringList UnusedDataSets() const;

    // TExprScope
    TReportDataSet *FindDataSet(const QString &name) override;
    TReportDataSet *FindField(const QString &dataSet, const QString &field) override;
    bool IsVariable(const QString &name) override;
    int AddAggregate(TAggKind kind, TExprPtr expr, const QString &bandName, int flags) override;
    bool FindObject(const QString &name, QVariant &object) override;
    int FindScriptFunction(const QString &name) override;

    // TEvalContext
    QVariant Variable(const QString &name) override;
    QVariant SystemVariable(TSysVar var) override;
    QVariant AggregateValue(int slot) override { return FAggregates.Value(slot); }
    const TFormatSettings &Format() override { return FInput.Format; }
    QVariant Member(const QVariant &object, const QString &name, const QVariant &index) override;
    void SetMember(const QVariant &object, const QString &name, const QVariant &index, const QVariant &value) override;
    QVariant CallScript(int function, const QVariantList &args) override;

    // TObjectHooks
    bool BeforeObject(const TCompiledView &cv, bool events) override;
    const QString *SourceText(const TCompiledView &cv) override;
    bool AfterData(const TCompiledView &cv, TPreparedObject &obj, bool events) override;

    // TScriptHost
    TExprScope &ScriptScope() override { return *this; }
    TEvalContext &ScriptContext() override { return *this; }
    void ScriptProblem(int line, const QString &message) override;

private:
    struct TTemplateVar {
        QString Text;
        TExprPtr Expr;   // null: the text is the value
    };
    struct TColumnRow {   // the line of a multi-column band being filled
        const TBandLayout *Band = nullptr;
        int Column = 0;
        double Top = 0;
        double Height = 0;
    };

    // EngineCore.cpp
    void Compile();
    void CompileBands(const TPageLayout &page, const TPageBands &tree);
    void CompileFilters();
    void NoteClosingFields(const TDataNode &node);
    QVariant TemplateVariable(const QString &key, const QString &name);
    void Fire(const QString &procedure, const QVariant &sender);
    TRuntimeState &State(const void *object);
    bool Condition(const TExprNode &expr, const QString &what);

    // EnginePages.cpp
    void RunPage(const TPageBands &tree);
    void StartPage();
    void PageHeaders();
    void EndPage(bool last);
    bool NewPage();
    bool FooterPrints(bool last) const;
    bool Show(const TBandLayout *band, TRole role);
    bool ShowBand(const TBandLayout *band, TRole role);
    void Emit(TBandOutput &out, double x, double y);
    void FlushColumns();
    bool PlaceColumn(const TBandLayout *band, TBandOutput &out, TCompiledBand &cb);
    void AfterPrint(const TBandLayout *band, const TCompiledBand &cb);
    void RunSubreports(const TBandLayout *band, double top);
    bool BandVisible(const TBandLayout *band);
    double BandHeight(const TBandLayout *band);
    QRectF Printable() const { return FPageLayout->PrintablePx(); }
    void Stop(const QString &message);

    // EngineData.cpp
    void RunData(const TDataNode &node, const std::vector<const TDataNode *> &masters);
    bool Accepts(const TDataNode &node, const std::vector<std::pair<QString, QVariant>> &links);
    std::vector<std::pair<QString, QVariant>> Links(const TDataNode &node, const std::vector<const TDataNode *> &masters);
    QVariant GroupValue(const TBandLayout *group);
    void OpenGroups(const TDataNode &node, size_t from, std::vector<QVariant> &values);
    void CloseGroups(const TDataNode &node, size_t from);
    void AccumulateLine(const TBandLayout *band);
    TDataCursor *CursorOf(const TBandLayout *band);

    // EngineObjects.cpp
    QVariant ViewMember(const TViewLayout *view, const QString &part, const QString &name);
    void SetViewMember(const TViewLayout *view, const QString &part, const QString &name, const QVariant &value);
    QVariant BandMember(const TBandLayout *band, const QString &name);
    void SetBandMember(const TBandLayout *band, const QString &name, const QVariant &value);
    QVariant EngineMember(const QString &name);
    void Highlight(const TCompiledView &cv, TPreparedObject &obj, TRuntimeState &state);

    std::shared_ptr<const TReportLayout> FLayout;
    const TEngineInput &FInput;
    const qint64 FTotalPages;
    const QDateTime FNow;
    TRunLog &FLog;
    TPageSink &FSink;
    std::vector<std::unique_ptr<TDataCursor>> FCursors;
    std::vector<TPageBands> FTrees;
    std::unordered_map<QString, const TPageBands *> FSubreports;   // by page name
    std::unordered_map<const TBandLayout *, TCompiledBand> FBands;
    std::unordered_map<const TPageLayout *, TCompiledBand> FPageViews;
    std::unordered_map<const TBandLayout *, TExprPtr> FFilters;
    std::unordered_map<const TDataNode *, QStringList> FClosingFields;
    std::unordered_map<QString, TTemplateVar> FTemplateVars;
    QHash<QString, QVariant> FScriptVars;   // report variables a script set, by lower-case name
    std::unordered_map<const void *, TRuntimeState> FStates;
    std::unique_ptr<TScript> FScript;
    std::shared_ptr<TViewStyles> FStyles = std::make_shared<TViewStyles>();
    TAggregates FAggregates;
    TBandBuilder FBuilder;
    int FVariableDepth = 0;
    bool FUsesTotalPages = false;

    // While compiling: the page and band whose expressions are parsed.
    const TPageLayout *FCompilingPage = nullptr;
    const TPageBands *FCompilingTree = nullptr;
    const TBandLayout *FCompiling = nullptr;
    bool FCompilingHighlight = false;
    int FNesting = 0;   // child bands and subreports inside one another

    // While printing.
    TPreparedPage FPage;
    qint64 FPageCount = 0;
    bool FPageOpen = false;
    const TPageLayout *FPageLayout = nullptr;
    const TPageBands *FTree = nullptr;
    double FY = 0;
    double FX = 0;   // how far subreports move their bands right
    double FLimit = 0;
    bool FHasBody = false;
    bool FStopped = false;
    bool FSinkFailed = false;
    TColumnRow FColumns;
    std::vector<qint64> FLines;
    std::vector<const TBandLayout *> FReprint;
    const TCompiledView *FHighlighting = nullptr;   // whose Value a highlight condition reads
};
