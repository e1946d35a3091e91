#pragma once

#include "core/FieldInfo.h"
#include "protocols/glt2/Glt2Config.h"
#include "protocols/glt2/Glt2Record.h"
#include "services/glt2/Glt2GridRows.h"
#include "views/CounterForm.h"

#include <QPointer>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTableView;
class QTreeWidget;
class TGlt2;
class TGlt2Chart;
class TGlt2GridModel;

// The view of a GLT-2 (and HLW-3) heat meter: reads it, stores every record
// the reading delivers, keeps its configuration block, shows its parameters
// and its five stored tables as a grid or a chart.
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

    // The shown table kind (1 current … 5 hourly errors) and its rows.
    void SetTable(int kind);
    void LoadGridData();
    // The column-visibility dialog on the shown kind, then saves and reloads.
    void ChangeVisibility();
    // Saves the visibility of every description of the shown kind and reloads.
    void SaveVisibility();
    TFieldInfoCollection &Fields(int kind) { return FFields[kind - 1]; }
    TGlt2GridModel *Model() const { return FModel; }
    TGlt2Chart *Chart() const { return chTree; }
    QTableView *Grid() const { return cTree; }

    // The reading's receiver and its end, in the main thread.
    void OnGlt2AddRealData(const TGLT2RealRec &newData, std::int64_t list, std::uint16_t TableType,
                           const TRazrb &razrb);
    void TerminateRead();

    // The configuration block once known (stored, or read from the device).
    const std::optional<TGLT2Config> &Config() const { return rConfig; }
    QTreeWidget *InfoTree() const { return FInfoTree; }
    QString SchemeLine() const;
    QString SystemsLine() const;
    bool Reading() const { return !FSchetchik.isNull(); }

    void SaveSystem(int column, const QString &text);
    void SetSystemsShown(bool shown);

private:
    void CreateLayout();
    QWidget *TopArea();
    QWidget *InformationStrip();
    void SaveConfig(const TGLT2Config &block);
    void LoadConfig();
    void ShowScheme();
    void LoadSystems();
    void eSystemsClick();
    void GenerateInfoTree();
    void ChangeGridFont(int step);
    QWidget *DataArea();
    void BuildColumns();
    void ShowRowLabels(int row);
    void ColumnResized(int column, int width);
    void ShowChartOrGrid();
    std::optional<TGridPeriod> FilterPeriod();

    std::optional<TGLT2Config> rConfig;
    QPointer<TGlt2> FSchetchik;
    quint16 FTType = 1;
    TFieldInfoCollection FFields[5];
    TFieldInfoCollection *FffInfo = &FFields[0];
    QString FtbName;
    QList<int> FColumnField;      // grid column → description of the shown kind
    bool FBuildingColumns = false;
    bool FChartStale = true;

    QGroupBox *GroupBox1, *RadioGroup1, *acum;
    QCheckBox *cbFilter, *cbAccum, *eSystems;
    QDateTimeEdit *dtS, *dtPO, *dtSAccum, *dtPOAccum;
    QLabel *Label1, *Label2, *Label10, *Label11, *Label3, *schemaInfo;
    QLabel *t1t2, *T3T4, *V1V2, *V3V4;
    QRadioButton *rbTable, *rbChart;
    QComboBox *cbSelRep;
    QPushButton *StartReport, *Image1, *Image2;
    QTabBar *tsDataChange;
    QList<QLabel *> FSystemCaptions;
    QList<QLineEdit *> FSystems;
    QTableView *cTree;
    TGlt2GridModel *FModel;
    TGlt2Chart *chTree;
    QTreeWidget *FInfoTree;
};
