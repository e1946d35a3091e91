#include "reports/ReportLayout.h"

#include <cmath>

QFont TReportFont::ToQFont() const
{
    QFont font(Family);
    font.setPixelSize(qMax(1, static_cast<int>(std::lround(PixelHeight))));
    font.setBold(Bold);
    font.setItalic(Italic);
    font.setUnderline(Underline);
    font.setStrikeOut(StrikeOut);
    // Without hinting text measures the same on screen, printer and PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

const TViewLayout *FindView(const TReportLayout &layout, const QString &name)
{
    for (const TPageLayout &page : layout.Pages) {
        for (const TBandLayout &band : page.Bands)
            for (const TViewLayout &view : band.Views)
                if (view.Name == name)
                    return &view;
        for (const TViewLayout &view : page.Views)
            if (view.Name == name)
                return &view;
    }
    return nullptr;
}

const TBandLayout *FindBand(const TReportLayout &layout, const QString &name)
{
    for (const TPageLayout &page : layout.Pages)
        for (const TBandLayout &band : page.Bands)
            if (band.Name == name)
                return &band;
    return nullptr;
}

const TBandLayout *BandOfView(const TReportLayout &layout, const QString &name)
{
    for (const TPageLayout &page : layout.Pages)
        for (const TBandLayout &band : page.Bands)
            for (const TViewLayout &view : band.Views)
                if (view.Name == name)
                    return &band;
    return nullptr;
}

void TStyleChange::Merge(const TStyleChange &other)
{
    const auto take = [](auto &mine, const auto &theirs) {
        if (theirs)
            mine = theirs;
    };
    take(FontColor, other.FontColor);
    take(FontStyle, other.FontStyle);
    take(FontPixelHeight, other.FontPixelHeight);
    take(FontFamily, other.FontFamily);
    take(Fill, other.Fill);
    take(FrameSides, other.FrameSides);
    take(FrameColor, other.FrameColor);
    take(HAlign, other.HAlign);
}
