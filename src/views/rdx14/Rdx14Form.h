#pragma once

#include "core/FieldInfo.h"
#include "protocols/rdx14/Rdx14Config.h"
#include "views/CounterForm.h"

#include <functional>

class QChart;
class QChartView;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableView;
class TAbstructCounter;
class TPeriodBox;
class TRdx14GridModel;
class TRdx14SettingsPage;
class TReadingControl;

// The view of an RDX-14 two-circuit heating controller, with three faces:
// a table and a chart of its stored temperatures (current values, daily and
// hourly archive) and its settings page. A reading fetches the settings and
// the readings (the shown tab chooses the archives); on the settings face
// it fetches the settings only. A write sends the settings edited on the
// page and reads them back; either way the page is then rebuilt from the
// settings kept for the meter.
class Trdx14Form : public TAbstructCounterForm {
public:
    explicit Trdx14Form(QWidget *parent = nullptr);
    ~Trdx14Form() override;

    void FirstBuildTree() override;
    void ReadData() override;
    void StopRead() override;
    void WriteConfig() override;
    void ApplyTexts() override;
    void DelData(const QDateTime &delDate) override;
    void RenameColumns() override { LoadGridData(); }
    void GenerateHTMLReport(int EdSchType) override;

    void SetTable(int kind);
    void LoadGridData();
    // The column-visibility dialog on the shown kind, then saves and reloads.
    void ChangeVisibility();
    // Which face is shown: 0 table, 1 chart, 2 settings.
    void ShowFace(int face);

    const TRDX14ConfigData &ConfigData() const { return FConfigData; }
    TRDX14ConfigData &WorkConfig() { return FWorkConfig; }
    TRdx14SettingsPage *SettingsPage() const { return pgConf; }
    TRdx14GridModel *Model() const { return FModel; }
    QTableView *Grid() const { return cTree; }
    QChart *Chart() const;
    TPeriodBox *Filter() const { return GroupBox1; }
    QTabBar *TableTabs() const { return tsDataChange; }
    // The radio button of a face (0 table, 1 chart, 2 settings).
    QRadioButton *FaceButton(int face) const { return face == 0 ? rbTable : face == 1 ? rbChart : rbConf; }
    bool Reading() const;

private:
    QWidget *TopArea();
    QWidget *DataArea();
    // Starts the reader with its task (0 data, 1 write, 2 settings).
    void Start(int task);
    void ReadingEnded(TAbstructCounter &reader);
    void LoadSettings();
    void BuildChart();

    TReadingControl *FReading;
    quint16 FTType = 1;
    TFieldInfoCollection FFields[3];
    TRDX14ConfigData FConfigData;
    TRDX14ConfigData FWorkConfig;

    QRadioButton *rbTable, *rbChart, *rbConf;
    TPeriodBox *GroupBox1;
    QTabBar *tsDataChange;
    QPushButton *Image1, *Image2;
    QTableView *cTree;
    TRdx14GridModel *FModel;
    QChartView *chTree;
    TRdx14SettingsPage *pgConf;
    QWidget *FDataArea;
};
