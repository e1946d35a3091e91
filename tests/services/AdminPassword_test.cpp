#include "services/AdminPassword.h"
#include "storage/CounterDB.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class AdminPasswordTest : public ::testing::Test {
protected:
    void Store(const QString &value) { FFile.Db().UpdateIBQueryValues("UPDATE INFO SET INFO.PS=?;", {value}); }
    QString Stored() { return FFile.Value("SELECT INFO.PS FROM INFO;"); }
    TTestDatabase FFile;
};

// Setting and changing: the old box must hold the stored password (blank
// when none is set), the new one must not be blank and the repeat must
// match, all with blanks trimmed.
TEST_F(AdminPasswordTest, SettingAndChanging)
{
    const struct {
        const char *old, *fresh, *repeat;
        TPassChange result;
        const char *then;   // the password right afterwards
    } cases[] = {
        {"x", "a", "a", TPassChange::WrongOld, ""},        // none set: the old box must be blank
        {"  ", "   ", "   ", TPassChange::WrongNew, ""},   // a password of blanks
        {"", "a", "b", TPassChange::WrongNew, ""},
        {"", " secret ", "secret", TPassChange::Changed, "secret"},
        {"", "other", "other", TPassChange::WrongOld, "secret"},
        {"secret ", "", "", TPassChange::WrongNew, "secret"},
        {" secret", "Тайна 2", "Тайна 2 ", TPassChange::Changed, "Тайна 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.old) + " / " + c.fresh + " / " + c.repeat);
        EXPECT_EQ(SetAdminPassword(FFile.Db(), QString::fromUtf8(c.old), QString::fromUtf8(c.fresh),
                                   QString::fromUtf8(c.repeat)),
                  c.result);
        if (*c.then) {
            EXPECT_EQ(TestAdminPassword(FFile.Db(), QString::fromUtf8(c.then)), TPassTest::Right);
            EXPECT_TRUE(IsPasswordHash(Stored())) << "kept in clear: " << Stored().toStdString();
            EXPECT_FALSE(Stored().contains(QString::fromUtf8(c.then)));
        } else {
            EXPECT_EQ(TestAdminPassword(FFile.Db(), QStringLiteral("x")), TPassTest::NotSet);
        }
    }
}

TEST_F(AdminPasswordTest, CheckingTrimsBlanksAndNeedsAPassword)
{
    EXPECT_FALSE(AdminPasswordSet(FFile.Db()));
    EXPECT_EQ(TestAdminPassword(FFile.Db(), QString()), TPassTest::NotSet);
    Store(HashPassword(QStringLiteral("  pass  ")));
    EXPECT_TRUE(AdminPasswordSet(FFile.Db()));
    EXPECT_EQ(TestAdminPassword(FFile.Db(), QStringLiteral(" pass")), TPassTest::Right);
    for (const char *wrong : {"", "   ", "Pass", "pass1", "pas"})
        EXPECT_EQ(TestAdminPassword(FFile.Db(), QLatin1String(wrong)), TPassTest::Wrong) << wrong;
}

// Two hashes of one password differ (each has its own salt) and both match.
TEST_F(AdminPasswordTest, EachHashHasItsOwnSalt)
{
    const QString a = HashPassword(QStringLiteral("pass")), b = HashPassword(QStringLiteral("pass"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordMatches(a, QStringLiteral("pass")));
    EXPECT_TRUE(PasswordMatches(b, QStringLiteral("pass ")));
    EXPECT_LE(a.size(), 100) << "INFO.PS holds 100 characters";
    EXPECT_FALSE(IsPasswordHash(QStringLiteral("pbkdf2-sha256$x$y$z")));
}

// A password an older version kept in clear is accepted as it stands, then
// kept as its hash; a wrong entry changes nothing.
TEST_F(AdminPasswordTest, APasswordKeptInClearIsHashedWhenItIsFirstRight)
{
    Store(QStringLiteral(" legacy "));
    EXPECT_EQ(TestAdminPassword(FFile.Db(), QStringLiteral("wrong")), TPassTest::Wrong);
    EXPECT_EQ(Stored(), QStringLiteral("legacy"));
    EXPECT_EQ(TestAdminPassword(FFile.Db(), QStringLiteral("legacy  ")), TPassTest::Right);
    EXPECT_TRUE(IsPasswordHash(Stored()));
    EXPECT_EQ(TestAdminPassword(FFile.Db(), QStringLiteral("legacy")), TPassTest::Right);
    EXPECT_EQ(TestAdminPassword(FFile.Db(), QStringLiteral("wrong")), TPassTest::Wrong);

    // The old box of a change counts as an entry too, also when the new
    // password is then refused.
    Store(QStringLiteral("legacy"));
    EXPECT_EQ(SetAdminPassword(FFile.Db(), QStringLiteral("legacy"), QStringLiteral("a"), QStringLiteral("b")),
              TPassChange::WrongNew);
    EXPECT_TRUE(IsPasswordHash(Stored()));
    EXPECT_EQ(TestAdminPassword(FFile.Db(), QStringLiteral("legacy")), TPassTest::Right);
}

} // namespace
