#pragma once

#include <QWidget>

#include <functional>

class QAbstractSeries;
class QChart;
class QChartView;
class QLabel;
class QVBoxLayout;
class TCounterDB;
class TGlt2ChartPanel;
class TGlt2GridModel;

// The chart of a stored table: one line per shown column (the date
// excepted), the newest row at the right. Lines of one quantity and unit
// (energy, volume, mass, temperature, pressure, time …) share a panel with
// a value axis of their own, so that a large energy counter does not
// flatten the temperatures; the panels lie one below the other under the
// meter's name and scroll. Each panel lists its lines beside it and writes
// whole dates under them, as many as its width holds. The wheel zooms;
// releasing the middle button asks for the column visibility.
class TGlt2Chart : public QWidget {
public:
    explicit TGlt2Chart(QWidget *parent = nullptr);

    // Lines of the model's shown columns, styled from LINESINFO.
    void Build(const TGlt2GridModel &model, const QString &title, TCounterDB &db);
    void Clear();

    // The panels' charts, top to bottom, and all their lines in column order.
    QList<QChart *> Charts() const;
    QList<QAbstractSeries *> Series() const;
    QString Title() const;

    std::function<void()> OnMiddleButton;

private:
    QLabel *FTitle;
    QVBoxLayout *FPanels;
    QList<TGlt2ChartPanel *> FPanelList;
};
