#include "protocols/Glt2Fields.h"

#include "core/DateText.h"
#include "core/FieldInfo.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "mbus/MBus.h"

#include <algorithm>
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

const TFieldRow *Row(std::uint8_t vif, TFieldTable table)
{
    for (const TFieldRow &row : table)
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

// The day and month bits of a type F value.
constexpr std::uint32_t kDayMonthBits = 0x0F1F0000;

QDateTime DateValue(TFieldValue kind, const TValueText &text)
{
    const auto value = std::uint32_t(IntegerValue(text));
    return kind == TFieldValue::DayDate && !(value & kDayMonthBits) ? QDateTime() : TypeFDate(value);
}

double NumberValue(TFieldValue kind, const TDataRecord &record, const TValueText &text)
{
    switch (kind) {
    case TFieldValue::Temperature:
        return TemperatureValue(record, text);
    case TFieldValue::Integer: {
        const std::int64_t value = IntegerValue(text);
        if (value < INT32_MIN || value > INT32_MAX)
            throw EGlt2Decode("beyond 32 bits: " + std::to_string(value));
        return double(value);
    }
    default:
        return FloatValue(text);
    }
}

} // namespace

QString BadRecordText(const EGlt2Decode &e)
{
    return Tr("gltBadRecord", QStringLiteral("Чтение прервано: прибор прислал запись, которую нельзя "
                                             "сохранить (%1), по прибору \""))
        .arg(QString::fromUtf8(e.what()));
}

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

int FieldBitOf(const TDataRecord &record, TFieldTable table)
{
    const TFieldRow *row = Row(record.drh.vib.vif, table);
    if (!row)
        return -1;
    switch (row->by) {
    case TFieldSelector::None:
        return row->bits[0];
    case TFieldSelector::Dif02:
        return row->bits[record.drh.dib.dif == 0x02 ? 0 : 1];
    case TFieldSelector::Channel: {
        const int channel = Glt2Channel(record);
        const int at = channel - row->firstChannel;
        return channel > 0 && at >= 0 && at < row->bitCount ? row->bits[std::size_t(at)] : -1;
    }
    }
    return -1;
}

QString DeviceNumber(const TDataVariable &answer)
{
    return QStringLiteral("%1").arg(TMBus::DataBcdDecode(answer.header.id_bcd, 4), 10, 10, QLatin1Char('0'));
}

QDateTime DecodeFields(const TDataVariable &answer, TFieldTable table, std::int64_t &listP,
                       std::span<std::uint8_t> types, const std::function<void(int bit, double value)> &set,
                       QString (*name)(int bit))
{
    listP = 0;
    QDateTime date;
    const int count = std::min<int>(answer.nrecords, kMBusMaxRecords);
    for (int i = 0; i < count; ++i) {
        const TDataRecord &source = answer.rec[i];
        const TFieldRow *row = Row(source.drh.vib.vif, table);
        const int bit = FieldBitOf(source, table);
        if (bit < 0 || std::size_t(bit) >= types.size())
            continue;
        const TValueText text = TMBus::DataRecordValue(source);
        if (!text.valid) {
            // The record then has no such field rather than an invented number.
            Log().AddAdministratorStr(QStringLiteral("%1: BCD digits that make no number, left out").arg(name(bit)));
            continue;
        }
        if (row->value == TFieldValue::Date || row->value == TFieldValue::DayDate)
            date = DateValue(row->value, text);
        else
            set(bit, NumberValue(row->value, source, text));
        listP |= FieldBit(bit);
        types[std::size_t(bit)] = source.drh.vib.vif;
    }
    return date;
}
