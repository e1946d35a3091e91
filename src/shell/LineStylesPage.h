#pragma once

#include "storage/LineStyles.h"

#include <QWidget>

class QTableWidget;
class TCounterDB;

// The chart-line page of the settings: one row per line style, its colour
// and its pen width. A change is stored at once.
class TLineStylesPage : public QWidget {
public:
    explicit TLineStylesPage(TCounterDB &db, QWidget *parent = nullptr);

    void Load();
    // The column headers in the current language.
    void ApplyTexts();
    // Changes of one row, as the colour dialog and the width list make them.
    void SetColor(int row, const QColor &colour);
    void SetWidth(int row, int penWidth);   // 1..5

    QTableWidget *Table() const { return FTable; }

    // The name of a row: the field of its bit, or the chart quantity of its number.
    static QString RowName(const TLineStyle &style);

private:
    void ChooseColor(int row, int column);

    TCounterDB &FDataBase;
    QTableWidget *FTable;
    QList<TLineStyle> FStyles;
};
