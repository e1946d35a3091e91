#include "views/ColorButton.h"

#include "views/StoredColor.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

TColorButton::TColorButton(QWidget *parent) : QPushButton(parent)
{
    setFixedSize(40, 22);
    setIconSize(QSize(26, 12));
    SetValue(0x00FFFFFF);
    connect(this, &QPushButton::clicked, this, &TColorButton::Choose);
}

QColor TColorButton::Color() const
{
    return ColorFromStored(FValue);
}

void TColorButton::SetValue(quint32 value)
{
    FValue = value;
    QPixmap swatch(iconSize());
    swatch.fill(Color());
    QPainter(&swatch).drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    setIcon(swatch);
}

void TColorButton::Choose()
{
    const QColor chosen = QColorDialog::getColor(Color(), this);
    if (chosen.isValid())
        SetValue(quint32(StoredFromColor(chosen)));
}
