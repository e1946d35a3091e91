#include "protocols/glt2k/Glt2K.h"

#include "SimProcess.h"
#include "support/CounterRun.h"
#include "support/Loopback.h"
#include "support/ReadingTest.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

constexpr const char *kNow = "2024-02-28 14:23";
constexpr int kAll = 1 | 2 | 4;

struct TDelivered {
    TGLT2KRealRec record;
    std::int64_t list;
    int table;
    TRazrbK razrb;
    std::uint8_t energyType;
};

struct TReading {
    std::vector<TDelivered> records;
    bool inMainThread = true;
    bool ended = false;
    bool error = false;

    QStringList Dates(int table) const
    {
        QStringList dates;
        for (const TDelivered &d : records)
            if (d.table == table)
                dates << d.record.DandT.toString("dd.MM HH:mm");
        return dates;
    }
};

class Glt2KReading : public TReadingTest {
protected:
    static TReading Read(const TSimProcess &sim, const QDateTime &lastDate = {}, int lineType = ltRS232)
    {
        PCounterData meter = SerialMeter(sim.Line());
        meter->LineType = std::int16_t(lineType);
        return Read(meter, lastDate);
    }

    static TReading Read(const PCounterData &meter, const QDateTime &lastDate = {}, const QString &modemPort = {})
    {
        auto *reader = new TGlt2K(TGlt2K::TransportFor(meter->LineType));
        reader->FCData = meter;
        reader->FMData.comport = modemPort;
        reader->FLastDate = lastDate;
        reader->FmaxTimeOut = 3000;
        TReading reading;
        reader->SetAddDataCallBack([&](const TGLT2KRealRec &r, std::int64_t list, std::uint16_t table,
                                       const TRazrbK &razrb, std::uint8_t energyType) {
            reading.records.push_back({r, list, table, razrb, energyType});
            reading.inMainThread = reading.inMainThread && QThread::currentThread() == qApp->thread();
        });
        reading.ended = RunToEnd<TGlt2K>(reader, [&](TGlt2K &r) { reading.error = r.FError; });
        return reading;
    }

    static QString End() { return QStringLiteral("Окончено чтение даных по прибору \"Котельная 1\"."); }

    TTestLog log;
};

// The simulator's records by table and date, as it sends them.
std::map<std::pair<int, QString>, QJsonObject> Expected(const QStringList &arguments)
{
    std::map<std::pair<int, QString>, QJsonObject> expected;
    for (const QString &line : TSimProcess::Dump(arguments)) {
        const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
        if (o.contains("table"))
            expected[{o["table"].toInt(), o["date"].toString()}] = o;
    }
    return expected;
}

void ExpectSame(const TDelivered &d, const QJsonObject &sent)
{
    SCOPED_TRACE(QStringLiteral("table %1 %2").arg(d.table).arg(d.record.DandT.toString()).toStdString());
    std::int64_t bits = FieldBit(0);
    for (auto it = sent.begin(); it != sent.end(); ++it) {
        int bit = 0;
        while (bit < kGlt2KChannels && Glt2KFieldName(bit) != it.key())
            ++bit;
        if (bit == kGlt2KChannels)
            continue;   // table, date
        bits |= FieldBit(bit);
        const double want = it.value().toDouble();
        EXPECT_NEAR(ChannelValueK(d.record, bit), want, std::abs(want) * 1e-7) << it.key().toStdString();
    }
    EXPECT_EQ(d.list, bits) << "every field sent, nothing else";
}

TEST_F(Glt2KReading, AFullReadingDeliversWhatTheDeviceHoldsWithItsEnergyUnit)
{
    struct TCase {
        const char *unit;
        std::uint8_t energyType;
        std::uint8_t e1Code;
    };
    for (const TCase c : {TCase{"gcal", 5, 0x07}, TCase{"gj", 4, 0x0F}}) {
        SCOPED_TRACE(c.unit);
        TTestLog unitLog;
        Settings(kAll);
        const QStringList arguments{"--model", "glt2k", "--energy-unit", c.unit, "--now", kNow, "--days", "3",
                                    "--hours", "4"};
        TSimProcess sim(arguments);
        ASSERT_TRUE(sim.Running());
        const TReading reading = Read(sim);
        ASSERT_TRUE(reading.ended);
        EXPECT_TRUE(reading.inMainThread);
        EXPECT_FALSE(reading.error);

        const auto expected = Expected(arguments);
        // The archives are rings: each loop ends when its first record comes
        // round again, which is still offered to the receiver.
        ASSERT_EQ(reading.records.size(), expected.size() + 2) << "1 current, 3 + 1 daily, 4 + 1 hourly";
        for (const TDelivered &d : reading.records) {
            const auto sent = expected.find({d.table, d.record.DandT.toString("yyyy-MM-dd HH:mm")});
            ASSERT_NE(sent, expected.end());
            ExpectSame(d, sent->second);
            EXPECT_EQ(d.record.Number, "0050123456");
            EXPECT_EQ(d.energyType, c.energyType);
            EXPECT_EQ(d.razrb[1], c.e1Code);
            EXPECT_EQ(d.razrb[4], 0x14) << "V1 is bit 4: no E4";
        }
        EXPECT_EQ(reading.Dates(2), (QStringList{"28.02 00:00", "27.02 00:00", "26.02 00:00", "28.02 00:00"}));
        EXPECT_EQ(reading.Dates(3), (QStringList{"28.02 14:00", "28.02 13:00", "28.02 12:00", "28.02 11:00",
                                                 "28.02 14:00"}));

        const QStringList rows = unitLog.Rows();
        for (const QString &row : {QStringLiteral("Чтение текущих данных."),
                                   QStringLiteral("Обработаны текущие данные на 28.02.2024 14:23:00"),
                                   QStringLiteral("Чтение текущих данных окончено."),
                                   QStringLiteral("Чтение дневных данных."),
                                   QStringLiteral("Обработаны дневные данные за 27.02.2024"),
                                   QStringLiteral("Чтение дневных данных окончено."),
                                   QStringLiteral("Чтение почасовых данных данных."),
                                   QStringLiteral("Обработаны почасовые данные за 28.02.2024 13:00:00"),
                                   QStringLiteral("Чтение почасовых данных данных окончено.")})
            EXPECT_TRUE(rows.contains(row)) << row.toStdString();
        EXPECT_EQ(rows.last(), End());
        EXPECT_EQ(sim.Received("error request"), 0) << "no error telegrams";
    }
}

TEST_F(Glt2KReading, WithNothingToReadOnlyTheCurrentStepIsAnnounced)
{
    Settings(0);
    TSimProcess sim({"--model", "glt2k", "--now", kNow});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim);
    ASSERT_TRUE(reading.ended);
    EXPECT_TRUE(reading.records.empty());
    EXPECT_EQ(log.Rows(), (QStringList{"Установка связи с прибором.", "Чтение текущих данных.", "Чтение текущих данных окончено.", End()}));
    EXPECT_EQ(sim.Received(" <- "), 0);
}

TEST_F(Glt2KReading, AnArchiveLoopStopsAtTheFirstRecordNotNewerThanTheLastDate)
{
    Settings(4);
    TSimProcess sim({"--model", "glt2k", "--now", kNow, "--hours", "30"});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim, QDateTime(QDate(2024, 2, 28), QTime(9, 0)));
    ASSERT_TRUE(reading.ended);
    EXPECT_EQ(reading.Dates(3), (QStringList{"28.02 14:00", "28.02 13:00", "28.02 12:00", "28.02 11:00",
                                             "28.02 10:00"}));
}

// Every line type but the modem is read without dialling; a KELD-030 line
// is read as the serial line it ends in.
TEST_F(Glt2KReading, OnlyTheModemLineIsDialled)
{
    EXPECT_EQ(TGlt2K::TransportFor(ltRS232), TTransport::Serial);
    EXPECT_EQ(TGlt2K::TransportFor(ltModem), TTransport::Modem);
    EXPECT_EQ(TGlt2K::TransportFor(ltTCPIP), TTransport::TcpIp);
    EXPECT_EQ(TGlt2K::TransportFor(ltKELD030), TTransport::Serial);
    EXPECT_EQ(TGlt2K::TransportFor(ltKELD030IP), TTransport::Serial);

    Settings(1);
    TSimProcess sim({"--model", "glt2k", "--now", kNow});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim, {}, ltKELD030);
    ASSERT_TRUE(reading.ended);
    EXPECT_FALSE(reading.error);
    EXPECT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(sim.Received("AT"), 0);
}

// Behind the modem the call is made and hung up; over TCP/IP nothing is dialled.
TEST_F(Glt2KReading, OverAModemAndOverTcpIpTheSameRecordsCome)
{
    Settings(1 | 2);
    const QStringList device{"--model", "glt2k", "--now", kNow, "--days", "2"};
    {
        TSimProcess sim(device + QStringList{"--modem", "5551234", "--dial-time", "200"});
        ASSERT_TRUE(sim.Running());
        PCounterData meter = SerialMeter(QString());
        meter->LineType = ltModem;
        meter->phone = QStringLiteral("5551234");
        const TReading reading = Read(meter, {}, sim.Line());
        ASSERT_TRUE(reading.ended);
        EXPECT_FALSE(reading.error);
        EXPECT_EQ(reading.Dates(2), (QStringList{"28.02 00:00", "27.02 00:00", "28.02 00:00"}));
        EXPECT_EQ(sim.Received("AT command ATDT5551234"), 1);
        EXPECT_EQ(sim.Received("AT command ATH0"), 1);
    }
    {
        const std::uint16_t port = TLoopback::FreePort();
        TSimProcess sim(device + QStringList{"--tcp", QString::number(port)});
        ASSERT_TRUE(sim.Running());
        PCounterData meter = SerialMeter(QString());
        meter->LineType = ltTCPIP;
        meter->TCPIP = QStringLiteral("127.0.0.1");
        meter->TCPIPPort = port;
        const TReading reading = Read(meter);
        ASSERT_TRUE(reading.ended);
        EXPECT_FALSE(reading.error);
        EXPECT_EQ(reading.Dates(2), (QStringList{"28.02 00:00", "27.02 00:00", "28.02 00:00"}));
    }
}

// A device that answers no link reset: the error, no archive, the end message.
TEST_F(Glt2KReading, ASilentDeviceEndsWithTheErrorAndTheEndMessage)
{
    Settings(kAll);
    TSimProcess sim({"--model", "glt2k", "--now", kNow, "--fault", "silence"});
    ASSERT_TRUE(sim.Running());
    const TReading reading = Read(sim);
    ASSERT_TRUE(reading.ended);
    EXPECT_TRUE(reading.error);
    EXPECT_TRUE(reading.records.empty());
    const QStringList rows = log.Rows();
    EXPECT_TRUE(rows.contains("Ошибка чтения текущих данных."));
    EXPECT_FALSE(rows.contains("Чтение дневных данных."));
    EXPECT_EQ(rows.last(), End());
}

// A line that cannot be opened: nothing is read, and the end is told.
TEST_F(Glt2KReading, ALineThatCannotBeOpenedStillEndsWithTheEndMessage)
{
    Settings(kAll);
    PCounterData meter = SerialMeter(QStringLiteral("/dev/nivar-no-such-port"));
    auto *reader = new TGlt2K(TTransport::Serial);
    reader->FCData = meter;
    bool error = false;
    ASSERT_TRUE(RunToEnd<TGlt2K>(reader, [&](TGlt2K &r) { error = r.FError; }));
    EXPECT_TRUE(error);
    const QStringList rows = log.Rows();
    EXPECT_FALSE(rows.contains("Чтение текущих данных."));
    EXPECT_EQ(rows.last(), End());
}

} // namespace
