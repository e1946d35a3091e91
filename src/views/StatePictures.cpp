#include "views/StatePictures.h"

#include "core/LanguageManager.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

struct TLook {
    QColor Led;
    bool Lit;
    const char *Key;       // of the caption
    const char *Caption;   // its default
    int Arrow;             // -1 data coming in, +1 going out, 0 none
};

const QHash<QString, TLook> &Looks()
{
    static const QHash<QString, TLook> looks = {
        {QStringLiteral("OFF"), {QColor(0x70, 0x74, 0x78), false, "cwStateOff", "ОЖИДАНИЕ", 0}},
        {QStringLiteral("ON"), {QColor(0x2E, 0xB8, 0x4A), true, "cwStateOn", "СВЯЗЬ", 0}},
        {QStringLiteral("ONREAD"), {QColor(0x54, 0xE0, 0x6E), true, "cwStateRead", "ЧТЕНИЕ", -1}},
        {QStringLiteral("ONWRITE"), {QColor(0xF0, 0xA8, 0x20), true, "cwStateWrite", "ЗАПИСЬ", +1}},
        {QStringLiteral("ONERROR"), {QColor(0xE0, 0x3A, 0x30), true, "cwStateError", "ОШИБКА", 0}},
    };
    return looks;
}

void DrawArrow(QPainter &p, int direction, const QColor &colour)
{
    // A chevron between the lamp and the caption, pointing the way data flows.
    QPainterPath path;
    const qreal x = 70, y = 31.5;
    const qreal d = direction * 7;
    path.moveTo(x - d, y - 9);
    path.lineTo(x + d, y);
    path.lineTo(x - d, y + 9);
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QPixmap Draw(const TLook &look, const QString &caption)
{
    QPixmap pixmap(180, 63);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient panel(0, 0, 0, 63);
    panel.setColorAt(0, QColor(0x3C, 0x42, 0x4A));
    panel.setColorAt(1, QColor(0x1E, 0x22, 0x28));
    p.setPen(QPen(QColor(0x12, 0x14, 0x18), 1.5));
    p.setBrush(panel);
    p.drawRoundedRect(QRectF(1, 1, 178, 61), 9, 9);

    const QPointF centre(32, 31.5);
    if (look.Lit) {
        QRadialGradient glow(centre, 27);
        QColor halo = look.Led;
        halo.setAlpha(110);
        glow.setColorAt(0, halo);
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(centre, 27, 27);
    }
    QRadialGradient lamp(centre - QPointF(5, 5), 18);
    lamp.setColorAt(0, look.Led.lighter(look.Lit ? 170 : 120));
    lamp.setColorAt(1, look.Led.darker(look.Lit ? 110 : 160));
    p.setPen(QPen(QColor(0x10, 0x10, 0x10), 1.5));
    p.setBrush(lamp);
    p.drawEllipse(centre, 15, 15);

    if (look.Arrow != 0)
        DrawArrow(p, look.Arrow, look.Led);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    font.setBold(true);
    p.setFont(font);
    p.setPen(look.Lit ? look.Led.lighter(130) : QColor(0xA8, 0xAC, 0xB0));
    p.drawText(QRectF(82, 0, 94, 63), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, caption);
    return pixmap;
}

} // namespace

QPixmap StatePicture(const QString &name)
{
    static QHash<QString, QPixmap> drawn;   // by name and caption: one set per language
    const TLook look = Looks().value(name, Looks().value(QStringLiteral("OFF")));
    const QString caption = Lang().Get(QLatin1String(look.Key), QString::fromUtf8(look.Caption));
    const QString key = name + u'\n' + caption;
    auto it = drawn.find(key);
    if (it == drawn.end())
        it = drawn.insert(key, Draw(look, caption));
    return *it;
}
