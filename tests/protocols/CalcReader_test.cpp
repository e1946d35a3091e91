// The calculator reader against the simulated data collector on a pseudo
// terminal: dumps, their faults and stops, and the write task.

#include "protocols/calcreader/CalcReader.h"

#include "SimProcess.h"
#include "support/CollectorFiles.h"
#include "support/SerialMeter.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr const char *kNow = "2024-02-28 14:23";
const QString kEnd = QStringLiteral("Окончено чтение даных по прибору \"Сборщик 1\".");
const QString kReadError = QStringLiteral("Чтение завершилось ошибкой.");
const QString kStopped = QStringLiteral("Чтение остановлено принудительно.");

// What the receiver got and how the reading ended.
struct TDumped {
    QByteArray data;
    bool complete = false;
    int calls = 0;
    bool inMainThread = false;
    bool beforeEndMessage = false;
    bool ended = false;
    bool error = false;
};

class CalcReader : public ::testing::Test {
protected:
    // Starts a reader of the collector on port (a dump unless start fills
    // the inputs and starts otherwise) and waits for its end; whileRunning
    // acts on the running reader.
    TDumped Run(const QString &port, const std::function<void(TCalcReader &)> &start = &TCalcReader::ReadAllData,
                const std::function<void(TCalcReader &)> &whileRunning = {})
    {
        auto *reader = new TCalcReader(TTransport::PlainSerial);
        reader->SetSimple();
        reader->FCData = SerialMeter(port);
        reader->FCData->name = QStringLiteral("Сборщик 1");
        TDumped dumped;
        reader->SetAddDataCallBack([&](const QByteArray &data, bool complete) {
            dumped.data = data;
            dumped.complete = complete;
            ++dumped.calls;
            dumped.inMainThread = QThread::currentThread() == qApp->thread();
            dumped.beforeEndMessage = !FLog->Contains(kEnd);
        });
        reader->SetTerminateCallBack([&](TAbstructCounter &sender) {
            dumped.error = sender.FError;
            dumped.ended = true;
        });
        QPointer<TCalcReader> alive(reader);
        start(*reader);
        if (whileRunning)
            whileRunning(*reader);
        EXPECT_TRUE(WaitFor([&] { return dumped.ended && alive.isNull(); }, 60000));
        return dumped;
    }

    QString MemoryFile(qsizetype size) const { return CollectorMemoryFile(FDir, size); }
    static int Logged(const TSimProcess &sim, const QString &text) { return int(sim.Log().filter(text).size()); }

    // A log of its own for each case of a table.
    void NewLog()
    {
        FLog.reset();   // one log view at a time
        FLog = std::make_unique<TTestLog>();
    }

    std::unique_ptr<TTestLog> FLog = std::make_unique<TTestLog>();
    QTemporaryDir FDir;
};

TEST_F(CalcReader, DumpsAGeneratedMemoryOfThreeMetersByteForByte)
{
    const QStringList arguments{"--model", "collector", "--now", kNow, "--days", "10", "--hours", "24"};
    const QByteArray memory = TSimProcess::CollectorMemory(arguments);
    ASSERT_GT(memory.size(), 20 * 512);

    TSimProcess sim(arguments);
    const TDumped dumped = Run(sim.Line());
    EXPECT_EQ(dumped.data, memory);
    EXPECT_TRUE(dumped.complete);
    EXPECT_FALSE(dumped.error);
    EXPECT_EQ(dumped.calls, 1);
    EXPECT_TRUE(dumped.inMainThread);
    EXPECT_TRUE(dumped.beforeEndMessage);
    EXPECT_TRUE(FLog->Contains(QStringLiteral("Прочитано байт: 10240")));
    EXPECT_TRUE(FLog->Contains(QStringLiteral("Всего прочитано байт: %1").arg(memory.size())));
    EXPECT_TRUE(FLog->Contains(kEnd));
    EXPECT_FALSE(FLog->Contains(kReadError));
}

TEST_F(CalcReader, ReadsAMemoryOfWholeBlocksToItsEmptyLastBlock)
{
    TSimProcess sim({"--model", "collector", "--memory-from", MemoryFile(1024)});
    const TDumped dumped = Run(sim.Line());
    EXPECT_EQ(dumped.data, FileBytes(MemoryFile(1024)));
    EXPECT_TRUE(dumped.complete);
    EXPECT_EQ(Logged(sim, "E5 acknowledges block"), 3);
    EXPECT_EQ(Logged(sim, "nvqok! closes the dump"), 1);
    EXPECT_TRUE(FLog->Contains(QStringLiteral("Всего прочитано байт: 1024")));
}

TEST_F(CalcReader, AStopEndsTheDumpInTheMiddleOfABlockAndDeliversWhatCame)
{
    // At 2400 baud a block takes two seconds on the wire: the stop comes
    // while the second one is being read. StopRead cuts the read short;
    // FStopLoop, the view's, ends the dump after the block.
    struct TCase {
        const char *name;
        std::function<void(TCalcReader &)> stop;
        bool midBlock;
    };
    const TCase cases[] = {{"StopRead", [](TCalcReader &reader) { reader.StopRead(); }, true},
                           {"FStopLoop", [](TCalcReader &reader) { reader.FStopLoop = true; }, false}};
    for (const auto &[name, stop, midBlock] : cases) {
        NewLog();
        TSimProcess sim({"--model", "collector", "--memory-from", MemoryFile(4096), "--baud", "2400"});
        const TDumped dumped = Run(sim.Line(), &TCalcReader::ReadAllData, [&, &stop = stop](TCalcReader &reader) {
            ASSERT_TRUE(WaitFor([&] { return Logged(sim, "E5 acknowledges block 1") > 0; }));
            stop(reader);
        });
        if (midBlock) {
            EXPECT_GT(dumped.data.size(), 512) << name;
            EXPECT_LT(dumped.data.size(), 1024) << name;
        } else {
            EXPECT_EQ(dumped.data.size(), 1024) << name;
        }
        EXPECT_EQ(dumped.data, FileBytes(MemoryFile(4096)).left(dumped.data.size())) << name;
        EXPECT_FALSE(dumped.complete) << name;
        EXPECT_EQ(dumped.calls, 1) << name;
        EXPECT_TRUE(FLog->Contains(kStopped)) << name;
        EXPECT_FALSE(FLog->Contains(QStringLiteral("Всего прочитано байт"))) << name;
        EXPECT_TRUE(FLog->Contains(kEnd)) << name;
    }
}

TEST_F(CalcReader, TellsAFaultyCollectorsDumpFromAWholeOne)
{
    struct TCase {
        const char *fault;
        qsizetype size;        // of the data delivered
        bool whole;            // the data is the memory as it is stored
        bool complete;
        bool readError;
    };
    const TCase cases[] = {
        {"silent", 0, true, false, true},
        {"cut:1", 512 + 94, true, false, true},
        {"err", 700, true, false, true},
        {"broken:2", 700, false, true, false},
    };
    for (const TCase &c : cases) {
        NewLog();
        TSimProcess sim({"--model", "collector", "--memory-from", MemoryFile(700), "--collector-fault", c.fault});
        const TDumped dumped = Run(sim.Line());
        EXPECT_EQ(dumped.calls, 1) << c.fault;
        EXPECT_EQ(dumped.data.size(), c.size) << c.fault;
        EXPECT_EQ(dumped.data == FileBytes(MemoryFile(700)).left(c.size), c.whole) << c.fault;
        EXPECT_EQ(dumped.complete, c.complete) << c.fault;
        EXPECT_EQ(dumped.error, !c.complete) << c.fault;
        EXPECT_EQ(FLog->Contains(kReadError), c.readError) << c.fault;
        EXPECT_TRUE(FLog->Contains(kEnd)) << c.fault;
    }
}

TEST_F(CalcReader, HandsOnNothingFromAPortThatDoesNotOpen)
{
    const TDumped dumped = Run(QStringLiteral("/nonexistent/ttyX"));
    EXPECT_EQ(dumped.calls, 1);
    EXPECT_TRUE(dumped.data.isEmpty());
    EXPECT_FALSE(dumped.complete);
    EXPECT_TRUE(FLog->Contains(QStringLiteral("Ошибка открытия COM порта.")));
    EXPECT_TRUE(FLog->Contains(kReadError));
    EXPECT_TRUE(FLog->Contains(kEnd));
}

TEST_F(CalcReader, SetsTheDepthAndErasesTheCollector)
{
    TSimProcess sim({"--model", "collector", "--memory-from", MemoryFile(700)});
    // Nothing to write: nothing is sent. The next command is the first the
    // collector hears.
    Run(sim.Line(), &TCalcReader::WriteInfo);
    Run(sim.Line(), [](TCalcReader &reader) {
        reader.FDaysRead = 11;
        reader.WriteInfo();
    });
    const QStringList commands = sim.Log().filter("command ");
    ASSERT_EQ(commands.size(), 1);
    EXPECT_TRUE(commands[0].contains("6E 76 71 2B 69 6E 69 74 3D 31 31 0D    ; command nvq+init=11")) << commands[0].toStdString();
    EXPECT_TRUE(FLog->Contains(QStringLiteral("Задать глубину чтения в днях: 11")));
    EXPECT_TRUE(FLog->Contains(QStringLiteral("Успешно.")));
    EXPECT_TRUE(FLog->Contains(kEnd));

    Run(sim.Line(), [](TCalcReader &reader) {
        reader.FClearData = true;
        reader.WriteInfo();
    });
    EXPECT_EQ(Logged(sim, "command nvq+fmt"), 1);
    EXPECT_TRUE(FLog->Contains(QStringLiteral("Стереть данные в приборе")));
    const TDumped erased = Run(sim.Line());
    EXPECT_TRUE(erased.data.isEmpty());
    EXPECT_TRUE(erased.complete);
    EXPECT_FALSE(FLog->Contains(QStringLiteral("Ошибка записи CalcReader.")));
}

TEST_F(CalcReader, SaysSoWhenTheCollectorRefusesOrIgnoresAWrite)
{
    for (const QStringList &arguments : {QStringList{"--model", "collector"},
                                         QStringList{"--model", "collector", "--collector-fault", "silent"}}) {
        NewLog();
        TSimProcess sim(arguments);
        // The collector keeps its depth in 16 bits.
        const TDumped written = Run(sim.Line(), [](TCalcReader &reader) {
            reader.FDaysRead = 70000;
            reader.WriteInfo();
        });
        EXPECT_TRUE(written.error);
        EXPECT_TRUE(FLog->Contains(QStringLiteral("Ошибка записи CalcReader."))) << arguments.join(' ').toStdString();
        EXPECT_FALSE(FLog->Contains(QStringLiteral("Успешно.")));
        EXPECT_EQ(written.calls, 0);
    }
}

} // namespace
