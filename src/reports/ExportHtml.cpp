#include "reports/DisplayFormat.h"
#include "reports/ExportSinks.h"

#include "core/LanguageManager.h"

#include <QBuffer>
#include <QHash>

namespace {

// Lengths in pixels, with as few digits as keep a hundredth.
QString Px(double v)
{
    QString text = QString::number(v, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text + QStringLiteral("px");
}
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

// A framed side is drawn on the object's edge, half its width either side,
// as on paper: neighbouring cells then share one line instead of showing two.
QRectF BorderBox(const TViewLayout &v, const QRectF &r)
{
    const double h = v.Frame.Width / 2;
    const int s = v.Kind == TObjectKind::Memo ? v.Frame.Sides : 0;
    return r.adjusted(s & fsLeft ? -h : 0, s & fsTop ? -h : 0, s & fsRight ? h : 0, s & fsBottom ? h : 0);
}

QString Box(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(Px(r.left()), Px(r.top()), Px(r.width()), Px(r.height()));
}

QString MemoCss(const TViewLayout &v)
{
    QString css = FrameCss(v.Frame);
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
    const bool right = v.HAlign == THAlign::Right, center = v.HAlign == THAlign::Center;
    css += QStringLiteral("text-align:%1;align-items:%2;")
               .arg(right ? u"right" : center ? u"center" : v.HAlign == THAlign::Block ? u"justify" : u"left",
                    right ? u"flex-end" : center ? u"center" : v.HAlign == THAlign::Block ? u"stretch" : u"flex-start");
    css += QStringLiteral("justify-content:%1;").arg(v.VAlign == TVAlign::Bottom ? u"flex-end" : v.VAlign == TVAlign::Center ? u"center" : u"flex-start");
    if (!v.WordWrap)
        css += QStringLiteral("white-space:pre;");
    if (!v.Clipped)
        css += QStringLiteral("overflow:visible;");
    if (v.Rotation != 0)
        css += QStringLiteral("writing-mode:vertical-rl;%1").arg(v.Rotation == 90 ? QStringLiteral("transform:rotate(180deg);") : QString());
    return css;
}

QString ShapeCss(const TViewLayout &v)
{
    QString css = QStringLiteral("border:%1;").arg(BorderCss(v.Frame));
    if (v.Fill.isValid())
        css += QStringLiteral("background:%1;").arg(Css(v.Fill));
    if (v.Shape == TShapeKind::Ellipse)
        css += QStringLiteral("border-radius:50%;");
    else if (v.Shape == TShapeKind::RoundRectangle)
        css += QStringLiteral("border-radius:%1;").arg(Px(v.Curve > 0 ? v.Curve * 2 : 6));
    return css;
}

// Pages are written as they come. Each object's look is a class, defined in
// a style block before the first page that uses it; the objects of one band
// sit in a box at the band's place, each at its place in the band, so that
// a line of a table costs little more than its text.
class THtmlSink final : public TExportSink {
public:
    THtmlSink(std::unique_ptr<TOutputFile> file, const QString &title) : FFile(std::move(file))
    {
        FFile->Write(QStringLiteral(
                         "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
                         "body{background:#808080;margin:0;padding:8px}\n"
                         ".page{position:relative;background:#fff;margin:0 auto 8px auto;overflow:hidden;page-break-after:always}\n"
                         ".b{position:absolute;width:0;height:0}\n"
                         ".o,.m{position:absolute;box-sizing:border-box}\n"
                         ".m{display:flex;flex-direction:column;overflow:hidden;white-space:pre-wrap;line-height:1.15}\n"
                         ".n{overflow:visible;white-space:nowrap}\n"
                         "@media print{body{background:none;padding:0}.page{margin:0}}\n"
                         "</style>\n</head>\n<body>\n")
                         .arg(title.toHtmlEscaped())
                         .toUtf8());
    }

    bool AddPage(const TPreparedPage &page) override
    {
        QString body = QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(Px(page.Size.width()), Px(page.Size.height()));
        QPointF origin(-1e9, -1e9);
        bool open = false;
        for (const TPreparedObject &o : page.Objects) {
            const QPointF at = o.Rect.topLeft() - o.View->Rect.topLeft();
            if (!open || at != origin) {
                if (open)
                    body += QStringLiteral("</div>\n");
                body += QStringLiteral("<div class=b style=left:%1;top:%2>").arg(Px(at.x()), Px(at.y()));
                origin = at;
                open = true;
            }
            body += Object(o, at);
        }
        if (open)
            body += QStringLiteral("</div>\n");
        body += QStringLiteral("</div>\n");
        if (!FNewStyles.isEmpty()) {
            FFile->Write(("<style>\n" + FNewStyles + "</style>\n").toUtf8());
            FNewStyles.clear();
        }
        return FFile->Write(body.toUtf8());
    }

    bool Finish(QString *error) override
    {
        FFile->Write("</body>\n</html>\n");
        if (FFile->Commit())
            return true;
        if (error)
            *error = FFile->Error();
        return false;
    }

    void Abandon() override { FFile->Abandon(); }

private:
    QString ClassOf(const TViewLayout &v)
    {
        const auto found = FClasses.constFind(&v);
        if (found != FClasses.cend())
            return *found;
        const QString name = QStringLiteral("c%1").arg(FClasses.size());
        QString css = Box(BorderBox(v, v.Rect));
        switch (v.Kind) {
        case TObjectKind::Memo:
            css += MemoCss(v);
            break;
        case TObjectKind::Shape:
            css += ShapeCss(v);
            break;
        case TObjectKind::Picture:
        case TObjectKind::Line:
        case TObjectKind::Subreport:
            css += FrameCss(v.Frame);
            break;
        }
        FNewStyles += u'.' + name + u'{' + css + QStringLiteral("}\n");
        FClasses.insert(&v, name);
        return name;
    }

    // An object whose place or size differs from its design (stretched,
    // moved down) says so itself.
    static QString Placement(const TPreparedObject &o, QPointF at)
    {
        const QRectF design = BorderBox(*o.View, o.View->Rect);
        const QRectF actual = BorderBox(*o.View, o.Rect.translated(-at));
        return design == actual ? QString() : Box(actual);
    }
    static QString StyleAttr(const QString &css) { return css.isEmpty() ? QString() : QStringLiteral(" style=\"%1\"").arg(css); }

    QString Object(const TPreparedObject &o, QPointF at)
    {
        const TViewLayout &v = *o.View;
        const QString cls = ClassOf(v);
        const QString place = Placement(o, at);
        switch (v.Kind) {
        case TObjectKind::Memo: {
            const bool number = IsNumber(o.Value) && !v.WordWrap;
            return QStringLiteral("<div class=\"m %1%2\"%3>%4</div>").arg(cls, number ? QStringLiteral(" n") : QString(),
                                                                            StyleAttr(place), o.Text.toHtmlEscaped());
        }
        case TObjectKind::Line:
            return LineHtml(o, at);
        case TObjectKind::Picture:
            return PictureHtml(o, cls, place);
        case TObjectKind::Shape:
        case TObjectKind::Subreport:
            break;
        }
        return QStringLiteral("<div class=\"o %1\"%2></div>").arg(cls, StyleAttr(place));
    }

    static QString LineHtml(const TPreparedObject &o, QPointF at)
    {
        const TViewLayout &v = *o.View;
        const QRectF r = o.Rect.translated(-at);
        if (v.Diagonal) {
            return QStringLiteral("<svg class=\"o\" style=\"%1overflow:visible\"><line x1=\"0\" y1=\"0\" x2=\"%2\" y2=\"%3\" "
                                  "stroke=\"%4\" stroke-width=\"%5\"/></svg>")
                .arg(Box(r), QString::number(r.width()), QString::number(r.height()), Css(v.Frame.Color), QString::number(v.Frame.Width));
        }
        const bool horizontal = r.width() >= r.height();
        const QRectF line(r.topLeft(), horizontal ? QSizeF(r.width(), 0) : QSizeF(0, r.height()));
        return QStringLiteral("<div class=\"o\" style=\"%1border-%2:%3\"></div>")
            .arg(Box(line), horizontal ? u"top" : u"left", BorderCss(v.Frame));
    }

    static QString PictureHtml(const TPreparedObject &o, const QString &cls, const QString &place)
    {
        const TViewLayout &v = *o.View;
        if (v.Image.isNull())
            return QStringLiteral("<div class=\"o %1\"%2></div>").arg(cls, StyleAttr(place));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        v.Image.save(&buffer, "PNG");
        const QString fit = !v.Stretched ? QStringLiteral("none") : v.KeepAspectRatio ? QStringLiteral("contain") : QStringLiteral("fill");
        return QStringLiteral("<img class=\"o %1\" style=\"%2object-fit:%3;object-position:%4\" src=\"data:image/png;base64,%5\" alt=\"\">")
            .arg(cls, place, fit, v.Center ? u"center" : u"left top", QString::fromLatin1(png.toBase64()));
    }

    std::unique_ptr<TOutputFile> FFile;
    QHash<const TViewLayout *, QString> FClasses;
    QString FNewStyles;
};

} // namespace

std::unique_ptr<TExportSink> MakeHtmlSink(std::unique_ptr<TOutputFile> file, const QString &title)
{
    return std::make_unique<THtmlSink>(std::move(file), title);
}
