#include "core/LogFileSink.h"
#include "core/LogThread.h"
#include "core/LogView.h"

#include "support/TestWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QDate kDay(2024, 3, 31);

QString Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(LogFileSink, AFullPartIsContinuedInTheNextOneAndEachDayHasItsOwnFiles)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("log"));   // made when first written
    TLogFileSink sink(folder, 40);
    QStringList written;
    for (int i = 0; i < 6; ++i) {
        const QString row = QStringLiteral("[2024.03.31  02:00:0%1]  строка").arg(i);   // 35 bytes a line
        ASSERT_EQ(sink.Write({row}, kDay), QString());
        written << row;
    }
    ASSERT_EQ(sink.Write({QStringLiteral("next day")}, kDay.addDays(1)), QString());

    QString parts;
    for (const char *name : {"nivar-uchet-20240331.log", "nivar-uchet-20240331-2.log", "nivar-uchet-20240331-3.log"})
        parts += Read(QDir(folder).filePath(QLatin1String(name)));
    EXPECT_EQ(parts, written.join(u'\n') + u'\n');
    EXPECT_EQ(Read(QDir(folder).filePath(QStringLiteral("nivar-uchet-20240401.log"))), QStringLiteral("next day\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);   // two lines a part, then the next day

    // A restart goes on in the newest part of the day.
    TLogFileSink again(folder, 40);
    ASSERT_EQ(again.Write({QStringLiteral("again")}, kDay.addDays(1)), QString());
    EXPECT_EQ(again.Path(), QDir(folder).filePath(QStringLiteral("nivar-uchet-20240401.log")));
}

TEST(LogFileSink, AFolderThatCannotBeMadeOrAFullDiskIsAnErrorNotAnEnd)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    TLogFileSink noFolder(dir.filePath(QStringLiteral("plain/log")));
    EXPECT_NE(noFolder.Write({QStringLiteral("a")}, kDay), QString());
    EXPECT_NE(noFolder.Write({QStringLiteral("b")}, kDay), QString());

    const QString full = dir.filePath(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(full));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), QDir(full).filePath(QStringLiteral("nivar-uchet-20240331.log"))));
    TLogFileSink fullDisk(full);
    EXPECT_NE(fullDisk.Write({QStringLiteral("a")}, kDay), QString());
}

class TRows : public TLogView {
public:
    QObject *Context() override { return &FContext; }
    void AppendRow(const QString &text) override { Rows << text; }
    QStringList Rows;

private:
    QObject FContext;
};

// The log thread writes every row to the file as the view shows it; a file
// it cannot write is said once and the view goes on.
TEST(LogFileSink, TheLogThreadWritesWhatTheViewShows)
{
    QTemporaryDir dir;
    const QString day = QStringLiteral("nivar-uchet-%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    for (const bool writable : {true, false}) {
        const QString folder = dir.filePath(writable ? QStringLiteral("log") : QStringLiteral("full"));
        if (!writable) {
            QDir().mkpath(folder);
            QFile::link(QStringLiteral("/dev/full"), QDir(folder).filePath(day));
        }
        Log().Stop();
        TRows view;
        Log().SetFile(std::make_unique<TLogFileSink>(folder));
        Log().Create(&view);
        Log().Add(QStringLiteral("первая"));
        ASSERT_TRUE(WaitFor([&] { return view.Rows.size() >= 1; }));
        Log().Add(QStringLiteral("вторая"));
        ASSERT_TRUE(WaitFor([&] { return view.Rows.size() >= (writable ? 2 : 3); }));
        Log().Flush();
        Log().Stop();
        Log().SetFile(nullptr);
        if (writable) {
            EXPECT_EQ(Read(QDir(folder).filePath(day)), view.Rows.join(u'\n') + u'\n');
        } else {
            EXPECT_EQ(view.Rows.filter(QStringLiteral("Журнал не записывается в файл")).size(), 1) << view.Rows.join(u'\n').toStdString();
            EXPECT_EQ(view.Rows.filter(QStringLiteral("]  вторая")).size(), 1);
        }
    }
}

} // namespace
