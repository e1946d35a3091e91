#include "ProbeCounter.h"
#include "support/CounterRun.h"

#include "core/Settings.h"
#include "SimProcess.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

// Modbus devices are silent to the M-Bus probe; a short budget keeps the
// detection quick on a line that answers at once.
constexpr int kShortBudget = 400;

class ReadingCycle : public ::testing::Test {
protected:
    void SetUp() override { Detection(true); }

    static void Detection(bool on)
    {
        TTestSettings::Change([on](TGLT2Opt &opt) { opt.cMBUS = on; });
    }

    // Reads the simulator's device with a probe reader; what it noted.
    struct TOutcome {
        QStringList steps;
        int answer = -2;
        bool inMainThread = false;
        bool handlerInMainThread = false;
        bool error = false;
        bool ended = false;
    };
    static TOutcome Read(const TSimProcess &sim, int budget = 5000, bool failDay = false, int lineType = ltRS232)
    {
        auto *counter = new TProbeCounter(TransportCode(lineType));
        counter->FCData = SerialMeter(sim.Line());
        counter->FCData->LineType = std::int16_t(lineType);
        counter->FRealAddress = QStringLiteral("ул. Заводская, 3");
        counter->FmaxTimeOut = budget;
        counter->failDay = failDay;
        TOutcome outcome;
        outcome.ended = RunToEnd<TProbeCounter>(counter, [&](TProbeCounter &c) {
            outcome = {c.steps, c.answer, c.callbackInMainThread, QThread::currentThread() == qApp->thread(), c.FError};
        });
        return outcome;
    }

    static QString Tag() { return QStringLiteral("Котельная 1:[0020123456]\" ул. Заводская, 3."); }

    // Protocol notes of the simulator, in order.
    static QStringList Switches(const TSimProcess &sim)
    {
        QStringList notes;
        for (const QString &line : sim.Log())
            if (line.contains("now speaking"))
                notes << line.section("now speaking ", 1);
        return notes;
    }

    TTestSettings FSettings;
    TTestLog log;
};

TEST_F(ReadingCycle, AnMBusDeviceIsReadAsItIs)
{
    TSimProcess sim({});
    ASSERT_TRUE(sim.Running());
    const TOutcome outcome = Read(sim);
    ASSERT_TRUE(outcome.ended) << "the reader ended and freed itself";
    EXPECT_EQ(outcome.steps, (QStringList{"real", "day", "hour"}));
    EXPECT_EQ(outcome.answer, 0x04) << "the medium byte of the data telegram";
    EXPECT_TRUE(outcome.inMainThread);
    EXPECT_TRUE(outcome.handlerInMainThread);
    EXPECT_EQ(log.Rows(), (QStringList{"Установка связи с прибором.", "Определение текущего протокола передачи данных",
                                       "Текущий протокол передачи данных MBUS",
                                       "Окончено чтение даных по прибору \"" + Tag()}));
    EXPECT_TRUE(Switches(sim).isEmpty());
}

TEST_F(ReadingCycle, AModbusDeviceIsSwitchedToMBusAndBackOnce)
{
    struct TCase {
        const char *protocol;
        const char *detected;
        const char *restored;
        const char *probe;
    };
    const TCase cases[] = {
        {"rtu", "Текущий протокол передачи данных ModBus RTU", "Установлен протокол передачи данных: ModBus RTU",
         "Modbus RTU read input"},
        {"tcp", "Текущий протокол передачи данных ModBus TCP", "Установлен протокол передачи данных: ModBus TCP",
         "Modbus TCP read input"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.protocol);
        TTestLog caseLog;
        TSimProcess sim({"--protocol", c.protocol});
        ASSERT_TRUE(sim.Running());
        const TOutcome outcome = Read(sim, kShortBudget);
        ASSERT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.steps, (QStringList{"real", "day", "hour"}));
        EXPECT_EQ(outcome.answer, 0x04) << "read in M-Bus";
        const QString mode = c.protocol == QLatin1String("rtu") ? "Modbus RTU" : "Modbus TCP";
        EXPECT_EQ(Switches(sim), (QStringList{"M-Bus", mode})) << "to M-Bus, back, and nothing more";
        EXPECT_EQ(sim.Received(c.probe), 2) << "detected before, confirmed after";
        const QStringList rows = caseLog.Rows();
        EXPECT_EQ(rows.filter(c.detected).size(), 2);
        EXPECT_EQ(rows.filter("Установлен протокол передачи данных: MBUS").size(), 1);
        EXPECT_EQ(rows.filter(c.restored).size(), 1);
        EXPECT_EQ(rows.last(), "Окончено чтение даных по прибору \"" + Tag());
    }
}

TEST_F(ReadingCycle, ASilentDeviceIsNotRead)
{
    TSimProcess sim({"--fault", "silence"});
    ASSERT_TRUE(sim.Running());
    const TOutcome outcome = Read(sim, kShortBudget);
    ASSERT_TRUE(outcome.ended);
    EXPECT_TRUE(outcome.steps.isEmpty());
    const QStringList rows = log.Rows();
    ASSERT_GE(rows.size(), 2);
    EXPECT_EQ(rows[rows.size() - 2], "Ошибка определения протокола даных по прибору \"" + Tag());
    EXPECT_EQ(rows.last(), "Окончено чтение даных по прибору \"" + Tag());
    EXPECT_EQ(sim.Received("REQ_UD2"), 0);
}

TEST_F(ReadingCycle, WithoutDetectionNoProbeIsSent)
{
    Detection(false);
    TSimProcess sim({});
    ASSERT_TRUE(sim.Running());
    const TOutcome outcome = Read(sim);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.steps, (QStringList{"real", "day", "hour"}));
    EXPECT_EQ(sim.Received(" <- "), 1) << "only the step's own request";
    EXPECT_EQ(sim.Received("REQ_UD2"), 1);
    EXPECT_FALSE(log.Contains("Определение текущего протокола"));
}

TEST_F(ReadingCycle, ALineTypeOutsideTheKnownOnesIsASerialLine)
{
    EXPECT_EQ(TransportCode(9), TTransport::Serial);
    EXPECT_EQ(TransportCode(0), TTransport::Serial);
    TSimProcess sim({});
    ASSERT_TRUE(sim.Running());
    const TOutcome outcome = Read(sim, 5000, false, 9);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.answer, 0x04);
}

TEST_F(ReadingCycle, AFailedStepStillSwitchesTheDeviceBack)
{
    TSimProcess sim({"--protocol", "rtu"});
    ASSERT_TRUE(sim.Running());
    const TOutcome outcome = Read(sim, kShortBudget, true);
    ASSERT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.steps, (QStringList{"real", "day"})) << "the failure ended the steps";
    EXPECT_TRUE(outcome.error);
    EXPECT_EQ(Switches(sim), (QStringList{"M-Bus", "Modbus RTU"}));
    EXPECT_EQ(log.Rows().last(), "Окончено чтение даных по прибору \"" + Tag());
}

TEST_F(ReadingCycle, AProtocolWithoutItsStepsEndsWithTheEndMessage)
{
    TSimProcess sim({"--protocol", "rtu"});
    ASSERT_TRUE(sim.Running());
    auto *counter = new TAbstructCounter(TTransport::Serial);   // WaitAnswer and the steps are left to protocols
    counter->FCData = SerialMeter(sim.Line());
    counter->FmaxTimeOut = kShortBudget;
    bool failed = false;
    ASSERT_TRUE(RunToEnd<TAbstructCounter>(counter, [&](TAbstructCounter &c) { failed = c.FError; }));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(log.Rows().last().startsWith("Окончено чтение даных по прибору"));
}

TEST_F(ReadingCycle, APortThatCannotBeOpenedEndsWithTheEndMessage)
{
    auto *counter = new TProbeCounter(TTransport::Serial);
    counter->FCData = SerialMeter(QStringLiteral("/nonexistent/ttyX"));
    QStringList steps;
    ASSERT_TRUE(RunToEnd<TProbeCounter>(counter, [&](TProbeCounter &c) { steps = c.steps; }));
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_EQ(log.Rows(), (QStringList{"Установка связи с прибором.", "Ошибка открытия COM порта.",
                                       "Окончено чтение даных по прибору \"Котельная 1:[0020123456]\" ."}));
}

TEST_F(ReadingCycle, AKeld030CalledByModemLeavesTheEndToItsPushConnection)
{
    auto *counter = new TProbeCounter(TransportCode(ltKELD030));
    counter->FCData = SerialMeter(QStringLiteral("/nonexistent/ttyX"));
    counter->FCData->LineType = ltKELD030;
    counter->FMData.comport = QStringLiteral("ttyUSB3");
    counter->FMData.boudrate = br19200;
    QString port;
    ASSERT_TRUE(RunToEnd<TProbeCounter>(counter, [&](TProbeCounter &c) { port = c.FCData->comport; }));
    EXPECT_EQ(port, QStringLiteral("ttyUSB3")) << "the meter is reached through the modem's port";
    EXPECT_FALSE(log.Contains("Окончено чтение"));
}

TEST_F(ReadingCycle, ExecuteSyncRunsInTheCallingThreadWithoutTheHandler)
{
    Detection(false);
    TSimProcess sim({});
    ASSERT_TRUE(sim.Running());
    TProbeCounter counter(TTransport::Serial);
    counter.FCData = SerialMeter(sim.Line());
    bool handled = false;
    counter.SetTerminateCallBack([&](TAbstructCounter &) { handled = true; });
    counter.ExecuteSync();
    EXPECT_EQ(counter.steps, (QStringList{"real", "day", "hour"}));
    EXPECT_TRUE(counter.callbackInMainThread);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(counter.isRunning());
}

TEST_F(ReadingCycle, AHandlerWhoseReceiverIsGoneIsSkipped)
{
    Detection(false);
    TSimProcess sim({});
    ASSERT_TRUE(sim.Running());
    auto *counter = new TProbeCounter(TTransport::Serial);
    counter->FCData = SerialMeter(sim.Line());
    QPointer<QObject> alive(counter);
    bool handled = false;
    auto *view = new QObject;
    counter->SetTerminateCallBack([&](TAbstructCounter &) { handled = true; }, view);
    delete view;
    counter->ReadAllData();
    ASSERT_TRUE(WaitFor([&] { return alive.isNull(); }, 60000));
    EXPECT_FALSE(handled);
}

} // namespace
