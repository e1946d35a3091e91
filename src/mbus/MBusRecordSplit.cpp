// Record splitting of variable data (EN 13757-3): the 12-byte header, then
// records of DIF, DIFEs, VIF, VIFEs and value, until the user data ends or a
// manufacturer block takes the rest.

#include "mbus/MBus.h"
#include "mbus/MBusDataField.h"

#include <algorithm>
#include <cstring>

namespace {

// Where the two splitters differ: which bytes of an extension chain they keep.
enum class TExtensionLayout { CarrierBytes, Extensions };

// Reads forward through the user data; never past its end.
class TUserDataReader {
public:
    TUserDataReader(const std::uint8_t *bytes, int length, int position)
        : FBytes(bytes), FLength(length), FPosition(position) {}

    bool AtEnd() const { return FPosition >= FLength; }
    int Remaining() const { return FLength - FPosition; }
    std::uint8_t Take() { return FBytes[FPosition++]; }
    const std::uint8_t *Take(int count)
    {
        const std::uint8_t *here = FBytes + FPosition;
        FPosition += count;
        return here;
    }

private:
    const std::uint8_t *FBytes;
    int FLength;
    int FPosition;
};

void ReadHeader(const std::uint8_t *ud, TDataVariableHeader &header)
{
    std::memcpy(header.id_bcd, ud, 4);
    std::memcpy(header.manufacturer, ud + 4, 2);
    header.version = ud[6];
    header.medium = ud[7];
    header.access_no = ud[8];
    header.status = ud[9];
    std::memcpy(header.signature, ud + 10, 2);
}

// The extensions that follow head (a DIF or VIF) while each byte before
// carries the extension bit. Both layouts count n extensions; CarrierBytes
// keeps head, ext1 .. ext(n-1), Extensions keeps ext1 .. extn.
int ReadExtensions(TUserDataReader &in, std::uint8_t head, TExtensionLayout layout,
                   std::uint8_t (&stored)[kMBusMaxExtensions], std::int32_t &count)
{
    count = 0;
    std::uint8_t carrier = head;
    while (carrier & kMBusExtensionBit) {
        if (count == kMBusMaxExtensions)
            return spTooManyExtensions;
        if (in.AtEnd())
            return spTruncated;
        const std::uint8_t next = in.Take();
        stored[count++] = layout == TExtensionLayout::CarrierBytes ? carrier : next;
        carrier = next;
    }
    return spComplete;
}

// The length byte and unit text of a plain-text VIF; the text travels last
// character first.
int ReadPlainText(TUserDataReader &in, TValueInformationBlock &vib)
{
    if (in.AtEnd())
        return spTruncated;
    const int length = in.Take();
    if (in.Remaining() < length)
        return spTruncated;
    const std::uint8_t *text = in.Take(length);
    std::reverse_copy(text, text + length, vib.vif_text);
    vib.vif_text_len = length;
    return spComplete;
}

int ReadValue(TUserDataReader &in, TDataRecord &record)
{
    int length = MBusDataField(record.drh.dib.dif).length;
    if (MBusDataField(record.drh.dib.dif).coding == TDataCoding::Variable) {
        if (in.AtEnd())
            return spTruncated;
        record.lvar = in.Take();
        const TLvar lvar = MBusLvar(record.lvar);
        if (lvar.kind == TLvarKind::Reserved)
            return spReservedCode;
        length = lvar.length;
    }
    if (in.Remaining() < length)
        return spTruncated;
    std::memcpy(record.data, in.Take(length), static_cast<std::size_t>(length));
    record.data_len = length;
    return spComplete;
}

// One record from its DIF on. The extension arrays start clear; data and
// unit text past their lengths keep what earlier splits left, as clearing
// them would cost more than the split.
int ReadRecord(TUserDataReader &in, std::uint8_t dif, TExtensionLayout layout, TDataRecord &record)
{
    TDataInformationBlock &dib = record.drh.dib;
    TValueInformationBlock &vib = record.drh.vib;
    dib.dif = dif;
    std::fill(std::begin(dib.dife), std::end(dib.dife), 0);
    std::fill(std::begin(vib.vife), std::end(vib.vife), 0);
    vib.vif_text_len = 0;
    record.lvar = 0;
    record.data_len = 0;

    if (int rc = ReadExtensions(in, dif, layout, dib.dife, dib.ndife); rc != spComplete)
        return rc;
    if (in.AtEnd())
        return spTruncated;
    vib.vif = in.Take();
    if ((vib.vif & ~kMBusExtensionBit) == kMBusPlainTextVif) {
        if (int rc = ReadPlainText(in, vib); rc != spComplete)
            return rc;
    }
    if (int rc = ReadExtensions(in, vib.vif, layout, vib.vife, vib.nvife); rc != spComplete)
        return rc;
    return ReadValue(in, record);
}

void TakeManufacturerData(TUserDataReader &in, std::uint8_t dif, TDataVariable &data)
{
    data.mdh = dif;
    data.mfg_data_len = in.Remaining();
    std::memcpy(data.mfg_data, in.Take(data.mfg_data_len), static_cast<std::size_t>(data.mfg_data_len));
}

int Split(const TLongFrame &frame, TExtensionLayout layout, TDataVariable &data)
{
    data.nrecords = 0;
    data.mdh = 0;
    data.mfg_data_len = 0;
    const int length = std::min<int>(frame.dl, kMBusMaxUserData);
    if (length < kMBusHeaderSize) {
        data.header = TDataVariableHeader{};
        return spShortHeader;
    }
    ReadHeader(frame.UD, data.header);

    TUserDataReader in(frame.UD, length, kMBusHeaderSize);
    while (!in.AtEnd()) {
        const std::uint8_t dif = in.Take();
        if (dif == kMBusIdleFiller)
            continue;
        if (dif == kMBusManufacturerData || dif == kMBusMoreRecordsFollow) {
            TakeManufacturerData(in, dif, data);
            return spComplete;
        }
        if (MBusDataField(dif).coding == TDataCoding::Special)
            return spReservedCode;
        if (int rc = ReadRecord(in, dif, layout, data.rec[data.nrecords]); rc != spComplete)
            return rc;
        ++data.nrecords;
    }
    return spComplete;
}

} // namespace

int TMBus::DataVariableParse(TDataVariable &data) const
{
    return Split(FFrame, TExtensionLayout::CarrierBytes, data);
}

int TMBus::DataVariableParseAlternative(TDataVariable &data) const
{
    return Split(FFrame, TExtensionLayout::Extensions, data);
}
