#include "core/Settings.h"
#include "core/DateText.h"
#include "storage/CounterDB.h"
#include "storage/Deletion.h"
#include "storage/MeterLookups.h"

#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class MeterLookupsTest : public ::testing::Test {
protected:
    void Insert(const char *table, const char *dt)
    {
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO %1 (CID, DT) VALUES (7, '%2');")
                                     .arg(QLatin1String(table), QLatin1String(dt)));
    }
    static QDateTime At(const char *text) { return WallTime(QDateTime::fromString(QLatin1String(text), "dd.MM.yyyy HH:mm")); }
    TTestDatabase FFile;
};

TEST_F(MeterLookupsTest, LastDateOfTheArchives)
{
    EXPECT_FALSE(GetLastDate(FFile.Db(), 7).isValid());   // no rows

    // Daily rows without a gap: the newest.
    for (const char *dt : {"10.03.2024", "09.03.2024", "08.03.2024"})
        Insert("GLT2DAYSDATA", dt);
    EXPECT_EQ(GetLastDate(FFile.Db(), 7), At("10.03.2024 00:00"));

    // A gap of two days and more: its older end.
    for (const char *dt : {"05.03.2024", "04.03.2024", "01.03.2024"})
        Insert("GLT2DAYSDATA", dt);
    EXPECT_EQ(GetLastDate(FFile.Db(), 7), At("01.03.2024 00:00"));

    // Only the newest DayLimit + 1 rows count.
    {
        const TTestSettings limited;
        TTestSettings::Change([](TGLT2Opt &opt) { opt.DayLimit = 3; });
        EXPECT_EQ(GetLastDate(FFile.Db(), 7), At("05.03.2024 00:00"));
    }

    // Hourly rows decide whatever the daily ones hold.
    for (const char *dt : {"10.03.2024 05:00", "10.03.2024 04:00"})
        Insert("GLT2HOURSDATA", dt);
    EXPECT_EQ(GetLastDate(FFile.Db(), 7), At("10.03.2024 05:00"));
}

TEST_F(MeterLookupsTest, AGlt2V3MeterResumesFromItsOwnArchives)
{
    Insert("GLT2DAYSDATA", "10.03.2024");
    EXPECT_FALSE(GetLastDate(FFile.Db(), 7, TDataFamily::Glt2V3).isValid()) << "the GLT-2 tables are not its own";
    Insert("GLT2V3DATADAY", "02.03.2024");
    Insert("GLT2V3DATAHOUR", "02.03.2024 13:00");
    EXPECT_EQ(GetLastDate(FFile.Db(), 7, TDataFamily::Glt2V3), At("02.03.2024 13:00"));
    EXPECT_FALSE(GetLastDate(FFile.Db(), 7, TDataFamily::None).isValid());
}

TEST_F(MeterLookupsTest, DeletingKeepsTheCutOffDay)
{
    for (const char *table : {"GLT2REALDATA", "GLT2DAYSDATA", "GLT2HOURSDATA", "GLT2DATEERRORS", "GLT2HOURSERRORS"})
        for (const char *dt : {"14.03.2024 23:59", "15.03.2024 00:00", "15.03.2024 10:00", "16.03.2024"})
            Insert(table, dt);
    FFile.Db().UpdateIBQuery("INSERT INTO GLT2DAYSDATA (CID, DT) VALUES (8, '01.01.2020');");
    for (const char *table : {"GLT2V3DATA", "GLT2V3DATADAY", "GLT2V3DATAHOUR"})
        Insert(table, "14.03.2024 23:59");
    DeleteReadingsBefore(FFile.Db(), 7, TDataFamily::Glt2, At("15.03.2024 14:20"));
    for (const char *table : {"GLT2REALDATA", "GLT2DAYSDATA", "GLT2HOURSDATA", "GLT2DATEERRORS", "GLT2HOURSERRORS"})
        EXPECT_EQ(FFile.Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CID=7;").arg(QLatin1String(table))),
                  QStringLiteral("3")) << table;
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM GLT2DAYSDATA WHERE CID=8;"), QStringLiteral("1"));

    // The other family's tables are not the kind's: they keep their rows
    // until a meter of that family is cut.
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM GLT2V3DATADAY WHERE CID=7;"), QStringLiteral("1"));
    DeleteReadingsBefore(FFile.Db(), 7, TDataFamily::Glt2V3, At("15.03.2024 14:20"));
    for (const char *table : {"GLT2V3DATA", "GLT2V3DATADAY", "GLT2V3DATAHOUR"})
        EXPECT_EQ(FFile.Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CID=7;").arg(QLatin1String(table))),
                  QStringLiteral("0")) << table;
}

TEST_F(MeterLookupsTest, ScheduleTexts)
{
    const struct {
        int period, hour, minute;
        const char *text;
    } cases[] = {{5, 7, 5, "4 числа в 07:05"}, {0, 8, 0, "Ежедневно в 08:00"}, {1, 23, 15, "Каждые 15 минут"},
                 {2, 3, 30, "1 числа в 03:30"}};
    int cid = 1;
    for (const auto &c : cases) {
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (%1, %2, %3, %4);")
                                     .arg(cid).arg(c.period).arg(c.hour).arg(c.minute));
        EXPECT_EQ(GetIntervalText(FFile.Db(), cid), QString::fromUtf8(c.text));
        ++cid;
    }
    EXPECT_EQ(GetIntervalText(FFile.Db(), 99), QStringLiteral("Отсутствует"));
}

TEST_F(MeterLookupsTest, MetersAndReportsByKey)
{
    FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER) VALUES (1, 'glt', 1, '0000000042');");
    FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER) VALUES (2, 'rdx', 3, '0000000043');");
    FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER) VALUES (3, 'zmv', 8, 'O''Brien');");
    EXPECT_EQ(GetCounterById(FFile.Db(), 1).value_or(TCounterData{}).name, QStringLiteral("glt"));
    EXPECT_FALSE(GetCounterById(FFile.Db(), 2));          // not of a GLT-2 or ZMV-1 kind
    EXPECT_EQ(GetCounterByNumber(FFile.Db(), "0000000042").value_or(TCounterData{}).ID, 1);
    EXPECT_EQ(GetCounterByNumber(FFile.Db(), "O'Brien").value_or(TCounterData{}).ID, 3);
    EXPECT_FALSE(GetCounterByNumber(FFile.Db(), "' OR ''='"));
    EXPECT_EQ(GetReportPath(FFile.Db(), 1), QStringLiteral("glt2f2A1.fr3"));
    EXPECT_EQ(GetReportName(FFile.Db(), 4), QStringLiteral("Шаблон Кордамир"));
    EXPECT_EQ(GetReportName(FFile.Db(), 99), QString());
}

} // namespace
