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
