#include "storage/DatabaseError.h"
#include "storage/DatabaseOpen.h"
#include "storage/Schema.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList FilesBeside(const QString &file)
{
    return QFileInfo(file).dir().entryList(QDir::Files, QDir::Name);
}

TEST(OpenDatabase, AnOlderFileIsUpgradedAndItsCopyRemovedOnceItReopens)
{
    TTestDatabase file(kBaseSchemaVersion);
    file.Close();
    TTestLog log;
    EXPECT_EQ(SchemaVersion(*OpenDatabase(file.Login())), kSchemaVersion);
    EXPECT_TRUE(log.Contains(QStringLiteral("Копия базы данных перед обновлением: ") + file.Path() + ".009.bak"));
    EXPECT_EQ(FilesBeside(file.Path()), QStringList{"HMETER.HDB"});
}

TEST(OpenDatabase, AFileOfTheNewestVersionIsNotCopied)
{
    TTestDatabase file;
    file.Close();
    TTestLog log;
    OpenDatabase(file.Login());
    EXPECT_FALSE(log.Contains(QStringLiteral("Копия")));
    EXPECT_EQ(FilesBeside(file.Path()), QStringList{"HMETER.HDB"});
}

// A step that fails keeps the copy and says how to put it back; the next
// start finds the copy, says the upgrade never completed, and neither
// replaces nor removes it.
TEST(OpenDatabase, AFailedUpgradeKeepsTheCopyAndSaysHowToRestoreIt)
{
    TTestDatabase file(kBaseSchemaVersion);
    // The step after 019 changes a table of step 017, which this file lacks.
    file.Db().UpdateIBQuery("UPDATE INFO SET VER='019';");
    file.Close();
    const QString copy = file.Path() + ".019.bak";
    for (int start = 0; start < 2; ++start) {
        TTestLog log;
        try {
            OpenDatabase(file.Login());
            ADD_FAILURE() << "the upgrade of start " << start << " passed";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(copy)) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("замените файл ") + file.Path()));
        }
        EXPECT_TRUE(log.Contains(QStringLiteral("ZMV1INFO"))) << "the server's own error comes first";
        EXPECT_EQ(log.Contains(QStringLiteral("не было завершено")), start > 0);
        EXPECT_EQ(FilesBeside(file.Path()), (QStringList{"HMETER.HDB", "HMETER.HDB.019.bak"}));
        EXPECT_EQ(FileSchemaVersion(copy), "019");
    }
}

// Killed after the upgrade but before the copy went: the next start
// completes and removes it.
TEST(OpenDatabase, ACopyLeftBesideAnUpgradedFileGoesAtTheNextStart)
{
    TTestDatabase file;
    file.Close();
    ASSERT_TRUE(QFile::copy(file.Path(), file.Path() + ".009.bak"));
    OpenDatabase(file.Login());
    EXPECT_EQ(FilesBeside(file.Path()), QStringList{"HMETER.HDB"});
}

TEST(OpenDatabase, TheDefaultDatabaseIsCreatedWhereItBelongs)
{
    QTemporaryDir data;
    TDatabaseLogin login;
    login.Location = data.filePath("nivar-uchet/HMETER.HDB");
    login.CreateWhenMissing = true;
    EXPECT_EQ(SchemaVersion(*OpenDatabase(login)), kSchemaVersion);
    EXPECT_EQ(FilesBeside(login.Location), QStringList{"HMETER.HDB"});

    // A database the settings file names is never made up when it is missing.
    login.Location = data.filePath("elsewhere/HMETER.HDB");
    login.CreateWhenMissing = false;
    EXPECT_THROW(OpenDatabase(login), EDatabaseError);
    EXPECT_FALSE(QFile::exists(login.Location));
}

} // namespace
