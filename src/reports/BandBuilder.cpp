/*
 * Turns a band's layout into positioned objects to print. Compile runs once: it parses every
 * memo's text into literal and expression parts and parses a group header's condition, noting
 * whether any of them uses the total page count. Build runs each time the band is printed. It
 * evaluates the parts, lets the optional FHooks hide objects or replace their text, fits
 * auto-width memos, stretches memos and shifts the objects below them, then drops hidden objects.
 * Expression errors are shown in the printed text and logged once per key through FLogOnce. In
 * LayoutOnly mode, work that cannot change the layout is skipped.
 */
#include "reports/BandBuilder.h"

#include "reports/MemoGeometry.h"
#include "reports/MemoText.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <algorithm>

namespace {

// Only horizontal overlap is tested, and touching edges do not count: spans 0–10 and 10–20 do not
// overlap.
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
        // A hooked view is compiled even when invisible, since its hooks run on every build;
        // FHookAll hooks every view.
        const bool hooked = FHookAll || view.Events.Any() || !view.Highlights.empty();
        if (!view.Visible && !hooked)
            continue;
        cb.Views.push_back(CompileView(view));
        cb.Views.back().Hooked = hooked;
        // Sized marks bands whose object widths or visibility can change, which keeps Build from
        // returning early in LayoutOnly mode.
        cb.Sized |= hooked || view.AutoWidth;
        cb.Stretches |= view.Kind == TObjectKind::Memo && view.Stretch != TStretchMode::None;
    }
    // Memo stretching counts only in a band that itself stretches; without a band there is none.
    cb.Stretches &= band && band->Stretched;
    if (band && band->Kind == TBandKind::GroupHeader && !band->Condition.isEmpty()) {
        QString condition = band->Condition.trimmed();
        // One pair of enclosing brackets is stripped, so "[Code]" is parsed as "Code".
        if (condition.startsWith(u'[') && condition.endsWith(u']'))
            condition = condition.mid(1, condition.size() - 2);
        try {
            cb.Condition = ParseExpression(condition, FScope);
            FUsesTotalPages |= cb.Condition->UsesTotalPages();
        } catch (const TExprError &e) {
            // After a parse failure Condition stays empty, and the message is logged once per
            // group name.
            FLogOnce(QStringLiteral("group:") + band->Name,
                     Tr("rpBadCondition", "Отчет «%1»: условие группы %2: %3").arg(FTitle, band->Name, e.Message()));
        }
    }
    return cb;
}

TCompiledView TBandBuilder::CompileView(const TViewLayout &view)
{
    TCompiledView cv;
    cv.View = &view;
    if (view.Kind != TObjectKind::Memo)
        return cv;
    cv.Parts = CompileText(view, view.Text);
    cv.Single = cv.Parts.size() == 1 && cv.Parts[0].IsExpression;
    return cv;
}

std::vector<TCompiledPart> TBandBuilder::CompileText(const TViewLayout &view, const QString &text)
{
    std::vector<TCompiledPart> parts;
    if (!view.AllowExpressions) {
        // With expressions off, the whole text is one literal part.
        parts.emplace_back().Text = text;
        return parts;
    }
    int index = 0;
    for (TMemoPart &part : SplitMemoText(text, view.OpenDelimiter, view.CloseDelimiter)) {
        TCompiledPart cp;
        cp.IsExpression = part.IsExpression;
        cp.Text = part.Text;
        if (part.IsExpression) {
            // Format choice: the part's own format first, then view.Formats at this expression's
            // index unless it is of kind Text, then the view's format. Only expression parts
            // advance the index, so in "a [x] b [y]", y takes Formats[1].
            cp.Format = part.HasFormat ? part.Format
                      : index < static_cast<int>(view.Formats.size()) && view.Formats[index].Kind != TFormatKind::Text
                          ? view.Formats[index]
                          : view.Format;
            ++index;
            try {
                cp.Expr = ParseExpression(part.Text, FScope);
                FUsesTotalPages |= cp.Expr->UsesTotalPages();
            } catch (const TExprError &e) {
                // The part keeps a null Expr and the error text, which Fill prints in place of a
                // value.
                cp.Error = ErrorText(part.Text, e.Message());
                // The key holds the view and the expression text, so each distinct error is logged
                // once.
                FLogOnce(QStringLiteral("parse:") + view.Name + u':' + part.Text,
                         Tr("rpExprLog", "Отчет «%1», объект %2: %3").arg(FTitle, view.Name, cp.Error));
            }
        }
        parts.push_back(std::move(cp));
    }
    return parts;
}

void TBandBuilder::Fill(TCompiledView &cv, const std::vector<TCompiledPart> &parts, TPreparedObject &obj)
{
    // When the memo is one expression and nothing else, its raw value and format go to the object
    // as well as its text.
    const bool single = parts.size() == 1 && parts[0].IsExpression;
    QString text;
    for (const TCompiledPart &part : parts) {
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
            // A numeric zero prints nothing and, for a single-expression memo, leaves obj.Value
            // unset.
            if (cv.View->HideZeros && IsNumber(value) && value.toDouble() == 0)
                continue;
            text += FormatValue(value, part.Format, FFormat);
            if (single) {
                obj.Value = value;
                obj.Format = part.Format;
            }
        } catch (const TExprError &e) {
            // The error text goes into the printed text where the value would be, and the
            // remaining parts are still filled.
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

// Answers false when the object is hidden this time.
bool TBandBuilder::BuildObject(TCompiledView &cv, TPreparedObject &obj, bool stretches, bool events)
{
    obj.View = cv.View;
    obj.Rect = cv.View->Rect;
    // Hooks run only if the view was compiled as hooked and hooks are installed.
    const bool hooked = cv.Hooked && FHooks;
    if (hooked && !FHooks->BeforeObject(cv, events))
        return false;
    if (cv.View->Kind != TObjectKind::Memo)
        return true;
    // Outside Full mode, a memo's text is evaluated only when its hooks, auto width or stretching
    // can use it; otherwise obj.Text stays empty.
    const bool needed = FMode == TBuildMode::Full || hooked || cv.View->AutoWidth
                     || (stretches && cv.View->Stretch != TStretchMode::None);
    if (!needed)
        return true;
    const QString *source = hooked ? FHooks->SourceText(cv) : nullptr;
    // Text supplied by a hook is recompiled only when it changes; the parts are cached in cv.
    if (source && *source != cv.ScriptSource) {
        cv.ScriptSource = *source;
        cv.ScriptParts = CompileText(*cv.View, *source);
    }
    Fill(cv, source ? cv.ScriptParts : cv.Parts, obj);
    // The hook can still hide the object after its text is known.
    if (hooked && !FHooks->AfterData(cv, obj, events))
        return false;
    if (obj.View->AutoWidth)
        FitWidth(cv, obj);
    return true;
}

// A memo that sizes itself to its text keeps the side its text is aligned to.
void TBandBuilder::FitWidth(TCompiledView &cv, TPreparedObject &obj)
{
    // The metrics are created on first use and kept in cv for later builds.
    if (!cv.Metrics)
        cv.Metrics = std::make_unique<QFontMetricsF>(obj.View->Font.ToQFont());
    double width = 0;
    for (const QString &line : obj.Text.split(u'\n'))
        width = std::max(width, cv.Metrics->horizontalAdvance(line));
    // Room for the gap on both sides plus one unit.
    width += 2 * obj.View->GapX + 1;
    // A text 50 wide in a 40-wide rect gives grow 10: a right-aligned memo moves its left edge 10
    // to the left, a centred one widens 5 on each side, and a left-aligned one sets its width to
    // 50. A negative grow shrinks the memo the same way.
    const double grow = width - obj.Rect.width();
    switch (obj.View->HAlign) {
    case THAlign::Right:
        obj.Rect.setLeft(obj.Rect.left() - grow);
        break;
    case THAlign::Center:
        obj.Rect.adjust(-grow / 2, 0, grow / 2, 0);
        break;
    case THAlign::Left:
    case THAlign::Block:
        obj.Rect.setWidth(width);
        break;
    }
}

TBandOutput TBandBuilder::Build(TCompiledBand &cb, double designHeight, bool events)
{
    TBandOutput out;
    out.Height = designHeight;
    // The design height stays and no objects are made.
    if (FMode == TBuildMode::LayoutOnly && !cb.Stretches && !cb.Sized)
        return out;   // nothing in it can change its height
    out.Objects.reserve(cb.Views.size());
    // Hidden objects stay in out.Objects until after Stretch, because Stretch reads out.Objects[i]
    // alongside cb.Views[i].
    std::vector<bool> shown(cb.Views.size(), true);
    for (size_t i = 0; i < cb.Views.size(); ++i) {
        TPreparedObject obj;
        shown[i] = BuildObject(cb.Views[i], obj, cb.Stretches, events);
        out.Objects.push_back(std::move(obj));
    }
    if (cb.Stretches)
        Stretch(cb, out);
    if (std::find(shown.begin(), shown.end(), false) != shown.end()) {
        // Compacts in place, keeping the order of the shown objects.
        size_t kept = 0;
        for (size_t i = 0; i < out.Objects.size(); ++i)
            if (shown[i])
                out.Objects[kept++] = std::move(out.Objects[i]);
        out.Objects.resize(kept);
    }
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
        // The lowest design bottom over all objects, hidden ones included, used below to keep the
        // band's bottom margin.
        designBottom = std::max(designBottom, cv.View->Rect.bottom());
        if (cv.View->Kind != TObjectKind::Memo || cv.View->Stretch != TStretchMode::ActualHeight)
            continue;
        if (!cv.Metrics)
            cv.Metrics = std::make_unique<QFontMetricsF>(cv.View->Font.ToQFont());
        const double need = MemoTextHeight(*cv.View, *cv.Metrics, out.Objects[i].Text, cv.View->Rect.width());
        // Memos only grow; a text shorter than the design height keeps the design height.
        grow[i] = std::max(0.0, need - cv.View->Rect.height());
    }
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // Objects are placed from the top down. The sort is stable, so objects with equal tops keep
    // their compile order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return cb.Views[a].View->Rect.top() < cb.Views[b].View->Rect.top();
    });
    double bottom = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = order[k];
        const QRectF &rj = cb.Views[j].View->Rect;
        // A Shift object moves down by the largest shift plus growth of any object placed before
        // it that ends at or above its top (within 0.01) and overlaps it horizontally. For
        // example, A at top 0, height 20, grows 15; B at top 20 overlapping A moves down 15.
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
    // The space below the lowest design object is kept: with height 100, design bottom 80 and a
    // stretched bottom of 110, the band becomes max(100, 110 + 20) = 130.
    out.Height = std::max(out.Height, bottom + std::max(0.0, out.Height - designBottom));
    // This runs after the final height is known, so these memos reach the stretched bottom.
    for (size_t i = 0; i < n; ++i)
        if (cb.Views[i].View->Stretch == TStretchMode::MaxHeight)
            out.Objects[i].Rect.setBottom(out.Height);
}
