#include "storage/CounterDB.h"
#include "storage/CounterRows.h"

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(CounterRows, ColumnsASelectLeavesOutTakeTheirDefaults)
{
    TTestDatabase file;
    file.Db().UpdateIBQuery("INSERT INTO COUNTER (NAME, NODE, TYPE, NUMBER, ADDRESS, DATABITS, BOUDRATE, LINETYPE, "
                            "IP4ADRES, IP4PORT, COMPORT) VALUES ('  Котельная  ', 4, 1, ' 0000000042 ', 254, 2, 5, 3, "
                            "'10.0.0.7', 2061, '/dev/ttyUSB1');");
    const QList<TCounterData> all = LoadCounters(file.Db());
    ASSERT_EQ(all.size(), 1);
    const TCounterData &c = all[0];
    EXPECT_EQ(c.name, QStringLiteral("Котельная"));
    EXPECT_EQ(c.number, QStringLiteral("0000000042"));
    EXPECT_EQ(std::tuple(c.node, int(c.ctype), int(c.address), int(c.databits), int(c.boudrate), int(c.LineType)),
              std::tuple(qint64(4), 1, 254, int(dbSeven), int(br2400), int(ltTCPIP)));
    EXPECT_EQ(std::tuple(c.TCPIP, int(c.TCPIPPort), c.comport),
              std::tuple(QStringLiteral("10.0.0.7"), 2061, QStringLiteral("/dev/ttyUSB1")));

    TSelect q(file.Db(), "SELECT a.ID, a.NAME FROM COUNTER a;");
    const TCounterData partial = ReadCounterRow(*q);
    EXPECT_EQ(partial.name, QStringLiteral("Котельная"));
    EXPECT_EQ(partial.databits, dbEight);
    EXPECT_EQ(partial.boudrate, br9600);
    EXPECT_EQ(partial.LineType, 0);
    EXPECT_EQ(partial.address, 0);
}

TEST(CounterRows, AFilterSelectsRowsInIdOrder)
{
    TTestDatabase file;
    for (const char *row : {"(10, 0, 0, 'group')", "(11, 10, 1, 'a')", "(12, 0, 1, 'b')", "(13, 10, 6, 'c')"})
        file.Db().UpdateIBQuery(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME) VALUES %1;").arg(QLatin1String(row)));
    QStringList names;
    for (const TCounterData &c : LoadCounters(file.Db(), " where a.node=10 and a.type<>0"))
        names << c.name;
    EXPECT_EQ(names, (QStringList{"a", "c"}));
}

} // namespace
