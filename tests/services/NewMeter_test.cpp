#include "core/MeterKinds.h"
#include "services/NewMeter.h"
#include "services/rdx14/Rdx14Defaults.h"
#include "storage/BigData.h"
#include "storage/CounterDB.h"

#include "support/TestDatabase.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>

namespace {

double DoubleAt(const QByteArray &block, int offset)
{
    return std::bit_cast<double>(qFromLittleEndian<quint64>(block.constData() + offset));
}

// Each kind's new meter: its COUNTER row and the rows its kind needs.
TEST(NewMeter, EachKindGetsTheRowsItNeeds)
{
    TTestDatabase file;
    const struct {
        int kind;
        int cards, blocks;
    } cases[] = {
        {mkGLT2, 0, 0}, {mkHLW3, 0, 0},  {mkRDX14, 0, 1}, {mkCalcReader, 0, 0},
        {mkGLT2K, 0, 0}, {mkZMV1, 1, 0}, {mkGLT2v2, 0, 0}, {mkZMV1v2, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const qint64 id = AddMeter(file.Db(), QStringLiteral("O'Neil"), 5, c.kind);
        const auto value = [&](const char *query) { return file.Value(QString::fromLatin1(query).arg(id)); };
        EXPECT_EQ(value("SELECT NAME || '|' || NODE || '|' || TYPE || '|' || NUMBER || '|' || ADDRESS || '|' || "
                        "LINETYPE FROM COUNTER WHERE ID=%1;"),
                  QStringLiteral("O'Neil|5|%1|0|254|1").arg(c.kind));
        EXPECT_EQ(value("SELECT COUNT(*) FROM ZMV1INFO WHERE CID=%1;").toInt(), c.cards);
        EXPECT_EQ(value("SELECT COUNT(*) FROM BIGDATA WHERE CID=%1;").toInt(), c.blocks);
        if (c.cards) {
            TSelect q(file.Db(), "SELECT UUTE_DATE, TSO_DATE FROM ZMV1INFO WHERE CID=?;", {id});
            EXPECT_EQ(q->Fields(0).AsDateTime(), QDate(2021, 1, 1).startOfDay());
            EXPECT_EQ(q->Fields(1).AsDateTime(), QDate(2021, 1, 1).startOfDay());
        }
        if (c.blocks) {
            EXPECT_EQ(ReadBigData(file.Db(), id, MeterKind(c.kind).configType), Rdx14DefaultSettings());
        }
    }
    EXPECT_EQ(file.Value("SELECT BOUDRATE FROM COUNTER WHERE TYPE=4;"), QStringLiteral("13"));
}

// The defaults of a new controller, at their places in the stored layout.
TEST(NewMeter, Rdx14DefaultSettingsLayout)
{
    const QByteArray block = Rdx14DefaultSettings();
    ASSERT_EQ(block.size(), 272);
    QByteArray rest = block;
    const auto byte = [&](int offset, int expected) {
        EXPECT_EQ(int(std::int8_t(block[offset])), expected) << "offset " << offset;
        rest[offset] = 0;
    };
    const auto real = [&](int offset, double expected) {
        EXPECT_EQ(DoubleAt(block, offset), expected) << "offset " << offset;
        rest.replace(offset, 8, QByteArray(8, '\0'));
    };
    for (int circuit : {16, 120}) {
        byte(circuit + 0, -20);    // tnv1
        real(circuit + 8, 80.0);   // tso1
        byte(circuit + 16, -18);   // tnv2
        real(circuit + 24, 80.0);  // tso2
        byte(circuit + 32, 8);     // tnv3
        real(circuit + 40, 36.0);  // tso3
        real(circuit + 48, 40.0);  // sn1
        real(circuit + 56, 50.0);  // sn2
        byte(circuit + 64, -20);   // tnvo1
        real(circuit + 72, 80.0);  // tovo1
        byte(circuit + 80, 8);     // tnvo2
        real(circuit + 88, 36.0);  // tovo2
    }
    for (int day = 0; day < 14; ++day) {
        byte(224 + 2 * day, 16);
        byte(225 + 2 * day, 40);
    }
    byte(255, 8);    // tbDizGVS1h
    byte(257, 17);   // teDizGVS1h
    byte(261, 8);    // tbDizGVS2h
    byte(263, 17);   // teDizGVS2h
    EXPECT_EQ(rest, QByteArray(272, '\0')) << "everything else is zero";
}

} // namespace
