#include "storage/CounterDB.h"
#include "storage/DatabaseError.h"
#include "storage/SchemaUpgrade.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <gtest/gtest.h>

namespace {

const char *const kAllTables[] = {
    "AUTOFIELDINFO", "BIGDATA", "CLINFO", "COUNTER", "CPARAM", "FIELDINFO", "FTPS", "GLT2DATEERRORS",
    "GLT2DAYSDATA", "GLT2HOURSDATA", "GLT2HOURSERRORS", "GLT2INFO", "GLT2REALDATA", "GLT2V3DATA",
    "GLT2V3DATADAY", "GLT2V3DATAHOUR", "INFO", "INTERVALS", "ISTOCHNIK", "KANALSVISIBLE", "LINESINFO",
    "MODEMS", "OBSLORG", "OPT", "REPORTS", "REPORTSFORM2", "TEPLOORG", "USERLIST", "USERSGLT", "ZMV1INFO",
    "ARCHIVEMARK",
};

QString Version(int v) { return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0')); }

class SchemaUpgradeTest : public ::testing::Test {
protected:
    QStringList Column(TTestDatabase &file, const QString &query)
    {
        QStringList values;
        TSelect q(file.Db(), query);
        for (; !q->Eof(); q->Next())
            values << q->Fields(0).AsTrimmed();
        return values;
    }
    // 16 captures of meter 5 with BID 1..16 and their descriptions, and 3 of meter 6.
    void AddCaptures(TTestDatabase &file)
    {
        for (int bid = 1; bid <= 16; ++bid) {
            file.Db().UpdateIBQuery(QStringLiteral("INSERT INTO BIGDATA (CID, TYPE, BID, ALLINFO) VALUES(5, 2, %1, 'c');").arg(bid));
            file.Db().UpdateIBQuery(QStringLiteral("INSERT INTO CLINFO (CID, BID, ALLINFO) VALUES(5, %1, 'c');").arg(bid));
        }
        for (int bid = 1; bid <= 3; ++bid)
            file.Db().UpdateIBQuery(QStringLiteral("INSERT INTO BIGDATA (CID, TYPE, BID) VALUES(6, 2, %1);").arg(bid));
    }
    TTestLog FLog;
};

TEST_F(SchemaUpgradeTest, AFileAt009GoesThroughEveryStepToTheNewest)
{
    TTestDatabase file(QStringLiteral("009"));
    file.Db().UpdateIBQuery("INSERT INTO COUNTER (NAME, TYPE) VALUES ('ZMV a', 6);");
    file.Db().UpdateIBQuery("INSERT INTO COUNTER (NAME, TYPE) VALUES ('GLT', 1);");
    file.Db().UpdateIBQuery("INSERT INTO COUNTER (NAME, TYPE) VALUES ('ZMV b', 6);");
    for (const char *dt : {"'01.02.2024'", "'03.02.2024'"})
        file.Db().UpdateIBQuery(QStringLiteral("INSERT INTO GLT2DAYSDATA (CID, DT) VALUES (2, %1);").arg(dt));
    RunSchemaUpgrade(file.Db());

    EXPECT_EQ(SchemaVersion(file.Db()), QStringLiteral("027"));
    const QStringList tables = Column(file, "SELECT RDB$RELATION_NAME FROM RDB$RELATIONS "
                                            "WHERE RDB$SYSTEM_FLAG=0 ORDER BY 1;");
    for (const char *table : kAllTables)
        EXPECT_TRUE(tables.contains(QLatin1String(table))) << table;

    // The progress of every step, in order.
    QStringList expected;
    for (int v = 10; v <= 27; ++v) {
        const QString to = QStringLiteral("Модификация базы данных до версии ") + Version(v);
        if (v != 26)   // 026 starts without a line of its own
            expected << to;
        expected << to + QStringLiteral(" завершена");
    }
    QStringList progress;
    for (const QString &row : FLog.Rows())
        if (row.startsWith(QStringLiteral("Модификация")))
            progress << row;
    EXPECT_EQ(progress, expected);

    // Step 027 took the archives read so far as complete up to their newest row.
    EXPECT_EQ(Column(file, "SELECT CID || '/' || TABLETYPE || '/' || DT FROM ARCHIVEMARK;"),
              QStringList{"2/2/2024-02-03 00:00:00.0000"});

    // Step 018 gave each ZMV-1 a subscriber card, step 020 its dates.
    EXPECT_EQ(Column(file, "SELECT z.CID FROM ZMV1INFO z ORDER BY z.CID;"), (QStringList{"1", "3"}));
    EXPECT_EQ(Column(file, "SELECT COUNT(*) FROM ZMV1INFO WHERE UUTE_DATE='01.01.2021' AND TSO_DATE='01.01.2021';"),
              QStringList{"2"});
    EXPECT_EQ(Column(file, "SELECT PATH || ':' || REPORTTYPE FROM REPORTS ORDER BY ID;"),
              (QStringList{"glt2f2A1.fr3:1", "glt2f2A1r.fr3:1", "glt2f2A1rA1.fr3:1", "kordamir.fr3:2",
                           "lindaval.fr3:2", "ornessa.fr3:2"}));
    EXPECT_EQ(Column(file, "SELECT RDB$DESCRIPTION FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='ZMV1INFO' "
                           "AND RDB$FIELD_NAME='UUTE_DATE';"),
              QStringList{"До какой даты поверены приборы УУТЭ"});
    const auto opt = Column(file, "SELECT SORTMODE || ETRUNC || ':' || KELDPORT || ':' || FTRUNC FROM OPT;");
    EXPECT_EQ(opt, QStringList{"12:2060:2"});
}

TEST_F(SchemaUpgradeTest, CreatedTablesNumberTheirRowsThroughTheirGenerators)
{
    TTestDatabase file;
    file.Db().UpdateIBQuery("INSERT INTO KANALSVISIBLE (CID) VALUES (7);");
    file.Db().UpdateIBQuery("INSERT INTO KANALSVISIBLE (ID, CID) VALUES (10, 8);");
    file.Db().UpdateIBQuery("INSERT INTO KANALSVISIBLE (CID) VALUES (9);");
    EXPECT_EQ(Column(file, "SELECT ID FROM KANALSVISIBLE ORDER BY CID;"), (QStringList{"1", "10", "11"}));
    EXPECT_EQ(file.Value("SELECT GEN_ID(GEN_KANALSVISIBLE_ID, 0) from RDB$DATABASE;"), QStringLiteral("11"));
}

TEST_F(SchemaUpgradeTest, FieldBitsFromE4OnMoveUpByOne)
{
    TTestDatabase file(QStringLiteral("009"));
    // NAMEs that the renumbering by name leaves alone, so the move shows.
    const struct {
        const char *name;
        qint64 ftype;
        int num;
        qint64 movedType;
        int movedNum;
    } cases[] = {
        {"X16", 16, 4, 32, 5},                                // V1 in the numbering without E4
        {"X8", 8, 3, 8, 3},                                   // E3 stays
        {"X2", 2, 1, 2, 1},
        {"X47", 140737488355328LL, 47, 281474976710656LL, 48},
    };
    for (const auto &c : cases)
        file.Db().UpdateIBQuery(QStringLiteral("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM) VALUES (1, %1, '%2', %3);")
                                    .arg(c.ftype).arg(QLatin1String(c.name)).arg(c.num));
    file.Db().UpdateIBQuery("INSERT INTO FIELDINFO (CID, FTYPE, NAME, NUM) VALUES (1, 16, 'V1', 4);");
    RunSchemaUpgrade(file.Db());
    for (const auto &c : cases) {
        TSelect q(file.Db(), QStringLiteral("SELECT FTYPE, NUM FROM FIELDINFO WHERE NAME='%1';").arg(QLatin1String(c.name)));
        EXPECT_EQ(q->Fields(0).AsInt64(), c.movedType) << c.name;
        EXPECT_EQ(q->Fields(1).AsInteger(), c.movedNum) << c.name;
    }
    EXPECT_EQ(file.Value("SELECT FTYPE || ':' || NUM FROM FIELDINFO WHERE NAME='V1';"), QStringLiteral("32:5"));
}

TEST_F(SchemaUpgradeTest, AStepThatFailsHalfWayRunsAgainAndCompletesNextTime)
{
    TTestDatabase file(QStringLiteral("009"));
    // A table of that name without the card's columns breaks step 017 after
    // its first statements.
    file.Db().UpdateIBQuery("CREATE TABLE ZMV1INFO (ID Bigint NOT NULL);");
    EXPECT_THROW(RunSchemaUpgrade(file.Db()), EDatabaseError);
    EXPECT_EQ(SchemaVersion(file.Db()), QStringLiteral("016"));
    EXPECT_EQ(file.Value("SELECT KELDPORT FROM OPT;"), QStringLiteral("2060"));   // committed before the failure

    file.Db().UpdateIBQuery("DROP TABLE ZMV1INFO;");
    RunSchemaUpgrade(file.Db());
    EXPECT_EQ(SchemaVersion(file.Db()), QStringLiteral("027"));
    EXPECT_EQ(file.Value("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME='ZMV1INFO_BI';"), QStringLiteral("1"));
    file.Db().UpdateIBQuery("INSERT INTO ZMV1INFO (CID, POTREBITEL_NAME) VALUES (1, 'card');");
}

TEST_F(SchemaUpgradeTest, AFileAtTheNewestVersionIsOnlyTrimmed)
{
    TTestDatabase file;
    AddCaptures(file);
    RunSchemaUpgrade(file.Db());
    for (const QString &row : FLog.Rows())
        EXPECT_FALSE(row.startsWith(QStringLiteral("Модификация"))) << row.toStdString();
    const QStringList newest{"10", "11", "12", "13", "14", "15", "16"};
    EXPECT_EQ(Column(file, "SELECT BID FROM BIGDATA WHERE CID=5 ORDER BY BID;"), newest);
    EXPECT_EQ(Column(file, "SELECT BID FROM CLINFO WHERE CID=5 ORDER BY BID;"), newest);
    EXPECT_EQ(Column(file, "SELECT COUNT(*) FROM BIGDATA WHERE CID=6;"), QStringList{"3"});
    // At most one meter per start, and only while it holds more than 15.
    RunSchemaUpgrade(file.Db());
    EXPECT_EQ(Column(file, "SELECT COUNT(*) FROM BIGDATA WHERE CID=5;"), QStringList{"7"});
}

TEST_F(SchemaUpgradeTest, AFileWithoutAVersionOrWithAnUnknownOneIsLeftUntouched)
{
    const struct {
        const char *prepare;
        const char *logged;
    } cases[] = {
        {"DELETE FROM INFO;", "не указана версия"},
        {"UPDATE INFO SET VER='031';", "Неизвестная версия базы данных: 031"},
        {"UPDATE INFO SET VER='abc';", "Неизвестная версия базы данных: abc"},
    };
    for (const auto &c : cases) {
        TTestDatabase file;
        AddCaptures(file);
        file.Db().UpdateIBQuery(QLatin1String(c.prepare));
        RunSchemaUpgrade(file.Db());
        EXPECT_EQ(Column(file, "SELECT COUNT(*) FROM BIGDATA WHERE CID=5;"), QStringList{"16"}) << c.prepare;
        EXPECT_TRUE(FLog.Contains(QString::fromUtf8(c.logged))) << c.prepare;
    }
}

} // namespace
