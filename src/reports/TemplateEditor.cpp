#include "reports/TemplateEditor.h"

#include "reports/LayoutReader.h"
#include "reports/Report.h"
#include "reports/TemplateProperties.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

bool IsView(const QString &className)
{
    return className == u"TfrxMemoView" || className == u"TfrxSysMemoView" || className == u"TfrxLineView"
        || className == u"TfrxShapeView" || className == u"TfrxPictureView";
}

bool IsMemo(const QString &className) { return className == u"TfrxMemoView" || className == u"TfrxSysMemoView"; }

void SetOrRemove(TTemplateNode &node, const QString &name, const QString &value, bool isDefault)
{
    if (isDefault)
        node.RemoveAttr(name);
    else
        node.SetAttr(name, value);
}

void CollectNames(const TTemplateNode &node, QSet<QString> &names)
{
    const QString name = node.Name();
    if (!name.isEmpty())
        names.insert(name.toLower());
    for (const TTemplateNode &child : node.Children)
        CollectNames(child, names);
}

const char *BandPrefix(TBandKind kind)
{
    switch (kind) {
    case TBandKind::ReportTitle:
        return "ReportTitle";
    case TBandKind::ReportSummary:
        return "ReportSummary";
    case TBandKind::PageHeader:
        return "PageHeader";
    case TBandKind::PageFooter:
        return "PageFooter";
    case TBandKind::ColumnHeader:
        return "ColumnHeader";
    case TBandKind::MasterData:
        return "MasterData";
    case TBandKind::DetailData:
        return "DetailData";
    case TBandKind::SubdetailData:
        return "SubdetailData";
    case TBandKind::Header:
        return "Header";
    case TBandKind::Footer:
        return "Footer";
    case TBandKind::GroupHeader:
        return "GroupHeader";
    case TBandKind::GroupFooter:
        return "GroupFooter";
    }
    return "Band";
}

QString StyleName(TLineStyle style)
{
    switch (style) {
    case TLineStyle::Dash:
        return QStringLiteral("fsDash");
    case TLineStyle::Dot:
        return QStringLiteral("fsDot");
    case TLineStyle::DashDot:
        return QStringLiteral("fsDashDot");
    case TLineStyle::DashDotDot:
        return QStringLiteral("fsDashDotDot");
    case TLineStyle::Double:
        return QStringLiteral("fsDouble");
    case TLineStyle::Solid:
        break;
    }
    return QStringLiteral("fsSolid");
}

QString FormatKindName(TFormatKind kind)
{
    switch (kind) {
    case TFormatKind::Numeric:
        return QStringLiteral("fkNumeric");
    case TFormatKind::DateTime:
        return QStringLiteral("fkDateTime");
    case TFormatKind::Boolean:
        return QStringLiteral("fkBoolean");
    case TFormatKind::Text:
        break;
    }
    return QStringLiteral("fkText");
}

} // namespace

TTemplateEditor::TTemplateEditor(TReport &report) : FReport(report) {}

bool TTemplateEditor::Done()
{
    FModified = true;
    FReport.TemplateChanged();
    return true;
}

TTemplateNode *TTemplateEditor::Object(const QString &name, bool memoOnly)
{
    TTemplateNode *node = name.isEmpty() ? nullptr : FReport.Template().Find(name);
    if (!node || !IsView(node->ClassName) || (memoOnly && !IsMemo(node->ClassName)))
        return nullptr;
    return node;
}

TTemplateNode *TTemplateEditor::BandNode(const QString &name)
{
    TTemplateNode *node = name.isEmpty() ? nullptr : FReport.Template().Find(name);
    TBandKind kind;
    return node && BandKindOf(node->ClassName, kind) ? node : nullptr;
}

TTemplateNode *TTemplateEditor::PageNode(int page)
{
    int index = 0;
    for (TTemplateNode &child : FReport.Template().Children)
        if (child.ClassName == u"TfrxReportPage" && index++ == page)
            return &child;
    return nullptr;
}

QString TTemplateEditor::UniqueName(const QString &prefix) const
{
    QSet<QString> names;
    CollectNames(FReport.Template(), names);
    for (int i = 1;; ++i) {
        const QString name = prefix + QString::number(i);
        if (!names.contains(name.toLower()))
            return name;
    }
}

bool TTemplateEditor::SetGeometry(const QString &name, const QRectF &rect)
{
    TTemplateNode *node = Object(name, false);
    if (!node || !(rect.width() >= 0 && rect.height() >= 0))
        return false;
    node->SetNumber(QStringLiteral("Left"), rect.left());
    node->SetNumber(QStringLiteral("Top"), rect.top());
    node->SetNumber(QStringLiteral("Width"), std::max(0.0, rect.width()));
    node->SetNumber(QStringLiteral("Height"), std::max(0.0, rect.height()));
    return Done();
}

bool TTemplateEditor::SetText(const QString &name, const QString &text)
{
    TTemplateNode *node = Object(name, true);
    if (!node)
        return false;
    // The text lives in whichever attribute the file used; lines end as in the files.
    for (const char *old : {"Memo.UTF8", "Memo.UTF8W", "Memo.Text"})
        node->RemoveAttr(QString::fromLatin1(old));
    QString stored = text;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    node->SetAttr(QStringLiteral("Text"), stored);
    return Done();
}

bool TTemplateEditor::SetFont(const QString &name, const TReportFont &font)
{
    TTemplateNode *node = Object(name, true);
    if (!node)
        return false;
    node->SetAttr(QStringLiteral("Font.Charset"), QStringLiteral("204"));
    node->SetAttr(QStringLiteral("Font.Color"), TColorText(font.Color));
    node->SetNumber(QStringLiteral("Font.Height"), -std::max(1.0, std::round(font.PixelHeight)));
    node->RemoveAttr(QStringLiteral("Font.Size"));
    node->SetAttr(QStringLiteral("Font.Name"), font.Family);
    node->SetAttr(QStringLiteral("Font.Style"), QString::number((font.Bold ? 1 : 0) | (font.Italic ? 2 : 0)
                                                                | (font.Underline ? 4 : 0) | (font.StrikeOut ? 8 : 0)));
    node->SetAttr(QStringLiteral("ParentFont"), QStringLiteral("False"));
    return Done();
}

bool TTemplateEditor::SetFrame(const QString &name, const TReportFrame &frame)
{
    TTemplateNode *node = Object(name, false);
    if (!node)
        return false;
    node->SetAttr(QStringLiteral("Frame.Typ"), QString::number(frame.Sides & 15));
    SetOrRemove(*node, QStringLiteral("Frame.Width"), TemplateNumberText(frame.Width), frame.Width == 1);
    SetOrRemove(*node, QStringLiteral("Frame.Color"), TColorText(frame.Color), frame.Color == QColor(Qt::black));
    SetOrRemove(*node, QStringLiteral("Frame.Style"), StyleName(frame.Style), frame.Style == TLineStyle::Solid);
    return Done();
}

bool TTemplateEditor::SetAlignment(const QString &name, THAlign horizontal, TVAlign vertical)
{
    TTemplateNode *node = Object(name, true);
    if (!node)
        return false;
    const QString h = horizontal == THAlign::Right    ? QStringLiteral("haRight")
                    : horizontal == THAlign::Center ? QStringLiteral("haCenter")
                    : horizontal == THAlign::Block  ? QStringLiteral("haBlock")
                                                    : QStringLiteral("haLeft");
    const QString v = vertical == TVAlign::Bottom ? QStringLiteral("vaBottom")
                    : vertical == TVAlign::Center ? QStringLiteral("vaCenter")
                                                  : QStringLiteral("vaTop");
    SetOrRemove(*node, QStringLiteral("HAlign"), h, horizontal == THAlign::Left);
    SetOrRemove(*node, QStringLiteral("VAlign"), v, vertical == TVAlign::Top);
    return Done();
}

bool TTemplateEditor::SetWordWrap(const QString &name, bool wrap)
{
    TTemplateNode *node = Object(name, true);
    if (!node)
        return false;
    SetOrRemove(*node, QStringLiteral("WordWrap"), QStringLiteral("False"), wrap);
    return Done();
}

bool TTemplateEditor::SetDisplayFormat(const QString &name, const TDisplayFormat &format)
{
    TTemplateNode *node = Object(name, true);
    if (!node)
        return false;
    const bool none = format.Kind == TFormatKind::Text && format.FormatStr.isEmpty();
    SetOrRemove(*node, QStringLiteral("DisplayFormat.FormatStr"), format.FormatStr, none);
    SetOrRemove(*node, QStringLiteral("DisplayFormat.Kind"), FormatKindName(format.Kind), none);
    return Done();
}

bool TTemplateEditor::SetBandHeight(const QString &name, double height)
{
    TTemplateNode *node = BandNode(name);
    if (!node || !(height >= 0))
        return false;
    node->SetNumber(QStringLiteral("Height"), height);
    return Done();
}

bool TTemplateEditor::SetBandDataSet(const QString &name, const QString &dataSet)
{
    TTemplateNode *node = BandNode(name);
    TBandKind kind;
    if (!node || !BandKindOf(node->ClassName, kind)
        || (kind != TBandKind::MasterData && kind != TBandKind::DetailData && kind != TBandKind::SubdetailData))
        return false;
    node->SetAttr(QStringLiteral("DataSet"), dataSet);
    node->SetAttr(QStringLiteral("DataSetName"), dataSet);
    return Done();
}

bool TTemplateEditor::SetGroupCondition(const QString &name, const QString &condition)
{
    TTemplateNode *node = BandNode(name);
    if (!node || node->ClassName != u"TfrxGroupHeader")
        return false;
    node->SetAttr(QStringLiteral("Condition"), condition);
    return Done();
}

QString TTemplateEditor::AddMemo(const QString &band, const QRectF &rect, const QString &text)
{
    TTemplateNode *parent = BandNode(band);
    if (!parent)
        return {};
    TTemplateNode memo;
    memo.ClassName = QStringLiteral("TfrxMemoView");
    const QString name = UniqueName(QStringLiteral("Memo"));
    memo.SetAttr(QStringLiteral("Name"), name);
    memo.SetNumber(QStringLiteral("Left"), rect.left());
    memo.SetNumber(QStringLiteral("Top"), rect.top());
    memo.SetNumber(QStringLiteral("Width"), rect.width());
    memo.SetNumber(QStringLiteral("Height"), rect.height());
    memo.SetAttr(QStringLiteral("Text"), text);
    parent->Children.push_back(std::move(memo));
    Done();
    return name;
}

QString TTemplateEditor::AddLine(const QString &band, const QRectF &rect)
{
    TTemplateNode *parent = BandNode(band);
    if (!parent)
        return {};
    TTemplateNode line;
    line.ClassName = QStringLiteral("TfrxLineView");
    const QString name = UniqueName(QStringLiteral("Line"));
    line.SetAttr(QStringLiteral("Name"), name);
    line.SetNumber(QStringLiteral("Left"), rect.left());
    line.SetNumber(QStringLiteral("Top"), rect.top());
    line.SetNumber(QStringLiteral("Width"), rect.width());
    line.SetNumber(QStringLiteral("Height"), rect.height());
    line.SetAttr(QStringLiteral("Color"), QStringLiteral("0"));
    line.SetAttr(QStringLiteral("Frame.Typ"), QStringLiteral("4"));
    parent->Children.push_back(std::move(line));
    Done();
    return name;
}

QString TTemplateEditor::AddBand(int page, TBandKind kind, const QString &dataSet)
{
    TTemplateNode *pageNode = PageNode(page);
    if (!pageNode)
        return {};
    double bottom = 0;
    qsizetype insertAt = 0;
    for (qsizetype i = 0; i < static_cast<qsizetype>(pageNode->Children.size()); ++i) {
        const TTemplateNode &child = pageNode->Children[i];
        TBandKind k;
        if (BandKindOf(child.ClassName, k)) {
            bottom = std::max(bottom, child.Number(QStringLiteral("Top")) + child.Number(QStringLiteral("Height")));
            insertAt = i + 1;
        }
    }
    const TPageLayout layout = [&] {
        const auto &pages = FReport.Layout()->Pages;
        return page < static_cast<int>(pages.size()) ? pages[page] : TPageLayout();
    }();
    TTemplateNode band;
    band.ClassName = BandClassName(kind);
    const QString name = UniqueName(QString::fromLatin1(BandPrefix(kind)));
    band.SetAttr(QStringLiteral("Name"), name);
    band.SetNumber(QStringLiteral("Height"), kind == TBandKind::ReportTitle || kind == TBandKind::ReportSummary ? 40 : 20);
    band.SetNumber(QStringLiteral("Left"), 0);
    band.SetNumber(QStringLiteral("Top"), bottom + 20);
    band.SetNumber(QStringLiteral("Width"), layout.PrintablePx().width());
    if (kind == TBandKind::MasterData || kind == TBandKind::DetailData || kind == TBandKind::SubdetailData) {
        band.SetAttr(QStringLiteral("DataSet"), dataSet);
        band.SetAttr(QStringLiteral("DataSetName"), dataSet);
    }
    if (kind == TBandKind::GroupHeader)
        band.SetAttr(QStringLiteral("Condition"), QString());
    pageNode->Children.insert(pageNode->Children.begin() + insertAt, std::move(band));
    Done();
    return name;
}

bool TTemplateEditor::Delete(const QString &name)
{
    if (name.isEmpty())
        return false;
    TTemplateNode *parent = FReport.Template().ParentOf(name);
    if (!parent)
        return false;
    const auto it = std::find_if(parent->Children.begin(), parent->Children.end(),
                                 [&](const TTemplateNode &n) { return n.Name() == name; });
    TBandKind kind;
    if (it == parent->Children.end() || (!IsView(it->ClassName) && !BandKindOf(it->ClassName, kind)))
        return false;
    parent->Children.erase(it);
    return Done();
}
