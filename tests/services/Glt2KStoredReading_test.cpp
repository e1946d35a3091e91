// Readings of a GLT-2K through the program's one reader set-up, into a real
// database file: what is stored, in which unit, and what faults leave.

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
const QStringList kArchives{"--now", "2024-02-28 14:23", "--days", "4", "--hours", "6"};
const QStringList kColumns{"E1", "E2", "E3", "V1", "T1", "T5", "TON", "TRUN2", "TSUM1"};

QString Minute(const QDateTime &dt) { return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm")); }

// The simulator's records by table kind and date, raw numbers as sent.
using TTables = std::map<int, std::map<QString, QJsonObject>>;

TTables Held(const QStringList &device)
{
    TTables tables;
    for (const QString &line : TSimProcess::Dump(device + kArchives)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o.contains("table"))
            tables[o["table"].toInt()][o["date"].toString()] = o;
    }
    return tables;
}

// The stored unit of each column: the divisor of its raw number. The energies
// of either unit travel with 2, 3 and 4 decimals; volumes in tens of litres,
// temperatures in hundredths of a degree.
const std::map<QString, double> kDivisors{{"E1", 100},  {"E2", 1000}, {"E3", 10000}, {"V1", 100}, {"T1", 100},
                                          {"T5", 100},  {"TON", 1},   {"TRUN2", 1},   {"TSUM1", 1}};

class Glt2KStoredReading : public TReadingTest {
protected:
    void SetUp() override
    {
        Settings(1 | 2 | 4);
        Db().UpdateIBQueryValues(
            "INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS, PARITY, DATABITS, STOPBITS, BOUDRATE, DTR, RTS, "
            "LINETYPE) VALUES (?, 0, ?, 'Котельная', '0', 1, 0, 3, 0, 7, 0, 0, 1)",
            {kMeter, int(mkGLT2K)});
        Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS) VALUES (8, 0, 5, 'Сосед', '1', 2)");
        Db().UpdateIBQuery("UPDATE COUNTER SET ETYPE=0");
        FMeter = std::make_shared<TCounterData>();
        FMeter->ID = kMeter;
        FMeter->ctype = mkGLT2K;
        FMeter->name = QStringLiteral("Котельная");
        FMeter->number = QStringLiteral("0");
        FMeter->address = 1;
        FMeter->LineType = ltRS232;
    }
    TCounterDB &Db() { return FFile.Db(); }

    bool Read(const TSimProcess &sim)
    {
        FMeter->comport = sim.Line();
        std::unique_ptr<TAbstructCounter> reader = PrepareReader(MeterKind(FMeter->ctype).reader, FMeter, Db(), {});
        if (!reader)
            return false;
        reader->FmaxTimeOut = 2000;
        return RunToEnd<TAbstructCounter>(reader.release(), [](TAbstructCounter &) {}, 120000);
    }

    std::map<QString, QJsonObject> Stored(const QString &table)
    {
        std::map<QString, QJsonObject> rows;
        TSelect q(Db(), QStringLiteral("SELECT DT, %1 FROM %2 WHERE CID=?").arg(kColumns.join(u','), table), {kMeter});
        for (; !q->Eof(); q->Next()) {
            QJsonObject row;
            for (int i = 0; i < kColumns.size(); ++i)
                if (!q->Fields(i + 1).IsNull())
                    row[kColumns[i]] = q->Fields(i + 1).AsDouble();
            rows[Minute(q->Fields(0).AsDateTime())] = row;
        }
        return rows;
    }

    int Rows(const char *table)
    {
        return FFile.Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CID=7;").arg(QLatin1String(table))).toInt();
    }

    // Every stored row is the device's record of that date in stored units;
    // with complete set, every record of the archives is stored.
    void ExpectTables(const TTables &held, bool complete)
    {
        const std::map<int, QString> names{{2, "GLT2DAYSDATA"}, {3, "GLT2HOURSDATA"}};
        for (const auto &[kind, table] : names) {
            SCOPED_TRACE(table.toStdString());
            const std::map<QString, QJsonObject> rows = Stored(table);
            if (complete)
                EXPECT_EQ(rows.size(), held.at(kind).size());
            for (const auto &[date, row] : rows) {
                const auto record = held.at(kind).find(date);
                ASSERT_NE(record, held.at(kind).end()) << "a row the meter never sent: " << date.toStdString();
                for (const auto &[column, divisor] : kDivisors) {
                    const double want = record->second[column].toDouble() / divisor;
                    EXPECT_NEAR(row[column].toDouble(), want, 1e-9 + std::abs(want) * 1e-12)
                        << date.toStdString() << ' ' << column.toStdString();
                }
            }
        }
    }

    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
};

// The energies of either unit are stored with the decimals their codes
// give; the first record names the meter's unit, of that meter only.
struct TUnitCase {
    const char *unit;
    const char *etype;
};

class Glt2KUnits : public Glt2KStoredReading, public ::testing::WithParamInterface<TUnitCase> {};

TEST_P(Glt2KUnits, StoreEveryRecordOnceAndARepeatStoresNothing)
{
    const QStringList device{"--model", "glt2k", "--energy-unit", GetParam().unit};
    const TTables held = Held(device);
    TSimProcess sim(device + kArchives);
    ASSERT_TRUE(sim.Running());
    ASSERT_TRUE(Read(sim));
    ExpectTables(held, true);
    EXPECT_EQ(Rows("GLT2REALDATA"), 1);
    EXPECT_EQ(FFile.Value("SELECT ETYPE FROM COUNTER WHERE ID=7;"), GetParam().etype);
    EXPECT_EQ(FFile.Value("SELECT ETYPE FROM COUNTER WHERE ID=8;"), "0") << "only the meter read";
    EXPECT_EQ(FFile.Value("SELECT NUMBER FROM COUNTER WHERE ID=7;"), "0050123456");
    // Field descriptions in the GLT-2K numbering: V1 is bit 4, NUM bit + 1.
    EXPECT_EQ(FFile.Value("SELECT NUM FROM FIELDINFO WHERE CID=7 AND TABLETYPE=2 AND NAME='V1';"), "5");
    EXPECT_EQ(FFile.Value("SELECT FTYPE FROM FIELDINFO WHERE CID=7 AND TABLETYPE=2 AND NAME='V1';"), "16");
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM FIELDINFO WHERE CID=7 AND NAME='E4';"), "0");

    const int days = Rows("GLT2DAYSDATA"), hours = Rows("GLT2HOURSDATA"), fields = Rows("FIELDINFO");
    ASSERT_TRUE(Read(sim));
    EXPECT_EQ(Rows("GLT2DAYSDATA"), days);
    EXPECT_EQ(Rows("GLT2HOURSDATA"), hours);
    EXPECT_EQ(Rows("GLT2REALDATA"), 1) << "the same device time is the same record";
    EXPECT_EQ(Rows("FIELDINFO"), fields);
    EXPECT_EQ(FFile.Value("SELECT ETYPE FROM COUNTER WHERE ID=7;"), GetParam().etype);
}

INSTANTIATE_TEST_SUITE_P(Units, Glt2KUnits, ::testing::Values(TUnitCase{"gcal", "1"}, TUnitCase{"gj", "2"}),
                         [](const ::testing::TestParamInfo<TUnitCase> &info) { return std::string(info.param.unit); });

// Each fault ends or skips with its line in the log and stores no wrong row;
// a clean reading afterwards completes the tables.
struct TFaultCase {
    const char *name;
    QStringList faults;
    const char *logged;   // the start of a line the fault leaves in the log
};

class Glt2KFaults : public Glt2KStoredReading, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(Glt2KFaults, EndOrSkipWithTheirLogLineAndStoreNoWrongRow)
{
    const QStringList device{"--model", "glt2k"};
    const TTables held = Held(device);
    {
        TSimProcess faulty(device + kArchives + GetParam().faults);
        ASSERT_TRUE(faulty.Running());
        ASSERT_TRUE(Read(faulty));
    }
    ExpectTables(held, false);
    const QStringList rows = FLog.Rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [this](const QString &row) { return row.startsWith(QString::fromUtf8(GetParam().logged)); }))
        << rows.join(u'\n').toStdString();
    EXPECT_TRUE(rows.last().startsWith("Окончено чтение даных по прибору"));

    TSimProcess clean(device + kArchives);
    ASSERT_TRUE(clean.Running());
    ASSERT_TRUE(Read(clean));
    ExpectTables(held, true);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Glt2KFaults,
    ::testing::Values(
        TFaultCase{"silence", {"--fault", "silence"}, "Ошибка чтения текущих данных."},
        TFaultCase{"silentArchive", {"--fault", "silence,after=4,data"}, "Чтение дневных данных окончено."},
        TFaultCase{"checksum", {"--fault", "checksum,after=3,every=4"}, "Обработаны"},
        TFaultCase{"garbage", {"--fault", "garbage,after=2,every=3"}, "Обработаны"},
        TFaultCase{"short", {"--fault", "short,every=5,data"}, "Ответ прибора без данных"},
        TFaultCase{"badDate", {"--bad-date", "day:2"}, "Чтение прервано"},
        TFaultCase{"unknownUnit", {"--fault", "unit"}, "Прибор не назвал единицу энергии"}),
    [](const ::testing::TestParamInfo<TFaultCase> &info) { return std::string(info.param.name); });

// The interval thread reads a GLT-2K with its own protocol (here over
// TCP/IP), so its channels keep their numbering.
TEST_F(Glt2KStoredReading, TheIntervalThreadReadsItWithItsOwnProtocol)
{
    const std::uint16_t port = TLoopback::FreePort();
    Db().UpdateIBQueryValues("UPDATE COUNTER SET LINETYPE=3, IP4ADRES='127.0.0.1', IP4PORT=? WHERE ID=7;", {int(port)});
    const QStringList device{"--model", "glt2k"};
    TSimProcess sim(device + kArchives + QStringList{"--tcp", QString::number(port)});
    ASSERT_TRUE(sim.Running());
    TIntervalTimer timer(&Db());
    timer.start();
    timer.AddCounter(kMeter);
    timer.StartRead();
    ASSERT_TRUE(WaitFor([&] { return timer.Idle() && Rows("GLT2HOURSDATA") > 0; }, 120000));
    timer.Stop();
    ExpectTables(Held(device), true);
    EXPECT_EQ(FFile.Value("SELECT NUM FROM FIELDINFO WHERE CID=7 AND TABLETYPE=2 AND NAME='V1';"), "5");
}

// A GLT-2 adapter's device that carries the number of a GLT-2K meter is
// not stored into it under the GLT-2's channels; the log says why.
TEST_F(Glt2KStoredReading, ThePushServerLeavesAGlt2KMeterAlone)
{
    Db().UpdateIBQuery("UPDATE COUNTER SET NUMBER='0020123456' WHERE ID=7;");
    TPushServer server(&Db());
    ASSERT_TRUE(server.Listen(0));
    server.start();
    {
        TSimProcess sim(QStringList{"--model", "glt2", "--keld030", QStringLiteral("127.0.0.1:%1").arg(server.Port())}
                        + kArchives);
        ASSERT_TRUE(sim.Running());
        ASSERT_TRUE(WaitFor([&] { return FLog.Contains(QStringLiteral("не читается через адаптер")); }, 120000));
    }
    server.Stop();
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM COUNTER;"), "2");
    EXPECT_EQ(Rows("GLT2DAYSDATA"), 0);
    EXPECT_EQ(Rows("FIELDINFO"), 0);
}

// A device that never names its unit leaves the meter's unit unknown.
TEST_F(Glt2KStoredReading, AnUnknownUnitIsNotWritten)
{
    TSimProcess sim(QStringList{"--model", "glt2k", "--fault", "unit"} + kArchives);
    ASSERT_TRUE(sim.Running());
    ASSERT_TRUE(Read(sim));
    EXPECT_EQ(FFile.Value("SELECT ETYPE FROM COUNTER WHERE ID=7;"), "0");
    EXPECT_GT(Rows("GLT2DAYSDATA"), 0);
}

} // namespace
