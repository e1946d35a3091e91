#include "ProbeCounter.h"

#include "SimProcess.h"
#include "core/Settings.h"
#include "support/CounterRun.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr const char *kNumber = "555-12-34";

// A reader on a modem line whose modem is the simulator's, its port open.
std::unique_ptr<TProbeCounter> ModemReader(const TSimProcess &sim, bool pulse = false, std::int16_t lineType = ltModem)
{
    auto reader = std::make_unique<TProbeCounter>(TransportCode(lineType));
    reader->FCData = SerialMeter(sim.Line());
    reader->FCData->LineType = lineType;
    reader->FCData->phone = QStringLiteral(" %1 ").arg(kNumber);
    reader->FMData.comport = sim.Line();
    reader->FMData.pulse = pulse;
    return reader;
}

bool Open(TProbeCounter &reader)
{
    reader.FMBusNet->SetParam(reader.FCData);
    return reader.FMBusNet->Connect() == 0;
}

QString Answer(const TProbeCounter &reader)
{
    return QString::fromLatin1(reinterpret_cast<const char *>(reader.data.data()), reader.lendata);
}

TEST(ModemDialogue, DialsByToneOrPulseAsTheModemSaysAndWaitsPastTheEchosCarriageReturn)
{
    for (const bool pulse : {false, true}) {
        SCOPED_TRACE(pulse ? "pulse" : "tone");
        TTestLog log;
        TSimProcess sim({"--modem", "5551234", "--dial-time", "1200"});
        ASSERT_TRUE(sim.Running());
        const auto reader = ModemReader(sim, pulse);
        ASSERT_TRUE(Open(*reader));
        EXPECT_EQ(reader->ModemDial(), 0);
        EXPECT_TRUE(Answer(*reader).endsWith("\r\nCONNECT 9600\r\n")) << "not the echo alone: " << Answer(*reader).toStdString();
        const QString dial = QStringLiteral("ATD%1%2").arg(pulse ? 'P' : 'T').arg(kNumber);
        EXPECT_TRUE(log.Rows().contains(dial));
        EXPECT_EQ(sim.Received("AT command"), 7);
        EXPECT_EQ(sim.Log().filter(pulse ? "dialling pulse 5551234" : "dialling tone 5551234").size(), 1);
    }
}

TEST(ModemDialogue, AnAnswerIsWaitedForWhileItGrowsAndNoLongerWhenNoneComes)
{
    struct TCase {
        const char *name;
        QStringList options;
        int expected;
        const char *answer;
    };
    const TCase cases[] = {
        // At 50 baud "AT<CR>" and "<CR><LF>OK<CR><LF>" take 1.8 s, longer
        // than the one second allowed, but every poll sees more; the CR LF
        // that opens the result code does not end the answer.
        {"growing", {"--baud", "50"}, 0, "AT\r\r\nOK\r\n"},
        {"silent", {"--modem-fault", "silent"}, -2, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSimProcess sim(QStringList{"--modem", "5551234"} + c.options);
        ASSERT_TRUE(sim.Running());
        const auto reader = ModemReader(sim);
        ASSERT_TRUE(Open(*reader));
        reader->FMBusNet->ATCommand(QStringLiteral("AT"), true);
        EXPECT_EQ(reader->WaitModemAnswer(1), c.expected);
        EXPECT_EQ(Answer(*reader), QLatin1String(c.answer));
    }
}

TEST(ModemDialogue, FailureWordsCountInAnyCase)
{
    struct TCase {
        QStringList options;
        const char *command;
        int expected;
    };
    const TCase cases[] = {
        {{"--modem-lower"}, "ATDT5551234", 0},
        {{"--modem-lower", "--modem-result", "busy"}, "ATDT5551234", -1},
        {{"--modem-result", "no-carrier"}, "ATDT5551234", -1},
        {{"--modem-result", "no-answer"}, "ATDT5551234", -1},
        {{"--modem-result", "no-dialtone", "--modem-echo", "off"}, "ATDT5551234", -1},
        {{}, "ATDT5550000", -1},   // a number nobody answers
        {{}, "AT?", -1},           // a command the modem refuses
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE((c.options.join(' ') + ' ' + c.command).toStdString());
        TSimProcess sim(QStringList{"--modem", "5551234", "--dial-time", "0"} + c.options);
        ASSERT_TRUE(sim.Running());
        const auto reader = ModemReader(sim);
        ASSERT_TRUE(Open(*reader));
        reader->FMBusNet->ATCommand(QLatin1String(c.command), true);
        EXPECT_EQ(reader->WaitModemAnswer(5), c.expected) << Answer(*reader).toStdString();
    }
}

TEST(ModemDialogue, AStoredNumberCannotAddCommands)
{
    TSimProcess sim({"--modem", "5551234", "--dial-time", "0"});
    ASSERT_TRUE(sim.Running());
    const auto reader = ModemReader(sim);
    reader->FCData->phone = QStringLiteral("5551234;\rATZ");
    ASSERT_TRUE(Open(*reader));
    EXPECT_EQ(reader->ModemDial(), 0);
    EXPECT_EQ(sim.Received("AT command ATDT5551234"), 1);
    EXPECT_EQ(sim.Received("AT command"), 7) << "the dial and nothing after it";
}

// The reading cycle on modem lines.
class ModemReading : public ::testing::Test {
protected:
    static bool Read(std::unique_ptr<TProbeCounter> reader, QStringList &steps, int budget = 5000)
    {
        reader->FmaxTimeOut = budget;
        return RunToEnd<TProbeCounter>(reader.release(), [&](TProbeCounter &c) { steps = c.steps; });
    }

    static QString Tag() { return QStringLiteral("Котельная 1:[0020123456]\" ."); }

    TTestSettings FSettings;
    TTestLog log;
};

TEST_F(ModemReading, AFailedCallEndsTheReadingWithTheMessageOfItsLine)
{
    const struct {
        std::int16_t lineType;
        QStringList expected;
    } cases[] = {
        {ltModem, {"Нет связи", "Окончено чтение даных по прибору \"" + Tag()}},
        {ltKELD030, {"Модем завершил сеанс связи. Ожидание TCP-IP сессии опроса прибора."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lineType);
        TTestLog caseLog;
        TSimProcess sim({"--modem", "5551234", "--modem-result", "no-carrier", "--dial-time", "0"});
        ASSERT_TRUE(sim.Running());
        QStringList steps;
        ASSERT_TRUE(Read(ModemReader(sim, false, c.lineType), steps));
        EXPECT_TRUE(steps.isEmpty());
        const QStringList rows = caseLog.Rows();
        ASSERT_GE(rows.size(), c.expected.size());
        EXPECT_EQ(rows.mid(rows.size() - c.expected.size()), c.expected);
        EXPECT_EQ(rows.first(), "Установка связи с модемом");
        EXPECT_EQ(sim.Received("REQ_UD2"), 0);
    }
}

TEST_F(ModemReading, AModemThatAnswersNoiseIsAModemError)
{
    TSimProcess sim({"--modem", "5551234", "--modem-fault", "garbage"});
    ASSERT_TRUE(sim.Running());
    QStringList steps;
    ASSERT_TRUE(Read(ModemReader(sim), steps));
    const QStringList rows = log.Rows();
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[rows.size() - 2], "Ошибка подключения к модему.");
    EXPECT_EQ(rows.last(), "Окончено чтение даных по прибору \"" + Tag());
    EXPECT_EQ(sim.Received("AT command"), 1) << "the first command failed";
}

TEST_F(ModemReading, AModemPortThatWillNotOpenIsReported)
{
    TSimProcess sim({"--modem", "5551234"});
    auto reader = ModemReader(sim);
    reader->FMData.comport = QStringLiteral("/nonexistent/modem");
    QStringList steps;
    ASSERT_TRUE(Read(std::move(reader), steps));
    EXPECT_EQ(log.Rows(), (QStringList{"Установка связи с модемом", "Ошибка установки связи с модемом.",
                                       "Окончено чтение даных по прибору \"" + Tag()}));
}

TEST_F(ModemReading, TheMeterIsSwitchedBackAndTheCallHungUpWhateverTheReadingGave)
{
    struct TCase {
        const char *name;
        QStringList options;
        int budget;
        QStringList steps;
        QStringList order;   // protocol switches and the hang-up, as the simulator saw them
        QString row;
    };
    const TCase cases[] = {
        {"Modbus meter", {"--protocol", "rtu"}, 1000, {"real", "day", "hour"}, {"M-Bus", "Modbus RTU", "+++", "ATH0"},
         "Установлен протокол передачи данных: ModBus RTU"},
        {"silent meter", {"--fault", "silence"}, 500, {}, {"+++", "ATH0"},
         "Ошибка определения протокола даных по прибору \"" + Tag()},
    };
    TTestSettings::Change([](TGLT2Opt &opt) { opt.cMBUS = true; });
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTestLog caseLog;
        TSimProcess sim(QStringList{"--modem", "5551234", "--dial-time", "0"} + c.options);
        ASSERT_TRUE(sim.Running());
        QStringList steps;
        ASSERT_TRUE(Read(ModemReader(sim), steps, c.budget));
        EXPECT_EQ(steps, c.steps);
        QStringList order;
        for (const QString &line : sim.Log()) {
            if (line.contains("now speaking"))
                order << line.section("now speaking ", 1);
            else if (line.contains("escape sequence"))
                order << "+++";
            else if (line.contains("AT command ATH0"))
                order << "ATH0";
        }
        EXPECT_EQ(order, c.order);
        const QStringList rows = caseLog.Rows();
        EXPECT_TRUE(rows.contains(c.row));
        EXPECT_EQ(rows.last(), "Окончено чтение даных по прибору \"" + Tag());
    }
}

} // namespace
