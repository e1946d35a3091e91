// Readings that misbehaving lines and interruptions cannot spoil: whatever
// a faulty or cut reading stored is right, and the next clean reading
// leaves every table holding exactly the meter's records.

#include "protocols/Glt2Family.h"
#include "services/IntervalTimer.h"
#include "services/PushServer.h"
#include "services/ReaderSetup.h"
#include "storage/CounterDB.h"

#include "SimProcess.h"
#include "support/CounterRun.h"
#include "support/Loopback.h"
#include "support/ReadingTest.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {

constexpr qint64 kMeter = 7;
const QStringList kArchives{"--now", "2024-02-28 14:23", "--days", "6", "--hours", "9"};

// The integer columns of the GLT-2 tables: they tell a daily record from an
// hourly one (TSUM1) and a data record from an error record.
const QStringList kIntegerColumns{"ERROR1", "ERROR2", "ERROR3", "TON",    "TRUN",   "TRUN1",  "TRUN2",
                                  "TSUM",   "TSUM1",  "TSUM2",  "TQMAX1", "TQMIN1", "T12MIN", "T34MIN"};

QString Minute(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// What the simulator holds: per table kind, each record by its date.
using TTables = std::map<int, std::map<QString, QJsonObject>>;

TTables Held(const QStringList &device)
{
    TTables tables;
    for (const QString &line : TSimProcess::Dump(device + kArchives)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o.contains("table") && o["table"].toInt() > 1)
            tables[o["table"].toInt()][o["date"].toString()] = o;
    }
    return tables;
}

class TrustedReading : public TReadingTest {
protected:
    void SetUp() override { Settings(1 | 2 | 4 | 8 | 16); }

    // A fresh database file with meter 7 of that kind on a serial line, or
    // on a TCP/IP line to the local port.
    void NewFile(int kind, std::uint16_t port = 0)
    {
        FFile = std::make_unique<TTestDatabase>();
        const int lineType = port ? ltTCPIP : ltRS232;
        Db().UpdateIBQueryValues(
            "INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS, PARITY, DATABITS, STOPBITS, BOUDRATE, DTR, RTS, "
            "LINETYPE, IP4ADRES, IP4PORT) VALUES (?, 0, ?, 'Котельная', '0', 1, 0, 3, 0, 7, 0, 0, ?, '127.0.0.1', ?)",
            {kMeter, kind, lineType, int(port)});
        FMeter = std::make_shared<TCounterData>();
        FMeter->ID = kMeter;
        FMeter->ctype = std::uint8_t(kind);
        FMeter->name = QStringLiteral("Котельная");
        FMeter->number = QStringLiteral("0");
        FMeter->address = 1;
        FMeter->LineType = std::int16_t(lineType);
    }
    TCounterDB &Db() { return FFile->Db(); }

    // Reads the meter through the program's one reader set-up; cut > 0 stops
    // the reading once that many records of table kind cutKind are stored.
    bool Read(const QString &port, int cutKind = 0, int cut = 0)
    {
        FMeter->comport = port;
        TReadingHooks hooks;
        TAbstructCounter *running = nullptr;
        int stored = 0;
        hooks.stored = [&](int kind) {
            if (cut > 0 && kind == cutKind && ++stored >= cut)
                running->StopRead();
        };
        std::unique_ptr<TAbstructCounter> reader =
            PrepareReader(MeterKind(FMeter->ctype).reader, FMeter, Db(), std::move(hooks));
        if (!reader)
            return false;
        running = reader.get();
        return RunToEnd<TAbstructCounter>(reader.release(), [](TAbstructCounter &) {}, 300000);
    }

    // The stored records of a table: date → the row.
    std::map<QString, QJsonObject> Stored(const QString &table, const QStringList &columns)
    {
        std::map<QString, QJsonObject> rows;
        TSelect q(Db(), QStringLiteral("SELECT DT, %1 FROM %2 WHERE CID=?").arg(columns.join(u','), table), {kMeter});
        for (; !q->Eof(); q->Next()) {
            QJsonObject row;
            for (int i = 0; i < columns.size(); ++i)
                if (!q->Fields(i + 1).IsNull())
                    row[columns[i]] = q->Fields(i + 1).AsDouble();
            rows[Minute(q->Fields(0).AsDateTime())] = row;
        }
        return rows;
    }

    // Every stored GLT-2 archive row is the meter's record of that date, and
    // with complete set, every record is stored.
    void ExpectGlt2Tables(const TTables &held, bool complete)
    {
        const std::map<int, QString> names{
            {2, "GLT2DAYSDATA"}, {3, "GLT2HOURSDATA"}, {4, "GLT2DATEERRORS"}, {5, "GLT2HOURSERRORS"}};
        for (const auto &[kind, table] : names) {
            SCOPED_TRACE(table.toStdString());
            const std::map<QString, QJsonObject> rows = Stored(table, kIntegerColumns);
            const std::map<QString, QJsonObject> &records = held.at(kind);
            if (complete)
                EXPECT_EQ(rows.size(), records.size());
            for (const auto &[date, row] : rows) {
                const auto record = records.find(date);
                ASSERT_NE(record, records.end()) << "a row the meter never sent: " << date.toStdString();
                for (const QString &column : kIntegerColumns)
                    EXPECT_EQ(row[column], record->second.value(column)) << date.toStdString() << ' '
                                                                          << column.toStdString();
            }
        }
    }

    void ExpectGlt2V3Tables(const TTables &held)
    {
        const std::map<int, QString> names{{2, "GLT2V3DATADAY"}, {3, "GLT2V3DATAHOUR"}};
        for (const auto &[kind, table] : names) {
            SCOPED_TRACE(table.toStdString());
            const std::map<QString, QJsonObject> rows = Stored(table, {"E1"});
            ASSERT_EQ(rows.size(), held.at(kind).size());
            for (const auto &[date, record] : held.at(kind)) {
                ASSERT_TRUE(rows.count(date)) << date.toStdString();
                EXPECT_EQ(rows.at(date)["E1"].toDouble(), record["E1"].toDouble()) << date.toStdString();
            }
        }
    }

    TTestLog FLog;
    std::unique_ptr<TTestDatabase> FFile;
    PCounterData FMeter;
};

// A late answer, an echo, noise, a broken checksum or an oversize answer
// whose tail comes late: none of them puts a record into the wrong table or
// the wrong values into a row, and a clean reading afterwards completes
// every table.
struct TFaultCase {
    const char *name;
    QStringList faults;
};

class FaultyLine : public TrustedReading, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(FaultyLine, StoresNoWrongRowAndTheNextReadingCompletesTheTables)
{
    const QStringList device{"--model", "glt2"};
    const TTables held = Held(device);
    NewFile(mkGLT2);
    {
        TSimProcess faulty(device + kArchives + GetParam().faults);
        ASSERT_TRUE(faulty.Running());
        ASSERT_TRUE(Read(faulty.Line()));
    }
    ExpectGlt2Tables(held, false);
    TSimProcess clean(device + kArchives);
    ASSERT_TRUE(clean.Running());
    ASSERT_TRUE(Read(clean.Line()));
    ExpectGlt2Tables(held, true);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultyLine,
    ::testing::Values(TFaultCase{"late", {"--fault", "late,after=7,every=1000,data", "--late", "6500"}},
                      TFaultCase{"echo", {"--fault", "echo"}},
                      TFaultCase{"noise", {"--fault", "garbage,after=9,every=7", "--fault", "zero,after=4,every=5"}},
                      TFaultCase{"checksum", {"--fault", "checksum,every=4"}},
                      TFaultCase{"oversizeWithLateTail", {"--fault", "oversize,after=11,every=1000", "--fault",
                                                          "split,after=11,every=1000", "--split-pause", "700"}}),
    [](const ::testing::TestParamInfo<TFaultCase> &info) { return std::string(info.param.name); });

// A reading stopped part-way through an archive (the line lost, the tab
// closed, the program stopped) leaves the older part to the next reading.
struct TCutCase {
    const char *model;
    int cutKind, cut;
};

class CutReading : public TrustedReading, public ::testing::WithParamInterface<TCutCase> {};

TEST_P(CutReading, IsCompletedByTheNext)
{
    const TCutCase &c = GetParam();
    const bool v3 = QLatin1String(c.model) == QLatin1String("glt2v3");
    const QStringList device{"--model", c.model};
    NewFile(v3 ? mkZMV1v2 : mkGLT2);
    TSimProcess sim(device + kArchives);
    ASSERT_TRUE(sim.Running());
    ASSERT_TRUE(Read(sim.Line(), c.cutKind, c.cut));
    ASSERT_TRUE(Read(sim.Line()));
    if (v3)
        ExpectGlt2V3Tables(Held(device));
    else
        ExpectGlt2Tables(Held(device), true);
}

INSTANTIATE_TEST_SUITE_P(Points, CutReading,
                         ::testing::Values(TCutCase{"glt2", 2, 2}, TCutCase{"glt2", 3, 4}, TCutCase{"glt2", 4, 1},
                                           TCutCase{"glt2v3", 2, 2}, TCutCase{"glt2v3", 3, 3}),
                         [](const ::testing::TestParamInfo<TCutCase> &info) {
                             return std::string(info.param.model) + "Table" + std::to_string(info.param.cutKind);
                         });

// The background reader and the push server resume alike: their line is
// lost mid-archive (the device goes away), and the next reading completes.
TEST_F(TrustedReading, TheIntervalThreadAndThePushServerResumeWhereTheLineWasLost)
{
    const QStringList device{"--model", "glt2"};
    const TTables held = Held(device);
    const auto cutAfter = [](TSimProcess &sim) {
        // The device goes away once part of its daily archive has gone out.
        if (WaitFor([&] { return sim.Received("REQ_UD2 error request") >= 3; }, 60000))
            sim.Stop();
    };

    {   // the interval thread, on a TCP/IP line
        const std::uint16_t port = TLoopback::FreePort();
        NewFile(mkGLT2, port);
        TIntervalTimer timer(&Db());
        timer.start();
        for (bool cut : {true, false}) {
            TSimProcess sim(device + kArchives + QStringList{"--tcp", QString::number(port)});
            ASSERT_TRUE(sim.Running());
            timer.AddCounter(kMeter);
            timer.StartRead();
            if (cut)
                cutAfter(sim);
            ASSERT_TRUE(WaitFor([&] { return timer.Idle(); }, 300000));
        }
        ExpectGlt2Tables(held, true);
    }

    {   // the push server, on a KELD-030 adapter
        FFile = std::make_unique<TTestDatabase>();
        TPushServer server(&Db());
        ASSERT_TRUE(server.Listen(0));
        server.start();
        for (bool cut : {true, false}) {
            const int before = server.Accepted();
            TSimProcess sim(device + kArchives + QStringList{"--keld030", QStringLiteral("127.0.0.1:%1").arg(server.Port())});
            ASSERT_TRUE(sim.Running());
            if (cut)
                cutAfter(sim);
            ASSERT_TRUE(WaitFor([&] { return server.Accepted() > before && server.Connections() == 0; }, 300000));
        }
        server.Stop();
        // The one meter the adapter made, under the number the checks use.
        ASSERT_EQ(FFile->Value("SELECT COUNT(*) FROM COUNTER;"), QStringLiteral("1"));
        Db().UpdateIBQuery("UPDATE COUNTER SET ID=7;");
        for (const char *table : {"GLT2DAYSDATA", "GLT2HOURSDATA", "GLT2DATEERRORS", "GLT2HOURSERRORS"})
            Db().UpdateIBQuery(QStringLiteral("UPDATE %1 SET CID=7;").arg(QLatin1String(table)));
        ExpectGlt2Tables(held, true);
    }
}

} // namespace
