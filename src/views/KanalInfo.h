#pragma once

#include "storage/CounterParams.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLineEdit;
class TColorButton;
class TCounterDB;

// Which of the six report channels of one meter the printed reports show,
// with a caption and a colour for each: one row of KANALSVISIBLE. A meter
// without a row starts with every channel off, empty captions and white.
class TkanalInfo : public QDialog {
public:
    static constexpr int kChannels = TChannelVisibility::kChannels;

    explicit TkanalInfo(QWidget *parent = nullptr);

    // Loads the meter's row and shows the dialog; "Ok" stores it, "Отмена"
    // or closing discards.
    void Execute(TCounterDB &DataBase, qint64 CID);

    // The steps of Execute: the row into the controls, and the controls into
    // the row (inserted, or updated when the meter has one).
    void Load(TCounterDB &DataBase, qint64 CID);
    void Save();

    // Channel n, 0-based.
    QCheckBox *Kanal(int n) const { return knl[n]; }
    QLineEdit *KanalName(int n) const { return knlN[n]; }
    TColorButton *KanalColor(int n) const { return clr[n]; }

private:
    void Ok();

    std::array<QCheckBox *, kChannels> knl;
    std::array<QLineEdit *, kChannels> knlN;
    std::array<TColorButton *, kChannels> clr;
    qint64 FCID = 0;
    TCounterDB *FDataBase = nullptr;
};
