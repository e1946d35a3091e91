#pragma once

#include "reports/DisplayFormat.h"
#include "reports/Expression.h"
#include "reports/PreparedReport.h"

#include <QFontMetricsF>

#include <functional>
#include <memory>
#include <vector>

// The memos of one band parsed once per preparation, and each printing of
// the band: texts evaluated, stretching memos measured, objects placed.
struct TCompiledPart {
    bool IsExpression = false;
    QString Text;   // literal text, or the expression's source
    TExprPtr Expr;
    TDisplayFormat Format;
    QString Error;   // what the memo prints when the expression does not parse
};

struct TCompiledView {
    const TViewLayout *View = nullptr;
    std::vector<TCompiledPart> Parts;
    bool Single = false;   // exactly one expression and nothing else
    bool Hooked = false;   // the engine takes part in its printing (scripts, highlights)
    std::unique_ptr<QFontMetricsF> Metrics;   // made when the memo first stretches or sizes itself
    // A text a script gave the memo, and its parts.
    QString ScriptSource;
    std::vector<TCompiledPart> ScriptParts;
};

struct TCompiledBand {
    const TBandLayout *Band = nullptr;
    std::vector<TCompiledView> Views;
    bool Stretches = false;
    bool Sized = false;   // some object takes part in more than its text (scripts, highlights, its own width)
    TExprPtr Condition;   // group headers
};

// What the engine decides around each hooked object of a band as it is
// built: script events, a text a script set, highlights and looks.
class TObjectHooks {
public:
    virtual ~TObjectHooks() = default;
    // Before the text is made; false hides the object this time.
    virtual bool BeforeObject(const TCompiledView &cv, bool events) = 0;
    // A text to make the memo's text from instead of its own, or null.
    virtual const QString *SourceText(const TCompiledView &cv) = 0;
    // The text is made and the value set; the hook may replace the text
    // and the look (obj.View). False hides the object.
    virtual bool AfterData(const TCompiledView &cv, TPreparedObject &obj, bool events) = 0;
};

// Layout only: the text of memos that cannot change the layout is not
// made (the pass that only counts pages).
enum class TBuildMode { Full, LayoutOnly };

struct TBandOutput {
    double Height = 0;
    std::vector<TPreparedObject> Objects;   // relative to the band
};

class TBandBuilder {
public:
    // Logs a message once per key and preparation.
    using TLogOnce = std::function<void(const QString &key, const QString &message)>;

    TBandBuilder(TExprScope &scope, TEvalContext &context, const TFormatSettings &format, const QString &title,
                 TLogOnce logOnce);

    void SetHooks(TObjectHooks *hooks, bool hookAll) { FHooks = hooks; FHookAll = hookAll; }
    void SetMode(TBuildMode mode) { FMode = mode; }

    // Parses the memo texts and a group's condition; expressions that do not
    // parse print their error.
    TCompiledBand Compile(const std::vector<TViewLayout> &views, const TBandLayout *band);
    // The band as printed now; events run unless the band is built again
    // (after a page break) for its page numbers.
    TBandOutput Build(TCompiledBand &cb, double designHeight, bool events = true);

    // Whether an expression reads the page count.
    bool UsesTotalPages() const { return FUsesTotalPages; }

    static QString ErrorText(const QString &source, const QString &message);

private:
    TCompiledView CompileView(const TViewLayout &view);
    std::vector<TCompiledPart> CompileText(const TViewLayout &view, const QString &text);
    void Fill(TCompiledView &cv, const std::vector<TCompiledPart> &parts, TPreparedObject &obj);
    bool BuildObject(TCompiledView &cv, TPreparedObject &obj, bool stretches, bool events);
    void FitWidth(TCompiledView &cv, TPreparedObject &obj);
    void ReportError(const TCompiledView &cv, const TCompiledPart &part, QString &text, const QString &message);
    void Stretch(TCompiledBand &cb, TBandOutput &out);

    TExprScope &FScope;
    TEvalContext &FContext;
    const TFormatSettings &FFormat;
    const QString FTitle;
    TLogOnce FLogOnce;
    bool FUsesTotalPages = false;
    TObjectHooks *FHooks = nullptr;
    bool FHookAll = false;
    TBuildMode FMode = TBuildMode::Full;
};
