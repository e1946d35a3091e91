#pragma once

#include "core/FieldInfo.h"

#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QGridLayout;
class QPushButton;

// Switches the columns of a view's data table on and off: one check box per
// column description, ten to a row, each showing its whole caption. A click
// changes FVisible of the caller's description at once; saving and
// rebuilding the table is the caller's.
class TcbVisibles : public QDialog {
public:
    explicit TcbVisibles(QWidget *parent = nullptr);

    // The table kind shown (1 to 5); 0 when the caller does not say.
    quint16 FTType = 0;
    // The caption of a description in a numbering of its own (the RDX-14's);
    // unset, the GLT-2 family's captions.
    std::function<QString(const TFieldInfo &)> CaptionOf;

    // Builds the boxes for Fields and shows the dialog.
    void Execute(TFieldInfoCollection &Fields);
    // The first step of Execute: boxes and size.
    void Build(TFieldInfoCollection &Fields);

    // The box of description index; none where the description has no box.
    QCheckBox *Box(int index) const { return FBoxes.value(index); }

protected:
    // F1, from the dialog or any box, opens the help.
    void keyPressEvent(QKeyEvent *event) override;

private:
    TFieldInfoCollection *Ffields = nullptr;
    QList<QCheckBox *> FBoxes;
    QGridLayout *FGrid;
    QPushButton *Button1;
};
