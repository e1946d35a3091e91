#include "views/glt2/Glt2ChartPanel.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr double kOrigin = 100000;
constexpr int kMinimumHeight = 220;
constexpr int kLegendRow = 22;   // the legend's height per line

} // namespace

TGlt2ChartPanel::TGlt2ChartPanel(const QString &axisTitle, std::vector<QString> rowDates, QWidget *parent)
    : QChartView(parent), FValues(new QValueAxis), FDates(new QCategoryAxis), FRowDates(std::move(rowDates))
{
    setRenderHint(QPainter::Antialiasing, false);
    chart()->legend()->setAlignment(Qt::AlignRight);
    chart()->setMargins(QMargins(4, 4, 4, 4));
    FValues->setTitleText(axisTitle);
    FDates->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    FDates->setRange(kOrigin - double(FRowDates.size()), kOrigin);
    chart()->addAxis(FDates, Qt::AlignBottom);
    chart()->addAxis(FValues, Qt::AlignLeft);
    connect(chart(), &QChart::plotAreaChanged, this, &TGlt2ChartPanel::LabelDates);
}

void TGlt2ChartPanel::AddLine(QLineSeries *series)
{
    for (const QPointF &point : series->points()) {
        FLow = FEmpty ? point.y() : std::min(FLow, point.y());
        FHigh = FEmpty ? point.y() : std::max(FHigh, point.y());
        FEmpty = false;
    }
    chart()->addSeries(series);
    series->attachAxis(FDates);
    series->attachAxis(FValues);
}

void TGlt2ChartPanel::Finish()
{
    FValues->setRange(FLow, FHigh > FLow ? FHigh : FLow + 1);
    FValues->applyNiceNumbers();
    setMinimumHeight(std::max(kMinimumHeight, 60 + kLegendRow * int(chart()->series().size())));
    LabelDates();
}

void TGlt2ChartPanel::LabelDates()
{
    if (FRowDates.empty())
        return;
    const int rows = int(FRowDates.size());
    const int room = QFontMetrics(FDates->labelsFont()).horizontalAdvance(FRowDates.front()) + 16;
    const int width = int(chart()->plotArea().width() > 0 ? chart()->plotArea().width() : this->width());
    const int fit = std::clamp(width / room - 1, 1, rows);   // one share goes to the axis' start
    const int step = (rows + fit - 1) / fit;
    if (step == FDateStep)
        return;
    FDateStep = step;
    for (const QString &label : FDates->categoriesLabels())
        FDates->remove(label);
    // The newest row always has its date; the others are counted back from it.
    for (int r = rows - (rows - 1) % step; r >= 1; r -= step)
        FDates->append(FRowDates[std::size_t(r - 1)], kOrigin - r);
}

QStringList TGlt2ChartPanel::DateLabels() const
{
    return FDates->categoriesLabels();
}

void TGlt2ChartPanel::wheelEvent(QWheelEvent *event)
{
    // 99 % of the shown range per step up, 101 % per step down.
    const double factor = event->angleDelta().y() > 0 ? 1 / 0.99 : 1 / 1.01;
    if (OnZoom)
        OnZoom(factor);
    event->accept();
}

void TGlt2ChartPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && OnMiddleButton)
        OnMiddleButton();
    else
        QChartView::mouseReleaseEvent(event);
}
