#include "views/glt2/Glt2Chart.h"

#include "core/ComputedColumns.h"
#include "core/Units.h"
#include "storage/LineStyles.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/StoredColor.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QLocale>
#include <QMouseEvent>
#include <QValueAxis>
#include <QWheelEvent>

#include <bit>

namespace {

// Row r (from 1, statement order) sits at 100000 − r; a difference belongs
// between its row and the newer one, one step to the right.
constexpr double kOrigin = 100000;

QPen LinePen(const QList<TLineStyle> &styles, const TFieldInfo &field)
{
    const qint64 fid = field.FAutoType ? field.FAutoType : field.fType;
    const int ftype = field.FAutoType ? 1 : 0;
    for (const TLineStyle &s : styles)
        if (s.FID == fid && s.FTYPE == ftype)
            return QPen(ColorFromStored(s.COLOR), s.WIDTH + 1);
    return QPen(Qt::black, 1);
}

bool IsDate(const TFieldInfo &field) { return !field.FAutoType && field.fType == 1; }

// Differences and changes compare a row with the newer one.
bool BetweenRows(const TFieldInfo &field)
{
    return field.FAutoType && ComputedValue(field.FAutoType) != TComputedValue::Sum;
}

// Dates under the axis at a few evenly spread rows.
QCategoryAxis *DateAxis(const std::vector<TGLT2RealRec> &rows)
{
    auto *axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const int n = int(rows.size());
    const int step = std::max(1, n / 8);
    const QLocale locale;
    for (int r = n; r >= 1; r -= step)
        axis->append(locale.toString(rows[r - 1].DandT.date(), QLocale::ShortFormat), kOrigin - r);
    axis->setRange(kOrigin - n, kOrigin);
    return axis;
}

} // namespace

TGlt2Chart::TGlt2Chart(QWidget *parent) : QChartView(parent)
{
    chart()->legend()->setAlignment(Qt::AlignRight);
    setRenderHint(QPainter::Antialiasing, false);
}

void TGlt2Chart::Clear()
{
    chart()->removeAllSeries();
    for (QAbstractAxis *axis : chart()->axes()) {
        chart()->removeAxis(axis);
        delete axis;
    }
}

void TGlt2Chart::Build(const TGlt2GridModel &model, const QString &title, TCounterDB &db)
{
    Clear();
    chart()->setTitle(title);
    const std::vector<TGLT2RealRec> &rows = model.StatementRows();
    if (rows.empty())
        return;
    const QList<TLineStyle> styles = LoadLineStyles(db);
    auto *xAxis = DateAxis(rows);
    auto *yAxis = new QValueAxis;
    chart()->addAxis(xAxis, Qt::AlignBottom);
    chart()->addAxis(yAxis, Qt::AlignLeft);
    double low = 0, high = 0;
    for (const TFieldInfo &field : model.Columns()) {
        if (!field.FVisible || IsDate(field))
            continue;
        QList<QPointF> points;
        points.reserve(qsizetype(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const TGLT2RealRec *newer = i ? &rows[i - 1] : nullptr;
            if (const std::optional<double> y = Glt2ChartValue(field, rows[i], newer, model.Codes())) {
                const double x = kOrigin - double(i + 1) + (BetweenRows(field) ? 1 : 0);
                points.append({x, *y});
                low = std::min(low, *y);
                high = std::max(high, *y);
            }
        }
        auto *series = new QLineSeries;
        series->setName(field.FName + GetUnitText(field.FRazr));
        series->setPen(LinePen(styles, field));
        series->replace(points);
        chart()->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }
    yAxis->setRange(low, high > low ? high : low + 1);
}

void TGlt2Chart::wheelEvent(QWheelEvent *event)
{
    // 99 % of the shown range per step up, 101 % per step down.
    chart()->zoom(event->angleDelta().y() > 0 ? 1 / 0.99 : 1 / 1.01);
    event->accept();
}

void TGlt2Chart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton && OnMiddleButton)
        OnMiddleButton();
    else
        QChartView::mouseReleaseEvent(event);
}
