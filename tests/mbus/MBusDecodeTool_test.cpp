// nivar-mbus-decode as a field engineer runs it.

#include "RecordText.h"
#include "ReferenceTelegrams.h"
#include "TestVectors.h"

#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>

namespace {

struct TRun {
    int exitCode;
    QStringList lines;
};

TRun RunTool(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess tool;
    tool.start(QStringLiteral(NIVAR_BIN_DIR "/nivar-mbus-decode"), arguments);
    EXPECT_TRUE(tool.waitForStarted());
    tool.write(input);
    tool.closeWriteChannel();
    EXPECT_TRUE(tool.waitForFinished());
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    return {tool.exitCode(), out.split(u'\n', Qt::SkipEmptyParts)};
}

struct TToolCase {
    const char *name;
    QByteArray input;
    QStringList expected;
    int exitCode;
};

void PrintTo(const TToolCase &c, std::ostream *os)
{
    *os << c.name;
}

const TToolCase kToolCases[] = {
    {"acknowledgement", "E5\n", {R"({"file":"-","line":1,"result":0,"kind":"ack"})"}, 0},
    {"colons and CR LF ignored", "10:40:FE:3E:16\r\n",
     {R"({"file":"-","line":1,"result":0,"kind":"short","C":"40","A":"FE"})"}, 0},
    {"frame over two lines", "68 04 04 68\n53 01 50 10 B4 16\nE5\n",
     {R"({"file":"-","line":1,"result":0,"kind":"long","C":"53","A":"01","CI":"50","user_data":"10"})",
      R"({"file":"-","line":3,"result":0,"kind":"ack"})"},
     0},
    {"not hex, then goes on", "zz\nE5\n",
     {R"({"file":"-","line":1,"error":"not hex: zz"})", R"({"file":"-","line":2,"result":0,"kind":"ack"})"}, 1},
    {"odd number of digits", "E5 1\n", {R"({"file":"-","line":1,"error":"not hex: E5 1"})"}, 1},
    {"checksum mismatch", "10 40 FE 3F 16\n",
     {R"({"file":"-","line":1,"result":-3,"kind":"short","C":"40","A":"FE"})"}, 1},
    {"empty line ends an incomplete frame", "68 04 04 68 53\n\nE5\n",
     {R"({"file":"-","line":1,"result":5})", R"({"file":"-","line":3,"result":0,"kind":"ack"})"}, 1},
    {"incomplete at the end", "68 04 04", {R"({"file":"-","line":1,"result":7})"}, 1},
    {"variable data",
     "68 27 27 68 08 01 72 78 56 34 12 24 40 01 07 55 00 00 00 0C 13 78 56 34 12 02 FC 03 48 52 25 74 D4 11 "
     "0D 78 03 41 22 E9 1F 01 02 92 16\n",
     {R"({"file":"-","line":1,"result":0,"kind":"long","C":"08","A":"01","CI":"72",)"
      R"("header":{"id":"12345678","manufacturer":"2440","manufacturer_code":"PAD","version":"01",)"
      R"("medium":"07","access_no":"55","status":"00","signature":"0000"},"records":[)"
      R"({"dif":"0C","dife":[],"vif":"13","vife":[],"data":"78563412","value":"12345678"},)"
      R"({"dif":"02","dife":[],"vif":"FC","vife":["74"],"vif_text":"%RH","data":"D411","value":"4564"},)"
      R"({"dif":"0D","dife":[],"vif":"78","vife":[],"lvar":"03","data":"4122E9","value":"\u00E9\"A"}],)"
      R"("manufacturer_data":"0102","more_records_follow":true,"split":0})"},
     0},
    {"records cut short",
     "68 13 13 68 08 01 72 78 56 34 12 24 40 01 07 55 00 00 00 04 13 01 02 6A 16\n",
     {R"({"file":"-","line":1,"result":0,"kind":"long","C":"08","A":"01","CI":"72",)"
      R"("header":{"id":"12345678","manufacturer":"2440","manufacturer_code":"PAD","version":"01",)"
      R"("medium":"07","access_no":"55","status":"00","signature":"0000"},"records":[],"split":-2})"},
     1},
};

class DecodeTool : public ::testing::TestWithParam<TToolCase> {};

TEST_P(DecodeTool, PrintsOneObjectPerFrame)
{
    const TToolCase &c = GetParam();
    const TRun run = RunTool({}, c.input);
    EXPECT_EQ(run.lines, c.expected);
    EXPECT_EQ(run.exitCode, c.exitCode);
}

INSTANTIATE_TEST_SUITE_P(Input, DecodeTool, ::testing::ValuesIn(kToolCases), [](const auto &info) { return CaseName(info.param.name); });

TEST(DecodeTool, MissingFileIsReportedAndTheOthersDecoded)
{
    const TRun run = RunTool({QStringLiteral("/nonexistent/frame.hex"), QStringLiteral("-")}, "E5\n");
    EXPECT_EQ(run.lines, QStringList({R"({"file":"/nonexistent/frame.hex","line":0,"error":"cannot open the file"})",
                                      R"({"file":"-","line":1,"result":0,"kind":"ack"})"}));
    EXPECT_EQ(run.exitCode, 1);
}

TEST(DecodeTool, HelpAndWrongOptions)
{
    const TRun help = RunTool({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    ASSERT_FALSE(help.lines.isEmpty());
    EXPECT_TRUE(help.lines.first().startsWith(QStringLiteral("usage: nivar-mbus-decode")));
    EXPECT_EQ(RunTool({QStringLiteral("--bogus")}).exitCode, 2);
}

// Every real telegram of the conformance set, given as files: the header
// and records printed match the reference's split.
TEST(DecodeTool, PrintsTheConformanceTelegrams)
{
    if (ReferenceFolder().isEmpty())
        GTEST_SKIP() << "conformance telegrams not found beside the repository (../shared/conformance/mbus)";
    std::map<QString, QJsonObject> reference;
    QStringList files;
    for (const TReferenceFrame &frame : LoadReferenceFrames()) {
        if (frame.set != QStringLiteral("test-frames"))
            continue;
        files << ReferenceFolder() + QStringLiteral("/test-frames/") + frame.file;
        reference[files.last()] = frame.json;
    }
    ASSERT_FALSE(files.isEmpty());

    const TRun run = RunTool(files);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), files.size());
    for (const QString &line : run.lines) {
        const QJsonObject out = QJsonDocument::fromJson(line.toUtf8()).object();
        const QString file = out[QStringLiteral("file")].toString();
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(reference.count(file));
        const QJsonObject &ref = reference[file];
        EXPECT_EQ(out[QStringLiteral("result")].toInt(-99), 0);
        EXPECT_EQ(out[QStringLiteral("CI")].toString(), ref[QStringLiteral("CI")].toString());
        if (ref[QStringLiteral("lm_data_type")].toString() != QStringLiteral("variable"))
            continue;

        const QJsonObject header = out[QStringLiteral("header")].toObject();
        const QJsonObject refHeader = ref[QStringLiteral("header")].toObject();
        for (const char *key : {"id", "manufacturer", "manufacturer_code", "version", "medium", "access_no",
                                "status", "signature"})
            EXPECT_EQ(header[QLatin1String(key)].toString(), refHeader[QLatin1String(key)].toString()) << key;

        std::vector<std::string> records;
        for (const QJsonValue &record : out[QStringLiteral("records")].toArray())
            records.push_back(RecordText(record.toObject()));
        const TExpectedSplit expected = ExpectedSplit(ref[QStringLiteral("records")].toArray());
        EXPECT_EQ(records, expected.records);
        const std::string manufacturer = out[QStringLiteral("manufacturer_data")].toString().toStdString();
        EXPECT_EQ(expected.manufacturer.empty() ? std::string() : expected.manufacturer.substr(3), manufacturer);
    }
}

} // namespace
