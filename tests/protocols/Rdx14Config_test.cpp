#include "protocols/rdx14/Rdx14Config.h"
#include "protocols/rdx14/Rdx14Telegram.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>

namespace {

// A stored block written byte by byte, as another program would have left it.
QByteArray FixtureBlock()
{
    QByteArray block(kRdx14BlockSize, '\0');
    const auto putDouble = [&](int at, double v) { qToLittleEndian(std::bit_cast<std::uint64_t>(v), block.data() + at); };
    putDouble(0, 45000.5);                      // DataT: 15.03.2023 12:00
    block[8] = 1;                               // fKontur1
    block[10] = 1;                              // grOTP1
    block[12] = 2;                              // fKontur2
    block[16] = char(-25);                      // tnv1OTP1
    putDouble(24, 85.5);                        // tso1OTP1
    putDouble(112, 70.25);                      // tdizOTP1
    block[120] = char(-30);                     // tnv1OTP2
    putDouble(168, 45.0);                       // sn1OTP2
    putDouble(216, 65.0);                       // tdizOTP2
    block[224] = 12;                            // dn_1_k1_1
    block[237] = 44;                            // dn_7_k1_2
    block[243] = 40;                            // dn_3_k2_2
    block[252] = 10;                            // intRec
    block[253] = char(128);                     // pReg_k1
    block[258] = 30;                            // teDizGVS1m
    block[264] = 45;                            // teDizGVS2m
    block[265] = 10;                            // kp_k1
    block[270] = 7;                             // dpt_k2
    return block;
}

TEST(Rdx14Config, TheStoredFormIsReadAtItsOffsetsAndWrittenBackByteForByte)
{
    TRDX14ConfigData config;
    ASSERT_TRUE(DecodeRdx14Config(FixtureBlock(), config));
    const TRdx14Circuit &k1 = config.K[0], &k2 = config.K[1];
    EXPECT_EQ(config.DataT, 45000.5);
    EXPECT_EQ(Rdx14ConfigTime(config.DataT).toString("dd.MM.yyyy HH:mm"), "15.03.2023 12:00");
    EXPECT_EQ(std::tuple(k1.fKontur, k1.grOTP, k2.fKontur), std::tuple(1, 1, 2));
    EXPECT_EQ(std::tuple(k1.tnv1, k1.tso1, k1.tdiz), std::tuple(-25, 85.5, 70.25));
    EXPECT_EQ(std::tuple(k2.tnv1, k2.sn1, k2.tdiz), std::tuple(-30, 45.0, 65.0));
    EXPECT_EQ(std::tuple(k1.dn[0][0], k1.dn[6][1], k2.dn[2][1]), std::tuple(12, 44, 40));
    EXPECT_EQ(std::tuple(config.intRec, k1.pReg, k1.teDizGVSm, k2.teDizGVSm), std::tuple(10, 128, 30, 45));
    EXPECT_EQ(std::tuple(k1.kp, k2.dpt), std::tuple(10, 7));
    EXPECT_EQ(EncodeRdx14Config(config), FixtureBlock());
}

TEST(Rdx14Config, ABlobOfAnotherSizeIsNoSettingsBlock)
{
    TRDX14ConfigData config;
    config.intRec = 4;
    for (int size : {0, 100, kRdx14BlockSize - 1, kRdx14BlockSize + 1}) {
        EXPECT_FALSE(DecodeRdx14Config(FixtureBlock().left(size).leftJustified(size, '\0'), config)) << size;
        EXPECT_EQ(config.intRec, 4) << "left as it was";
    }
}

TEST(Rdx14Config, EverySettingHasBytesOfItsOwn)
{
    QList<int> taken(kRdx14BlockSize, 0);
    for (int i = 0; i < 8; ++i)
        taken[i] = 1;   // DataT
    for (const TRdx14Setting &s : Rdx14Settings())
        for (int circuit = 0; circuit < (s.Shared() ? 1 : 2); ++circuit) {
            const int size = s.Kind() == TRdx14Setting::Temperature ? 8 : 1;
            for (int i = 0; i < size; ++i)
                EXPECT_EQ(taken[s.offset[circuit] + i]++, 0) << s.name[circuit];
        }
    EXPECT_EQ(taken[271], 0) << "the last byte is unused";
}

// The record that writes one setting of a configuration in which only it differs.
std::vector<std::uint8_t> WriteRecord(const char *name, double value, std::uint8_t grOTP = 0)
{
    TRDX14ConfigData device, work;
    device.K[0].grOTP = device.K[1].grOTP = work.K[0].grOTP = work.K[1].grOTP = grOTP;
    for (const TRdx14Setting &s : Rdx14Settings())
        for (int circuit = 0; circuit < 2; ++circuit)
            if (s.name[circuit] && QLatin1String(s.name[circuit]) == QLatin1String(name))
                SetSettingValue(work, s, circuit, value);
    const std::vector<TRdx14Record> records = Rdx14WriteRecords(device, work);
    return records.size() == 1 ? records.front() : std::vector<std::uint8_t>{};
}

TEST(Rdx14Config, AChangedSettingTravelsAsItsOwnRecord)
{
    struct TCase {
        const char *name;
        double value;
        std::uint8_t grOTP;
        std::vector<std::uint8_t> record;
    };
    const TCase cases[] = {
        {"dn_3_k2_2", 40, 0, {0x81, 0x44, 0x7F, 40}},
        {"tso1OTP1", 45.5, 0, {0x82, 0x01, 0x59, 0xC6, 0x11}},
        {"tso1OTP1", 45.5, 1, {0x82, 0x01, 0x5D, 0xC6, 0x11}},
        // Hundredths to the nearest: 40.3 must not become 40.29.
        {"tso2OTP2", 40.3, 0, {0xC2, 0x41, 0x59, 0xBE, 0x0F}},
        {"tnv1OTP1", -25, 0, {0x81, 0x01, 0x67, 0xE7}},
        {"fKontur1", 2, 0, {0x01, 0x7F, 2}},
        {"fKontur2", 3, 0, {0x81, 0x40, 0x7F, 3}},
        {"roOTP2", 1, 0, {0xC1, 0x40, 0x7F, 1}},
        {"intRec", 10, 0, {0x01, 0x75, 10}},
        {"teDizGVS2h", 5, 0, {0x81, 0x42, 0x76, 5}},
        {"tdizOTP1", 70, 1, {0xC2, 0x03, 0x59, 0x58, 0x1B}},
        {"tovo2OTP1", 35, 0, {0x82, 0x04, 0x5D, 0xAC, 0x0D}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(WriteRecord(c.name, c.value, c.grOTP), c.record) << c.name << " " << c.value;
}

TEST(Rdx14Config, NothingChangedWritesNothing)
{
    TRDX14ConfigData config;
    ASSERT_TRUE(DecodeRdx14Config(FixtureBlock(), config));
    EXPECT_TRUE(Rdx14WriteRecords(config, config).empty());
    EXPECT_TRUE(Rdx14Mismatches(config, config).isEmpty());
    TRDX14ConfigData readBack = config;
    readBack.K[1].kp = 3;
    EXPECT_EQ(Rdx14Mismatches(config, readBack), QStringList{"kp_k2"});
}

} // namespace
