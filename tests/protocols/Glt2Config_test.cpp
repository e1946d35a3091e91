#include "protocols/glt2/Glt2Config.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstring>
#include <stdexcept>

namespace {

// The block of a GLT-2 as the simulator sends it.
constexpr const char *kBlock =
    "400F33015D12000003010100000000001F1F1F03020202020000000000000001000000000000C8420000C84200007A43000020410000"
    "204100004041000040410000C04000004040000040408FC2F53D8FC2F53D8FC2753D8FC2F53C8FC2F53CF4012C012C0101010101010080"
    "3E803E803E803E803E803E7017701770177017701770170105030101020E01";

TEST(Glt2Config, FieldsAreReadLittleEndianAtTheirOffsets)
{
    TGLT2Config config;
    const QByteArray bytes = QByteArray::fromHex(kBlock);
    ASSERT_EQ(bytes.size(), TGLT2Config::kSize);
    std::memcpy(config.Raw.data(), bytes.constData(), TGLT2Config::kSize);

    EXPECT_EQ(config.CNumber(), 20123456u);
    EXPECT_EQ(config.aNumber(), 4701u);
    EXPECT_EQ(std::tuple(config.Modif1(), config.Alg1(), config.Modif2(), config.Alg2()), std::tuple(3, 1, 1, 0));
    EXPECT_EQ(std::tuple(config.DSAR(), config.TSAR(), config.SSAR(), config.FSAR()), std::tuple(0x1F, 0x1F, 0x1F, 3));
    EXPECT_EQ(config.TGRAD1(0), 2);
    EXPECT_EQ(config.TGRAD1(5), 0);
    EXPECT_EQ(config.VCongInfo(2), 0x0100);
    EXPECT_EQ(config.DIMP(2), 250.0f);
    EXPECT_EQ(config.QMAX(0), 12.0f);
    EXPECT_EQ(config.QMIN(4), 0.03f);
    EXPECT_EQ(std::tuple(config.KTEMP(), config.T1_T2min(), config.T3_T4min()), std::tuple(500, 300, 300));
    EXPECT_EQ(config.SIRIB2(4), 1);
    EXPECT_EQ(config.SMAX(5), 16000);
    EXPECT_EQ(config.SENT(0), 6000);
    EXPECT_EQ(std::tuple(config.MBusAddr(), config.SpeedL(), config.SpeedO(), config.OnNumber()), std::tuple(1, 5, 3, 1));
    EXPECT_EQ(std::tuple(config.DimUnits(), config.Ver1(), config.Ver2(), config.PKALBA()), std::tuple(1, 2, 14, 1));
    EXPECT_THROW(config.DIMP(5), std::out_of_range);
    EXPECT_THROW(config.SMAX(-1), std::out_of_range);
}

} // namespace
