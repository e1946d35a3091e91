// Runs with the computer in a zone that changes its clocks (TZ is set for
// this program). A meter's clock does not: its 02:00 of the spring change
// day and the one 02:00 of the autumn day are records like any other, stored
// once each and shown with their own dates.

#include "core/MeterKinds.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "services/ReaderSetup.h"
#include "storage/CounterDB.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2/Glt2WorkerForm.h"

#include "SimProcess.h"
#include "support/CounterRun.h"
#include "support/SerialMeter.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <QDateTimeEdit>

#include <gtest/gtest.h>

namespace {

struct TChangeDay {
    const char *now;            // the simulator's clock
    QDate day;
    QStringList hours;          // every hour the meter keeps, oldest first
};

const TChangeDay kSpring{"2024-03-31 05:00", QDate(2024, 3, 31),
                         {"30.03.2024 22:00:00", "30.03.2024 23:00:00", "31.03.2024", "31.03.2024 01:00:00",
                          "31.03.2024 02:00:00", "31.03.2024 03:00:00", "31.03.2024 04:00:00", "31.03.2024 05:00:00"}};
const TChangeDay kAutumn{"2024-10-27 05:00", QDate(2024, 10, 27),
                         {"26.10.2024 22:00:00", "26.10.2024 23:00:00", "27.10.2024", "27.10.2024 01:00:00",
                          "27.10.2024 02:00:00", "27.10.2024 03:00:00", "27.10.2024 04:00:00", "27.10.2024 05:00:00"}};

void PrintTo(const TChangeDay &c, std::ostream *os) { *os << c.now; }

// Dates as one text, readable when a test fails.
std::string Joined(const QStringList &dates) { return dates.join(QStringLiteral(", ")).toStdString(); }

class DaylightSaving : public ::testing::TestWithParam<TChangeDay> {
protected:
    void SetUp() override
    {
        // Without a zone that changes its clocks this would prove nothing.
        const QDateTime winter(QDate(2024, 1, 15), QTime(12, 0)), summer(QDate(2024, 7, 15), QTime(12, 0));
        ASSERT_NE(winter.offsetFromUtc(), summer.offsetFromUtc()) << "TZ=" << qgetenv("TZ").constData();
        TGLT2Opt opt;
        opt.Reads = 1 | 2 | 4;
        opt.cMBUS = false;
        SetGlt2Opt(opt);
    }
    void TearDown() override { SetGlt2Opt(TGLT2Opt{}); }

    // The dates of a table, oldest first.
    std::string Stored(const char *table)
    {
        QStringList dates;
        TSelect q(FFile.Db(), QStringLiteral("SELECT DT FROM %1 WHERE CID=7 ORDER BY DT;").arg(QLatin1String(table)));
        for (; !q->Eof(); q->Next())
            dates << q->Fields(0).AsString();
        return Joined(dates);
    }
    TSimProcess Meter(const char *model)
    {
        return TSimProcess({"--model", model, "--now", GetParam().now, "--days", "2",
                            "--hours", QString::number(GetParam().hours.size())});
    }

    TTestLog FLog;
    TTestDatabase FFile;
};

// Read twice from the meter's view: every hour once, the grid filtered to
// the change day shows them with their dates.
TEST_P(DaylightSaving, AGlt2KeepsEveryHourOnceAndTheGridShowsIt)
{
    TSimProcess sim = Meter("glt2");
    ASSERT_TRUE(sim.Running());
    const PCounterData meter = SerialMeter(sim.Line());
    meter->ctype = mkGLT2;
    FFile.Db().UpdateIBQueryValues("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS, LINETYPE) VALUES (7, ?, 1, '0', 1, 1)",
                                   {meter->name});
    meter->number = QStringLiteral("0");
    TGLT2WorkerForm view;
    view.FData = meter;
    view.FDataBase = &FFile.Db();
    view.FirstBuildTree();
    for (int reading = 0; reading < 2; ++reading) {
        view.ReadData();
        ASSERT_TRUE(WaitFor([&] { return !view.Reading(); }, 120000));
    }
    EXPECT_EQ(Stored("GLT2HOURSDATA"), Joined(GetParam().hours));
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM GLT2DAYSDATA;"), QStringLiteral("2"));

    view.SetTable(tkHours);
    view.findChildren<QDateTimeEdit *>().at(0)->setDate(GetParam().day);
    view.findChildren<QDateTimeEdit *>().at(1)->setDate(GetParam().day);
    QStringList shown;
    for (int row = view.Model()->rowCount() - 1; row >= 0; --row)   // newest first in the grid
        shown << view.Model()->CellText(row, 0);
    EXPECT_EQ(Joined(shown), Joined(GetParam().hours.mid(2)));
}

// The same through the reader set-up the interval thread uses, for a GLT-2 V3.
TEST_P(DaylightSaving, AGlt2V3KeepsEveryHourOnce)
{
    TSimProcess sim = Meter("glt2v3");
    ASSERT_TRUE(sim.Running());
    FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS, LINETYPE) VALUES (7, 'V3', 7, '0', 1, 1)");
    const PCounterData meter = SerialMeter(sim.Line());
    meter->ctype = mkGLT2v2;
    for (int reading = 0; reading < 2; ++reading) {
        std::unique_ptr<TAbstructCounter> reader = PrepareReader(TReaderKind::Glt2V3, meter, FFile.Db());
        ASSERT_TRUE(reader);
        ASSERT_TRUE(RunToEnd<TAbstructCounter>(reader.release(), [](TAbstructCounter &) {}));
    }
    EXPECT_EQ(Stored("GLT2V3DATAHOUR"), Joined(GetParam().hours));
}

INSTANTIATE_TEST_SUITE_P(ChangeDays, DaylightSaving, ::testing::Values(kSpring, kAutumn),
                         [](const auto &info) { return info.index == 0 ? "Spring" : "Autumn"; });

} // namespace
