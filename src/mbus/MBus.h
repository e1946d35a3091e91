#pragma once

#include "mbus/MBusFrame.h"
#include "mbus/MBusRecords.h"

#include <cstdint>

// Builds and parses M-Bus link-layer frames (EN 13757-2) and splits the user
// data of a variable-data answer into records (EN 13757-3). A reading thread
// creates one object per request: sets C, A, CI and user data, packs them
// into its send buffer, then parses the answer into the same object.
// Plain C++: no allocation, every read and write bounded by the frame.
class TMBus {
public:
    // Create: a frame of the given kind (TMBusFrameKind) with its fixed bytes
    // set and every other field 0.
    explicit TMBus(std::int32_t kind);

    // which: mbC, mbA or mbCI; any other value does nothing.
    void SetFlag(std::uint8_t value, int which);
    void SetOneByte(std::uint8_t value);
    // Takes at most the 252 bytes a frame can carry; a negative count takes none.
    void SetAnyBytes(const std::uint8_t *bytes, int count);

    void CalcLength();
    void CalcChecksum();
    // 0 when the stored checksum is right, -1 otherwise (it stays as received).
    int FrameVerify();
    // Writes the frame into destination: its length, or pkTooSmall when it
    // needs more than capacity bytes, or pkBadKind. Writes nothing on error.
    int FramePack(std::uint8_t *destination, int capacity);

    // Fills FFrame from received bytes: prComplete for a whole, correct frame,
    // the number of bytes still missing, or a negative TMBusParseResult. The
    // start byte 0x68 at byte 3 and the stop byte are taken as received, not
    // checked; the checksum is the second-to-last byte received, so trailing
    // bytes after a frame fail it. Starts from an empty frame every time.
    int Parse(const std::uint8_t *bytes, int length);

    // Split FFrame.UD as variable data into records; spComplete or a
    // TMBusSplitResult. Both consume the same bytes and count the same
    // extensions; they store the extensions differently:
    //
    // DataVariableParse stores the byte that carries each extension bit: dife
    // is DIF, DIFE1 .. DIFE(n-1) (likewise vife starts with the VIF). The
    // protocol decoders read dife[k] as DIFE k for k >= 1.
    int DataVariableParse(TDataVariable &data) const;
    // DataVariableParseAlternative stores the extensions themselves: dife is
    // DIFE1 .. DIFEn, vife is VIFE1 .. VIFEn, as EN 13757-3 numbers them.
    int DataVariableParseAlternative(TDataVariable &data) const;

    // The value of a record as text: integers and BCD as decimal, a 32-bit
    // real with "." as separator whatever the locale, the characters of a
    // text value; "0" for codings without a number. The VIF's unit and
    // scale are not applied. BCD follows EN 13757-3: an F as the most
    // significant digit of a fixed-length value is a minus sign; any other
    // digit above 9 makes no number, and the text is not valid (empty).
    static TValueText DataRecordValue(const TDataRecord &record);
    // count BCD bytes, least significant first; nibbles above 9 count as
    // their value. Wraps at 32 bits beyond 4 bytes.
    static std::int32_t DataBcdDecode(const std::uint8_t *bytes, int count);

    TLongFrame FFrame;

private:
    int UserDataLength() const;
    std::uint8_t Checksum() const;
    int FrameSize() const;
};
