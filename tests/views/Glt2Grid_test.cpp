#include "core/Settings.h"
#include "core/DateText.h"
#include "core/TableKinds.h"
#include "core/Units.h"
#include "storage/CounterDB.h"
#include "storage/glt2/Glt2Tables.h"
#include "views/glt2/Glt2Chart.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2/Glt2WorkerForm.h"
#include "views/PeriodBox.h"

#include "support/FieldRows.h"
#include "support/ModelCheck.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"

#include <QAbstractItemModelTester>
#include <QChart>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QCategoryAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QRadioButton>
#include <QStringDecoder>
#include <QStyle>
#include <QTableView>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace {

// A GLT-2 view of meter 7 whose current and daily tables are described.
class Glt2GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS, LINETYPE) VALUES (7, 'Котельная', 1, '1', 1, 1)");
        FMeter = std::make_shared<TCounterData>();
        FMeter->ID = 7;
        FMeter->name = QStringLiteral("Котельная");
    }

    void Describe(int kind, std::initializer_list<std::pair<int, int>> bitsAndCodes)
    {
        DescribeColumns(FFile.Db(), 7, kind, bitsAndCodes);
    }
    void Bind()
    {
        FView.FData = FMeter;
        FView.FDataBase = &FFile.Db();
        FView.FirstBuildTree();
    }
    QStringList Headers()
    {
        QStringList captions;
        for (int c = 0; c < FView.Model()->columnCount(); ++c)
            captions << FView.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return captions;
    }
    QStringList Row(int row)
    {
        QStringList cells;
        for (int c = 0; c < FView.Model()->columnCount(); ++c)
            cells << FView.Model()->CellText(row, c);
        return cells;
    }

    TTestSettings FSettings;
    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
    TGLT2WorkerForm FView;
    const std::unique_ptr<QAbstractItemModelTester> FModelCheck = WatchModel(FView.Model());
};

TEST_F(Glt2GridTest, TheCurrentTableNeverShowsTheSecondChannelsRunningTime)
{
    Describe(tkReal, {{0, 0}, {1, 6}, {35, 32}, {19, 89}});
    FFile.Db().UpdateIBQuery("INSERT INTO GLT2REALDATA (CID, DT, E1, T1, TRUN2) VALUES (7, CURRENT_TIMESTAMP, 12.5, 70.25, 5)");
    Bind();
    EXPECT_EQ(Headers(), (QStringList{"ДАТА", "E1, MBт/ч ", "T1, C"}));
    EXPECT_EQ(Row(0).mid(1), (QStringList{"12.50", "70.25"}));
}

TEST_F(Glt2GridTest, DailyColumnsWithConsumptionsAndDifferencesBetweenRows)
{
    Describe(tkDays, {{0, 0}, {1, 6}, {2, 6}, {5, 20}});
    for (const char *row : {"'13.03.2024', 998, 10, 5", "'14.03.2024', 3, 12, 7.5", "'15.03.2024', 10, 15, 8"})
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1, E2, V1) VALUES (7, %1)").arg(row));
    Bind();
    FView.SetTable(tkDays);
    FView.LoadGridData();
    EXPECT_EQ(Headers(), (QStringList{"ДАТА", "E1, MBт/ч ", "dE1, MBт/ч ", "E2, MBт/ч ", "dE2, MBт/ч ",
                                      "E1 + E2, MBт/ч ", "V1 под.к1, m3", "dV1, m3"}));
    // Filter on (a month back to today): none of the 2024 rows.
    EXPECT_EQ(FView.Model()->rowCount(), 0);
    FView.findChildren<QDateTimeEdit *>().at(0)->setDate(QDate(2024, 3, 14));
    FView.findChildren<QDateTimeEdit *>().at(1)->setDate(QDate(2024, 3, 15));
    ASSERT_EQ(FView.Model()->rowCount(), 2);   // both whole days
    EXPECT_EQ(FView.findChildren<TPeriodBox *>().at(0)->Period()->To, WallTime(QDate(2024, 3, 15), QTime(23, 59, 59)));
    EXPECT_EQ(Row(0), (QStringList{"15.03.2024", "10.00", "0.00", "15.00", "0.00", "25.00", "8.00", "0.00"}));
    EXPECT_EQ(Row(1), (QStringList{"14.03.2024", "3.00", "7.00", "12.00", "3.00", "15.00", "7.50", "0.50"}));
    FView.Grid()->setCurrentIndex(FView.Model()->index(1, 0));
    QStringList labels;
    for (QLabel *label : FView.findChildren<QLabel *>())
        if (label->text().contains(QLatin1String(" = ")))
            labels << label->text();
    // The program's day form, whatever the locale (the test runs in C). The
    // table holds no V2 and no temperatures: no figure is made up for them.
    EXPECT_EQ(labels, (QStringList{"14.03.2024    T1 - T2 = ", "14.03.2024    T3 - T4 = ", "V1 - V2 = ", "V3 - V4 = "}));

    TTestSettings::Change([](TOpt &opt) { opt.SortMode = 2; });
    FView.LoadGridData();
    EXPECT_EQ(Row(1), (QStringList{"15.03.2024", "10.00", "7.00", "15.00", "3.00", "25.00", "8.00", "0.50"}));
}

TEST_F(Glt2GridTest, WidthsAndVisibilityAreKeptPerMeter)
{
    Describe(tkDays, {{0, 0}, {1, 6}, {2, 6}});
    Bind();
    FView.SetTable(tkDays);
    FView.LoadGridData();
    FView.Grid()->horizontalHeader()->resizeSection(1, 133);   // E1
    FView.Grid()->horizontalHeader()->resizeSection(2, 91);    // dE1
    EXPECT_EQ(FFile.Value("SELECT WIDTH FROM FIELDINFO WHERE CID=7 AND TABLETYPE=2 AND NUM=2"), "133");
    EXPECT_EQ(FFile.Value("SELECT WIDTH FROM AUTOFIELDINFO WHERE CID=7 AND TABLETYPE=2 AND FIELDTYPE=2"), "91");

    FView.Fields(tkDays).Items(3).FVisible = 0;   // E2
    FView.Fields(tkDays).Items(5).FVisible = 0;   // E1 + E2
    FView.SaveVisibility();
    EXPECT_TRUE(FView.Grid()->isColumnHidden(3));
    EXPECT_TRUE(FView.Grid()->isColumnHidden(5));
    EXPECT_EQ(FFile.Value("SELECT VISIBLE FROM FIELDINFO WHERE CID=7 AND TABLETYPE=2 AND NUM=3"), "0");
    EXPECT_EQ(FFile.Value("SELECT VISIBLE FROM AUTOFIELDINFO WHERE CID=7 AND TABLETYPE=2 AND FIELDTYPE=1"), "0");
    EXPECT_EQ(FView.Grid()->columnWidth(1), 133);
}

TEST_F(Glt2GridTest, TheChartHasALineForEachShownColumnInItsStoredStyle)
{
    Describe(tkDays, {{0, 0}, {1, 6}, {2, 6}});
    FFile.Db().UpdateIBQuery("DELETE FROM LINESINFO");
    FFile.Db().UpdateIBQuery("INSERT INTO LINESINFO (FID, FTYPE, COLOR, WIDTH) VALUES (2, 0, 255, 2)");   // E1: red, 3 px
    for (const char *row : {"'13.03.2024', 1, 10", "'14.03.2024', 3, 12"})
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1, E2) VALUES (7, %1)").arg(row));
    Bind();
    FView.findChildren<QCheckBox *>().first()->setChecked(false);   // all rows
    FView.SetTable(tkDays);
    FView.Fields(tkDays).Items(4).FVisible = 0;   // dE2 shows no line
    FView.LoadGridData();
    FView.findChildren<QRadioButton *>().at(1)->setChecked(true);   // chart
    ASSERT_TRUE(FView.Chart()->isVisibleTo(&FView));
    const QList<QAbstractSeries *> series = FView.Chart()->Series();
    QStringList names;
    for (QAbstractSeries *s : series)
        names << s->name();
    EXPECT_EQ(names, (QStringList{"E1, MBт/ч ", "dE1, MBт/ч ", "E2, MBт/ч ", "E1 + E2, MBт/ч "}));
    auto *e1 = static_cast<QLineSeries *>(series[0]);
    EXPECT_EQ(e1->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(e1->pen().width(), 3);
    EXPECT_EQ(e1->points(), (QList<QPointF>{{99999, 3}, {99998, 1}}));
    auto *dE1 = static_cast<QLineSeries *>(series[1]);
    EXPECT_EQ(dE1->points(), (QList<QPointF>{{99999, 2}}));   // between the rows
    EXPECT_EQ(dE1->pen().color(), QColor(Qt::black));
}

TEST_F(Glt2GridTest, LinesOfOneQuantityShareAnAxisOfTheirOwnAndTheDatesAreWhole)
{
    Describe(tkDays, {{0, 0}, {1, 6}, {19, 89}});
    for (const char *row : {"'13.03.2024', 120000, 70.5", "'14.03.2024', 120040, 71", "'15.03.2024', 120095, 69.5"})
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1, T1) VALUES (7, %1)").arg(row));
    Bind();
    FView.findChildren<QCheckBox *>().first()->setChecked(false);   // all rows
    FView.SetTable(tkDays);
    FView.LoadGridData();
    FView.findChildren<QRadioButton *>().at(1)->setChecked(true);   // chart
    const QList<QAbstractSeries *> series = FView.Chart()->Series();
    ASSERT_EQ(series.size(), 3);   // E1, dE1, T1
    const auto axisOf = [](QAbstractSeries *s) {
        for (QAbstractAxis *axis : s->attachedAxes())
            if (axis->orientation() == Qt::Vertical)
                return static_cast<QValueAxis *>(axis);
        return static_cast<QValueAxis *>(nullptr);
    };
    QValueAxis *energy = axisOf(series[0]);
    QValueAxis *temperature = axisOf(series[2]);
    ASSERT_NE(energy, nullptr);
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(axisOf(series[1]), energy);   // dE1 beside E1
    EXPECT_NE(temperature, energy);
    EXPECT_EQ(energy->titleText(), QuantityName(6) + QStringLiteral(", ") + GetUnitText(6).mid(2));
    EXPECT_EQ(temperature->titleText(), QStringLiteral("Температура, C"));
    // The temperatures keep their own scale beside a counter of 120 000.
    EXPECT_GE(temperature->min(), 0);
    EXPECT_LE(temperature->max(), 100);

    // A panel per axis, each listing its lines and writing whole dates of the rows.
    const QList<QChart *> charts = FView.Chart()->Charts();
    ASSERT_EQ(charts.size(), 2);
    QStringList legend;
    for (QLegendMarker *marker : charts[1]->legend()->markers())
        legend << marker->label();
    EXPECT_EQ(legend, QStringList{QStringLiteral("T1, C")});
    EXPECT_EQ(FView.Chart()->Title(), QStringLiteral("Котельная"));
    for (QChart *chart : charts) {
        auto *dates = static_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        ASSERT_NE(dates, nullptr);
        ASSERT_FALSE(dates->categoriesLabels().isEmpty());
        for (const QString &date : dates->categoriesLabels())
            EXPECT_TRUE(QStringList({"13.03.2024", "14.03.2024", "15.03.2024"}).contains(date)) << date.toStdString();
    }
}

TEST_F(Glt2GridTest, ColumnsNeverSizedFitTheirTextsAndAWidthTheUserSetIsKept)
{
    Describe(tkHours, {{0, 0}, {1, 6}, {5, 20}});
    for (const char *row : {"'13.12.2026 13:00', 123456.78, 10", "'13.12.2026 14:00', 123457.01, 11"})
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO GLT2HOURSDATA (CID, DT, E1, V1) VALUES (7, %1)").arg(row));
    Bind();
    FView.findChildren<QCheckBox *>().first()->setChecked(false);   // all rows
    FView.SetTable(tkHours);
    FView.LoadGridData();
    QTableView *grid = FView.Grid();
    ASSERT_EQ(FView.Model()->CellText(0, 0), QStringLiteral("13.12.2026 14:00:00"));
    // A cell pads its text as the item delegate does; a header section by the style's header margin.
    const int cellPadding = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const int headerPadding = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
    const QFontMetrics cells(grid->font());
    const QFontMetrics header(grid->horizontalHeader()->font());
    for (int c = 0; c < FView.Model()->columnCount(); ++c) {
        const QString caption = FView.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_GE(grid->columnWidth(c), header.horizontalAdvance(caption) + headerPadding) << caption.toStdString();
        for (int r = 0; r < FView.Model()->rowCount(); ++r)
            EXPECT_GE(grid->columnWidth(c), cells.horizontalAdvance(FView.Model()->CellText(r, c)) + cellPadding)
                << caption.toStdString() << " row " << r;
    }

    // A width dragged by the user is kept, even one narrower than the texts.
    grid->horizontalHeader()->resizeSection(1, 40);
    FView.LoadGridData();
    EXPECT_EQ(grid->columnWidth(1), 40);
    EXPECT_EQ(FFile.Value("SELECT WIDTH FROM FIELDINFO WHERE CID=7 AND TABLETYPE=3 AND NUM=2"), "40");
}

TEST_F(Glt2GridTest, NewUnitsRenameTheColumnsAndConvertTheCells)
{
    Describe(tkReal, {{0, 0}, {1, 6}});
    FFile.Db().UpdateIBQuery("INSERT INTO GLT2REALDATA (CID, DT, E1) VALUES (7, CURRENT_TIMESTAMP, 11.63)");
    Bind();
    TTestSettings::Change([](TOpt &opt) { opt.EType = etGk; });
    FView.RenameColumns();
    EXPECT_EQ(Headers().at(1), "E1, Гкал");
    EXPECT_EQ(Row(0).at(1), "10.00");
}

TEST_F(Glt2GridTest, TheHtmlPageListsTheFilterPeriodShiftedByADay)
{
    Describe(tkDays, {{0, 0}, {1, 6}});
    Describe(tkReal, {{0, 0}, {1, 6}});
    for (const char *row : {"'13.03.2024', 1", "'14.03.2024', 2", "'15.03.2024', 3", "'16.03.2024', 4"})
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT, E1) VALUES (7, %1)").arg(row));
    Bind();
    QString opened;
    FView.OpenFile = [&opened](const QString &file) { opened = file; };
    const QList<QDateTimeEdit *> pickers = FView.findChildren<QDateTimeEdit *>();
    pickers[0]->setDate(QDate(2024, 3, 15));
    pickers[1]->setDate(QDate(2024, 3, 16));
    FView.SetTable(tkDays);
    FView.LoadGridData();
    FView.GenerateHTMLReport(1);

    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << opened.toStdString();
    const QString page = QStringDecoder("windows-1251").decode(file.readAll());
    file.close();
    QFile::remove(opened);
    EXPECT_TRUE(page.contains(QStringLiteral("Список данных за период с 15.03.2024 по 16.03.2024")));
    // The rows of 14.03 and 15.03, shown a day later; not those of 13.03 and 16.03.
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"noborder\">16.03.2024</td><td class=\"noborder\">3.00</td>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"noborder\">15.03.2024</td><td class=\"noborder\">2.00</td>")));
    EXPECT_FALSE(page.contains(QStringLiteral(">14.03.2024<")));
    EXPECT_FALSE(page.contains(QStringLiteral(">17.03.2024<")));
    // The view is left as it was.
    EXPECT_EQ(pickers[0]->date(), QDate(2024, 3, 15));
    EXPECT_EQ(pickers[1]->date(), QDate(2024, 3, 16));
    EXPECT_EQ(FView.Model()->rowCount(), 2);
    EXPECT_EQ(FView.Model()->CellText(0, 0), "16.03.2024");
}

} // namespace
