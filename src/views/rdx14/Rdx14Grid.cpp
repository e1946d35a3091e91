// The table and chart faces of the RDX-14 view.
#include "views/rdx14/Rdx14Form.h"

#include "protocols/rdx14/Rdx14Record.h"
#include "services/FieldsInfo.h"
#include "services/rdx14/Rdx14Rows.h"
#include "storage/LineStyles.h"
#include "views/PeriodBox.h"
#include "views/rdx14/Rdx14GridModel.h"

#include <QChart>
#include <QChartView>
#include <QHeaderView>
#include <QLineSeries>
#include <QTableView>
#include <QDateTimeAxis>
#include <QValueAxis>

#include <cmath>

namespace {

// The colour and width of a channel's line from LINESINFO; Qt's own when none.
void Style(QLineSeries &series, std::int64_t mask, const QList<TLineStyle> &styles)
{
    // Only entries with FTYPE 0 and FID equal to the channel mask apply, and the first match wins.
    // Without a match, the series keeps Qt's default pen.
    for (const TLineStyle &s : styles)
        if (s.FTYPE == 0 && s.FID == mask) {
            // COLOR keeps red in its low byte, so the bytes are swapped into the QColor. For
            // example, 0x0000FF gives pure red.
            const QRgb bgr = QRgb(s.COLOR & 0xFFFFFF);
            QPen pen(QColor(qBlue(bgr), qGreen(bgr), qRed(bgr)));
            // A stored WIDTH of 0 draws a 1-pixel line.
            pen.setWidth(s.WIDTH + 1);
            series.setPen(pen);
            return;
        }
}

} // namespace

void Trdx14Form::LoadGridData()
{
    if (!FData || !FDataBase)
        return;
    TFieldInfoCollection &fields = FFields[FTType - 1];
    // Descriptions are re-read on every load, so saved visibility and width changes are picked up.
    LoadStoredFieldsInfo(*FDataBase, FData->ID, FTType, fields);
    // All columns, hidden ones included, go to the model; hiding is done on the view.
    QList<TFieldInfo> columns(fields.begin(), fields.end());
    FModel->Reset(LoadRdx14Rows(*FDataBase, FData->ID, FTType, GroupBox1->Period()), columns, FWorkConfig);
    const QSignalBlocker quiet(cTree->horizontalHeader());   // widths set here are not the user's
    for (int c = 0; c < columns.size(); ++c) {
        // Only FVisible 0 hides a column.
        cTree->setColumnHidden(c, columns[c].FVisible == 0);
        cTree->setColumnWidth(c, columns[c].FWidth);
    }
    BuildChart();
}

QChart *Trdx14Form::Chart() const { return chTree->chart(); }

// A line per shown value column over the readings' dates.
void Trdx14Form::BuildChart()
{
    auto *chart = new QChart;
    chart->setTitle(FData->name);
    const QList<TLineStyle> styles = LoadLineStyles(*FDataBase);
    const std::vector<TRdx14Row> &rows = FModel->Rows();
    auto *x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("dd.MM.yy HH:mm"));
    auto *y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    double low = 0, high = 0;
    for (int c = 0; c < FModel->Columns().size(); ++c) {
        const TFieldInfo &f = FModel->Columns()[c];
        const int entry = Rdx14ChannelEntry(f.fType);
        // Only channel columns (entry 1 or more) with FVisible exactly 1 get a line; the date
        // column maps below 1.
        if (entry < 1 || f.FVisible != 1)
            continue;
        auto *series = new QLineSeries;
        series->setName(FModel->Caption(c));
        Style(*series, f.fType, styles);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const double raw = rows[r].values[std::size_t(entry - 1)];
            // NaN values and cells the grid shows as "--" add no point to the line.
            if (std::isnan(raw) || FModel->CellText(int(r), c) == QLatin1String("--"))
                continue;
            const double v = Rdx14Value(raw, f.FRazr);
            series->append(double(rows[r].DT.toMSecsSinceEpoch()), v);
            // low and high start at 0, so the y axis always includes zero. For example, values
            // from 18.2 to 54.7 give a range of -1 to 56.
            low = std::min(low, v);
            high = std::max(high, v);
        }
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    if (!rows.empty())
        x->setRange(rows.back().DT, rows.front().DT);
    y->setRange(std::floor(low) - 1, std::ceil(high) + 1);
    // setChart releases ownership of the previous chart, so it is deleted here once replaced.
    QChart *old = chTree->chart();
    chTree->setChart(chart);
    delete old;
}
