#include "core/DateText.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

TEST(DateText, DateToSqlWritesTheTimeOnlyWhenNotMidnight)
{
    const struct {
        QDateTime value;
        const char *text;
    } cases[] = {
        {QDateTime(QDate(2024, 2, 1), QTime(0, 0)), "01.02.2024"},
        {QDateTime(QDate(2024, 2, 1), QTime(0, 0, 5)), "01.02.2024 00:00:05"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), "31.12.2024 23:59:59"},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), "30.12.1899"},
        // Milliseconds are not part of the text and do not make a time appear.
        {QDateTime(QDate(2024, 2, 1), QTime(0, 0, 0, 500)), "01.02.2024"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DateToSQL(c.value), QString::fromLatin1(c.text));
}

TEST(DateText, NowStampHasBothForms)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}\\.\\d\\d\\.\\d\\d  \\d\\d:\\d\\d:\\d\\d$"))
                    .match(NowStamp(true)).hasMatch()) << NowStamp(true).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}$")).match(NowStamp(false)).hasMatch())
        << NowStamp(false).toStdString();
}

// Meter dates are read back from their text as the same wall-clock date and
// time, in every zone: the hours a change of time skips or repeats included.
TEST(DateText, DateFromSqlReadsWallTime)
{
    const struct {
        const char *text;
        QDateTime value;
    } cases[] = {
        {"31.03.2024 02:00:00", WallTime(QDate(2024, 3, 31), QTime(2, 0))},
        {"27.10.2024 02:30:00", WallTime(QDate(2024, 10, 27), QTime(2, 30))},
        {"01.02.2024", WallTime(QDate(2024, 2, 1))},
        {" 01.02.2024  00:00:05 ", WallTime(QDate(2024, 2, 1), QTime(0, 0, 5))},
        {"30.02.2024", QDateTime()},
        {"01.02.2024 25:00:00", QDateTime()},
        {"01.02.2024 00:00:00 x", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &c : cases) {
        const QDateTime read = DateFromSQL(QLatin1String(c.text));
        EXPECT_EQ(read, c.value) << c.text;
        if (read.isValid()) {
            EXPECT_EQ(DateToSQL(read), QString::fromLatin1(c.text).simplified()) << c.text;
        }
    }
    EXPECT_EQ(WallTime(QDate(2024, 3, 31), QTime(1, 0)).secsTo(WallTime(QDate(2024, 3, 31), QTime(3, 0))), 7200);
}
