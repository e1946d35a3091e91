#include "reports/LayoutReader.h"

#include "reports/TemplateProperties.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr std::array<std::pair<const char *, TBandKind>, 13> kBands{{
    {"TfrxReportTitle", TBandKind::ReportTitle},     {"TfrxReportSummary", TBandKind::ReportSummary},
    {"TfrxPageHeader", TBandKind::PageHeader},       {"TfrxPageFooter", TBandKind::PageFooter},
    {"TfrxColumnHeader", TBandKind::ColumnHeader},   {"TfrxMasterData", TBandKind::MasterData},
    {"TfrxDetailData", TBandKind::DetailData},       {"TfrxSubdetailData", TBandKind::SubdetailData},
    {"TfrxHeader", TBandKind::Header},               {"TfrxFooter", TBandKind::Footer},
    {"TfrxGroupHeader", TBandKind::GroupHeader},     {"TfrxGroupFooter", TBandKind::GroupFooter},
    {"TfrxChild", TBandKind::Child},
}};

constexpr std::array<std::pair<const char *, TObjectKind>, 6> kViews{{
    {"TfrxMemoView", TObjectKind::Memo},  {"TfrxSysMemoView", TObjectKind::Memo}, {"TfrxLineView", TObjectKind::Line},
    {"TfrxShapeView", TObjectKind::Shape}, {"TfrxPictureView", TObjectKind::Picture}, {"TfrxSubreport", TObjectKind::Subreport},
}};

TEventNames ReadEvents(const TTemplateNode &node)
{
    return {node.Attr(QStringLiteral("OnBeforePrint")), node.Attr(QStringLiteral("OnAfterData")),
            node.Attr(QStringLiteral("OnAfterPrint"))};
}

// A highlight's changes: the attributes prefix + Font.*, Color or
// Fill.BackColor, Frame.*, as far as its Apply flags allow.
TStyleChange ReadStyleChange(const TTemplateNode &node, const QString &prefix)
{
    TStyleChange change;
    const auto applies = [&](const char *flag) { return !IsFalse(node.Attr(prefix + QLatin1String(flag))); };
    if (applies("ApplyFont")) {
        if (node.Has(prefix + QStringLiteral("Font.Color")))
            change.FontColor = ReadTColor(node.Attr(prefix + QStringLiteral("Font.Color")), Qt::black);
        if (node.Has(prefix + QStringLiteral("Font.Style")))
            change.FontStyle = ReadSet(node.Attr(prefix + QStringLiteral("Font.Style")),
                                       {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"});
        if (node.Has(prefix + QStringLiteral("Font.Name")))
            change.FontFamily = node.Attr(prefix + QStringLiteral("Font.Name"));
        if (node.Has(prefix + QStringLiteral("Font.Height"))) {
            const double h = node.Number(prefix + QStringLiteral("Font.Height"));
            if (h != 0)
                change.FontPixelHeight = std::abs(h);
        }
    }
    if (applies("ApplyFill")) {
        const QString fill = node.Has(prefix + QStringLiteral("Fill.BackColor")) ? prefix + QStringLiteral("Fill.BackColor")
                                                                                 : prefix + QStringLiteral("Color");
        if (node.Has(fill))
            change.Fill = ReadTColor(node.Attr(fill), QColor());
    }
    if (applies("ApplyFrame")) {
        if (node.Has(prefix + QStringLiteral("Frame.Typ")))
            change.FrameSides = ReadSet(node.Attr(prefix + QStringLiteral("Frame.Typ")), {"ftLeft", "ftRight", "ftTop", "ftBottom"});
        if (node.Has(prefix + QStringLiteral("Frame.Color")))
            change.FrameColor = ReadTColor(node.Attr(prefix + QStringLiteral("Frame.Color")), Qt::black);
    }
    return change;
}

// One highlight in "Highlight.*" attributes, or several in a "Highlights"
// element of items.
std::vector<THighlight> ReadHighlights(const TTemplateNode &node)
{
    std::vector<THighlight> highlights;
    const auto add = [&](const TTemplateNode &source, const QString &prefix) {
        const QString condition = source.Attr(prefix + QStringLiteral("Condition")).trimmed();
        if (condition.isEmpty())
            return;
        highlights.push_back({condition, ReadStyleChange(source, prefix), !IsFalse(source.Attr(prefix + QStringLiteral("Visible")))});
    };
    add(node, QStringLiteral("Highlight."));
    for (const TTemplateNode &child : node.Children)
        if (child.ClassName == u"Highlights")
            for (const TTemplateNode &item : child.Children)
                add(item, QString());
    return highlights;
}

// Properties the printout uses or that only concern the designer, events
// (their script is not run) and the engine's own bookkeeping. Anything else is
// listed as not printed.
struct TReadContext {
    QString BaseDir;
    QSet<QString> UnknownClasses;
    QSet<QString> UnknownProperties;

    void NoteProperties(const TTemplateNode &node)
    {
        for (const TTemplateAttr &a : node.Attrs)
            if (!IsKnownProperty(a.Name))
                UnknownProperties.insert(a.Name);
    }
};

QImage ReadPropDataImage(const QString &hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    if (bytes.isEmpty())
        return {};
    const int nameLength = static_cast<unsigned char>(bytes[0]);
    const QByteArray data = bytes.mid(1 + nameLength);
    QImage image;
    if (data.size() > 4 && image.loadFromData(data.mid(4)))
        return image;
    image.loadFromData(data);
    return image;
}

// A linked picture file is read only from the template's own folder.
QImage ReadLinkedImage(const QString &link, const QString &baseDir)
{
    if (link.isEmpty() || baseDir.isEmpty() || link.contains(u'[') || QDir::isAbsolutePath(link)
        || link.contains(u'\\') || link.split(u'/').contains(QStringLiteral("..")))
        return {};
    const QString base = QFileInfo(baseDir).canonicalFilePath();
    const QString path = QFileInfo(QDir(baseDir).filePath(link)).canonicalFilePath();
    if (base.isEmpty() || path.isEmpty() || !path.startsWith(base + u'/'))
        return {};
    return QImage(path);
}

void ReadMemo(const TTemplateNode &node, TViewLayout &view)
{
    view.Text = ReadMemoText(node);
    view.AllowExpressions = !IsFalse(node.Attr(QStringLiteral("AllowExpressions")));
    const QStringList delimiters = node.Attr(QStringLiteral("ExpressionDelimiters")).split(u',');
    if (delimiters.size() == 2 && !delimiters[0].isEmpty() && !delimiters[1].isEmpty()) {
        view.OpenDelimiter = delimiters[0];
        view.CloseDelimiter = delimiters[1];
    }
    const QString h = node.Attr(QStringLiteral("HAlign"));
    view.HAlign = h == u"haRight" ? THAlign::Right : h == u"haCenter" ? THAlign::Center
                : h == u"haBlock" ? THAlign::Block : THAlign::Left;
    const QString v = node.Attr(QStringLiteral("VAlign"));
    view.VAlign = v == u"vaBottom" ? TVAlign::Bottom : v == u"vaCenter" ? TVAlign::Center : TVAlign::Top;
    view.WordWrap = !IsFalse(node.Attr(QStringLiteral("WordWrap")));
    const QString stretch = node.Attr(QStringLiteral("StretchMode"));
    view.Stretch = stretch == u"smMaxHeight" ? TStretchMode::MaxHeight
                 : stretch.startsWith(u"smActualHeight") || IsTrue(node.Attr(QStringLiteral("Stretched")))
                     ? TStretchMode::ActualHeight
                     : TStretchMode::None;
    view.Shift = node.Attr(QStringLiteral("ShiftMode")) != u"smDontShift";
    view.Format = ReadFormat(node, QStringLiteral("DisplayFormat."));
    for (const TTemplateNode &child : node.Children)
        if (child.ClassName == u"Formats")
            for (const TTemplateNode &item : child.Children)
                view.Formats.push_back(ReadFormat(item, QString()));
    view.HideZeros = IsTrue(node.Attr(QStringLiteral("HideZeros")));
    view.GapX = node.Number(QStringLiteral("GapX"), 2);
    view.GapY = node.Number(QStringLiteral("GapY"), 1);
    view.AutoWidth = IsTrue(node.Attr(QStringLiteral("AutoWidth")));
    view.Clipped = !IsFalse(node.Attr(QStringLiteral("Clipped")));
    view.Rotation = ((node.Integer(QStringLiteral("Rotation")) % 360) + 360) % 360;
    view.Highlights = ReadHighlights(node);
}

void ReadShapeKind(const TTemplateNode &node, TViewLayout &view)
{
    static const std::array<std::pair<const char *, TShapeKind>, 7> shapes{{
        {"skRectangle", TShapeKind::Rectangle}, {"skRoundRectangle", TShapeKind::RoundRectangle},
        {"skEllipse", TShapeKind::Ellipse},     {"skTriangle", TShapeKind::Triangle},
        {"skDiamond", TShapeKind::Diamond},     {"skDiagonal1", TShapeKind::Diagonal1},
        {"skDiagonal2", TShapeKind::Diagonal2},
    }};
    const QString shape = node.Attr(QStringLiteral("Shape"));
    for (const auto &[name, kind] : shapes)
        if (shape == QLatin1String(name))
            view.Shape = kind;
    view.Curve = node.Number(QStringLiteral("Curve"), 0);
}

bool ReadView(const TTemplateNode &node, const TReportFont &parentFont, TReadContext &ctx, TViewLayout &view)
{
    bool known = false;
    for (const auto &[name, kind] : kViews)
        if (node.ClassName == QLatin1String(name)) {
            view.Kind = kind;
            known = true;
        }
    if (!known) {
        ctx.UnknownClasses.insert(node.ClassName);
        return false;
    }
    ctx.NoteProperties(node);
    view.ClassName = node.ClassName;
    view.Name = node.Name();
    view.Rect = QRectF(node.Number(QStringLiteral("Left")), node.Number(QStringLiteral("Top")),
                       node.Number(QStringLiteral("Width")), node.Number(QStringLiteral("Height")));
    view.Visible = !IsFalse(node.Attr(QStringLiteral("Visible")));
    const QString fill = node.Has(QStringLiteral("Fill.BackColor")) ? node.Attr(QStringLiteral("Fill.BackColor"))
                                                                    : node.Attr(QStringLiteral("Color"));
    view.Frame = ReadFrame(node);
    view.Font = ReadFont(node, parentFont);
    view.Events = ReadEvents(node);
    switch (view.Kind) {
    case TObjectKind::Subreport:
        view.SubreportPage = node.Attr(QStringLiteral("Page"));
        break;
    case TObjectKind::Memo:
        view.Fill = ReadTColor(fill, QColor());
        ReadMemo(node, view);
        break;
    case TObjectKind::Line:
        // A line is drawn with its frame's colour and width.
        view.Diagonal = IsTrue(node.Attr(QStringLiteral("Diagonal")));
        if (node.Has(QStringLiteral("Color")) && !node.Has(QStringLiteral("Frame.Color")))
            view.Frame.Color = ReadTColor(node.Attr(QStringLiteral("Color")), Qt::black);
        if (!view.Frame.Color.isValid())
            view.Frame.Color = Qt::black;
        break;
    case TObjectKind::Shape:
        view.Fill = ReadTColor(fill, QColor());
        ReadShapeKind(node, view);
        if (!node.Has(QStringLiteral("Frame.Color")))
            view.Frame.Color = Qt::black;
        break;
    case TObjectKind::Picture:
        view.Fill = ReadTColor(fill, QColor());
        view.Image = ReadPropDataImage(node.Attr(QStringLiteral("Picture.PropData")));
        if (view.Image.isNull())
            view.Image = ReadLinkedImage(node.Attr(QStringLiteral("FileLink")), ctx.BaseDir);
        view.Center = IsTrue(node.Attr(QStringLiteral("Center")));
        view.KeepAspectRatio = !IsFalse(node.Attr(QStringLiteral("KeepAspectRatio")));
        view.Stretched = !IsFalse(node.Attr(QStringLiteral("Stretched")));
        break;
    }
    return true;
}

void ReadBand(const TTemplateNode &node, TBandKind kind, const TReportFont &pageFont, TReadContext &ctx,
              TBandLayout &band)
{
    ctx.NoteProperties(node);
    band.Kind = kind;
    band.ClassName = node.ClassName;
    band.Name = node.Name();
    band.Left = node.Number(QStringLiteral("Left"));
    band.Top = node.Number(QStringLiteral("Top"));
    band.Width = node.Number(QStringLiteral("Width"));
    band.Height = qMax(0.0, node.Number(QStringLiteral("Height")));
    band.Visible = !IsFalse(node.Attr(QStringLiteral("Visible")));
    band.Stretched = IsTrue(node.Attr(QStringLiteral("Stretched")));
    band.StartNewPage = IsTrue(node.Attr(QStringLiteral("StartNewPage")));
    band.PrintOnFirstPage = !IsFalse(node.Attr(QStringLiteral("PrintOnFirstPage")));
    band.PrintOnLastPage = !IsFalse(node.Attr(QStringLiteral("PrintOnLastPage")));
    band.ReprintOnNewPage = IsTrue(node.Attr(QStringLiteral("ReprintOnNewPage")));
    band.DataSetName = node.Attr(QStringLiteral("DataSetName"), node.Attr(QStringLiteral("DataSet")));
    band.RowCount = qMax(0, node.Integer(QStringLiteral("RowCount")));
    band.Condition = node.Attr(QStringLiteral("Condition"));
    band.Filter = node.Attr(QStringLiteral("Filter")).trimmed();
    band.Columns = qBound(1, node.Integer(QStringLiteral("Columns"), 1), 100);
    band.ColumnWidth = qMax(0.0, node.Number(QStringLiteral("ColumnWidth")));
    band.ColumnGap = qMax(0.0, node.Number(QStringLiteral("ColumnGap")));
    band.ChildName = node.Attr(QStringLiteral("Child"));
    band.Events = ReadEvents(node);
    const TReportFont font = ReadFont(node, pageFont);
    for (const TTemplateNode &child : node.Children) {
        TViewLayout view;
        if (ReadView(child, font, ctx, view))
            band.Views.push_back(std::move(view));
    }
}

void ReadPage(const TTemplateNode &node, TReadContext &ctx, TPageLayout &page)
{
    ctx.NoteProperties(node);
    page.Name = node.Name();
    page.PaperWidth = node.Number(QStringLiteral("PaperWidth"), 210);
    page.PaperHeight = node.Number(QStringLiteral("PaperHeight"), 297);
    page.Landscape = node.Attr(QStringLiteral("Orientation")) == u"poLandscape";
    page.LeftMargin = node.Number(QStringLiteral("LeftMargin"), 10);
    page.RightMargin = node.Number(QStringLiteral("RightMargin"), 10);
    page.TopMargin = node.Number(QStringLiteral("TopMargin"), 10);
    page.BottomMargin = node.Number(QStringLiteral("BottomMargin"), 10);
    // A page must keep some printable area, whatever the file says.
    page.PaperWidth = qBound(10.0, page.PaperWidth, 5000.0);
    page.PaperHeight = qBound(10.0, page.PaperHeight, 5000.0);
    for (double *margin : {&page.LeftMargin, &page.RightMargin})
        *margin = qBound(0.0, *margin, page.PaperWidth / 3);
    for (double *margin : {&page.TopMargin, &page.BottomMargin})
        *margin = qBound(0.0, *margin, page.PaperHeight / 3);
    page.TitleBeforeHeader = !IsFalse(node.Attr(QStringLiteral("TitleBeforeHeader")));
    page.Events = ReadEvents(node);
    if (node.Integer(QStringLiteral("Columns"), 1) > 1)
        ctx.UnknownProperties.insert(QStringLiteral("Columns (") + page.Name + u')');
    const TReportFont pageFont = ReadFont(node, TReportFont());
    for (const TTemplateNode &child : node.Children) {
        TBandKind kind;
        if (BandKindOf(child.ClassName, kind)) {
            page.Bands.emplace_back();
            ReadBand(child, kind, pageFont, ctx, page.Bands.back());
            continue;
        }
        TViewLayout view;
        if (ReadView(child, pageFont, ctx, view))
            page.Views.push_back(std::move(view));
    }
}

// A data component tied to a master: Master names the master data set,
// MasterFields pairs "master=detail" fields separated by ";".
void ReadRelation(const TTemplateNode &node, std::vector<TDataRelation> &relations)
{
    const QString master = node.Attr(QStringLiteral("Master"));
    const QString detail = node.Attr(QStringLiteral("UserName"), node.Name());
    if (master.isEmpty() || detail.isEmpty())
        return;
    TDataRelation relation{master, {}, detail, {}};
    for (const QString &pair : node.Attr(QStringLiteral("MasterFields")).split(u';', Qt::SkipEmptyParts)) {
        const QStringList sides = pair.split(u'=');
        relation.MasterFields << sides.front().trimmed();
        relation.DetailFields << sides.back().trimmed();
    }
    if (!relation.MasterFields.isEmpty())
        relations.push_back(relation);
}

// Subreport pages print where their subreport objects stand.
void MarkSubreportPages(TReportLayout &layout)
{
    QSet<QString> placed;
    for (const TPageLayout &page : layout.Pages)
        for (const TBandLayout &band : page.Bands)
            for (const TViewLayout &view : band.Views)
                if (view.Kind == TObjectKind::Subreport)
                    placed.insert(view.SubreportPage);
    for (TPageLayout &page : layout.Pages)
        page.IsSubreport = placed.contains(page.Name);
}

} // namespace

bool BandKindOf(const QString &className, TBandKind &kind)
{
    for (const auto &[name, k] : kBands)
        if (className == QLatin1String(name)) {
            kind = k;
            return true;
        }
    return false;
}

QString BandClassName(TBandKind kind)
{
    for (const auto &[name, k] : kBands)
        if (k == kind)
            return QString::fromLatin1(name);
    return {};
}

TReportLayout ReadLayout(const TTemplateNode &root, const QString &baseDir)
{
    TReadContext ctx;
    ctx.BaseDir = baseDir;
    TReportLayout layout;
    ctx.NoteProperties(root);
    for (const TTemplateNode &child : root.Children) {
        if (child.ClassName == u"TfrxReportPage") {
            layout.Pages.emplace_back();
            ReadPage(child, ctx, layout.Pages.back());
        } else if (child.ClassName == u"Datasets") {
            for (const TTemplateNode &item : child.Children)
                layout.DataSetNames << item.Attr(QStringLiteral("DataSetName"), item.Attr(QStringLiteral("DataSet")));
        } else if (child.ClassName == u"Variables") {
            for (const TTemplateNode &item : child.Children) {
                const QString name = item.Attr(QStringLiteral("Name"));
                if (!name.isEmpty() && !name.startsWith(u' '))   // a leading blank marks a category
                    layout.Variables.push_back({name, item.Attr(QStringLiteral("Value"))});
            }
        } else if (child.ClassName == u"TfrxDataPage") {
            for (const TTemplateNode &item : child.Children)
                ReadRelation(item, layout.Relations);
        } else if (child.ClassName != u"Style") {
            ctx.UnknownClasses.insert(child.ClassName);
        }
    }
    QStringList classes(ctx.UnknownClasses.begin(), ctx.UnknownClasses.end());
    classes.sort();
    for (const QString &name : classes)
        Log().Add(Tr("rpUnknownClass", "Шаблон: объекты %1 не поддерживаются, они сохраняются, но не печатаются").arg(name));
    if (!ctx.UnknownProperties.isEmpty()) {
        QStringList names(ctx.UnknownProperties.begin(), ctx.UnknownProperties.end());
        names.sort();
        Log().Add(Tr("rpUnknownProps", "Шаблон: свойства сохраняются, но при печати не учитываются: %1")
                      .arg(names.join(QStringLiteral(", "))));
    }
    MarkSubreportPages(layout);
    layout.Script = root.Attr(QStringLiteral("ScriptText.Text"));
    layout.ReportEvents = {root.Attr(QStringLiteral("OnStartReport")), QString(), root.Attr(QStringLiteral("OnStopReport"))};
    return layout;
}
