// Splitting variable data into records: both storage layouts, the EN 13757-3
// codings, and every way the user data can end too early or be malformed.

#include "RecordText.h"
#include "TestVectors.h"

#include "mbus/MBus.h"

#include <memory>

namespace {

// id 12345678, manufacturer 2C2D, version 01, medium 07, access 55, status 00, signature 0000
constexpr const char *kHeader = "78563412 2C2D 01 07 55 00 0000 ";

TMBus FrameWithUserData(const std::string &hex)
{
    TMBus mbus(mfLong);
    const auto bytes = Bytes(hex);
    mbus.SetAnyBytes(bytes.data(), static_cast<int>(bytes.size()));
    return mbus;
}

std::vector<std::string> Records(const TDataVariable &data)
{
    std::vector<std::string> records;
    for (int i = 0; i < data.nrecords; ++i)
        records.push_back(RecordText(data.rec[i]));
    return records;
}

struct TSplitCase {
    const char *name;
    const char *records; // user data after the header
    int result;
    std::vector<std::string> expected; // as DataVariableParseAlternative stores them
    std::string manufacturer = {};

void PrintTo(const TSplitCase &c, std::ostream *os)
{
    *os << c.name;
}
};

const TSplitCase kSplitCases[] = {
    {"one DIFE", "84 40 06 01020304", spComplete, {"84 [40] 06 [] 01020304"}},
    {"header only", "", spComplete, {}},
    {"every fixed width",
     "01 FD 1B 00  02 59 60F0  03 13 153100  04 6D 0B0BCD13  05 2B 0000C03F  06 FD 0C FC036D002D00"
     "  0C 13 78563412  0E 04 563412907856  08 13  00 13",
     spComplete,
     {"01 [] FD [1B] 00", "02 [] 59 [] 60F0", "03 [] 13 [] 153100", "04 [] 6D [] 0B0BCD13",
      "05 [] 2B [] 0000C03F", "06 [] FD [0C] FC036D002D00", "0C [] 13 [] 78563412",
      "0E [] 04 [] 563412907856", "08 [] 13 [] ", "00 [] 13 [] "}},
    {"data field 7 is 8 bytes", "07 FD 17 0102030405060708  01 13 05", spComplete,
     {"07 [] FD [17] 0102030405060708", "01 [] 13 [] 05"}},
    {"idle fillers make no record", "2F 2F 04 13 01000000 2F", spComplete, {"04 [] 13 [] 01000000"}},
    {"0F takes the rest as manufacturer data", "01 13 05 0F 01 02 03", spComplete, {"01 [] 13 [] 05"},
     "0F:010203"},
    {"1F takes the rest as manufacturer data", "1F AA BB", spComplete, {}, "1F:AABB"},
    {"0F at the very end", "0F", spComplete, {}, "0F:"},
    {"variable-length text", "0D 78 03 414243", spComplete, {"0D [] 78 [] lvar 03 414243"}},
    {"variable-length binary after a plain-text unit", "0D 7C 02 5750 F0 96075B2A27A693013DB51AB3DCD13E17",
     spComplete, {"0D [] 7C [] 'PW' lvar F0 96075B2A27A693013DB51AB3DCD13E17"}},
    {"plain-text unit before its VIFE", "02 FC 03 485225 74 D411  01 13 05", spComplete,
     {"02 [] FC [74] '%RH' D411", "01 [] 13 [] 05"}},
    {"ten DIFEs", "8B 80 80 80 80 80 80 80 80 80 00 13 123456", spComplete,
     {"8B [80808080808080808000] 13 [] 123456"}},
    {"eleven DIFEs", "01 13 05  8B 80 80 80 80 80 80 80 80 80 80 00 13 123456", spTooManyExtensions,
     {"01 [] 13 [] 05"}},
    {"eleven VIFEs", "01 93 80 80 80 80 80 80 80 80 80 80 00 05", spTooManyExtensions, {}},
    {"ends inside the DIFEs", "01 13 05  8B", spTruncated, {"01 [] 13 [] 05"}},
    {"ends before the VIF", "01 13 05  0B", spTruncated, {"01 [] 13 [] 05"}},
    {"ends inside the VIFEs", "01 93", spTruncated, {}},
    {"ends inside the data", "04 13 0102", spTruncated, {}},
    {"ends inside a plain-text unit", "02 FC 05 41", spTruncated, {}},
    {"ends before the LVAR byte", "0D 78", spTruncated, {}},
    {"ends inside a variable-length value", "0D 78 05 4142", spTruncated, {}},
    {"reserved LVAR", "0D 78 F7 00", spReservedCode, {}},
    {"reserved special function", "01 13 05  7F 13 00", spReservedCode, {"01 [] 13 [] 05"}},
};

class SplitRecords : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(SplitRecords, StoresTheExtensionsThemselves)
{
    const TSplitCase &c = GetParam();
    const TMBus mbus = FrameWithUserData(std::string(kHeader) + c.records);
    auto data = std::make_unique<TDataVariable>();
    EXPECT_EQ(mbus.DataVariableParseAlternative(*data), c.result);
    EXPECT_EQ(Records(*data), c.expected);
    EXPECT_EQ(ManufacturerText(*data), c.manufacturer);
}

// DataVariableParse consumes the same bytes but keeps the byte that carries
// each extension bit: DIF, DIFE1 .. DIFE(n-1) and VIF, VIFE1 .. VIFE(n-1).
TEST_P(SplitRecords, CarrierLayoutShiftsTheExtensionsByOne)
{
    const TSplitCase &c = GetParam();
    const TMBus mbus = FrameWithUserData(std::string(kHeader) + c.records);
    auto standard = std::make_unique<TDataVariable>();
    auto carrier = std::make_unique<TDataVariable>();
    EXPECT_EQ(mbus.DataVariableParse(*carrier), mbus.DataVariableParseAlternative(*standard));
    ASSERT_EQ(carrier->nrecords, standard->nrecords);
    for (int i = 0; i < standard->nrecords; ++i) {
        TDataRecord expected = standard->rec[i];
        TDataInformationBlock &dib = expected.drh.dib;
        TValueInformationBlock &vib = expected.drh.vib;
        if (dib.ndife > 0) {
            std::copy_backward(dib.dife, dib.dife + dib.ndife - 1, dib.dife + dib.ndife);
            dib.dife[0] = dib.dif;
        }
        if (vib.nvife > 0) {
            std::copy_backward(vib.vife, vib.vife + vib.nvife - 1, vib.vife + vib.nvife);
            vib.vife[0] = vib.vif;
        }
        EXPECT_EQ(RecordText(carrier->rec[i]), RecordText(expected)) << "record " << i;
    }
    EXPECT_EQ(ManufacturerText(*carrier), ManufacturerText(*standard));
}

INSTANTIATE_TEST_SUITE_P(UserData, SplitRecords, ::testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return CaseName(info.param.name); });

TEST(SplitRecords, CarrierLayoutKeepsTheDifFirst)
{
    const TMBus mbus = FrameWithUserData(std::string(kHeader) + "84 40 06 01020304");
    auto data = std::make_unique<TDataVariable>();
    ASSERT_EQ(mbus.DataVariableParse(*data), spComplete);
    ASSERT_EQ(data->nrecords, 1);
    EXPECT_EQ(RecordText(data->rec[0]), "84 [84] 06 [] 01020304");
}

TEST(SplitRecords, ReadsTheHeaderInWireOrder)
{
    const TMBus mbus = FrameWithUserData("78563412 2C2D 1B 04 A5 10 CDEF");
    auto data = std::make_unique<TDataVariable>();
    ASSERT_EQ(mbus.DataVariableParseAlternative(*data), spComplete);
    const TDataVariableHeader &h = data->header;
    EXPECT_EQ(Hex(h.id_bcd, 4), "78563412");
    EXPECT_EQ(TMBus::DataBcdDecode(h.id_bcd, 4), 12345678);
    EXPECT_EQ(Hex(h.manufacturer, 2), "2C2D");
    EXPECT_EQ(h.version, 0x1B);
    EXPECT_EQ(h.medium, 0x04);
    EXPECT_EQ(h.access_no, 0xA5);
    EXPECT_EQ(h.status, 0x10);
    EXPECT_EQ(Hex(h.signature, 2), "CDEF");
}

// An empty answer (no frame at all) must decode as a record without data,
// not as what an earlier split left in the target.
TEST(SplitRecords, ShortHeaderLeavesNothingOfAnEarlierSplit)
{
    auto data = std::make_unique<TDataVariable>();
    ASSERT_EQ(FrameWithUserData(std::string(kHeader) + "01 13 05 0F 0102").DataVariableParse(*data), spComplete);
    const TMBus empty(mfLong);
    EXPECT_EQ(empty.DataVariableParse(*data), spShortHeader);
    EXPECT_EQ(FrameWithUserData("78563412 2C2D 01 07 55 00 00").DataVariableParse(*data), spShortHeader);
    EXPECT_EQ(data->nrecords, 0);
    EXPECT_EQ(data->mdh, 0);
    EXPECT_EQ(data->mfg_data_len, 0);
    EXPECT_EQ(Hex(data->header.id_bcd, 4), "00000000");
}

TEST(SplitRecords, ManufacturerDataOfAnEarlierSplitIsGone)
{
    auto data = std::make_unique<TDataVariable>();
    ASSERT_EQ(FrameWithUserData(std::string(kHeader) + "1F 0102").DataVariableParse(*data), spComplete);
    ASSERT_EQ(FrameWithUserData(std::string(kHeader) + "01 13 05").DataVariableParse(*data), spComplete);
    EXPECT_EQ(ManufacturerText(*data), "");
}

} // namespace
