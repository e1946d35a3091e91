// The codec against real telegrams of many makers, split independently by
// another M-Bus library (../shared/conformance/mbus/libmbus).

#include "RecordText.h"
#include "ReferenceTelegrams.h"
#include "TestVectors.h"

#include "mbus/MBus.h"

#include <memory>

namespace {

class Conformance : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (ReferenceFolder().isEmpty())
            GTEST_SKIP() << "conformance telegrams not found beside the repository (../shared/conformance/mbus)";
        FFrames = LoadReferenceFrames();
        ASSERT_FALSE(FFrames.empty());
    }

    // Frames with variable data that the reference read at the link layer;
    // splitOk picks those it split completely or those it rejected.
    template <typename Check>
    void ForVariableData(bool splitOk, Check check)
    {
        for (const TReferenceFrame &frame : FFrames) {
            const QJsonObject &ref = frame.json;
            if (ref[QStringLiteral("lm_data_type")].toString() != QStringLiteral("variable"))
                continue;
            if ((ref[QStringLiteral("lm_data_parse_rc")].toInt() == 0) != splitOk)
                continue;
            SCOPED_TRACE((frame.set + u'/' + frame.file).toStdString());
            TMBus mbus(mfLong);
            ASSERT_EQ(mbus.Parse(frame.bytes.data(), static_cast<int>(frame.bytes.size())), prComplete);
            check(frame, mbus);
        }
    }

    std::vector<TReferenceFrame> FFrames;
};

std::vector<std::string> Records(const TDataVariable &data)
{
    std::vector<std::string> records;
    for (int i = 0; i < data.nrecords; ++i)
        records.push_back(RecordText(data.rec[i]));
    return records;
}

// Where the reference rejects a frame (a corrupted start byte, L = 0) the
// codes are the same; everything it accepted parses.
TEST_F(Conformance, LinkLayerResultsMatch)
{
    for (const TReferenceFrame &frame : FFrames) {
        SCOPED_TRACE((frame.set + u'/' + frame.file).toStdString());
        TMBus mbus(mfLong);
        EXPECT_EQ(mbus.Parse(frame.bytes.data(), static_cast<int>(frame.bytes.size())),
                  frame.json[QStringLiteral("lm_parse_rc")].toInt());
    }
}

TEST_F(Conformance, SplitsRecordForRecord)
{
    ForVariableData(true, [](const TReferenceFrame &frame, const TMBus &mbus) {
        auto data = std::make_unique<TDataVariable>();
        ASSERT_EQ(mbus.DataVariableParseAlternative(*data), spComplete);
        const TExpectedSplit expected = ExpectedSplit(frame.json[QStringLiteral("records")].toArray());
        EXPECT_EQ(Records(*data), expected.records);
        EXPECT_EQ(ManufacturerText(*data), expected.manufacturer);

        const QJsonObject header = frame.json[QStringLiteral("header")].toObject();
        const auto text = [&](const char *key) { return header[QLatin1String(key)].toString().toStdString(); };
        const TDataVariableHeader &h = data->header;
        EXPECT_EQ(Hex(h.id_bcd, 4), text("id_bytes"));
        EXPECT_EQ(Hex(h.manufacturer, 2), text("manufacturer"));
        EXPECT_EQ(Hex(&h.version, 1), text("version"));
        EXPECT_EQ(Hex(&h.medium, 1), text("medium"));
        EXPECT_EQ(Hex(&h.access_no, 1), text("access_no"));
        EXPECT_EQ(Hex(&h.status, 1), text("status"));
        EXPECT_EQ(Hex(h.signature, 2), text("signature"));

        // The protocol decoders' layout splits the same frames as completely.
        auto carrier = std::make_unique<TDataVariable>();
        EXPECT_EQ(mbus.DataVariableParse(*carrier), spComplete);
        EXPECT_EQ(carrier->nrecords, data->nrecords);
    });
}

// Broken records (premature end, too many extensions, a too long unit text,
// a short header): a failure code, and the records before it as the
// reference kept them.
TEST_F(Conformance, FailsWhereTheReferenceFails)
{
    ForVariableData(false, [](const TReferenceFrame &frame, const TMBus &mbus) {
        auto data = std::make_unique<TDataVariable>();
        EXPECT_LT(mbus.DataVariableParseAlternative(*data), 0);
        EXPECT_EQ(Records(*data), ExpectedSplit(frame.json[QStringLiteral("records")].toArray()).records);
        EXPECT_LT(mbus.DataVariableParse(*data), 0);
    });
}

} // namespace
