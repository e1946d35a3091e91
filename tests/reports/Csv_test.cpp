#include "reports/CsvDataSet.h"

#include <gtest/gtest.h>

namespace {

QStringList Values(TTableDataSet &set)
{
    QStringList out;
    for (set.First(); !set.Eof(); set.Next()) {
        QStringList row;
        for (const QString &field : set.Fields()) {
            QVariant v;
            set.GetValue(field, v);
            row << (v.isValid() ? QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString()) : QStringLiteral("null"));
        }
        out << row.join(u'|');
    }
    return out;
}

TEST(Csv, FilesReadIntoFieldsAndTypedValues)
{
    const struct {
        const char *Case;
        QByteArray Bytes;
        QStringList Fields;
        QStringList Rows;
    } cases[] = {
        {"commas", "A,B\n1,x\n", {"A", "B"}, {"qlonglong:1|QString:x"}},
        {"semicolons with decimal commas", "E1;T1\r\n2,5;70,25\r\n", {"E1", "T1"}, {"double:2.5|double:70.25"}},
        {"byte-order mark", "\xEF\xBB\xBFNAME\nКотельная\n", {"NAME"}, {"QString:Котельная"}},
        {"quotes", "A,B\n\"a, \"\"b\"\"\",\"две\nстроки\"\n", {"A", "B"}, {"QString:a, \"b\"|QString:две\nстроки"}},
        {"short and long rows", "A;B\n1\n2;3;4\n", {"A", "B"}, {"qlonglong:1|null", "qlonglong:2|qlonglong:3"}},
        {"empty values and dates", "D;X\n05.03.2024;\n", {"D", "X"}, {"QDateTime:2024-03-05T00:00:00.000|null"}},
        {"codes keep their zeros", "CODE\n007\n", {"CODE"}, {"QString:007"}},
        {"blank lines", "A\n\n1\n\n", {"A"}, {"qlonglong:1"}},
        {"no rows", "A;B\n", {"A", "B"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        QString error;
        auto set = ParseCsvDataSet(c.Bytes, QStringLiteral("kanal1"), &error);
        ASSERT_TRUE(set) << error.toStdString();
        EXPECT_EQ(set->UserName(), QStringLiteral("kanal1"));
        EXPECT_EQ(set->Fields(), c.Fields);
        EXPECT_EQ(Values(*set), c.Rows);
    }
}

TEST(Csv, AnEmptyOrMissingFileIsRefusedWithAReason)
{
    QString error;
    EXPECT_FALSE(ParseCsvDataSet(QByteArray(), QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(ReadCsvDataSet(QStringLiteral("/nonexistent/x.csv"), QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
