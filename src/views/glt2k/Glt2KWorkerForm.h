#pragma once

#include "core/FieldInfo.h"
#include "views/CounterForm.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class QTableView;
class TAbstructCounter;
class TGlt2DataPane;
class TGlt2GridModel;
class TPeriodBox;
class TReadingControl;

// The view of a GLT-2K heat meter: reads it and shows its current values
// and its daily and hourly archives, stored in the GLT-2 family tables, as
// a grid (oldest row first) or a chart, and prints its heat statement for
// the filter's period. Its energies are kept in Gcal; it has no
// configuration block of its own reading, no parameter tree and no error
// tables.
class TGLT2KWorkerForm : public TAbstructCounterForm {
public:
    explicit TGLT2KWorkerForm(QWidget *parent = nullptr);
    ~TGLT2KWorkerForm() override;

    void FirstBuildTree() override;
    // Only while no other reading of a view runs.
    void ReadData() override;
    void StopRead() override;
    void ApplyTexts() override;
    void DelData(const QDateTime &delDate) override;
    void RenameColumns() override;

    void SetTable(int kind);
    void LoadGridData();
    void SaveVisibility();
    TFieldInfoCollection &Fields(int kind);
    TGlt2GridModel *Model() const;
    QTableView *Grid() const;
    TGlt2DataPane *Pane() const { return FPane; }
    QPushButton *ReportButton() const { return StartReport; }
    bool Reading() const;

private:
    QWidget *TopArea();
    void RecordStored(int kind);
    void ReadingEnded(TAbstructCounter &reader);
    void StartReportClick();

    TReadingControl *FReading;
    TGlt2DataPane *FPane;
    TPeriodBox *FFilter;
    QGroupBox *RadioGroup1;
    QRadioButton *rbTable, *rbChart;
    QPushButton *StartReport;
};
