#pragma once

#include "protocols/Glt2Config.h"
#include "protocols/Glt2Record.h"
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

// The view of a GLT-2 (and HLW-3) heat meter: reads it, stores every record
// the reading delivers, keeps its configuration block and shows its
// parameters. The data grid, the chart and the reports have views of their
// own that plug into the grid area and the report group.
class TGLT2WorkerForm : public TAbstructCounterForm {
public:
    explicit TGLT2WorkerForm(QWidget *parent = nullptr);
    ~TGLT2WorkerForm() override;

    void FirstBuildTree() override;
    void ReadData() override;
    void StopRead() override;
    void ApplyTexts() override;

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

    std::optional<TGLT2Config> rConfig;
    QPointer<TGlt2> FSchetchik;
    quint16 FTType = 1;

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
    QTreeWidget *FInfoTree;
};
