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

TEST(Csv, MalformedLinesAreTakenAsFarAsTheyGoAndReportedWithTheirLine)
{
    const struct {
        const char *Case;
        QByteArray Bytes;
        QStringList Rows;
        QList<int> IssueLines;
    } cases[] = {
        {"a quote never closed ends with its line", "A;B\n1;\"open\n2;x\n3;y\n", {"qlonglong:1|QString:open", "qlonglong:2|QString:x", "qlonglong:3|QString:y"}, {2}},
        {"short and long lines", "A;B;C\n1;2;3\n4;5\n6;7;8;9\n", {"qlonglong:1|qlonglong:2|qlonglong:3", "qlonglong:4|qlonglong:5|null", "qlonglong:6|qlonglong:7|qlonglong:8"}, {3, 4}},
        {"a quoted line break is no issue", "A;B\n\"a\nb\";2\n3;4\n", {"QString:a\nb|qlonglong:2", "qlonglong:3|qlonglong:4"}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        QString error;
        std::vector<TCsvIssue> issues;
        auto set = ParseCsvDataSet(c.Bytes, QStringLiteral("t"), &error, &issues);
        ASSERT_TRUE(set) << error.toStdString();
        EXPECT_EQ(Values(*set), c.Rows);
        QList<int> lines;
        for (const TCsvIssue &issue : issues) {
            lines << issue.Line;
            EXPECT_FALSE(issue.Message.isEmpty());
        }
        EXPECT_EQ(lines, c.IssueLines);
    }
}

TEST(Csv, EncodingsAreFoundOrNamedAndGroupedNumbersAreNumbers)
{
    const QString utf16 = QStringLiteral("ИМЯ\tQ\r\nШкола\t2 500,00\r\n");
    const struct {
        const char *Case;
        QByteArray Bytes;
        const char *Encoding;
        QStringList Rows;
    } cases[] = {
        {"windows-1251 without a mark", "NAME;Q\n\xD8\xEA\xEE\xEB\xE0;1\n", "", {"QString:Школа|qlonglong:1"}},
        {"Latin-1 named", "NAME;Q\nGar\xE7on;1\n", "latin1", {"QString:Garçon|qlonglong:1"}},
        {"UTF-16 with a mark, tabs", QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2),
         "", {"QString:Школа|double:2500"}},
        {"grouped numbers", "A;B;C;D\n1.234,56;2 500,00;1\xC2\xA0" "000;1.234\n", "", {"double:1234.56|double:2500|double:1000|double:1.234"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        QString error;
        auto set = ParseCsvDataSet(c.Bytes, QStringLiteral("t"), &error, nullptr, QString::fromLatin1(c.Encoding));
        ASSERT_TRUE(set) << error.toStdString();
        EXPECT_EQ(Values(*set), c.Rows);
    }
    QString error;
    EXPECT_FALSE(ParseCsvDataSet("A\n1\n", QStringLiteral("t"), &error, nullptr, QStringLiteral("x-unheard-of")));
    EXPECT_TRUE(error.contains(QStringLiteral("x-unheard-of")));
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
