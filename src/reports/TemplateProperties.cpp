#include "reports/TemplateProperties.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <array>
#include <utility>

namespace {

const QSet<QString> &KnownProperties()
{
    static const QSet<QString> known = [] {
        QSet<QString> s;
        for (const char *name :
             {"Name", "Left", "Top", "Width", "Height", "Visible", "Text", "Memo.UTF8", "Memo.UTF8W", "Memo.Text",
              "Color", "HAlign", "VAlign", "WordWrap", "StretchMode", "ShiftMode", "HideZeros", "AllowExpressions",
              "ExpressionDelimiters", "GapX", "GapY", "ParentFont", "DataSet", "DataSetName", "DataField",
              "Diagonal", "Shape", "Curve", "Center", "Stretched", "KeepAspectRatio", "FileLink", "Orientation",
              "PaperWidth", "PaperHeight", "PaperSize", "LeftMargin", "RightMargin", "TopMargin", "BottomMargin",
              "TitleBeforeHeader", "RowCount", "Condition", "StartNewPage", "PrintOnFirstPage", "PrintOnLastPage",
              "ReprintOnNewPage", "Version", "ScriptLanguage", "ScriptText.Text", "PropData", "DotMatrixReport",
              "IniFile", "PrintOptions.Printer", "PrintOptions.PrintOnSheet", "ReportOptions.CreateDate",
              "ReportOptions.LastChange", "ReportOptions.Description.Text", "ReportOptions.Name",
              "ReportOptions.Author", "EngineOptions.DoublePass", "EngineOptions.UseFileCache", "AllowVectorExport",
              "IndexTag", "Restrictions", "Tag", "TagStr", "Hint", "HGuides.Text", "VGuides.Text",
              "ColumnPositions.Text", "ColumnWidth", "ColumnGap", "Columns", "MirrorMode", "LargeDesignHeight",
              "AutoWidth", "Rotation", "CharSpacing", "LineSpacing", "ParagraphGap", "Clipped", "RTLReading",
              "UseDefaultCharset", "Wysiwyg", "Printable", "OutlineText", "Description", "Value", "Picture.PropData",
              "HightQuality", "Transparent", "TransparentColor", "Frame.Typ", "Frame.Width", "Frame.Color",
              "Frame.Style", "DisplayFormat.Kind", "DisplayFormat.FormatStr", "DisplayFormat.DecimalSeparator",
              "DisplayFormat.ThousandSeparator", "Fill.BackColor", "FillType", "KeepTogether", "KeepChild",
              "KeepFooter", "KeepHeader", "AllowSplit", "PrintIfDetailEmpty", "Duplex", "Bin", "BinOtherPages",
              "PreviewOptions.Buttons", "PreviewOptions.Zoom", "Font.Charset", "Font.Color", "Font.Height",
              "Font.Name", "Font.Style", "Font.Size", "Frame.DropShadow", "Frame.ShadowWidth", "Frame.ShadowColor",
              "Align", "Cursor", "GroupIndex", "Anchors", "Filter", "Child", "Page", "Master", "MasterFields",
              "UserName", "PrintChildIfInvisible", "Highlights"})
            s.insert(QString::fromLatin1(name));
        return s;
    }();
    return known;
}

} // namespace

bool IsKnownProperty(const QString &name)
{
    static const QRegularExpression ignored(
        QStringLiteral(R"(^(On[A-Z]\w*|FillGap\.\w+|Frame\.(Left|Top|Right|Bottom)Line\.\w+|Fill\.\w+|Highlight\.[\w.]+)$)"));
    return KnownProperties().contains(name) || ignored.match(name).hasMatch();
}

bool IsFalse(const QString &text) { return text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0; }
bool IsTrue(const QString &text) { return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }

int ReadSet(const QString &text, const std::initializer_list<const char *> &names)
{
    bool ok = false;
    const int mask = text.trimmed().toInt(&ok);
    if (ok)
        return mask;
    int bits = 0, bit = 1;
    for (const char *name : names) {
        if (text.contains(QLatin1String(name), Qt::CaseInsensitive))
            bits |= bit;
        bit <<= 1;
    }
    return bits;
}

TReportFont ReadFont(const TTemplateNode &node, const TReportFont &parent)
{
    const QString parentFont = node.Attr(QStringLiteral("ParentFont"));
    const bool own = IsFalse(parentFont) || (parentFont.isEmpty() && (node.Has(QStringLiteral("Font.Name"))
                                                                       || node.Has(QStringLiteral("Font.Height"))
                                                                       || node.Has(QStringLiteral("Font.Size"))
                                                                       || node.Has(QStringLiteral("Font.Style"))));
    if (!own)
        return parent;
    TReportFont font = parent;
    font.Family = node.Attr(QStringLiteral("Font.Name"), parent.Family);
    if (node.Has(QStringLiteral("Font.Height"))) {
        const double h = node.Number(QStringLiteral("Font.Height"), -parent.PixelHeight);
        font.PixelHeight = h < 0 ? -h : h > 0 ? h : parent.PixelHeight;
    } else if (node.Has(QStringLiteral("Font.Size"))) {
        font.PixelHeight = node.Number(QStringLiteral("Font.Size"), parent.PointSize()) * 96.0 / 72.0;
    }
    if (node.Has(QStringLiteral("Font.Style"))) {
        const int style = ReadSet(node.Attr(QStringLiteral("Font.Style")), {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
        font.Bold = style & 1;
        font.Italic = style & 2;
        font.Underline = style & 4;
        font.StrikeOut = style & 8;
    }
    font.Color = ReadTColor(node.Attr(QStringLiteral("Font.Color")), parent.Color);
    if (!font.Color.isValid())
        font.Color = Qt::black;
    return font;
}

namespace {

TLineStyle ReadLineStyle(const QString &text)
{
    static const std::array<std::pair<const char *, TLineStyle>, 6> styles{{
        {"fsSolid", TLineStyle::Solid}, {"fsDash", TLineStyle::Dash}, {"fsDot", TLineStyle::Dot},
        {"fsDashDot", TLineStyle::DashDot}, {"fsDashDotDot", TLineStyle::DashDotDot}, {"fsDouble", TLineStyle::Double},
    }};
    for (const auto &[name, style] : styles)
        if (text == QLatin1String(name))
            return style;
    return TLineStyle::Solid;
}

} // namespace

TReportFrame ReadFrame(const TTemplateNode &node)
{
    TReportFrame frame;
    frame.Sides = ReadSet(node.Attr(QStringLiteral("Frame.Typ")), {"ftLeft", "ftRight", "ftTop", "ftBottom"}) & 15;
    frame.Width = qBound(0.1, node.Number(QStringLiteral("Frame.Width"), 1), 50.0);
    frame.Color = ReadTColor(node.Attr(QStringLiteral("Frame.Color")), Qt::black);
    if (!frame.Color.isValid())
        frame.Sides = 0;
    frame.Style = ReadLineStyle(node.Attr(QStringLiteral("Frame.Style")));
    return frame;
}

TDisplayFormat ReadFormat(const TTemplateNode &node, const QString &prefix)
{
    static const std::array<std::pair<const char *, TFormatKind>, 4> kinds{{
        {"fkText", TFormatKind::Text}, {"fkNumeric", TFormatKind::Numeric},
        {"fkDateTime", TFormatKind::DateTime}, {"fkBoolean", TFormatKind::Boolean},
    }};
    TDisplayFormat format;
    const QString kind = node.Attr(prefix + QStringLiteral("Kind"));
    for (const auto &[name, k] : kinds)
        if (kind == QLatin1String(name))
            format.Kind = k;
    format.FormatStr = node.Attr(prefix + QStringLiteral("FormatStr"));
    format.DecimalSeparator = node.Attr(prefix + QStringLiteral("DecimalSeparator"));
    format.ThousandSeparator = node.Attr(prefix + QStringLiteral("ThousandSeparator"));
    return format;
}

namespace {

// Older files keep memo text as UTF-8 bytes inside the attribute; such text
// reads as Latin-1 pairs and is decoded again.
QString DecodeUtf8Pairs(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return text;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(text.toLatin1());
    return decoder.hasError() ? text : decoded;
}

} // namespace

QString ReadMemoText(const TTemplateNode &node)
{
    QString text;
    if (node.Has(QStringLiteral("Memo.UTF8W")))
        text = node.Attr(QStringLiteral("Memo.UTF8W"));
    else if (node.Has(QStringLiteral("Text")))
        text = node.Attr(QStringLiteral("Text"));
    else if (node.Has(QStringLiteral("Memo.UTF8")))
        text = DecodeUtf8Pairs(node.Attr(QStringLiteral("Memo.UTF8")));
    else
        text = node.Attr(QStringLiteral("Memo.Text"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QString field = node.Attr(QStringLiteral("DataField"));
    const QString dataSet = node.Attr(QStringLiteral("DataSetName"));
    if (text.isEmpty() && !field.isEmpty() && !dataSet.isEmpty())
        text = u'[' + dataSet + QStringLiteral(".\"") + field + QStringLiteral("\"]");
    return text;
}

// Picture data: the class name of the stored graphic as a length-prefixed
// string, then the image, with or without a 32-bit length before it.
QColor ReadTColor(const QString &text, const QColor &def)
{
    static const std::array<std::pair<const char *, unsigned>, 16> named{{
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000},  {"clPurple", 0x800080}, {"clTeal", 0x808000},  {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},   {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
    }};
    const QString t = text.trimmed();
    if (t.isEmpty())
        return def;
    if (t == u"clNone" || t == u"clDefault")
        return {};
    for (const auto &[name, value] : named)
        if (t == QLatin1String(name))
            return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    bool ok = false;
    const qint64 value = t.startsWith(u'$') ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok);
    if (!ok)
        return def;
    const auto bits = static_cast<quint32>(value);
    if (bits == 0x1FFFFFFF || bits == 0x20000000)   // clNone, clDefault
        return {};
    if (bits & 0xFF000000) {
        // System colours: window backgrounds are white, the rest is text.
        const int index = bits & 0xFF;
        return index == 5 ? QColor(Qt::white) : index == 15 ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black);
    }
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

QString TColorText(const QColor &color)
{
    if (!color.isValid())
        return QStringLiteral("536870911");
    return QString::number(color.red() | (color.green() << 8) | (color.blue() << 16));
}
