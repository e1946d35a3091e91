#pragma once

#include <QPushButton>

// A small button that shows a colour swatch and lets the user choose
// another colour. The colour is kept as the stored value 0x00BBGGRR; a value
// with a high byte (a toolkit system colour of older data) is kept as it is
// until the user picks a colour.
class TColorButton : public QPushButton {
public:
    explicit TColorButton(QWidget *parent = nullptr);

    quint32 Value() const { return FValue; }
    void SetValue(quint32 value);
    // The colour the swatch shows.
    QColor Color() const;

private:
    void Choose();

    quint32 FValue = 0;
};
