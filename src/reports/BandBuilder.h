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
    std::unique_ptr<QFontMetricsF> Metrics;   // made when the memo first stretches
};

struct TCompiledBand {
    const TBandLayout *Band = nullptr;
    std::vector<TCompiledView> Views;
    bool Stretches = false;
    TExprPtr Condition;   // group headers
};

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

    // Parses the memo texts and a group's condition; expressions that do not
    // parse print their error.
    TCompiledBand Compile(const std::vector<TViewLayout> &views, const TBandLayout *band);
    // The band as printed now.
    TBandOutput Build(TCompiledBand &cb, double designHeight);

    // Whether an expression computes with the page count (rather than
    // printing it alone).
    bool TotalPagesComputed() const { return FTotalPagesComputed; }
    void NoteTotalPagesComputed(bool computed) { FTotalPagesComputed |= computed; }

    static QString ErrorText(const QString &source, const QString &message);

private:
    TCompiledView CompileView(const TViewLayout &view);
    void Fill(TCompiledView &cv, TPreparedObject &obj);
    void ReportError(const TCompiledView &cv, const TCompiledPart &part, QString &text, const QString &message);
    void Stretch(TCompiledBand &cb, TBandOutput &out);

    TExprScope &FScope;
    TEvalContext &FContext;
    const TFormatSettings &FFormat;
    const QString FTitle;
    TLogOnce FLogOnce;
    bool FTotalPagesComputed = false;
};
