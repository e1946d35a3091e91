// Value text of a split record (TMBus::DataRecordValue) and BCD decoding.

#include "mbus/MBus.h"
#include "mbus/MBusDataField.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>

namespace {

std::uint64_t LittleEndian(const std::uint8_t *bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

// Two's complement of count bytes; 64 bits need no extension.
std::int64_t SignedLittleEndian(const std::uint8_t *bytes, int count)
{
    const std::uint64_t value = LittleEndian(bytes, count);
    const int unused = 64 - 8 * count;
    return static_cast<std::int64_t>(value << unused) >> unused;
}

// Nibbles above 9 count as their value, as every caller of DataBcdDecode
// has always seen them; arithmetic wraps rather than overflows.
std::uint64_t BcdValue(const std::uint8_t *bytes, int count)
{
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value * 100 + 10 * (bytes[i] >> 4) + (bytes[i] & 0x0F);
    return value;
}

struct TBcd {
    std::uint64_t magnitude = 0;
    bool negative = false;
    bool valid = true;   // false: a digit above 9 that is no sign
};

// A BCD value of EN 13757-3 (type A), least significant byte first. With
// signDigit, an F as the most significant digit makes it negative; any
// other digit above 9 makes no number: a meter fills a value it has not
// got with them (FF FF FF FF), and read as digits it would become a
// plausible 1 666 666 665.
TBcd BcdNumber(const std::uint8_t *bytes, int count, bool signDigit)
{
    TBcd bcd;
    int position = 0;   // digits from the most significant
    for (int i = count - 1; i >= 0; --i)
        for (const int digit : {bytes[i] >> 4, bytes[i] & 0x0F}) {
            if (position++ == 0 && signDigit && digit == 0x0F)
                bcd.negative = true;
            else if (digit > 9)
                bcd.valid = false;
            else
                bcd.magnitude = bcd.magnitude * 10 + std::uint64_t(digit);   // wraps, never overflows
        }
    return bcd;
}

class TValueWriter {
public:
    explicit TValueWriter(TValueText &out) : FOut(out) {}

    template <typename T>
    void Number(T value)
    {
        Done(std::to_chars(End(), Limit(), value).ptr);
    }

    // Shortest text that reads back as the same 32-bit value; plain decimals
    // for the magnitudes meters deliver, exponent form beyond them.
    void Real(float value)
    {
        const float magnitude = std::fabs(value);
        const bool plain = magnitude == 0.0f || (magnitude >= 1e-5f && magnitude < 1e15f);
        Done(std::to_chars(End(), Limit(), value,
                           plain ? std::chars_format::fixed : std::chars_format::scientific).ptr);
    }

    void Char(char c) { FOut.text[FOut.length++] = c; }

    // A BCD value, its sign before it; no text at all when it is no number.
    void Bcd(const TBcd &bcd)
    {
        if (!bcd.valid) {
            FOut.length = 0;
            FOut.valid = false;
            return;
        }
        if (bcd.negative)
            Char('-');
        Number(bcd.magnitude);
    }

    // Text values travel last character first.
    void ReversedText(const std::uint8_t *bytes, int count)
    {
        std::reverse_copy(bytes, bytes + count, End());
        FOut.length += count;
    }

private:
    char *End() { return FOut.text + FOut.length; }
    char *Limit() { return FOut.text + sizeof FOut.text; }
    void Done(char *end) { FOut.length = static_cast<std::int32_t>(end - FOut.text); }

    TValueText &FOut;
};

void VariableValue(const TDataRecord &record, TValueWriter &out)
{
    const int length = std::clamp<int>(record.data_len, 0, kMBusRecordDataSize);
    switch (MBusLvar(record.lvar).kind) {
    case TLvarKind::Text:
        out.ReversedText(record.data, length);
        break;
    case TLvarKind::NegativeBcd: {
        TBcd bcd = BcdNumber(record.data, length, false);   // the sign is the LVAR's
        bcd.negative = true;
        out.Bcd(bcd);
        break;
    }
    case TLvarKind::PositiveBcd:
        out.Bcd(BcdNumber(record.data, length, false));
        break;
    default: // wide binary numbers have no decimal text here
        out.Char('0');
        break;
    }
}

} // namespace

TValueText TMBus::DataRecordValue(const TDataRecord &record)
{
    TValueText text;
    TValueWriter out(text);
    const TDataField &field = MBusDataField(record.drh.dib.dif);
    switch (field.coding) {
    case TDataCoding::Unsigned:
        out.Number(LittleEndian(record.data, field.length));
        break;
    case TDataCoding::Signed:
        out.Number(SignedLittleEndian(record.data, field.length));
        break;
    case TDataCoding::Real:
        out.Real(std::bit_cast<float>(static_cast<std::uint32_t>(LittleEndian(record.data, 4))));
        break;
    case TDataCoding::Bcd:
        out.Bcd(BcdNumber(record.data, field.length, true));
        break;
    case TDataCoding::Variable:
        VariableValue(record, out);
        break;
    default:
        out.Char('0');
        break;
    }
    return text;
}

std::int32_t TMBus::DataBcdDecode(const std::uint8_t *bytes, int count)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(BcdValue(bytes, count)));
}
