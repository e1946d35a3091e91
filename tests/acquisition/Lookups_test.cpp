#include "storage/CounterLookups.h"

#include "storage/CounterDB.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(ReadingInputs, SubscriberAddressIsTheTrimmedCardAddressOrEmpty)
{
    TTestDatabase file;
    file.Db().UpdateIBQuery("INSERT INTO REPORTSFORM2 (CID, ABONENT_ADRESS) VALUES (5, '  ул. Мира, 1  ');");
    EXPECT_EQ(GetSubscriberAddress(file.Db(), 5), QStringLiteral("ул. Мира, 1"));
    EXPECT_EQ(GetSubscriberAddress(file.Db(), 6), QString());
    // The select was closed in both cases: the database is free for a write.
    file.Db().UpdateIBQuery("DELETE FROM REPORTSFORM2;");
}

TEST(ReadingInputs, ModemOfAModemLine)
{
    TTestDatabase file;
    file.Db().UpdateIBQuery("INSERT INTO MODEMS (ID, NAME, BOUDRATE, COMPORT, PULSE) "
                            "VALUES (3, 'GSM', 9, ' ttyUSB2 ', 1);");
    const TModemConfig modem = LoadModemConfig(file.Db(), 3);
    EXPECT_EQ(modem.ID, 3);
    EXPECT_EQ(modem.name, QStringLiteral("GSM"));
    EXPECT_EQ(modem.boudrate, br19200);
    EXPECT_EQ(modem.comport, QStringLiteral("ttyUSB2"));
    EXPECT_TRUE(modem.pulse);
    EXPECT_EQ(LoadModemConfig(file.Db(), 4).ID, 0) << "a missing row leaves the record empty";
}

} // namespace
