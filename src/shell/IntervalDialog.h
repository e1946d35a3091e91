#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCounterDB;

// The schedule dialog of one meter or of a set of meters. It opens with the
// schedule of the first meter; "ОК" gives every meter of the set the
// schedule shown (or none, with the box unticked), "Отмена" changes nothing.
class TotInterval : public QDialog {
public:
    TotInterval(TCounterDB &db, const QList<qint64> &counterIds, QWidget *parent = nullptr);

    // Stores the schedule shown for every meter and closes.
    void Accept();

    QCheckBox *cbEnabled;
    QComboBox *cbPeriod;     // the position is the PERIOD value
    QLabel *lAt, *lHour;
    QLineEdit *eHour, *eMinute;
    QPushButton *bOk, *bCancel;

private:
    void EnabledClicked();
    void PeriodChanged(int period);
    void UpdateEnabled();

    TCounterDB &FDataBase;
    QList<qint64> FCounterIds;
};
