#pragma once

#include "core/CounterData.h"

#include <QWidget>

#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TCounterDB;
class TOptionEditor;
struct TModemChoice;

// The connection settings of the focused meter below the hierarchy: a bold
// label naming the model and the meter, and a list of parameters whose
// values are edited in place. Every accepted change goes at once into the
// meter's COUNTER row and into the record the views share.
class TOptionTree : public QWidget {
public:
    explicit TOptionTree(QWidget *parent = nullptr);

    TCounterDB *FDataBase = nullptr;
    // While set the schedule row stays blank (the minute clock is paused).
    const bool *FStopAutoReadTimer = nullptr;
    // Called after an accepted change altered the record.
    std::function<void()> OnRecordChanged;

    // Shows the rows of a meter; a group (or none) clears the list.
    void Build(const PCounterData &record);
    // Column headers, parameter names and values in the current language.
    void ApplyTexts();

    QTreeWidget *List() const { return optionTree; }
    QString Label() const;
    const PCounterData &Record() const { return FRecord; }
    // The row of a parameter index; null when the meter has none.
    QTreeWidgetItem *Row(int index) const;
    static int IndexOf(const QTreeWidgetItem *row);

    // An accepted text: shown in the row, then written.
    void AcceptText(QTreeWidgetItem *row, const QString &text);
    // A modem chosen in the device list: written at once.
    void ChooseModem(const TModemChoice &modem);
    // Opens the schedule dialog of the meter; answers the schedule text after.
    QString EditSchedule();
    // The schedule row's text as painted now.
    QString ScheduleText() const;

private:
    QLabel *FLabel;
    QTreeWidget *optionTree;
    TOptionEditor *FEditor;
    PCounterData FRecord;
};
