#include "reports/ReportLayout.h"

#include <cmath>

QFont TFontSpec::ToQFont() const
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
