#include "reports/ViewStyles.h"

namespace {

QString ColorKey(const std::optional<QColor> &c) { return c ? (c->isValid() ? c->name() : QStringLiteral("none")) : QString(); }

QString Key(const TViewLayout *view, const TStyleChange &c)
{
    return QString::number(reinterpret_cast<quintptr>(view), 16) + u'|' + ColorKey(c.FontColor) + u'|'
         + (c.FontStyle ? QString::number(*c.FontStyle) : QString()) + u'|'
         + (c.FontPixelHeight ? QString::number(*c.FontPixelHeight) : QString()) + u'|' + c.FontFamily.value_or(QString())
         + u'|' + ColorKey(c.Fill) + u'|' + (c.FrameSides ? QString::number(*c.FrameSides) : QString()) + u'|'
         + ColorKey(c.FrameColor) + u'|' + (c.HAlign ? QString::number(static_cast<int>(*c.HAlign)) : QString());
}

void Apply(TViewLayout &view, const TStyleChange &c)
{
    if (c.FontColor)
        view.Font.Color = c.FontColor->isValid() ? *c.FontColor : QColor(Qt::black);
    if (c.FontStyle) {
        view.Font.Bold = *c.FontStyle & 1;
        view.Font.Italic = *c.FontStyle & 2;
        view.Font.Underline = *c.FontStyle & 4;
        view.Font.StrikeOut = *c.FontStyle & 8;
    }
    if (c.FontPixelHeight && *c.FontPixelHeight > 0)
        view.Font.PixelHeight = *c.FontPixelHeight;
    if (c.FontFamily && !c.FontFamily->isEmpty())
        view.Font.Family = *c.FontFamily;
    if (c.Fill)
        view.Fill = *c.Fill;
    if (c.FrameSides)
        view.Frame.Sides = *c.FrameSides & 15;
    if (c.FrameColor && c.FrameColor->isValid())
        view.Frame.Color = *c.FrameColor;
    if (c.HAlign)
        view.HAlign = *c.HAlign;
}

} // namespace

const TViewLayout *TViewStyles::Styled(const TViewLayout *view, const TStyleChange &change)
{
    if (change.Empty())
        return view;
    const QString key = Key(view, change);
    const auto found = FIndex.constFind(key);
    if (found != FIndex.cend())
        return *found;
    TViewLayout &copy = FViews.emplace_back(*view);
    copy.Highlights.clear();
    Apply(copy, change);
    FIndex.insert(key, &copy);
    return &copy;
}
