// What the one reader set-up gives a reader before it starts.
#include "core/MeterKinds.h"
#include "services/ReaderSetup.h"
#include "storage/CounterDB.h"

#include "support/SerialMeter.h"
#include "support/TestDatabase.h"
#include "support/TestSettings.h"

#include <gtest/gtest.h>

namespace {

class ReaderSetupTest : public ::testing::Test {
protected:
    PCounterData Meter(int kind, TLineType line = ltRS232)
    {
        PCounterData meter = SerialMeter(QStringLiteral("/dev/null"));
        meter->ctype = kind;
        meter->LineType = line;
        return meter;
    }
    void Row(const char *table, const char *date)
    {
        FFile.Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO %1 (CID, DT) VALUES (7, ?);").arg(table),
                                       {QDateTime::fromString(date, "dd.MM.yyyy HH:mm")});
    }

    TTestSettings FSettings;
    TTestDatabase FFile;
};

// A V3 meter's rows never stand in the GLT-2 tables, and a GLT-2 row of
// the same meter id must not move the V3 reading's start.
TEST_F(ReaderSetupTest, AV3ReadingResumesFromTheNewestRowOfItsOwnArchive)
{
    Row("GLT2V3DATADAY", "09.03.2024 00:00");
    Row("GLT2V3DATAHOUR", "10.03.2024 05:00");
    Row("GLT2V3DATAHOUR", "10.03.2024 06:00");
    Row("GLT2HOURSDATA", "20.03.2024 06:00");
    const PCounterData meter = Meter(mkGLT2v2);
    const auto reader = PrepareReader(MeterKind(meter->ctype).background, meter, FFile.Db());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->FLastDate.date(), QDate(2024, 3, 10));
    EXPECT_EQ(reader->FLastDate.time(), QTime(6, 0));
}

TEST_F(ReaderSetupTest, AnAnswerBudgetGivenOverridesTheLinesOwn)
{
    const PCounterData meter = Meter(mkZMV1, ltModem);
    const auto own = PrepareReader(TReaderKind::Glt2, meter, FFile.Db());
    EXPECT_EQ(own->FmaxTimeOut, 15000);
    TReadingHooks hooks;
    hooks.answerBudget = 5000;
    EXPECT_EQ(PrepareReader(TReaderKind::Glt2, meter, FFile.Db(), std::move(hooks))->FmaxTimeOut, 5000);
}

} // namespace
