#include "storage/Backup.h"
#include "storage/DatabaseError.h"
#include "storage/Schema.h"
#include "storage/SchemaUpgrade.h"

#include "support/FirebirdServer.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Restores a gbak copy as the README tells an administrator to.
bool Restore(const TDatabaseLogin &login, const QString &copy, const QString &target)
{
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(QStringLiteral("gbak"), {"-c", copy, target, "-user", login.User, "-password", login.Password});
    const bool done = gbak.waitForFinished(60000) && gbak.exitCode() == 0;
    EXPECT_TRUE(done) << gbak.readAll().toStdString();
    return done;
}

QString Names(TInterbaseDB &db)
{
    TSelect q(db, "SELECT NAME FROM COUNTER ORDER BY ID;");
    QStringList names;
    for (; !q->Eof(); q->Next())
        names << q->FieldByName("NAME").AsTrimmed();
    return names.join(u',');
}

// The copy is made while the database is in use, and holds what was
// committed when it began.
void BackUpWhileOpen(const TDatabaseLogin &login, const QString &copy, const QString &restored)
{
    TInterbaseDB db(login);
    db.UpdateIBQuery("INSERT INTO COUNTER (ID, NODE, TYPE, NAME) VALUES (1, 0, 0, 'Котельная');");
    BackupDatabase(login, copy);
    db.UpdateIBQuery("INSERT INTO COUNTER (ID, NODE, TYPE, NAME) VALUES (2, 0, 0, 'после копии');");
    ASSERT_TRUE(QFile::exists(copy));
    ASSERT_TRUE(Restore(login, copy, restored));
    TDatabaseLogin back = login;
    back.Location = restored;
    TInterbaseDB again(back);
    EXPECT_EQ(Names(again), QStringLiteral("Котельная"));
    EXPECT_EQ(SchemaVersion(again), kSchemaVersion);
}

TEST(Backup, AFileOfThisComputerIsCopiedWhileTheProgramHasItOpen)
{
    TTestDatabase file;
    file.Close();
    BackUpWhileOpen(file.Login(), file.Path() + ".fbk", file.Dir() + "/restored.hdb");
    EXPECT_THROW(BackupDatabase(file.Login(), file.Dir() + "/no such folder/copy.fbk"), EDatabaseError)
        << "a copy that cannot be written is a failure, not a silent success";
}

TEST(Backup, ADatabaseOnAServerIsCopiedByTheServer)
{
    TFirebirdServer server;
    if (!server.Failure().isEmpty())
        GTEST_SKIP() << "no Firebird server: " << server.Failure().toStdString();
    const TDatabaseLogin login = server.Login(QStringLiteral("HMETER.HDB"));
    CreateDatabaseFile(login);
    {
        TInterbaseDB db(login);
        RunSchemaUpgrade(db);
    }
    BackUpWhileOpen(login, server.Path("copy.fbk"), server.Login("restored.hdb").Location);
}

TEST(Backup, ADatedCopyLiesBesideTheDatabase)
{
    const QDateTime at(QDate(2024, 3, 31), QTime(15, 30, 12));
    TDatabaseLogin login;
    login.Location = QStringLiteral("/srv/nivar/HMETER.HDB");
    EXPECT_EQ(DatedBackupPath(login, at), QStringLiteral("/srv/nivar/HMETER.HDB.2024-03-31_153012.fbk"));
    login.Location = QStringLiteral("db.example/3051:/var/lib/nivar/HMETER.HDB");
    EXPECT_EQ(DatedBackupPath(login, at), QStringLiteral("/var/lib/nivar/HMETER.HDB.2024-03-31_153012.fbk"));
}

} // namespace
