#pragma once

#include "mbus/MBusFrame.h"

#include <cstdint>
#include <string_view>

// EN 13757-3 variable data split into records, the layout the protocol
// decoders read. Counts bound every array: a field past its count is not
// part of the record.

inline constexpr int kMBusMaxExtensions = 10; // DIFEs or VIFEs of one record
inline constexpr int kMBusMaxRecords = 129;
inline constexpr int kMBusHeaderSize = 12;    // the variable data header
// Any value, unit text or manufacturer block lies in the user data after the
// header, so this much room never truncates one.
inline constexpr int kMBusRecordDataSize = kMBusMaxUserData - kMBusHeaderSize;

struct TDataInformationBlock {
    std::uint8_t dif = 0;
    std::uint8_t dife[kMBusMaxExtensions] = {};
    std::int32_t ndife = 0;
};

struct TValueInformationBlock {
    std::uint8_t vif = 0;
    std::uint8_t vife[kMBusMaxExtensions] = {};
    std::int32_t nvife = 0;
    // The unit of a plain-text VIF (0x7C / 0xFC) in reading order; it travels
    // last character first, between the VIF and its VIFEs.
    char vif_text[kMBusRecordDataSize] = {};
    std::int32_t vif_text_len = 0;
};

struct TDataRecordHeader {
    TDataInformationBlock dib;
    TValueInformationBlock vib;
};

struct TDataRecord {
    TDataRecordHeader drh;
    // The length byte of a variable-length value (data field 0xD); data holds
    // the payload after it.
    std::uint8_t lvar = 0;
    std::uint8_t data[kMBusRecordDataSize] = {}; // raw value bytes, wire order
    std::int32_t data_len = 0;
};

struct TDataVariableHeader {
    std::uint8_t id_bcd[4] = {};   // identification number, BCD, least significant byte first
    std::uint8_t manufacturer[2] = {};
    std::uint8_t version = 0;
    std::uint8_t medium = 0;
    std::uint8_t access_no = 0;
    std::uint8_t status = 0;
    std::uint8_t signature[2] = {};
};

// The smallest record is a DIF and a VIF, so the user data after the header
// never holds more records than there are places for.
static_assert(kMBusRecordDataSize / 2 <= kMBusMaxRecords);

struct TDataVariable {
    TDataVariableHeader header;
    TDataRecord rec[kMBusMaxRecords];
    std::int32_t nrecords = 0;
    // Manufacturer data: the DIF that opened it (0x0F, or 0x1F when more
    // records follow in the next telegram; 0 when there is none) and every
    // byte after it.
    std::uint8_t mdh = 0;
    std::uint8_t mfg_data[kMBusRecordDataSize] = {};
    std::int32_t mfg_data_len = 0;
};

// Results of the record splitters. The records split before a failure stay
// counted in nrecords.
enum TMBusSplitResult : int {
    spComplete = 0,
    spShortHeader = -1,       // fewer user data bytes than the 12-byte header
    spTruncated = -2,         // a record runs past the end of the user data
    spTooManyExtensions = -3, // more than 10 DIFEs or VIFEs
    spReservedCode = -4,      // a DIF special function or LVAR code of no defined length
};

// Value text of a record: decimal text with "." as separator, or the
// characters of a text value. Fixed size: rendering never allocates.
struct TValueText {
    char text[kMBusRecordDataSize + 16] = {};
    std::int32_t length = 0;
    // False, with no text, for a value that is no number: BCD digits above 9
    // (other than a sign).
    bool valid = true;

    std::string_view View() const { return {text, static_cast<std::size_t>(length)}; }
};
