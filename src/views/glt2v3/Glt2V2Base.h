#pragma once

#include "protocols/glt2v3/Glt3Config.h"
#include "services/glt2v3/Glt2V3Grid.h"
#include "views/CounterForm.h"

#include <QHash>

#include <optional>

class QHBoxLayout;
class QPushButton;
class QTabBar;
class QTableView;
class QTreeWidget;
class QVBoxLayout;
class TAbstructCounter;
class TGlt2V3GridModel;
class TReadingControl;

// What the views of the GLT-2 V3 protocol share (the GLT-2 v2 and the
// ZMV-1 v2): the reading, the 308-byte configuration kept in the database
// and shown as a parameter tree, the six-tab grid with its two system
// buttons, and its HTML page. The records a reading delivers are stored by
// the shared storing steps; the view only follows them.
class TGlt2V2Base : public TAbstructCounterForm {
public:
    explicit TGlt2V2Base(QWidget *parent = nullptr);
    ~TGlt2V2Base() override;

    void FirstBuildTree() override;
    void ReadData() override;
    void StopRead() override;
    void DelData(const QDateTime &delDate) override;
    void RenameColumns() override;
    void ApplyTexts() override;
    void GenerateHTMLReport(int EdSchType) override;

    // The tab shown (1 current … 6 hourly errors) and its grid.
    void SetFType(int tab);
    int FType() const { return FTType; }
    void LoadGridData();
    // A click of a system button: exactly one stays pressed.
    void SystemClicked(QPushButton *button);

    const std::optional<TGLT3Config> &Config() const { return rConfig; }
    bool Reading() const;
    QTreeWidget *InfoTree() const { return FInfoTree; }
    TGlt2V3GridModel *Model() const { return FModel; }
    QTableView *Grid() const { return cTree; }
    QTabBar *Tabs() const { return tsDataChange; }
    QPushButton *SystemOne, *SystemTwo;

protected:
    // The period and the rows of the tab shown, as the view chooses them.
    virtual TGlt2V3GridOptions GridOptions() const = 0;
    // The days the HTML page names.
    virtual std::pair<QDate, QDate> PagePeriod() const = 0;
    // A tab of the tab bar was chosen: by default data tab index + 1.
    virtual void TabChanged(int index);
    // Puts the view's own controls (period, reports) above the grid.
    void AddTopWidget(QWidget *widget);
    // The scheme names the reports take: "-" without a configuration.
    QString SchemeName(int system) const;
    // A report of the meter over the days from to to, in the preview.
    void RunReport(int kind, const QDate &from, const QDate &to, bool hourly, const QString &scheme1,
                   const QString &scheme2);
    // The grid and its strip hidden (the ZMV-1 v2 card shows instead).
    void ShowGrid(bool shown);

    QVBoxLayout *FDataLayout;

private:
    void CreateLayout();
    QWidget *SystemStrip();
    void RecordStored(int kind);
    void ReadingEnded();
    void GetCounterConfig();
    void SaveRConfig(const QByteArray &block);
    void GenerateInfoTree();
    void BuildColumns();
    void ColumnResized(int column, int width);
    void ChangeGridFont(int step);

    std::optional<TGLT3Config> rConfig;
    TReadingControl *FReading;
    quint16 FTType = 1;
    QHash<int, int> FWidths;   // stored widths of the tab shown, by position
    bool FBuildingColumns = false;

    QHBoxLayout *FTopRow;
    QWidget *FSystemStrip;
    QPushButton *Image1, *Image2;
    QTabBar *tsDataChange;
    QTableView *cTree;
    TGlt2V3GridModel *FModel;
    QTreeWidget *FInfoTree;
};
