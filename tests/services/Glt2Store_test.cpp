#include "services/glt2/Glt2Store.h"
#include "core/DateText.h"
#include "storage/CounterDB.h"
#include "storage/glt2/Glt2Tables.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class Glt2StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FFile.Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NAME, TYPE, NUMBER, ADDRESS) VALUES (5, 'Котельная O''Brien', 1, '0', 254);");
        FMeter.ID = 5;
        FMeter.name = QStringLiteral("Котельная O'Brien");
        FMeter.number = QStringLiteral("0");
        FMeter.address = 254;
    }
    static TGLT2RealRec Record(const char *date)
    {
        TGLT2RealRec r;
        r.DandT = WallTime(QDateTime::fromString(QLatin1String(date), "dd.MM.yyyy HH:mm"));
        r.Number = QStringLiteral("0000012345");
        r.Address = 7;
        return r;
    }
    bool Store(const TGLT2RealRec &r, int kind, std::int64_t list)
    {
        return StoreGlt2Record(r, kind, FMeter, list, FRazrb, FFile.Db());
    }
    QString Value(const QString &query) { return FFile.Value(query); }

    TTestSettings FSettings;
    TTestLog FLog;
    TTestDatabase FFile;
    TCounterData FMeter;
    TRazrb FRazrb{};
};

TEST_F(Glt2StoreTest, ADailyRecordIsScaledByItsCodesAndDescribesItsColumns)
{
    QLocale::setDefault(QLocale(QLocale::Russian));   // the statement keeps "." all the same
    TGLT2RealRec r = Record("02.03.2024 00:00");
    r.E1 = 123456;
    r.T1 = 6543;
    FRazrb[1] = 6;
    FRazrb[19] = 89;
    const std::int64_t list = FieldBit(0) | FieldBit(1) | FieldBit(19);
    EXPECT_TRUE(Store(r, 2, list));
    {
        TSelect values(FFile.Db(), "SELECT E1, T1 FROM GLT2DAYSDATA WHERE CID=5;");
        EXPECT_DOUBLE_EQ(values->Fields(0).AsDouble(), 123.456);
        EXPECT_DOUBLE_EQ(values->Fields(1).AsDouble(), 65.43);
    }
    TSelect q(FFile.Db(), "SELECT NAME, NUM, WIDTH, VISIBLE, TABLETYPE, RAZR, FTYPE FROM FIELDINFO WHERE CID=5 ORDER BY NUM;");
    const QStringList expected{"DT:1:70:1:2:0:1", "E1:2:70:1:2:6:2", "T1:20:70:1:2:89:524288"};
    for (const QString &row : expected) {
        ASSERT_FALSE(q->Eof());
        QStringList fields;
        for (int i = 0; i < 7; ++i)
            fields << q->Fields(i).AsTrimmed();
        EXPECT_EQ(fields.join(u':'), row);
        q->Next();
    }
    EXPECT_TRUE(q->Eof());
}

TEST_F(Glt2StoreTest, EachDateIsStoredOnceAndLaterChannelsAddTheirDescriptions)
{
    FRazrb.fill(62);   // divisor 1
    TGLT2RealRec r = Record("02.03.2024 00:00");
    r.E1 = 10;
    EXPECT_TRUE(Store(r, 2, FieldBit(0) | FieldBit(1)));
    r.E1 = 20;
    EXPECT_TRUE(Store(r, 2, FieldBit(0) | FieldBit(1)));   // the same date: skipped
    EXPECT_EQ(Value("SELECT COUNT(*) || ':' || CAST(MAX(E1) AS INTEGER) FROM GLT2DAYSDATA;"), QStringLiteral("1:10"));

    TGLT2RealRec next = Record("03.03.2024 00:00");
    EXPECT_TRUE(Store(next, 2, FieldBit(0) | FieldBit(1) | FieldBit(2)));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM FIELDINFO WHERE CID=5 AND TABLETYPE=2;"), QStringLiteral("3"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA;"), QStringLiteral("2"));
}

TEST_F(Glt2StoreTest, EveryChannelReachesItsColumn)
{
    TGLT2RealRec r = Record("04.03.2024 00:00");
    std::int64_t list = FieldBit(0);
    for (int bit = 1; bit < int(kGlt2FieldNames.size()); ++bit) {
        SetChannelValue(r, bit, 1000 + bit);
        list |= FieldBit(bit);
    }
    FRazrb.fill(7);   // two decimals, for the measured channels only
    ASSERT_TRUE(Store(r, 3, list));
    TSelect q(FFile.Db(), "SELECT * FROM GLT2HOURSDATA WHERE CID=5;");
    for (int bit = 1; bit < int(kGlt2FieldNames.size()); ++bit) {
        // From ERROR1 (bit 29) on the channels are whole numbers, kept as
        // they are; the measured ones before it have two decimals.
        const double expected = bit >= 29 ? 1000 + bit : (1000 + bit) / 100.0;
        EXPECT_DOUBLE_EQ(q->FieldByName(Glt2FieldName(bit)).AsDouble(), expected) << Glt2FieldName(bit).toStdString();
    }
}

TEST_F(Glt2StoreTest, RecordsWithoutADateOrWithADateOfZero)
{
    TGLT2RealRec r = Record("05.03.2024 00:00");
    r.E1 = 1;
    EXPECT_FALSE(Store(r, 2, FieldBit(1)));   // no date channel: the archive loop ends
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA;"), QStringLiteral("0"));
    EXPECT_FALSE(Store(r, 2, 0));              // no channel at all
    TGLT2RealRec undated = Record("");
    EXPECT_TRUE(Store(undated, 2, FieldBit(0) | FieldBit(1)));   // skipped, the loop goes on
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2DAYSDATA;"), QStringLiteral("0"));
}

TEST_F(Glt2StoreTest, CurrentRecordsSetTheReadingTimeAndTheDevicesIdentity)
{
    const QDateTime before = WallTimeNow().addSecs(-1);
    EXPECT_TRUE(Store(Record("06.03.2024 10:00"), 1, FieldBit(0)));
    EXPECT_EQ(Value("SELECT NUMBER || ':' || ADDRESS FROM COUNTER WHERE ID=5;"), QStringLiteral("0000012345:7"));
    EXPECT_EQ(FMeter.number, QStringLiteral("0000012345"));
    EXPECT_EQ(FMeter.address, 7);
    EXPECT_GE(FMeter.LastRead, before);
    {
        TSelect q(FFile.Db(), "SELECT LASTREAD FROM COUNTER WHERE ID=5;");
        EXPECT_GE(q->Fields(0).AsDateTime(), before);
    }
    const QString defined = QStringLiteral("Определение адреса и номера прибора: адрес = [7], номер = [0000012345].");
    EXPECT_EQ(FLog.Rows().filter(defined).size(), 1);

    // The same device again: nothing to say about its number.
    EXPECT_TRUE(Store(Record("06.03.2024 11:00"), 1, FieldBit(0)));
    EXPECT_EQ(FLog.Rows().filter(QStringLiteral("номер")).size(), 1);

    // Another device behind the same meter: logged and taken.
    TGLT2RealRec other = Record("06.03.2024 12:00");
    other.Number = QStringLiteral("0000099999");
    EXPECT_TRUE(Store(other, 1, FieldBit(0)));
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Номер прибора [0000099999] не совпадает с номером в Базе Данных [0000012345].")));
    EXPECT_EQ(Value("SELECT NUMBER FROM COUNTER WHERE ID=5;"), QStringLiteral("0000099999"));
}

TEST_F(Glt2StoreTest, OddValuesAreStoredSafely)
{
    FMeter.number = QStringLiteral("abc");   // not a number: compared as text and replaced
    TGLT2RealRec r = Record("07.03.2024 00:00");
    r.E1 = std::nan("");
    r.E2 = INFINITY;
    r.V1 = 1e300;
    EXPECT_TRUE(Store(r, 1, FieldBit(0) | FieldBit(1) | FieldBit(2) | FieldBit(5)));
    // No invented number: no value, and a line naming meter, column and date.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM GLT2REALDATA WHERE CID=5 AND E1 IS NULL AND E2 IS NULL;"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(Value("SELECT V1 FROM GLT2REALDATA WHERE CID=5;").toDouble(), 1e299);   // code 0 divides by 10
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Прибор \"Котельная O'Brien\": E1 за 07.03.2024 не число (nan), "
                                             "значение не записано.")));
    EXPECT_TRUE(FLog.Contains(QStringLiteral("E2 за 07.03.2024 не число (inf)")));
    EXPECT_EQ(FMeter.number, QStringLiteral("0000012345"));
}

} // namespace
