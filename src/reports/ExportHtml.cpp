#include "reports/Export.h"

#include "core/LanguageManager.h"

#include <QBuffer>
#include <QSaveFile>

#include <algorithm>

namespace {

QString Px(double v) { return QString::number(v, 'f', 2) + QStringLiteral("px"); }
QString Css(const QColor &c) { return c.name(QColor::HexRgb); }

QString BorderCss(const TReportFrame &frame)
{
    const QString style = frame.Style == TLineStyle::Dash || frame.Style == TLineStyle::DashDot
                                  || frame.Style == TLineStyle::DashDotDot
                              ? QStringLiteral("dashed")
                          : frame.Style == TLineStyle::Dot    ? QStringLiteral("dotted")
                          : frame.Style == TLineStyle::Double ? QStringLiteral("double")
                                                              : QStringLiteral("solid");
    return Px(frame.Width) + u' ' + style + u' ' + Css(frame.Color);
}

QString FrameCss(const TReportFrame &frame)
{
    QString css;
    static constexpr std::pair<int, const char *> sides[] = {{fsLeft, "left"}, {fsRight, "right"}, {fsTop, "top"}, {fsBottom, "bottom"}};
    for (const auto &[bit, name] : sides)
        if (frame.Sides & bit)
            css += QStringLiteral("border-%1:%2;").arg(QLatin1String(name), BorderCss(frame));
    return css;
}

QString Box(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(Px(r.left()), Px(r.top()), Px(r.width()), Px(r.height()));
}

QString MemoHtml(const TPreparedObject &o)
{
    const TViewLayout &v = *o.View;
    QString css = Box(o.Rect) + FrameCss(v.Frame);
    css += QStringLiteral("font-family:'%1';font-size:%2;color:%3;")
               .arg(QString(v.Font.Family).remove(u'\''), Px(v.Font.PixelHeight), Css(v.Font.Color));
    if (v.Font.Bold)
        css += QStringLiteral("font-weight:bold;");
    if (v.Font.Italic)
        css += QStringLiteral("font-style:italic;");
    if (v.Font.Underline || v.Font.StrikeOut)
        css += QStringLiteral("text-decoration:%1;").arg(v.Font.Underline ? u"underline" : u"line-through");
    if (v.Fill.isValid())
        css += QStringLiteral("background:%1;").arg(Css(v.Fill));
    css += QStringLiteral("padding:%1 %2;").arg(Px(v.GapY), Px(v.GapX));
    css += QStringLiteral("text-align:%1;").arg(v.HAlign == THAlign::Right ? u"right" : v.HAlign == THAlign::Center ? u"center"
                                               : v.HAlign == THAlign::Block ? u"justify" : u"left");
    css += QStringLiteral("justify-content:%1;").arg(v.VAlign == TVAlign::Bottom ? u"flex-end" : v.VAlign == TVAlign::Center ? u"center" : u"flex-start");
    if (!v.WordWrap)
        css += QStringLiteral("white-space:pre;");
    QString text = o.Text.toHtmlEscaped();
    text.replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<div class=\"m\" style=\"%1\"><span>%2</span></div>\n").arg(css, text);
}

QString LineHtml(const TPreparedObject &o)
{
    const TViewLayout &v = *o.View;
    const QRectF &r = o.Rect;
    if (v.Diagonal) {
        return QStringLiteral("<svg class=\"o\" style=\"%1overflow:visible\"><line x1=\"0\" y1=\"0\" x2=\"%2\" y2=\"%3\" "
                              "stroke=\"%4\" stroke-width=\"%5\"/></svg>\n")
            .arg(Box(r), QString::number(r.width()), QString::number(r.height()), Css(v.Frame.Color), QString::number(v.Frame.Width));
    }
    const bool horizontal = r.width() >= r.height();
    const QRectF line(r.topLeft(), horizontal ? QSizeF(r.width(), 0) : QSizeF(0, r.height()));
    return QStringLiteral("<div class=\"o\" style=\"%1border-%2:%3\"></div>\n")
        .arg(Box(line), horizontal ? u"top" : u"left", BorderCss(v.Frame));
}

QString ShapeHtml(const TPreparedObject &o)
{
    const TViewLayout &v = *o.View;
    QString css = Box(o.Rect) + QStringLiteral("box-sizing:border-box;border:%1;").arg(BorderCss(v.Frame));
    if (v.Fill.isValid())
        css += QStringLiteral("background:%1;").arg(Css(v.Fill));
    if (v.Shape == TShapeKind::Ellipse)
        css += QStringLiteral("border-radius:50%;");
    else if (v.Shape == TShapeKind::RoundRectangle)
        css += QStringLiteral("border-radius:%1;").arg(Px(v.Curve > 0 ? v.Curve * 2 : 6));
    return QStringLiteral("<div class=\"o\" style=\"%1\"></div>\n").arg(css);
}

QString PictureHtml(const TPreparedObject &o)
{
    const TViewLayout &v = *o.View;
    if (v.Image.isNull())
        return QStringLiteral("<div class=\"o\" style=\"%1%2\"></div>\n").arg(Box(o.Rect), FrameCss(v.Frame));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    v.Image.save(&buffer, "PNG");
    const QString fit = !v.Stretched ? QStringLiteral("none") : v.KeepAspectRatio ? QStringLiteral("contain") : QStringLiteral("fill");
    return QStringLiteral("<img class=\"o\" style=\"%1%2object-fit:%3;object-position:%4\" src=\"data:image/png;base64,%5\" alt=\"\">\n")
        .arg(Box(o.Rect), FrameCss(v.Frame), fit, v.Center ? u"center" : u"left top", QString::fromLatin1(png.toBase64()));
}

} // namespace

bool ExportHtml(const TPreparedReport &report, const QString &path, QString *error)
{
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
        "body{background:#808080;margin:0;padding:8px}\n"
        ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden;page-break-after:always}\n"
        ".o,.m{position:absolute;box-sizing:border-box}\n"
        ".m{display:flex;flex-direction:column;overflow:hidden;white-space:pre-wrap;line-height:1.15}\n"
        "@media print{body{background:none;padding:0}.page{margin:0}}\n"
        "</style>\n</head>\n<body>\n")
                       .arg(report.Title.toHtmlEscaped());
    for (const TPreparedPage &page : report.Pages) {
        html += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(Px(page.Size.width()), Px(page.Size.height()));
        // Reading order: top to bottom, then left to right.
        std::vector<const TPreparedObject *> objects;
        for (const TPreparedObject &o : page.Objects)
            objects.push_back(&o);
        std::stable_sort(objects.begin(), objects.end(), [](const TPreparedObject *a, const TPreparedObject *b) {
            return a->Rect.top() != b->Rect.top() ? a->Rect.top() < b->Rect.top() : a->Rect.left() < b->Rect.left();
        });
        for (const TPreparedObject *o : objects) {
            switch (o->View->Kind) {
            case TViewKind::Memo:
                html += MemoHtml(*o);
                break;
            case TViewKind::Line:
                html += LineHtml(*o);
                break;
            case TViewKind::Shape:
                html += ShapeHtml(*o);
                break;
            case TViewKind::Picture:
                html += PictureHtml(*o);
                break;
            }
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    QSaveFile file(path);
    const QByteArray bytes = html.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
