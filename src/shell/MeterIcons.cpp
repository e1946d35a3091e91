#include "shell/MeterIcons.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

struct TIconLook {
    QColor Body;
    QChar Letter;
};

// A small instrument case with a display and the model's letter.
QPixmap Draw(const TIconLook &look, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 16.0;
    p.setPen(QPen(look.Body.darker(160), s));
    p.setBrush(look.Body);
    p.drawRoundedRect(QRectF(1 * s, 1 * s, 14 * s, 14 * s), 2.5 * s, 2.5 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xE8, 0xF4, 0xE0));
    p.drawRect(QRectF(3 * s, 3 * s, 10 * s, 4.5 * s));
    QFont font = p.font();
    font.setPixelSize(int(7 * s));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(1 * s, 7.5 * s, 14 * s, 7.5 * s), Qt::AlignCenter, QString(look.Letter));
    return pixmap;
}

} // namespace

QIcon MeterIcon(int index)
{
    static const std::array<TIconLook, 6> looks = {{
        {QColor(0x2E, 0x6D, 0xB4), u'Г'},   // GLT-2
        {QColor(0xC0, 0x5A, 0x1E), u'Р'},   // RDX-14
        {QColor(0x6A, 0x4C, 0x9C), u'Q'},   // QJ-4
        {QColor(0x1F, 0x8A, 0x8A), u'H'},   // HLW-3
        {QColor(0xB0, 0x2E, 0x2E), u'К'},   // GLT-2K
        {QColor(0x3A, 0x8C, 0x3A), u'З'},   // ZMV-1
    }};
    if (index < 0 || index >= int(looks.size()))
        return {};
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(Draw(looks[index], size));
    return icon;
}
