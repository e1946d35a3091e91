// Several workstations on one database of a Firebird server: a collector
// (the program on another computer, headless) reads the meters on schedule;
// this workstation, set not to collect, shows what it stored.
#include "core/LogThread.h"
#include "core/TableKinds.h"
#include "shell/GLT2Reader.h"
#include "shell/HierarchyTree.h"
#include "storage/Schema.h"
#include "storage/SchemaUpgrade.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2/Glt2WorkerForm.h"

#include "SimProcess.h"
#include "ShellFixture.h"
#include "support/FirebirdServer.h"
#include "tools/ProgramCopy.h"

#include <QDate>
#include <QTabBar>

#include <gtest/gtest.h>

#include <csignal>

namespace {

QString Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A new database on the server with one GLT-2 meter (ID 7) on line, due
// every minute.
void MakeDatabase(const TDatabaseLogin &login, const QString &line)
{
    CreateDatabaseFile(login);
    TInterbaseDB db(login);
    RunSchemaUpgrade(db);
    db.UpdateIBQueryValues("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS, PARITY, DATABITS, STOPBITS, "
                           "BOUDRATE, DTR, RTS, LINETYPE, COMPORT) VALUES (7, 0, 1, 'Котельная', '0020123456', 1, 0, "
                           "3, 0, 7, 0, 0, 1, ?)",
                           {line});
    db.UpdateIBQuery("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (7, 1, 0, 1);");
}

// The rows of one table of the open tab.
int Rows(TGLT2WorkerForm &view, TTableKind table)
{
    view.findChild<QTabBar *>()->setCurrentIndex(table - 1);
    return view.Model()->rowCount();
}

// Stored rows of the meter that share their date with another.
int Doubled(TCounterDB &db, const QString &table)
{
    TSelect q(db, QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT DT) FROM %1 WHERE CID=7;").arg(table));
    return q->Fields(0).AsInteger();
}

TEST(Workstations, ACollectorReadsWhatAnotherWorkstationShowsAfterARefresh)
{
    TFirebirdServer server;
    if (!server.Failure().isEmpty())
        GTEST_SKIP() << "no Firebird server to share: " << server.Failure().toStdString();
    TSimProcess meter({"--model", "glt2", "--days", "5", "--hours", "10"});
    ASSERT_TRUE(meter.Running());
    const TDatabaseLogin login = server.Login(QStringLiteral("HMETER.HDB"));
    MakeDatabase(login, meter.Line());

    ProgramCopy collector;
    {
        QFile settings(collector.Path("nivar-uchet.ini"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[Database]\nLocation=%1\nUser=%2\nPassword=%3\n")
                           .arg(login.Location, login.User, login.Password)
                           .toUtf8());
    }
    TProgramSettings workstation;
    workstation.Login = login;
    workstation.Collector = false;
    TGLT2Reader window(workstation);
    ASSERT_NE(window.Tree()->Record(7), nullptr) << "the hierarchy of the shared database";
    auto *view = dynamic_cast<TGLT2WorkerForm *>(window.OpenTab(window.Tree()->Record(7)));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Rows(*view, tkDays), 0);

    QProcess program;
    collector.Start(program);
    ASSERT_TRUE(program.waitForStarted());
    const QString log = collector.Path("log/nivar-uchet-" + QDate::currentDate().toString("yyyyMMdd") + ".log");
    const QString read = QStringLiteral("Окончено чтение");
    EXPECT_TRUE(WaitFor([&] { return Read(log).contains(read); }, 180000)) << Read(log).toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(30000));

    // The refresh: the tab opened again reads the tables again.
    window.CloseTab(0);
    view = dynamic_cast<TGLT2WorkerForm *>(window.OpenTab(window.Tree()->Record(7)));
    EXPECT_EQ(Rows(*view, tkDays), 5);
    EXPECT_EQ(Rows(*view, tkHours), 10);
    for (const char *table : {"GLT2DAYSDATA", "GLT2HOURSDATA"})
        EXPECT_EQ(Doubled(*window.DataBase(), QLatin1String(table)), 0) << table;
    const QStringList shown = ShownLog(window);
    EXPECT_EQ(shown.filter(read).size(), 0) << "this workstation read nothing itself";
    EXPECT_EQ(shown.filter(QStringLiteral("[Collector] Enabled=0")).size(), 1);
}

} // namespace
