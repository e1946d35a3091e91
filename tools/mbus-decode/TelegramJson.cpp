#include "TelegramJson.h"

#include "JsonWriter.h"

#include "mbus/MBus.h"
#include "mbus/MBusDataField.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

constexpr const char *kKindNames[] = {nullptr, "ack", "short", "control", "long"};

TJsonWriter &HexByte(TJsonWriter &json, std::string_view key, std::uint8_t byte)
{
    return json.Hex(key, &byte, 1);
}

// Three letters packed five bits each, 'A' = 1 (EN 13757-3 manufacturer code).
std::string ManufacturerCode(const std::uint8_t (&manufacturer)[2])
{
    const unsigned packed = manufacturer[0] | manufacturer[1] << 8;
    std::string code;
    for (int shift : {10, 5, 0})
        code += static_cast<char>('@' + (packed >> shift & 0x1F));
    return code;
}

void WriteHeader(TJsonWriter &json, const TDataVariableHeader &header)
{
    // Printed on the meter most significant digit first.
    std::uint8_t id[4];
    std::reverse_copy(std::begin(header.id_bcd), std::end(header.id_bcd), id);
    json.BeginObject("header")
        .Hex("id", id, 4)
        .Hex("manufacturer", header.manufacturer, 2)
        .String("manufacturer_code", ManufacturerCode(header.manufacturer));
    HexByte(json, "version", header.version);
    HexByte(json, "medium", header.medium);
    HexByte(json, "access_no", header.access_no);
    HexByte(json, "status", header.status);
    json.Hex("signature", header.signature, 2).EndObject();
}

void WriteBytes(TJsonWriter &json, std::string_view key, const std::uint8_t *bytes, int count)
{
    json.BeginArray(key);
    for (int i = 0; i < count; ++i)
        HexByte(json, {}, bytes[i]);
    json.EndArray();
}

void WriteRecord(TJsonWriter &json, const TDataRecord &record)
{
    const TDataInformationBlock &dib = record.drh.dib;
    const TValueInformationBlock &vib = record.drh.vib;
    json.BeginObject();
    HexByte(json, "dif", dib.dif);
    WriteBytes(json, "dife", dib.dife, dib.ndife);
    HexByte(json, "vif", vib.vif);
    WriteBytes(json, "vife", vib.vife, vib.nvife);
    if ((vib.vif & ~kMBusExtensionBit) == kMBusPlainTextVif)
        json.String("vif_text", {vib.vif_text, static_cast<std::size_t>(vib.vif_text_len)});
    if (MBusDataField(dib.dif).coding == TDataCoding::Variable)
        HexByte(json, "lvar", record.lvar);
    json.Hex("data", record.data, record.data_len)
        .String("value", TMBus::DataRecordValue(record).View())
        .EndObject();
}

// Header, records and manufacturer data, and the split result, which it answers.
int WriteVariableData(TJsonWriter &json, const TMBus &mbus)
{
    auto data = std::make_unique<TDataVariable>();
    const int split = mbus.DataVariableParseAlternative(*data);
    if (split != spShortHeader)
        WriteHeader(json, data->header);
    json.BeginArray("records");
    for (int i = 0; i < data->nrecords; ++i)
        WriteRecord(json, data->rec[i]);
    json.EndArray();
    if (data->mdh != 0) {
        json.Hex("manufacturer_data", data->mfg_data, data->mfg_data_len);
        if (data->mdh == kMBusMoreRecordsFollow)
            json.Bool("more_records_follow", true);
    }
    json.Number("split", split);
    return split;
}

TJsonWriter Begin(std::string_view file, int line)
{
    TJsonWriter json;
    json.BeginObject().String("file", file).Number("line", line);
    return json;
}

} // namespace

TTelegramJson TelegramJson(std::string_view file, int line, const std::vector<std::uint8_t> &bytes)
{
    TJsonWriter json = Begin(file, line);
    TMBus mbus(mfLong);
    const int result = mbus.Parse(bytes.data(), static_cast<int>(bytes.size()));
    json.Number("result", result);
    bool ok = result == prComplete;

    const TLongFrame &frame = mbus.FFrame;
    if (frame.typef >= mfSingle && frame.typef <= mfLong)
        json.String("kind", kKindNames[frame.typef]);
    if (frame.typef >= mfShort) {
        HexByte(json, "C", frame.CF);
        HexByte(json, "A", frame.AF);
    }
    if (frame.typef >= mfControl)
        HexByte(json, "CI", frame.CIF);
    if (result == prComplete && frame.typef == mfLong) {
        if (frame.CIF == kMBusCiVariableData)
            ok = WriteVariableData(json, mbus) == spComplete;
        else
            json.Hex("user_data", frame.UD, frame.dl);
    }
    json.EndObject();
    return {json.Text(), ok};
}

std::string ErrorJson(std::string_view file, int line, std::string_view error)
{
    TJsonWriter json = Begin(file, line);
    json.String("error", error).EndObject();
    return json.Text();
}
