#include "mbus/MBus.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

constexpr int kShortFrameSize = 5;
constexpr int kControlLength = 3;       // L of a control frame: C, A, CI
constexpr int kLongHeaderSize = 7;      // 0x68 L L 0x68 C A CI
constexpr int kLongOverhead = kLongHeaderSize + 2; // and CS, stop

} // namespace

TMBus::TMBus(std::int32_t kind)
{
    FFrame.typef = kind;
    switch (kind) {
    case mfSingle:
        FFrame.Start1 = kMBusAck;
        break;
    case mfShort:
        FFrame.Start1 = kMBusShortStart;
        FFrame.Stop = kMBusStop;
        break;
    case mfControl:
        FFrame.Start1 = FFrame.Start2 = kMBusLongStart;
        FFrame.LF1 = FFrame.LF2 = kControlLength;
        FFrame.Stop = kMBusStop;
        break;
    case mfLong:
        FFrame.Start1 = FFrame.Start2 = kMBusLongStart;
        FFrame.Stop = kMBusStop;
        break;
    default:
        break;
    }
}

void TMBus::SetFlag(std::uint8_t value, int which)
{
    switch (which) {
    case mbC: FFrame.CF = value; break;
    case mbA: FFrame.AF = value; break;
    case mbCI: FFrame.CIF = value; break;
    default: break;
    }
}

void TMBus::SetOneByte(std::uint8_t value)
{
    FFrame.UD[0] = value;
    FFrame.dl = 1;
}

void TMBus::SetAnyBytes(const std::uint8_t *bytes, int count)
{
    const int taken = std::clamp(count, 0, kMBusMaxUserData);
    if (taken > 0)
        std::memcpy(FFrame.UD, bytes, static_cast<std::size_t>(taken));
    FFrame.dl = static_cast<std::uint8_t>(taken);
}

int TMBus::UserDataLength() const
{
    // dl is a public field; a value written past what a frame holds must not
    // lead a checksum or a pack beyond UD.
    return std::min<int>(FFrame.dl, kMBusMaxUserData);
}

void TMBus::CalcLength()
{
    FFrame.LF1 = FFrame.LF2 = 0;
    if (FFrame.typef == mfControl)
        FFrame.LF1 = FFrame.LF2 = kControlLength;
    else if (FFrame.typef == mfLong)
        FFrame.LF1 = FFrame.LF2 = static_cast<std::uint8_t>(UserDataLength() + kControlLength);
}

std::uint8_t TMBus::Checksum() const
{
    unsigned sum = 0;
    switch (FFrame.typef) {
    case mfShort:
        sum = FFrame.CF + FFrame.AF;
        break;
    case mfControl:
        sum = FFrame.CF + FFrame.AF + FFrame.CIF;
        break;
    case mfLong:
        sum = std::accumulate(FFrame.UD, FFrame.UD + UserDataLength(), unsigned{FFrame.CF} + FFrame.AF + FFrame.CIF);
        break;
    default:
        break;
    }
    return static_cast<std::uint8_t>(sum);
}

void TMBus::CalcChecksum()
{
    FFrame.CS = Checksum();
}

int TMBus::FrameVerify()
{
    return Checksum() == FFrame.CS ? 0 : -1;
}

int TMBus::FrameSize() const
{
    switch (FFrame.typef) {
    case mfSingle: return 1;
    case mfShort: return kShortFrameSize;
    case mfControl: return kLongOverhead;
    case mfLong: return UserDataLength() + kLongOverhead;
    default: return pkBadKind;
    }
}

int TMBus::FramePack(std::uint8_t *destination, int capacity)
{
    CalcLength();
    CalcChecksum();
    const int size = FrameSize();
    if (size < 0)
        return size;
    if (capacity < size)
        return pkTooSmall;
    std::uint8_t *out = destination;
    switch (FFrame.typef) {
    case mfSingle:
        *out++ = kMBusAck;
        break;
    case mfShort:
        *out++ = FFrame.Start1;
        *out++ = FFrame.CF;
        *out++ = FFrame.AF;
        *out++ = FFrame.CS;
        *out++ = FFrame.Stop;
        break;
    default: // control and long
        *out++ = FFrame.Start1;
        *out++ = FFrame.LF1;
        *out++ = FFrame.LF2;
        *out++ = FFrame.Start2;
        *out++ = FFrame.CF;
        *out++ = FFrame.AF;
        *out++ = FFrame.CIF;
        if (FFrame.typef == mfLong) {
            std::memcpy(out, FFrame.UD, static_cast<std::size_t>(UserDataLength()));
            out += UserDataLength();
        }
        *out++ = FFrame.CS;
        *out++ = FFrame.Stop;
        break;
    }
    return static_cast<int>(out - destination);
}

int TMBus::Parse(const std::uint8_t *bytes, int length)
{
    FFrame = TLongFrame{};
    if (length < 1)
        return prNoBytes;

    switch (bytes[0]) {
    case kMBusAck:
        FFrame.Start1 = kMBusAck;
        FFrame.typef = mfSingle;
        return prComplete;

    case kMBusShortStart:
        if (length < kShortFrameSize)
            return kShortFrameSize - length;
        if (length != kShortFrameSize)
            return prBadLength;
        FFrame.Start1 = bytes[0];
        FFrame.CF = bytes[1];
        FFrame.AF = bytes[2];
        FFrame.CS = bytes[3];
        FFrame.Stop = bytes[4];
        FFrame.typef = mfShort;
        break;

    case kMBusLongStart: {
        if (length < 3)
            return 3 - length;
        FFrame.Start1 = bytes[0];
        FFrame.LF1 = bytes[1];
        FFrame.LF2 = bytes[2];
        // Below 3 there is no room for C, A and CI.
        if (FFrame.LF1 != FFrame.LF2 || FFrame.LF1 < kControlLength)
            return prBadLength;
        const int size = FFrame.LF1 + 6;
        if (length < size)
            return size - length;
        FFrame.Start2 = bytes[3];
        FFrame.CF = bytes[4];
        FFrame.AF = bytes[5];
        FFrame.CIF = bytes[6];
        FFrame.dl = static_cast<std::uint8_t>(FFrame.LF1 - kControlLength);
        std::memcpy(FFrame.UD, bytes + kLongHeaderSize, FFrame.dl);
        FFrame.CS = bytes[length - 2];
        FFrame.Stop = bytes[length - 1];
        FFrame.typef = FFrame.dl > 0 ? mfLong : mfControl;
        break;
    }

    default:
        return prBadStart;
    }
    return FrameVerify() == 0 ? prComplete : prBadChecksum;
}
