#include "acquisition/DataBaseNet.h"

#include "core/LogThread.h"
#include "storage/calcreader/Captures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>

namespace {

constexpr std::uint8_t kAck = 0xE5;
constexpr std::uint8_t kStart = 0x68;
constexpr std::uint8_t kHourlyStart = 0x69;   // how the collector marks the hourly archive's telegrams
constexpr std::uint8_t kStop = 0x16;
constexpr int kConfigAnswer = 140;            // no configuration is replayed: its answer is zeros

// The requests a replay knows, in the order of their index; address,
// length and checksum bytes are not compared.
enum TKnownRequest { krLinkReset, krConfig, krCurrent, krDays, krHours };
constexpr std::array<std::initializer_list<std::uint8_t>, 5> kKnownRequests{{
    {0x10, 0x40, 0x00, 0x40, 0x16},
    {0x68, 0x04, 0x04, 0x68, 0x53, 0x00, 0x50, 0x16, 0xB9, 0x16},
    {0x68, 0x04, 0x04, 0x68, 0x53, 0x00, 0x50, 0x10, 0xB3, 0x16},
    {0x68, 0x04, 0x04, 0x68, 0x53, 0x00, 0x50, 0x13, 0xB6, 0x16},
    {0x68, 0x04, 0x04, 0x68, 0x53, 0x00, 0x50, 0x14, 0xB7, 0x16},
}};

bool Matches(std::initializer_list<std::uint8_t> pattern, std::span<const std::uint8_t> written)
{
    if (pattern.size() != written.size())
        return false;
    const std::size_t checksum = pattern.size() - 2;
    std::size_t i = 0;
    for (std::uint8_t expected : pattern) {
        if (i != 2 && i != 5 && i != checksum && written[i] != expected)
            return false;
        ++i;
    }
    return true;
}

void Dump(std::span<const std::uint8_t> bytes, int direction, const QString &prefix = QString())
{
    Log().AddAdministratorBArray(bytes.data(), std::uint16_t(std::min<std::size_t>(bytes.size(), 0xFFFF)), direction,
                                 prefix);
}

} // namespace

TDataBaseNet::TDataBaseNet() : FBDData(std::make_shared<TCaptureStream>()) {}

void TDataBaseNet::SetPos(std::int64_t position) { FBDData->startPosition = position; }
std::int64_t TDataBaseNet::GetPos() const { return FBDData->position; }
std::int64_t TDataBaseNet::GetSize() const { return FBDData->bytes.size(); }
void TDataBaseNet::OutOldPos() { FBDData->position = FBDData->startPosition; }

void TDataBaseNet::SetCapture(const QByteArray &bytes)
{
    FBDData->bytes = bytes;
    FLoaded = true;
}

int TDataBaseNet::Connect()
{
    if (FDataBase && !FLoaded) {
        try {
            FBDData->bytes = LoadCapture(*FDataBase, FCID, FBID);
        } catch (const std::exception &e) {
            Log().Add(QString::fromUtf8(e.what()));
            FBDData->bytes.clear();
        }
    }
    const std::int64_t start = FBDData->startPosition;
    FBDData->position = start >= 0 && start < GetSize() ? start : 0;
    return 0;
}

int TDataBaseNet::WriteData(std::span<const std::uint8_t> source)
{
    FSendE5 = false;
    Dump(source, pdSent);
    for (std::size_t index = 0; index < kKnownRequests.size(); ++index)
        if (Matches(kKnownRequests[index], source)) {
            FCommand = std::int32_t(index);
            FSendE5 = true;
            break;
        }
    return int(source.size());
}

std::int64_t StoredFrameLength(const QByteArray &bytes, std::int64_t position)
{
    const auto at = [&](std::int64_t i) { return std::uint8_t(bytes[qsizetype(i)]); };
    const std::int64_t left = bytes.size() - position;
    if (left <= 0)
        return 0;
    if (left >= 4 && (at(position) == kStart || at(position) == kHourlyStart) && at(position + 1) == at(position + 2)
        && at(position + 3) == kStart) {
        const std::int64_t whole = at(position + 1) + 6;
        if (whole <= left && at(position + whole - 1) == kStop)
            return whole;
    }
    const qsizetype stop = bytes.indexOf(char(kStop), qsizetype(position));
    return stop < 0 ? left : stop - position + 1;
}

int TDataBaseNet::ReadData(std::span<std::uint8_t> destination)
{
    TCaptureStream &stream = *FBDData;
    const std::int64_t start = stream.position;
    if (start >= GetSize() || destination.empty())
        return 0;
    const std::uint8_t first = std::uint8_t(stream.bytes[qsizetype(start)]);
    // An answer being continued is taken as it comes; a fresh one of the
    // other archive is not this archive's next record.
    if (FOldRead == 0
        && ((FCommand == krDays && first == kHourlyStart) || (FCommand == krHours && first == kStart)))
        return 0;
    const std::int64_t count = std::min<std::int64_t>(StoredFrameLength(stream.bytes, start), std::int64_t(destination.size()));
    std::memcpy(destination.data(), stream.bytes.constData() + start, std::size_t(count));
    stream.position = start + count;
    if (FCommand == krCurrent)   // the current values may be asked for again
        stream.position = stream.startPosition;
    Dump(destination.first(std::size_t(count)), pdReceived, QStringLiteral("read port "));
    return int(count);
}

int TDataBaseNet::ReadDataN(std::span<std::uint8_t> destination, int n)
{
    if (FSendE5) {
        if (destination.empty())
            return 0;
        destination[0] = kAck;
        return 1;
    }
    if (FCommand == krConfig) {
        const std::size_t zeros = std::min<std::size_t>(kConfigAnswer, destination.size());
        std::fill_n(destination.begin(), zeros, std::uint8_t(0));
        return int(zeros);
    }
    TCaptureStream &stream = *FBDData;
    FOldRead = n;
    if (n > 0) {
        n = int(std::min<std::int64_t>({n, std::int64_t(destination.size()), GetSize() - stream.startPosition}));
        std::memcpy(destination.data(), stream.bytes.constData() + stream.startPosition, std::size_t(n));
        stream.position = stream.startPosition + n;
    } else {
        n = 0;
        stream.startPosition = stream.position;
    }
    const int result = n + ReadData(destination.subspan(std::size_t(n)));
    if (result > 0 && destination[0] == kHourlyStart)
        destination[0] = kStart;
    Dump(destination.first(std::size_t(result)), pdReceived, QStringLiteral("read port "));
    Log().AddAdministratorStr(QStringLiteral("Read %1 from %2").arg(stream.position).arg(GetSize()));
    return result;
}
