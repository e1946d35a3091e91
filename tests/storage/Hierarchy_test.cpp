#include "storage/CounterDB.h"
#include "storage/CounterRows.h"
#include "storage/Hierarchy.h"
#include "storage/Modems.h"
#include "storage/ReferenceLists.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Names a person may type: each is stored and read back exactly as typed.
const QString kNames[] = {
    QStringLiteral("O'Brien"), QStringLiteral("\"Котельная\" №1"), QStringLiteral("x'); DELETE FROM COUNTER; --"),
    QStringLiteral("' OR '1'='1"), QStringLiteral("  с пробелами  "), QStringLiteral("a\\b;%_"),
};

class HierarchyTest : public ::testing::Test {
protected:
    TCounterDB &Db() { return FFile.Db(); }
    QString Name(const char *table, qint64 id)
    {
        TSelect q(Db(), QStringLiteral("SELECT NAME FROM %1 WHERE ID=?;").arg(QLatin1String(table)), {id});
        return q->Eof() ? QStringLiteral("<none>") : q->Fields(0).AsString();
    }
    TTestDatabase FFile;
};

TEST_F(HierarchyTest, NamesAreStoredExactlyAsTyped)
{
    for (const QString &name : kNames) {
        SCOPED_TRACE(name.toStdString());
        const qint64 group = InsertGroup(Db(), name, 0);
        EXPECT_EQ(Name("COUNTER", group), name);
        const qint64 meter = InsertMeter(Db(), QStringLiteral("m"), group, QStringLiteral("0"), 1);
        RenameCounter(Db(), meter, name);
        EXPECT_EQ(Name("COUNTER", meter), name);

        const qint64 modem = InsertModem(Db(), name, 7, name);
        EXPECT_EQ(Name("MODEMS", modem), name);
        SetModemName(Db(), modem, name + u'\'');
        EXPECT_EQ(Name("MODEMS", modem), name + u'\'');

        const qint64 row = AddReferenceRow(Db(), QStringLiteral("OBSLORG"));
        EXPECT_EQ(Name("OBSLORG", row), QString());
        RenameReferenceRow(Db(), QStringLiteral("OBSLORG"), row, name);
        EXPECT_EQ(LoadReferenceList(Db(), QStringLiteral("OBSLORG")).last().Name, name);
    }
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM COUNTER;"), QString::number(2 * std::size(kNames)));
}

// The ID learned for a new row is that row's, however many rows other
// inserts have made meanwhile.
TEST_F(HierarchyTest, ANewRowsIdIsItsOwn)
{
    const qint64 first = InsertGroup(Db(), QStringLiteral("a"), 0);
    Db().UpdateIBQuery("INSERT INTO COUNTER (NAME) VALUES ('pushed');");   // a push connection's meter
    const qint64 second = InsertGroup(Db(), QStringLiteral("b"), first);
    EXPECT_NE(first, second);
    EXPECT_EQ(Name("COUNTER", first), QStringLiteral("a"));
    EXPECT_EQ(Name("COUNTER", second), QStringLiteral("b"));
    EXPECT_EQ(FFile.Value(QStringLiteral("SELECT NODE FROM COUNTER WHERE ID=%1;").arg(second)), QString::number(first));

    MoveCounter(Db(), second, 0);
    EXPECT_EQ(FFile.Value(QStringLiteral("SELECT NODE FROM COUNTER WHERE ID=%1;").arg(second)), QStringLiteral("0"));
}

TEST_F(HierarchyTest, ModemsKeepTheirSettings)
{
    const qint64 id = InsertModem(Db(), QStringLiteral("GSM"), 7, QStringLiteral("/dev/ttyUSB12345"));
    SetModemBaudRate(Db(), id, 13);
    SetModemPulse(Db(), id, true);
    QList<TModemRow> rows = LoadModems(Db());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].ComPort, QStringLiteral("/dev/ttyUSB1")) << "at most 12 characters";
    EXPECT_EQ(std::tuple(rows[0].ID, rows[0].BaudRate, rows[0].Pulse), std::tuple(id, 13, true));
    SetModemPort(Db(), id, QStringLiteral("ttyS0"));
    SetModemPulse(Db(), id, false);
    rows = LoadModems(Db());
    EXPECT_EQ(std::tuple(rows[0].ComPort, rows[0].Pulse), std::tuple(QStringLiteral("ttyS0"), false));
    DeleteModem(Db(), id);
    EXPECT_TRUE(LoadModems(Db()).isEmpty());
}

TEST_F(HierarchyTest, ReferenceListsAreTheThreeTablesOnly)
{
    for (const char *table : {"OBSLORG", "TEPLOORG", "ISTOCHNIK"}) {
        const qint64 id = AddReferenceRow(Db(), QLatin1String(table));
        ASSERT_EQ(LoadReferenceList(Db(), QLatin1String(table)).size(), 1) << table;
        DeleteReferenceRow(Db(), QLatin1String(table), id);
        EXPECT_TRUE(LoadReferenceList(Db(), QLatin1String(table)).isEmpty()) << table;
    }
    for (const char *table : {"COUNTER", "OBSLORG; DELETE FROM COUNTER", "obslorg", ""})
        EXPECT_THROW(LoadReferenceList(Db(), QLatin1String(table)), std::invalid_argument) << table;
}

TEST_F(HierarchyTest, ColumnSizesComeFromTheFile)
{
    EXPECT_EQ(ColumnChars(Db(), QStringLiteral("COUNTER"), QStringLiteral("NAME")), 255);
    EXPECT_EQ(ColumnChars(Db(), QStringLiteral("ISTOCHNIK"), QStringLiteral("NAME")), 100);
    EXPECT_EQ(ColumnChars(Db(), QStringLiteral("COUNTER"), QStringLiteral("NOSUCH")), 0);
    EXPECT_EQ(ColumnChars(Db(), QStringLiteral("NOSUCH"), QStringLiteral("NAME")), 0);
}

} // namespace
