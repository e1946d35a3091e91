#include "protocols/glt2/Glt2Decode.h"

#include "core/DateText.h"
#include "core/LogThread.h"
#include "mbus/MBus.h"

#include <array>
#include <charconv>
#include <string_view>

namespace {

// --- channels ------------------------------------------------------------

// A condition on one DIF extension byte.
struct TByteTest {
    enum TKind : std::uint8_t { Any, Is, IsNot };
    TKind kind;
    std::uint8_t value;

    constexpr bool Holds(std::uint8_t byte) const
    {
        return kind == Any || (kind == Is) == (byte == value);
    }
};

constexpr TByteTest kAny{TByteTest::Any, 0};
constexpr TByteTest k80{TByteTest::Is, 0x80};
constexpr TByteTest kC0{TByteTest::Is, 0xC0};
constexpr TByteTest kNot80{TByteTest::IsNot, 0x80};

// The first row that matches the number of DIFEs and DIFE 1 to 3 names the
// channel; the device spreads the channel number over the unit bits.
struct TChannelRow {
    int ndife;
    TByteTest dife1, dife2, dife3;
    int channel;
};

constexpr TChannelRow kChannels[] = {
    {0, kAny, kAny, kAny, 1},
    {1, kAny, kAny, kAny, 2},
    {2, k80, kAny, kAny, 3},
    {2, kC0, kAny, kAny, 4},
    {3, k80, k80, kAny, 5},
    {3, k80, kAny, kAny, 7},
    {3, kC0, k80, kAny, 6},
    {3, kC0, kAny, kAny, 8},
    {4, k80, k80, k80, 9},
    {4, k80, k80, kAny, 13},
    {4, k80, kC0, k80, 11},
    {4, kNot80, k80, kAny, 10},
    {4, kNot80, kC0, kAny, 12},
};

// --- fields --------------------------------------------------------------

enum class TSelector : std::uint8_t {
    None,      // the VIF alone names the field
    Channel,   // the channel picks among the fields, from firstChannel on
    Dif02,     // DIF 0x02 picks the first field, any other DIF the second
};

struct TFieldRow {
    std::array<std::uint8_t, 8> vifs;
    int vifCount;
    TSelector by;
    int firstChannel;
    std::array<std::int8_t, 12> bits;   // -1: no field
    int bitCount;
};

constexpr TFieldRow kFields[] = {
    {{0x6D}, 1, TSelector::None, 0, {0}, 1},                                              // date and time
    {{0x05, 0x06, 0x07, 0x0D, 0x0E, 0x0F, 0xFB}, 7, TSelector::Channel, 1, {1, 2, 3, 4}, 4},   // energy
    {{0x13, 0x14, 0x15, 0x16, 0x1B, 0x1C, 0x1D, 0x1E}, 8, TSelector::Channel, 1, {5, 6, 7, 8, 9, 10}, 6},   // volume, mass
    {{0x2E}, 1, TSelector::Channel, 1, {11, 12, 13}, 3},                                  // power
    {{0x3E, 0x56}, 2, TSelector::Channel, 1, {14, 15, 16, 17, 18}, 5},                    // volume, mass flow
    {{0x59}, 1, TSelector::Dif02, 0, {19, 21}, 2},                                        // flow temperature
    {{0x5D}, 1, TSelector::Dif02, 0, {20, 22}, 2},                                        // return temperature
    {{0x65}, 1, TSelector::Dif02, 0, {23, -1}, 2},                                        // external temperature
    {{0x68}, 1, TSelector::Channel, 1, {24, 25, 26, 27, 28}, 5},                          // pressure
    {{0xFD}, 1, TSelector::Channel, 1, {29, 30, 31}, 3},                                  // error words
    {{0x20}, 1, TSelector::None, 0, {32}, 1},                                             // on time
    {{0x24}, 1, TSelector::Channel, 1, {33, 34, 35}, 3},                                  // operating time
    {{0x74}, 1, TSelector::Channel, 2, {37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48}, 12},   // time counters
};

constexpr int kDateBit = 0;
constexpr int kFirstTemperatureBit = 19;
constexpr int kLastTemperatureBit = 23;

const TFieldRow *Row(std::uint8_t vif)
{
    for (const TFieldRow &row : kFields)
        for (int i = 0; i < row.vifCount; ++i)
            if (row.vifs[std::size_t(i)] == vif)
                return &row;
    return nullptr;
}

// --- values --------------------------------------------------------------

std::int64_t IntegerValue(const TValueText &text)
{
    const std::string_view view = text.View();
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (ec != std::errc() || end != view.data() + view.size())
        throw EGlt2Decode("not an integer: " + std::string(view));
    return value;
}

double FloatValue(const TValueText &text)
{
    const std::string_view view = text.View();
    double value = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (ec != std::errc() || end != view.data() + view.size())
        throw EGlt2Decode("not a number: " + std::string(view));
    return value;
}

// A temperature is a signed number: 1- to 3-byte integers arrive without
// their sign (61536 is -40.00 °C, the calculator's mark of a missing sensor;
// 65036 is an outdoor -5.00 °C).
double TemperatureValue(const TDataRecord &record, const TValueText &text)
{
    const int bytes = record.drh.dib.dif & 0x0F;
    const double value = FloatValue(text);
    if (bytes >= 1 && bytes <= 3 && value >= double(1LL << (8 * bytes - 1)))
        return value - double(1LL << (8 * bytes));
    return value;
}

} // namespace

QDateTime TypeFDate(std::uint32_t value)
{
    if (value == 0)
        return {};
    const int minute = int(value & 0x3F);
    const int hour = int((value >> 8) & 0x1F);
    int day = int((value >> 16) & 0x1F);
    const int month = int((value >> 24) & 0x0F);
    const int year = day == 0 || month == 0 ? 2000 : 2000 + int((value >> 21) & 0x07) + 8 * int((value >> 28) & 0x0F);
    if (day == 31 && (month == 2 || month == 4 || month == 6 || month == 9 || month == 11))
        day = 30;
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    if (!date.isValid() || !time.isValid())
        throw EGlt2Decode(QStringLiteral("no such date: %1.%2.%3 %4:%5")
                              .arg(day).arg(month).arg(year).arg(hour).arg(minute).toStdString());
    return WallTime(date, time);
}

int Glt2Channel(const TDataRecord &record)
{
    const TDataInformationBlock &dib = record.drh.dib;
    // Stored byte k of dife is DIFE k for k >= 1 (byte 0 is the DIF).
    const auto difeByte = [&dib](int k) -> std::uint8_t { return k < dib.ndife ? dib.dife[k] : 0; };
    for (const TChannelRow &row : kChannels)
        if (row.ndife == dib.ndife && row.dife1.Holds(difeByte(1)) && row.dife2.Holds(difeByte(2))
            && row.dife3.Holds(difeByte(3)))
            return row.channel;
    return 0;
}

int Glt2FieldBit(const TDataRecord &record)
{
    const TFieldRow *row = Row(record.drh.vib.vif);
    if (!row)
        return -1;
    switch (row->by) {
    case TSelector::None:
        return row->bits[0];
    case TSelector::Dif02:
        return row->bits[record.drh.dib.dif == 0x02 ? 0 : 1];
    case TSelector::Channel: {
        const int channel = Glt2Channel(record);
        const int at = channel - row->firstChannel;
        return channel > 0 && at >= 0 && at < row->bitCount ? row->bits[std::size_t(at)] : -1;
    }
    }
    return -1;
}

TGLT2RealRec DecodeGlt2(const TDataVariable &answer, std::uint8_t address, std::int64_t &listP, TRazrb &types)
{
    listP = 0;
    TGLT2RealRec record;
    record.Address = address;
    record.Number = QStringLiteral("%1").arg(TMBus::DataBcdDecode(answer.header.id_bcd, 4), 10, 10, QLatin1Char('0'));
    const int count = std::min<int>(answer.nrecords, kMBusMaxRecords);
    for (int i = 0; i < count; ++i) {
        const TDataRecord &source = answer.rec[i];
        const int bit = Glt2FieldBit(source);
        if (bit < 0)
            continue;
        const TValueText text = TMBus::DataRecordValue(source);
        if (!text.valid) {
            // The record then has no such field rather than an invented number.
            Log().AddAdministratorStr(QStringLiteral("GLT-2 %1: BCD digits that make no number, left out")
                                          .arg(Glt2FieldName(bit)));
            continue;
        }
        if (bit == kDateBit)
            record.DandT = TypeFDate(std::uint32_t(IntegerValue(text)));
        else if (IsIntegerChannel(bit)) {
            const std::int64_t value = IntegerValue(text);
            if (value < INT32_MIN || value > INT32_MAX)
                throw EGlt2Decode("beyond 32 bits: " + std::to_string(value));
            SetChannelValue(record, bit, double(value));
        } else if (bit >= kFirstTemperatureBit && bit <= kLastTemperatureBit)
            SetChannelValue(record, bit, TemperatureValue(source, text));
        else
            SetChannelValue(record, bit, FloatValue(text));
        listP |= FieldBit(bit);
        types[std::size_t(bit)] = source.drh.vib.vif;
    }
    return record;
}
