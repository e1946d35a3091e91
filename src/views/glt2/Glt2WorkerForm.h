#pragma once

#include "core/FieldInfo.h"
#include "protocols/glt2/Glt2Config.h"
#include "services/ReaderSetup.h"
#include "views/CounterForm.h"
#include "views/InfoNode.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTreeWidget;
class TGlt2Chart;
class TGlt2DataPane;
struct TReportRequest;
class TAbstructCounter;
class TGlt2GridModel;
class TPeriodBox;
class TReadingControl;

// The view of a GLT-2 (and HLW-3) heat meter: reads it, keeps its
// configuration block, shows its parameters and its five stored tables as a
// grid or a chart. The records a reading delivers are stored by the shared
// storing step; the view only follows them.
class TGLT2WorkerForm : public TAbstructCounterForm {
public:
    explicit TGLT2WorkerForm(QWidget *parent = nullptr);
    ~TGLT2WorkerForm() override;

    void FirstBuildTree() override;
    void ReadData() override;
    void StopRead() override;
    void ApplyTexts() override;
    void DelData(const QDateTime &delDate) override;
    void RenameColumns() override;
    void GenerateHTMLReport(int EdSchType) override;
    // "Отчет": the report of the form chosen over the accumulated period,
    // in the preview.
    void StartReportClick();

    // The shown table kind (1 current … 5 hourly errors) and its rows.
    void SetTable(int kind);
    void LoadGridData();
    // The column-visibility dialog on the shown kind, then saves and reloads.
    void ChangeVisibility();
    // Saves the visibility of every description of the shown kind and reloads.
    void SaveVisibility();
    TFieldInfoCollection &Fields(int kind);
    TGlt2GridModel *Model() const;
    TGlt2Chart *Chart() const;
    QTableView *Grid() const;
    // The accumulated-report group: its period, form list and button.
    TPeriodBox *AccumPeriod() const { return FAccum; }
    QComboBox *ReportForms() const { return cbSelRep; }
    QPushButton *ReportButton() const { return StartReport; }

    // The configuration block once known (stored, or read from the device).
    const std::optional<TGLT2Config> &Config() const { return rConfig; }
    QTreeWidget *InfoTree() const { return FInfoTree; }
    QString SchemeLine() const;
    QString SystemsLine() const;
    bool Reading() const;

    void SaveSystem(int column, const QString &text);
    void SetSystemsShown(bool shown);

protected:
    // What "Отчет" asks of the report module.
    virtual TReportRequest ReportRequest() const;
    // The lines of the parameter tree for a configuration block.
    virtual QList<TInfoNode> InfoNodes(const TGLT2Config &config) const;
    // The tabs, grid and chart of the stored tables.
    TGlt2DataPane *Pane() const { return FPane; }

    TReadingHooks FHooks;          // what every reading of the view starts with

private:
    void CreateLayout();
    QWidget *TopArea();
    QWidget *InformationStrip();
    // After each record a reading stored, and at its end.
    void RecordStored(int kind);
    void ReadingEnded(TAbstructCounter &reader);
    void SaveConfig(const QByteArray &block);
    void LoadConfig();
    void ShowScheme();
    void LoadSystems();
    void eSystemsClick();
    void GenerateInfoTree();
    void ChangeGridFont(int step);
    QWidget *DataArea();
    void ShowRowLabels(int row);

    std::optional<TGLT2Config> rConfig;
    TReadingControl *FReading;
    TGlt2DataPane *FPane;

    TPeriodBox *FFilter, *FAccum;
    QGroupBox *RadioGroup1;
    QCheckBox *eSystems;
    QLabel *Label3, *schemaInfo;
    QLabel *t1t2, *T3T4, *V1V2, *V3V4;
    QRadioButton *rbTable, *rbChart;
    QComboBox *cbSelRep;
    QPushButton *StartReport, *Image1, *Image2;
    QList<QLabel *> FSystemCaptions;
    QList<QLineEdit *> FSystems;
    QTreeWidget *FInfoTree;
};
