#include "views/glt2/Glt2Chart.h"

#include "core/ComputedColumns.h"
#include "core/DateText.h"
#include "core/Units.h"
#include "storage/LineStyles.h"
#include "views/glt2/Glt2ChartPanel.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/StoredColor.h"

#include <QChart>
#include <QLabel>
#include <QMap>
#include <QLineSeries>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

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

// The error words are codes, not quantities.
bool IsErrorWord(const TFieldInfo &field)
{
    return !field.FAutoType && field.fType >= (std::int64_t(1) << 29) && field.fType <= (std::int64_t(1) << 31);
}

// Differences and changes compare a row with the newer one.
bool BetweenRows(const TFieldInfo &field)
{
    return field.FAutoType && ComputedValue(field.FAutoType) != TComputedValue::Sum;
}

// The title of the axis a line goes to; lines of one title share a panel.
QString AxisTitle(const TFieldInfo &field, const TGridStyle &style)
{
    if (IsErrorWord(field))
        return QStringLiteral("ER");
    const QString quantity = QuantityName(field.FRazr);
    const QString unit = style.unitText(field.FRazr).mid(2);   // without ", "
    return quantity.isEmpty() || unit.isEmpty() ? quantity + unit : quantity + QStringLiteral(", ") + unit;
}

// The rows' dates as the axes write them: with the hour in the hourly tables.
std::vector<QString> RowDates(const std::vector<TGLT2RealRec> &rows)
{
    const bool withTime =
        std::any_of(rows.begin(), rows.end(), [](const TGLT2RealRec &r) { return r.DandT.time() != QTime(0, 0); });
    std::vector<QString> dates;
    dates.reserve(rows.size());
    for (const TGLT2RealRec &row : rows)
        dates.push_back(withTime ? DayText(row.DandT.date()) + row.DandT.toString(QStringLiteral(" HH:mm"))
                                 : DayText(row.DandT.date()));
    return dates;
}

QLineSeries *Line(const TFieldInfo &field, const TGlt2GridModel &model, const QList<TLineStyle> &styles)
{
    const std::vector<TGLT2RealRec> &rows = model.StatementRows();
    QList<QPointF> points;
    points.reserve(qsizetype(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TGLT2RealRec *newer = i ? &rows[i - 1] : nullptr;
        if (const std::optional<double> y = Glt2ChartValue(field, rows[i], newer, model.Codes()))
            points.append({kOrigin - double(i + 1) + (BetweenRows(field) ? 1 : 0), *y});
    }
    auto *series = new QLineSeries;
    series->setName(field.FName + model.Codes().style->unitText(field.FRazr));
    series->setPen(LinePen(styles, field));
    series->replace(points);
    return series;
}

} // namespace

TGlt2Chart::TGlt2Chart(QWidget *parent) : QWidget(parent), FTitle(new QLabel), FPanels(new QVBoxLayout)
{
    QFont bold = FTitle->font();
    bold.setBold(true);
    FTitle->setFont(bold);
    FTitle->setAlignment(Qt::AlignCenter);
    auto *panels = new QWidget;
    panels->setLayout(FPanels);
    FPanels->setContentsMargins(0, 0, 0, 0);
    FPanels->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidget(panels);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTitle);
    layout->addWidget(scroll, 1);
}

void TGlt2Chart::Clear()
{
    qDeleteAll(FPanelList);
    FPanelList.clear();
}

void TGlt2Chart::Build(const TGlt2GridModel &model, const QString &title, TCounterDB &db)
{
    Clear();
    FTitle->setText(title);
    if (model.StatementRows().empty())
        return;
    const std::vector<QString> dates = RowDates(model.StatementRows());
    const QList<TLineStyle> styles = LoadLineStyles(db);
    QMap<QString, TGlt2ChartPanel *> panels;   // by axis title, in the order the lines need them
    for (const TFieldInfo &field : model.Columns()) {
        if (!field.FVisible || IsDate(field))
            continue;
        const QString axis = AxisTitle(field, *model.Codes().style);
        TGlt2ChartPanel *&panel = panels[axis];
        if (!panel) {
            panel = new TGlt2ChartPanel(axis, dates);
            panel->OnMiddleButton = [this] {
                if (OnMiddleButton)
                    OnMiddleButton();
            };
            panel->OnZoom = [this](double factor) {
                for (TGlt2ChartPanel *each : FPanelList)
                    each->chart()->zoom(factor);
            };
            FPanels->insertWidget(int(FPanelList.size()), panel);
            FPanelList << panel;
        }
        panel->AddLine(Line(field, model, styles));
    }
    for (TGlt2ChartPanel *panel : FPanelList)
        panel->Finish();
}

QList<QChart *> TGlt2Chart::Charts() const
{
    QList<QChart *> charts;
    for (TGlt2ChartPanel *panel : FPanelList)
        charts << panel->chart();
    return charts;
}

QList<QAbstractSeries *> TGlt2Chart::Series() const
{
    QList<QAbstractSeries *> series;
    for (TGlt2ChartPanel *panel : FPanelList)
        series << panel->chart()->series();
    return series;
}

QString TGlt2Chart::Title() const
{
    return FTitle->text();
}
