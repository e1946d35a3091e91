#include "ProgramCopy.h"

#include "storage/InterbaseDB.h"
#include "storage/SchemaUpgrade.h"
#include "support/TestDatabase.h"
#include "support/TestWait.h"

#include <QDate>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The log file of the day of a collector in copy, from offset on.
QString LogFrom(const ProgramCopy &copy, qint64 offset = 0)
{
    QFile file(copy.Path("log/nivar-uchet-" + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    file.seek(offset);
    return QString::fromUtf8(file.readAll());
}

qint64 LogSize(const ProgramCopy &copy) { return LogFrom(copy).toUtf8().size(); }

// The errors gfix -v -full finds in the file's structure. Its warnings are
// allowed: pages a killed process had taken but not yet used (orphans) are
// lost space, not lost or broken data.
QStringList ValidationErrors(const QString &file)
{
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    gfix.start(QStringLiteral("gfix"), {"-v", "-full", "-user", "SYSDBA", file});
    if (!gfix.waitForFinished(60000) || gfix.exitCode() != 0)
        return {QStringLiteral("gfix failed: ") + QString::fromUtf8(gfix.readAll())};
    return QString::fromUtf8(gfix.readAll()).split(u'\n').filter(QRegularExpression(QStringLiteral("error.*:")));
}

void Stop(QProcess &program)
{
    ::kill(pid_t(program.processId()), SIGTERM);
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
    }
}

// kill -9 at several steps of the first start of a 009 file: the next start
// either completes the upgrade (and the copy is gone) or says how to restore
// the copy, which still holds the file as it was.
TEST(Program, AnUpgradeKilledMidwayCompletesOrSaysHowToRestore)
{
    for (const char *step : {"010", "014", "017", "019", "021", "025", "027"}) {
        ProgramCopy copy(QStringLiteral("009"));
        QProcess first;
        copy.Start(first);
        ASSERT_TRUE(first.waitForStarted());
        const QString reached = QStringLiteral("версии ") + step;
        EXPECT_TRUE(WaitFor([&] { return LogFrom(copy).contains(reached); }, 120000)) << step;
        first.kill();
        first.waitForFinished();

        const qint64 offset = LogSize(copy);
        QProcess second;
        copy.Start(second);
        ASSERT_TRUE(second.waitForStarted());
        const QString started = QStringLiteral("Язык интерфейса"), restore = QStringLiteral("замените файл");
        ASSERT_TRUE(WaitFor([&] {
            const QString log = LogFrom(copy, offset);
            return log.contains(started) || log.contains(restore);
        }, 120000)) << step << LogFrom(copy, offset).toStdString();
        Stop(second);
        const QString copyPath = copy.Path("HMETER.HDB.009.bak");
        if (LogFrom(copy, offset).contains(started)) {
            EXPECT_EQ(FileSchemaVersion(copy.Path("HMETER.HDB")), kSchemaVersion) << step;
            EXPECT_EQ(ValidationErrors(copy.Path("HMETER.HDB")), QStringList()) << step;
            EXPECT_FALSE(QFile::exists(copyPath)) << step;
        } else {
            EXPECT_TRUE(LogFrom(copy, offset).contains(copyPath)) << step;
            EXPECT_EQ(FileSchemaVersion(copyPath), "009") << step;
        }
    }
}

} // namespace
