#pragma once

#include <QChartView>

#include <functional>
#include <vector>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

// One panel of the GLT-2 chart: the lines of one quantity over the rows of
// the table, on a value axis titled with the quantity and its unit, the
// dates of the rows under them. Row r (from 1, statement order) sits at
// 100000 − r, so the newest row is at the right.
class TGlt2ChartPanel : public QChartView {
public:
    // rowDates: the date text of each row, newest first.
    TGlt2ChartPanel(const QString &axisTitle, std::vector<QString> rowDates, QWidget *parent = nullptr);

    void AddLine(QLineSeries *series);
    // Fits the value axis to the lines and the panel's height to its legend.
    void Finish();
    // The texts under the date axis, left to right.
    QStringList DateLabels() const;

    std::function<void()> OnMiddleButton;
    // Told of a wheel step, so that all panels zoom alike.
    std::function<void(double factor)> OnZoom;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The axis gives each label an equal share of its width and cuts a label
    // longer than that; so only as many dates are shown as fit whole.
    void LabelDates();

    QValueAxis *FValues;
    QCategoryAxis *FDates;
    std::vector<QString> FRowDates;
    int FDateStep = 0;   // rows from one shown date to the next
    double FLow = 0, FHigh = 0;
    bool FEmpty = true;
};
