#include "storage/CounterDB.h"
#include "storage/Deletion.h"
#include "storage/Hierarchy.h"

#include "support/TestDatabase.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

class DeletionTest : public ::testing::Test {
protected:
    TCounterDB &Db() { return FFile.Db(); }
    QString Value(const QString &query) { return FFile.Value(query); }
    void Node(qint64 id, qint64 node, int kind)
    {
        Db().UpdateIBQueryValues("INSERT INTO COUNTER (ID, NODE, TYPE, NAME) VALUES (?, ?, ?, ?);",
                                 {id, node, kind, QStringLiteral("node %1").arg(id)});
    }
    // Every table of the file with a column that names a meter, as the
    // database itself lists them.
    // "TABLE.COLUMN" of every such column.
    QStringList SchemaMeterColumns()
    {
        QStringList columns;
        TSelect q(Db(), "SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                        "WHERE RDB$FIELD_NAME IN ('CID', 'COUNTERID') AND RDB$SYSTEM_FLAG=0;");
        for (; !q->Eof(); q->Next())
            columns << q->Fields(0).AsTrimmed();
        return columns;
    }
    int Rows(const QString &column, qint64 id)
    {
        return Value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=%3;")
                         .arg(column.section(u'.', 0, 0), column).arg(id))
            .toInt();
    }
    TTestDatabase FFile;
};

// A deleted meter leaves no row in any table that names it, whatever the
// schema has gained; another meter keeps all of its rows.
TEST_F(DeletionTest, AMeterGoesFromEveryTableThatNamesIt)
{
    const QStringList columns = SchemaMeterColumns();
    ASSERT_GE(columns.size(), 18);
    QStringList listed;
    for (const TMeterTable &t : MeterTables())
        listed << QLatin1String(t.Table) + u'.' + QLatin1String(t.Column);
    for (const QString &column : columns)
        EXPECT_TRUE(listed.contains(column)) << column.toStdString() << " is not cleared when a meter goes";

    Node(7, 0, 1);
    Node(8, 0, 1);
    for (const QString &column : columns)
        for (qint64 id : {7, 8})
            Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO %1 (%2) VALUES (?);")
                                         .arg(column.section(u'.', 0, 0), column.section(u'.', 1)),
                                     {id});
    QList<double> progress;
    EXPECT_EQ(DeleteCounters(Db(), {7}, {}, [&](double done) { progress << done; }), qint64(columns.size()) + 1);
    for (const QString &column : columns) {
        EXPECT_EQ(Rows(column, 7), 0) << column.toStdString();
        EXPECT_EQ(Rows(column, 8), 1) << column.toStdString();
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER WHERE ID=7;"), QStringLiteral("0"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM COUNTER WHERE ID=8;"), QStringLiteral("1"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);
}

// A group with two groups inside: the meters of all three go, and the three
// groups; a meter outside stays.
TEST_F(DeletionTest, AGroupGoesWithEverythingBelowIt)
{
    Node(1, 0, 0);
    Node(2, 1, 0);
    Node(3, 2, 0);
    Node(10, 1, 1);
    Node(11, 2, 6);
    Node(12, 3, 8);
    Node(13, 0, 1);
    Db().UpdateIBQuery("INSERT INTO GLT2DAYSDATA (CID, DT) VALUES (11, '01.02.2024');");
    const TSubtree subtree = GroupSubtree(Db(), 1);
    EXPECT_EQ(subtree.Groups, (QList<qint64>{3, 2, 1})) << "innermost first";
    EXPECT_EQ(QSet<qint64>(subtree.Meters.begin(), subtree.Meters.end()), (QSet<qint64>{10, 11, 12}));
    DeleteCounters(Db(), subtree.Meters, subtree.Groups);
    EXPECT_EQ(Value("SELECT LIST(ID) FROM COUNTER;"), QStringLiteral("13"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA;"), QStringLiteral("0"));

    // Rows whose NODE runs in a circle are each taken once.
    Node(20, 21, 0);
    Node(21, 20, 0);
    Node(22, 21, 1);
    const TSubtree circle = GroupSubtree(Db(), 20);
    EXPECT_EQ(circle.Groups, (QList<qint64>{21, 20}));
    EXPECT_EQ(circle.Meters, (QList<qint64>{22}));
}

// The rows from the day of the date on stay, to the minute, in every table
// of the family, however far back the oldest row lies and however the rows
// fall into the date ranges the deletion goes by.
TEST_F(DeletionTest, DeletingBeforeADateLeavesExactlyTheRowsFromThatDayOn)
{
    const QDateTime cut = QDateTime::fromString("15.03.2024 14:20", "dd.MM.yyyy HH:mm");
    const struct {
        const char *dt;
        bool stays;
    } rows[] = {
        {"01.01.1990 00:00:00", false}, {"31.12.1999 23:59:59", false}, {"02.01.2024 00:00:00", false},
        {"14.03.2024 23:59:59", false}, {"15.03.2024 00:00:00", true},  {"15.03.2024 13:00:00", true},
        {"16.03.2024 00:00:00", true},  {"01.01.2030 00:00:00", true},
    };
    for (const char *table : {"GLT2REALDATA", "GLT2DAYSDATA", "GLT2HOURSDATA", "GLT2DATEERRORS", "GLT2HOURSERRORS"}) {
        for (const auto &row : rows)
            Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO %1 (CID, DT) VALUES (?, ?);").arg(QLatin1String(table)),
                                     {7, QDateTime::fromString(QLatin1String(row.dt), "dd.MM.yyyy HH:mm:ss")});
        // Many rows in one day: they fall into one range.
        for (int minute = 0; minute < 120; ++minute)
            Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO %1 (CID, DT) VALUES (?, ?);").arg(QLatin1String(table)),
                                     {7, QDateTime(QDate(2010, 6, 1), QTime(0, 0)).addSecs(60 * minute)});
        Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO %1 (CID, DT) VALUES (8, '01.01.1990');").arg(QLatin1String(table)), {});
    }
    QList<double> progress;
    const qint64 deleted = DeleteReadingsBefore(Db(), 7, TDataFamily::Glt2, cut, [&](double done) { progress << done; });
    EXPECT_EQ(deleted, 5 * (4 + 120));
    for (const char *table : {"GLT2REALDATA", "GLT2DAYSDATA", "GLT2HOURSDATA", "GLT2DATEERRORS", "GLT2HOURSERRORS"}) {
        TSelect q(Db(), QStringLiteral("SELECT DT FROM %1 WHERE CID=7 ORDER BY DT;").arg(QLatin1String(table)));
        QStringList left;
        for (; !q->Eof(); q->Next())
            left << q->Fields(0).AsDateTime().toString("dd.MM.yyyy HH:mm:ss");
        QStringList expected;
        for (const auto &row : rows)
            if (row.stays)
                expected << QLatin1String(row.dt);
        EXPECT_EQ(left, expected) << table;
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA WHERE CID=8;"), QStringLiteral("1"));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_DOUBLE_EQ(progress.last(), 1.0);

    // Nothing before the date: nothing to do, and done at once.
    progress.clear();
    EXPECT_EQ(DeleteReadingsBefore(Db(), 7, TDataFamily::Glt2, cut, [&](double done) { progress << done; }), 0);
    EXPECT_EQ(progress, (QList<double>{1.0}));
}

} // namespace
