#include "reports/BandBuilder.h"

#include "reports/MemoGeometry.h"
#include "reports/MemoText.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <algorithm>

namespace {

bool Overlaps(const QRectF &a, const QRectF &b) { return a.left() < b.right() && b.left() < a.right(); }

} // namespace

TBandBuilder::TBandBuilder(TExprScope &scope, TEvalContext &context, const TFormatSettings &format, const QString &title,
                           TLogOnce logOnce)
    : FScope(scope), FContext(context), FFormat(format), FTitle(title), FLogOnce(std::move(logOnce))
{
}

QString TBandBuilder::ErrorText(const QString &source, const QString &message)
{
    return Tr("rpExprError", "ошибка в [%1]: %2").arg(source, message);
}

TCompiledBand TBandBuilder::Compile(const std::vector<TViewLayout> &views, const TBandLayout *band)
{
    TCompiledBand cb;
    cb.Band = band;
    for (const TViewLayout &view : views) {
        if (!view.Visible)
            continue;
        cb.Views.push_back(CompileView(view));
        cb.Stretches |= view.Kind == TViewKind::Memo && view.Stretch != TStretchMode::None;
    }
    cb.Stretches &= band && band->Stretched;
    if (band && band->Kind == TBandKind::GroupHeader && !band->Condition.isEmpty()) {
        QString condition = band->Condition.trimmed();
        if (condition.startsWith(u'[') && condition.endsWith(u']'))
            condition = condition.mid(1, condition.size() - 2);
        try {
            cb.Condition = ParseExpression(condition, FScope);
            FTotalPagesComputed |= cb.Condition->UsesTotalPages();
        } catch (const TExprError &e) {
            Log().Add(Tr("rpBadCondition", "Отчет «%1»: условие группы %2: %3").arg(FTitle, band->Name, e.Message()));
        }
    }
    return cb;
}

TCompiledView TBandBuilder::CompileView(const TViewLayout &view)
{
    TCompiledView cv;
    cv.View = &view;
    if (view.Kind != TViewKind::Memo)
        return cv;
    if (!view.AllowExpressions) {
        cv.Parts.emplace_back().Text = view.Text;
        return cv;
    }
    int index = 0;
    for (TMemoPart &part : SplitMemoText(view.Text, view.OpenDelimiter, view.CloseDelimiter)) {
        TCompiledPart cp;
        cp.IsExpression = part.IsExpression;
        cp.Text = part.Text;
        if (part.IsExpression) {
            cp.Format = part.HasFormat ? part.Format
                      : index < static_cast<int>(view.Formats.size()) && view.Formats[index].Kind != TFormatKind::Text
                          ? view.Formats[index]
                          : view.Format;
            ++index;
            try {
                cp.Expr = ParseExpression(part.Text, FScope);
                const bool alone = cp.Expr->NodeKind == TExprNode::Kind::SysVar && cp.Expr->Sys == TSysVar::TotalPages
                                && cp.Format.Kind == TFormatKind::Text && !view.HideZeros;
                FTotalPagesComputed |= cp.Expr->UsesTotalPages() && !alone;
            } catch (const TExprError &e) {
                cp.Error = ErrorText(part.Text, e.Message());
                Log().Add(Tr("rpExprLog", "Отчет «%1», объект %2: %3").arg(FTitle, view.Name, cp.Error));
            }
        }
        cv.Parts.push_back(std::move(cp));
    }
    cv.Single = cv.Parts.size() == 1 && cv.Parts[0].IsExpression;
    return cv;
}

void TBandBuilder::Fill(TCompiledView &cv, TPreparedObject &obj)
{
    QString text;
    for (const TCompiledPart &part : cv.Parts) {
        if (!part.IsExpression) {
            text += part.Text;
            continue;
        }
        if (!part.Expr) {
            text += part.Error;
            continue;
        }
        try {
            const QVariant value = Evaluate(*part.Expr, FContext);
            if (cv.View->HideZeros && IsNumber(value) && value.toDouble() == 0)
                continue;
            text += FormatValue(value, part.Format, FFormat);
            if (cv.Single) {
                obj.Value = value;
                obj.Format = part.Format;
            }
        } catch (const TExprError &e) {
            ReportError(cv, part, text, e.Message());
        } catch (const std::invalid_argument &e) {
            ReportError(cv, part, text, QString::fromStdString(e.what()));
        }
    }
    obj.Text = std::move(text);
}

void TBandBuilder::ReportError(const TCompiledView &cv, const TCompiledPart &part, QString &text, const QString &message)
{
    const QString error = ErrorText(part.Text, message);
    text += error;
    FLogOnce(QStringLiteral("expr:") + cv.View->Name + u':' + part.Text,
            Tr("rpExprLog", "Отчет «%1», объект %2: %3").arg(FTitle, cv.View->Name, error));
}

TBandOutput TBandBuilder::Build(TCompiledBand &cb, double designHeight)
{
    TBandOutput out;
    out.Height = designHeight;
    out.Objects.reserve(cb.Views.size());
    for (TCompiledView &cv : cb.Views) {
        TPreparedObject obj;
        obj.View = cv.View;
        obj.Rect = cv.View->Rect;
        if (cv.View->Kind == TViewKind::Memo)
            Fill(cv, obj);
        out.Objects.push_back(std::move(obj));
    }
    if (cb.Stretches)
        Stretch(cb, out);
    return out;
}

// Stretching memos grow to their text; objects below a grown object move
// down with it; the band grows to hold them; "max height" memos reach the
// band's bottom.
void TBandBuilder::Stretch(TCompiledBand &cb, TBandOutput &out)
{
    const size_t n = out.Objects.size();
    std::vector<double> grow(n, 0), shift(n, 0);
    double designBottom = 0;
    for (size_t i = 0; i < n; ++i) {
        TCompiledView &cv = cb.Views[i];
        designBottom = std::max(designBottom, cv.View->Rect.bottom());
        if (cv.View->Kind != TViewKind::Memo || cv.View->Stretch != TStretchMode::ActualHeight)
            continue;
        if (!cv.Metrics)
            cv.Metrics = std::make_unique<QFontMetricsF>(cv.View->Font.ToQFont());
        const double need = MemoTextHeight(*cv.View, *cv.Metrics, out.Objects[i].Text, cv.View->Rect.width());
        grow[i] = std::max(0.0, need - cv.View->Rect.height());
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return cb.Views[a].View->Rect.top() < cb.Views[b].View->Rect.top();
    });
    double bottom = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = order[k];
        const QRectF &rj = cb.Views[j].View->Rect;
        if (cb.Views[j].View->Shift)
            for (size_t m = 0; m < k; ++m) {
                const size_t i = order[m];
                const QRectF &ri = cb.Views[i].View->Rect;
                if (ri.bottom() <= rj.top() + 0.01 && Overlaps(ri, rj))
                    shift[j] = std::max(shift[j], shift[i] + grow[i]);
            }
        QRectF &r = out.Objects[j].Rect;
        r.translate(0, shift[j]);
        r.setHeight(r.height() + grow[j]);
        bottom = std::max(bottom, r.bottom());
    }
    out.Height = std::max(out.Height, bottom + std::max(0.0, out.Height - designBottom));
    for (size_t i = 0; i < n; ++i)
        if (cb.Views[i].View->Stretch == TStretchMode::MaxHeight)
            out.Objects[i].Rect.setBottom(out.Height);
}
