#pragma once

#include <QChartView>

#include <functional>

class TCounterDB;
class TGlt2GridModel;

// The chart of a stored table: one line per shown column (the date
// excepted), the newest row at the right. The wheel zooms; releasing the
// middle button asks for the column visibility.
class TGlt2Chart : public QChartView {
public:
    explicit TGlt2Chart(QWidget *parent = nullptr);

    // Lines of the model's shown columns, styled from LINESINFO.
    void Build(const TGlt2GridModel &model, const QString &title, TCounterDB &db);
    void Clear();

    std::function<void()> OnMiddleButton;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
