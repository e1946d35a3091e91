#include "core/LogFile.h"
#include "core/LogThread.h"
#include "core/LogView.h"

#include "support/TestWait.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A log view living in the test's (user-interface) thread that records its
// rows and the thread each one was appended in.
class TRecordingView : public TLogView {
public:
    QObject *Context() override { return &FContext; }
    void AppendRow(const QString &text) override
    {
        Rows << text;
        Threads << QThread::currentThread();
    }
    QStringList Rows;
    QList<QThread *> Threads;

private:
    QObject FContext;
};

// Every test starts from an empty queue with a fresh view attached.
class LogThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log().Stop();
        Log().SetFullLog(false);
        Log().Create(&FView);
    }
    void TearDown() override
    {
        Log().Stop();
        Log().SetFullLog(false);
    }
    // Texts of the rows without the bracketed display time.
    QStringList WaitRows(int count)
    {
        EXPECT_TRUE(WaitFor([&] { return FView.Rows.size() >= count; })) << "rows: " << FView.Rows.size();
        QStringList texts;
        for (const QString &row : FView.Rows)
            texts << row.mid(kStampLength);
        return texts;
    }
    static constexpr int kStampLength = 24;   // "[YYYY.MM.DD  HH:MM:SS]  "
    TRecordingView FView;
};

TEST_F(LogThreadTest, EachMessageIsOneStampedRowAddedInTheUserInterfaceThread)
{
    Log().Add(QString());
    Log().Add(QStringLiteral("a\r\nb"));
    Log().Add(QStringLiteral("Чтение прибора"));
    const QStringList texts = WaitRows(3);
    ASSERT_EQ(texts, (QStringList{QString(), QStringLiteral("a..b"), QStringLiteral("Чтение прибора")}));
    const QRegularExpression stamp(QStringLiteral("^\\[\\d{4}\\.\\d\\d\\.\\d\\d  \\d\\d:\\d\\d:\\d\\d\\]  $"));
    EXPECT_TRUE(stamp.match(FView.Rows[0]).hasMatch()) << FView.Rows[0].toStdString();
    for (QThread *thread : FView.Threads)
        EXPECT_EQ(thread, QThread::currentThread());
}

TEST_F(LogThreadTest, LinesQueuedBeforeTheViewExistsAreShownWhenItIsAttached)
{
    Log().Stop();
    Log().Add(QStringLiteral("before"));
    TRecordingView later;
    Log().Create(&later);
    EXPECT_TRUE(WaitFor([&] { return later.Rows.size() == 1; }));
    EXPECT_TRUE(later.Rows.value(0).endsWith(QStringLiteral("]  before")));
}

TEST_F(LogThreadTest, ProducersOnManyThreadsLoseNothingAndKeepTheirOrder)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 500;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                Log().Add(QStringLiteral("%1:%2").arg(t).arg(i));
        });
    for (auto &p : producers)
        p.join();
    const QStringList texts = WaitRows(kThreads * kLines);
    ASSERT_EQ(texts.size(), kThreads * kLines);
    std::vector<int> next(kThreads, 0);
    for (const QString &text : texts) {
        const int t = text.section(u':', 0, 0).toInt();
        EXPECT_EQ(text.section(u':', 1).toInt(), next[t]++) << "producer " << t;
    }
}

TEST_F(LogThreadTest, DumpsAndTechnicalLinesAreStampedWithTheTimeTheyWereMade)
{
    Log().SetFullLog(true);
    const std::uint8_t frame[] = {0x10, 0x40, 0xFE, 0x3E, 0x16};
    Log().AddAdministratorBArray(frame, 5, pdReceived, QString());
    Log().AddAdministratorBArray(nullptr, 0, pdSent, QString());
    Log().AddAdministratorBArray(frame, 2, pdNone, QString());
    Log().AddAdministratorStr(QStringLiteral("M-Bus answer rejected:\r\nchecksum mismatch"));
    Log().Add(QStringLiteral("next"));
    const QStringList texts = WaitRows(5);
    ASSERT_EQ(texts.size(), 5);
    // Each held-back line begins with the date-time it was made: DD.MM.YYYY HH:MM:SS.
    const QRegularExpression time(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d:\\d\\d)? "));
    QStringList bodies;
    for (int i = 0; i < 4; ++i) {
        const auto m = time.match(texts[i]);
        ASSERT_TRUE(m.hasMatch()) << texts[i].toStdString();
        bodies << texts[i].mid(m.capturedLength());
    }
    EXPECT_EQ(bodies[0], QStringLiteral("<- (длина пакета: 5) <- 10 40 FE 3E 16 "));
    EXPECT_EQ(bodies[1], QStringLiteral("-> (длина пакета: 0) -> "));
    EXPECT_EQ(bodies[2], QStringLiteral(" (длина пакета: 2)  10 40 "));
    EXPECT_EQ(bodies[3], QStringLiteral("M-Bus answer rejected:..checksum mismatch"));
    EXPECT_EQ(texts[4], QStringLiteral("next"));
}

TEST_F(LogThreadTest, DumpsAndTechnicalLinesWaitForTheNextMessage)
{
    Log().Add(QStringLiteral("settled"));   // the thread is asleep once this is shown
    WaitRows(1);
    Log().SetFullLog(true);
    const std::uint8_t byte = 0xE5;
    Log().AddAdministratorBArray(&byte, 1, pdReceived, QString());
    Log().AddAdministratorStr(QStringLiteral("incomplete frame, 3 bytes missing"));
    // Neither wakes the thread. Only time can tell a thread that stays asleep:
    // woken, it would show them well within this wait.
    EXPECT_FALSE(WaitFor([&] { return FView.Rows.size() > 1; }, 300));
    Log().Add(QStringLiteral("wake"));
    const QStringList texts = WaitRows(4);
    EXPECT_TRUE(texts.value(1).endsWith(QStringLiteral("<- E5 ")));
    EXPECT_TRUE(texts.value(2).endsWith(QStringLiteral(" incomplete frame, 3 bytes missing")));
    EXPECT_EQ(texts.value(3), QStringLiteral("wake"));
}

TEST_F(LogThreadTest, FullLogOffLeavesNoTraceAndNeitherDoesADumpWithACaption)
{
    const std::uint8_t byte = 0xE5;
    Log().AddAdministratorBArray(&byte, 1, pdReceived, QString());
    Log().AddAdministratorStr(QStringLiteral("M-Bus answer rejected: checksum mismatch"));
    Log().SetFullLog(true);
    Log().AddAdministratorBArray(&byte, 1, pdReceived, QStringLiteral("read port "));
    Log().AddAdministratorBArray(&byte, 1, pdSent, QStringLiteral("convert "));
    Log().Add(QStringLiteral("only"));
    // Lines keep their order: whatever was queued before "only" is shown with it or earlier.
    EXPECT_EQ(WaitRows(1), QStringList{QStringLiteral("only")});
}

TEST(LogFile, SavesEveryRowUnderTheChosenNameWithTheLogExtension)
{
    QTemporaryDir dir;
    const QStringList rows{QStringLiteral("[2026.01.02  03:04:05]  первая"), QStringLiteral("second")};
    const struct {
        const char *chosen;
        const char *written;
    } cases[] = {{"journal.txt", "journal.log"}, {"journal", "journal.log"}, {"a.b.log", "a.b.log"}};
    for (const auto &c : cases) {
        const QString written = SaveLogFile(dir.filePath(QLatin1String(c.chosen)), rows);
        EXPECT_EQ(written, dir.filePath(QLatin1String(c.written)));
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(file.readAll()), rows.join(u'\n') + u'\n');
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("journal.txt"))));
    EXPECT_THROW(SaveLogFile(dir.filePath(QStringLiteral("missing/dir/x.log")), rows), std::runtime_error);
}

} // namespace
