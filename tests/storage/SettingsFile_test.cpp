#include "storage/DatabaseError.h"
#include "storage/DatabaseLogin.h"
#include "storage/InterbaseDB.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The settings file of a computer, written by hand: the program reads it as
// an administrator means it, whatever the case of its names.
class SettingsFile : public testing::Test {
protected:
    TProgramSettings Load(const QByteArray &text)
    {
        QFile file(Path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        return LoadProgramSettings(Path(), FDir.path());
    }
    QString Path() const { return FDir.filePath("nivar-uchet.ini"); }
    QString InData(const QString &name) const { return QDir(FDir.path()).filePath(name); }

    QTemporaryDir FDir;
};

TEST_F(SettingsFile, LocationsAreTakenAsWritten)
{
    const struct {
        const char *text;
        QString location;   // relative: in the data folder
        bool local;
    } cases[] = {
        {"[Database]\nLocation=base/HMETER.HDB\n", "base/HMETER.HDB", true},
        {"[database]\nlocation=lower.hdb\n", "lower.hdb", true},
        {"[DATABASE]\r\nLOCATION = upper.hdb\r\n", "upper.hdb", true},
        {"[Database]\nLocation=\"/srv/a b.hdb\" ; quoted, with a comment\n", "/srv/a b.hdb", true},
        {"[Database]\nLocation=server:/var/lib/nivar/HMETER.HDB\n", "server:/var/lib/nivar/HMETER.HDB", false},
        {"[Database]\nLocation=server/3051:/var/lib/nivar/HMETER.HDB\n", "server/3051:/var/lib/nivar/HMETER.HDB",
         false},
        {"; only a comment\n", "HMETER.HDB", true},
    };
    for (const auto &c : cases) {
        const TDatabaseLogin login = Load(c.text).Login;
        EXPECT_EQ(login.Location, c.local ? InData(c.location) : c.location) << c.text;
        EXPECT_EQ(login.IsLocal(), c.local) << c.text;
        EXPECT_TRUE(login.Refusal.isEmpty()) << c.text;
    }
}

// Only the default database is made by the program; a file the settings
// name and that is missing is an error to report, not a new empty file.
TEST_F(SettingsFile, OnlyTheDefaultDatabaseIsCreatedWhenMissing)
{
    EXPECT_TRUE(LoadProgramSettings(Path(), FDir.path()).Login.CreateWhenMissing) << "no settings file";
    EXPECT_FALSE(Load("[Database]\nLocation=HMETER.HDB\n").Login.CreateWhenMissing);
}

TEST_F(SettingsFile, AnEmptyOrWindowsLocationIsRefusedWithAMessage)
{
    for (const char *text : {"[Database]\nLocation=\n", "[database]\nlocation=C:\\Data\\HMETER.HDB\n",
                             "[Database]\nLocation=d:/HMETER.HDB\n"}) {
        const TDatabaseLogin login = Load(text).Login;
        ASSERT_FALSE(login.Refusal.isEmpty()) << text;
        EXPECT_TRUE(login.Refusal.contains(Path())) << login.Refusal.toStdString();
        try {
            TInterbaseDB db(login);
            ADD_FAILURE() << "opened " << login.Location.toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.Message(), login.Refusal);
        }
    }
}

TEST_F(SettingsFile, AQuotedPasswordKeepsWhatLooksLikeAComment)
{
    const struct {
        const char *text, *password;
    } cases[] = {
        {"[Database]\nPassword=\"se;cr #et\" ; the comment\n", "se;cr #et"},
        {"[Database]\nPassword=se;cr#et ; the comment\n", "se;cr#et"},
        {"[Database] ; the section\n# Password=old\nPassword=new\n", "new"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Load(c.text).Login.Password, QString::fromUtf8(c.password)) << c.text;
}

TEST_F(SettingsFile, LogFolderAndCollector)
{
    const TProgramSettings defaults = Load("");
    EXPECT_EQ(defaults.LogFolder, InData("log"));
    EXPECT_TRUE(defaults.Collector);
    const TProgramSettings set = Load("[LOG]\nfolder=journal\n[collector]\nENABLED=0\n");
    EXPECT_EQ(set.LogFolder, InData("journal"));
    EXPECT_FALSE(set.Collector);
    EXPECT_FALSE(Load("[Collector]\nEnabled=no\n").Collector);
    EXPECT_TRUE(Load("[Collector]\nEnabled=1\n").Collector);
}

} // namespace
