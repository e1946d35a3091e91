#pragma once

#include "views/CounterForm.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TCollectorReading;

// The view of a portable data collector: reading it dumps its memory, keeps
// the dump as a capture and replays it into the data of the meters it was
// carried to (creating those the hierarchy does not have yet). The tree
// shows the captures and, under each, the meters and date ranges found in
// it. Writing sets the collector's reading depth and erases its memory.
class TcReader : public TAbstructCounterForm {
public:
    explicit TcReader(QWidget *parent = nullptr);
    ~TcReader() override;

    void FirstBuildTree() override;
    // Only while no other reading of a view runs.
    void ReadData() override;
    void StopRead() override;
    // The depth (cDays) and erasing (cbClear) are written into the collector.
    void WriteConfig() override;
    void ApplyTexts() override;

    QTreeWidget *Tree() const { return crTree; }
    bool Reading() const;

private:
    // Something the view starts: false when another reading runs or it
    // could not start.
    bool Begin(int blink, const std::function<bool()> &start);
    void Finished(bool metersCreated);
    void TreeMenu(const QPoint &at);

    QWidget *Panel1;
    QTreeWidget *crTree;
    QLabel *Label1, *Label2;
    QCheckBox *cbClear;
    QLineEdit *cDays;
    TCollectorReading *FReading;
};
