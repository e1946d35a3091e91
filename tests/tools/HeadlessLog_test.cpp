#include "ProgramCopy.h"

#include "support/TestWait.h"

#include <QDate>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A collector shows its log to no one: it writes it to a file of the day,
// beside the program or where the settings file says.
TEST(Program, WithoutADisplayItKeepsItsLogInAFileOfTheDay)
{
    for (const QString &folder : {QString(), QStringLiteral("journal")}) {
        ProgramCopy copy;
        if (!folder.isEmpty()) {
            QFile settings(copy.Path("nivar-uchet.ini"));
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
            settings.write("[Log]\nFolder=" + folder.toUtf8() + "\n");
        }
        const QString file = copy.Path((folder.isEmpty() ? QStringLiteral("log") : folder) + "/nivar-uchet-"
                                       + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".log");
        QProcess program;
        copy.Start(program);
        ASSERT_TRUE(program.waitForStarted());
        // A start-up line, stamped as the window shows it.
        EXPECT_TRUE(WaitFor([&] { return Read(file).contains(QStringLiteral("]  Язык интерфейса")); }, 60000))
            << folder.toStdString() << ": " << Read(file).toStdString();
        EXPECT_TRUE(Read(file).startsWith(u'['));
        ::kill(pid_t(program.processId()), SIGTERM);
        EXPECT_TRUE(program.waitForFinished(30000));
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }
}

} // namespace
