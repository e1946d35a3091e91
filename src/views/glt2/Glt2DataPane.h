#pragma once

#include "core/FieldInfo.h"
#include "core/Period.h"
#include "services/glt2/Glt2CellText.h"
#include "storage/glt2/Glt2Tables.h"

#include <QWidget>

#include <functional>
#include <optional>

class QTabBar;
class QTableView;
class QVBoxLayout;
class TAbstructCounterForm;
class TGlt2Chart;
class TGlt2GridModel;
class TPeriodBox;

// The stored tables of a meter of the GLT-2 family as its view shows them:
// a tab per table kind, the grid of the shown kind or its chart, and the
// column widths and visibility kept per meter. The GLT-2 view shows five
// kinds, the GLT-2K view the first three in its own style and numbering.
class TGlt2DataPane : public QWidget {
public:
    // view: whose meter and database the tables are; tables: how many kinds.
    TGlt2DataPane(TAbstructCounterForm &view, int tables, const TGridStyle &style,
                  const TChannelNumbering &numbering);

    // The period the grid shows (none: every row); asked at each load.
    std::function<std::optional<TGridPeriod>()> Period;
    // Told when the focused row of the grid changes.
    std::function<void(int row)> OnRowChanged;

    // Puts a widget of the view's between the tabs and the table.
    void AddStrip(QWidget *strip);
    // A tab before those of the tables that shows page instead of them (the
    // ZMV-1's subscriber card); the current tab stays the one it was.
    void AddLeadingPage(QWidget *page, const QString &caption);
    void SetLeadingText(const QString &caption);
    // The tables' tabs captioned in the current language.
    void ApplyTabTexts();
    // The first showing of a meter: every kind's descriptions, the current
    // values' tab, and the rows of the filter's period (its check loads them).
    void ShowFirst(TPeriodBox &filter);

    // The shown table kind and its rows.
    void SetTable(int kind);
    int Table() const { return FTType; }
    void LoadGridData();
    // Loads the descriptions of a kind when none are loaded yet.
    void LoadFields(int kind);
    // The column-visibility dialog on the shown kind, then saves and reloads.
    void ChangeVisibility();
    // Saves the visibility of every description of the shown kind and reloads.
    void SaveVisibility();
    // Captions again (a language switch), the rows as they are.
    void RetitleColumns();
    void ShowChart(bool chart);
    // The columns the user never sized fit the grid's font anew.
    void BuildColumns();

    TFieldInfoCollection &Fields(int kind) { return FFields[kind - 1]; }
    TGlt2GridModel *Model() const { return FModel; }
    TGlt2Chart *Chart() const { return chTree; }
    QTableView *Grid() const { return cTree; }

private:
    void ColumnResized(int column, int width);
    void TabChanged(int index);
    void ShowChartOrGrid();
    int Leading() const { return FLeading ? 1 : 0; }

    TAbstructCounterForm &FView;
    const TGridStyle &FStyle;
    const TChannelNumbering &FNumbering;
    int FTables;
    quint16 FTType = 1;
    TFieldInfoCollection FFields[5];
    TFieldInfoCollection *FffInfo = &FFields[0];
    QList<int> FColumnField;      // grid column → description of the shown kind
    bool FBuildingColumns = false;
    bool FChartShown = false;
    bool FChartStale = true;
    bool FDataShown = true;      // false while the leading page is shown

    QVBoxLayout *FLayout;
    QWidget *FStrip = nullptr;
    QWidget *FLeading = nullptr;
    QTabBar *tsDataChange;
    QTableView *cTree;
    TGlt2GridModel *FModel;
    TGlt2Chart *chTree;
};
