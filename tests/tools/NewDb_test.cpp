#include "storage/CounterDB.h"
#include "storage/InterbaseDB.h"
#include "storage/SchemaUpgrade.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun {
    int Status;
    QString Output;
};

TRun NewDb(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(NIVAR_BIN_DIR "/nivar-newdb"), args);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

QString VersionOf(const QString &path)
{
    TDatabaseLogin login;
    login.Location = path;
    TInterbaseDB db(login);
    return SchemaVersion(db);
}

TEST(NewDb, CreatesAFileAtEitherVersion)
{
    QTemporaryDir dir;
    const struct {
        QStringList args;
        const char *version;
    } cases[] = {
        {{dir.filePath("new.hdb")}, "027"},
        {{dir.filePath("old.hdb"), "--version", "009"}, "009"},
        {{"--version", "027", dir.filePath("explicit.hdb")}, "027"},
    };
    for (const auto &c : cases) {
        const TRun run = NewDb(c.args);
        EXPECT_EQ(run.Status, 0) << run.Output.toStdString();
        const QString path = c.args.filter(".hdb").value(0);
        EXPECT_EQ(VersionOf(path), QLatin1String(c.version)) << run.Output.toStdString();
    }
}

TEST(NewDb, ACreatedFileReadsAtTheNewestVersionWithTheFirebirdTools)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb (firebird3.0-utils) is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("HMETER.HDB");
    ASSERT_EQ(NewDb({path}).Status, 0);
    QProcess p;
    p.start(isql, {"-q", "-u", "SYSDBA", path});
    p.write("select '[' || trim(VER) || ']' from INFO;\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_TRUE(p.readAllStandardOutput().contains("[027]"));
}

TEST(NewDb, RefusesAnExistingFileAndBadArguments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("taken.hdb");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    const TRun run = NewDb({path});
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Output.contains(path)) << run.Output.toStdString();
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("not a database"));

    for (const QStringList &args : {QStringList{}, QStringList{path, "--version"},
                                    QStringList{dir.filePath("x.hdb"), "--version", "017"},
                                    QStringList{"a.hdb", "b.hdb"}})
        EXPECT_EQ(NewDb(args).Status, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("x.hdb")));
}

} // namespace
