#pragma once

#include "core/CounterData.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCounterDB;

// "Ввод данных": the GLT-2 subscriber card that heads a meter's Form 2
// report (REPORTSFORM2), with the template chosen for it and whether the
// report is hourly. A run of the Form 2 report in the preview shows it.
//
//   TrForm2 card(db, meter, this);
//   if (card.Execute() == 1) ... card.FHour
class TrForm2 : public QDialog {
public:
    TrForm2(TCounterDB &db, PCounterData meter, QWidget *parent = nullptr);

    // Fills the card (the meter's path as its address when it has none),
    // shows it modally; 1 for "Далее" (the card saved when changed), 0 otherwise.
    int Execute();

    TCounterDB *FDataBase;
    PCounterData FData;
    qint64 FReportID = 1;
    bool FHour = false;
    bool FChanged = false;
    int FRetValue = 0;

    std::array<QLineEdit *, 8> Edits;
    QLabel *lReport;
    QCheckBox *cbHour;
    QPushButton *bSelect, *bNext, *bCancel;

    // "...": the Form 2 template of the card.
    void SelectTemplate();
    void Next();

private:
    void Fill();
    void ShowReportName();
    void SaveCard();
};
