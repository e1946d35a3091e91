// Requests and answers of a reading: M-Bus frames and fixed-length answers.

#include "acquisition/AbstructCounter.h"

#include "core/LogThread.h"

#include <QElapsedTimer>

#include <cstring>

namespace {

constexpr int kSendCapacity = 261;      // the longest M-Bus frame
constexpr int kPollMs = 5;
constexpr int kModemSettleMs = 500;     // a modem passes the frame on after this
constexpr int kReplayShortAnswer = 10;  // replay: fewer bytes than this after
constexpr int kReplayShortWait = 500;   //   this much budget are all there is
constexpr int kSelectAttempts = 5;
constexpr int kScratchSize = 51;        // fixed answers are short

// Why an answer was not taken, for the technical log.
QString ParseFailure(int result)
{
    switch (result) {
    case prNoBytes: return QStringLiteral("no answer");
    case prBadLength: return QStringLiteral("bad length");
    case prBadChecksum: return QStringLiteral("checksum mismatch");
    case prBadStart: return QStringLiteral("unknown start byte");
    default: return QStringLiteral("incomplete frame, %1 bytes missing").arg(result);
    }
}

} // namespace

void TAbstructCounter::NewFrame(int kind, std::uint8_t c, std::uint8_t ci)
{
    MBus = std::make_unique<TMBus>(kind);
    MBus->SetFlag(c, mbC);
    MBus->SetFlag(Address(), mbA);
    MBus->SetFlag(ci, mbCI);
}

int TAbstructCounter::Exchange()
{
    SendMBusFrame();
    return ReadMBusAnswer();
}

void TAbstructCounter::SendMBusFrame()
{
    const int size = MBus ? MBus->FramePack(data.data(), kSendCapacity) : 0;
    if (size > 0)
        FMBusNet->WriteData(std::span(data).first(std::size_t(size)));
    if (IsModemLine())
        msleep(kModemSettleMs);
}

int TAbstructCounter::ReadMBusAnswer()
{
    if (!MBus)
        MBus = std::make_unique<TMBus>(mfLong);
    lendata = 0;
    // Live lines spend real time; a replay has no line, so its budget counts
    // polls (and it sleeps only once).
    const int step = IsIPLine() ? FWaitIntervalIP : FWaitIntervalAll;
    QElapsedTimer clock;
    clock.start();
    int waited = 0;
    int n = 0;
    int parsed = prNoBytes;
    for (bool first = true;; first = false) {
        if (!FSimple || first)
            msleep(kPollMs);
        n = FSimple ? FMBusNet->ReadDataN(data, n) : FMBusNet->ReadData(data);
        if (n > kMaxAnswerLength)
            return -1;
        lendata = std::max(n, 0);
        if (lendata > 0 && data[0] == 0x00) {   // a line that idles low sends it first
            std::memmove(data.data(), data.data() + 1, std::size_t(lendata - 1));
            --lendata;
        }
        if (FSimple && (lendata == 0 || (lendata < kReplayShortAnswer && waited > kReplayShortWait))) {
            parsed = MBus->Parse(data.data(), lendata);
            break;
        }
        waited = FSimple ? waited + step : int(clock.elapsed());
        parsed = MBus->Parse(data.data(), lendata);
        // On a live line more bytes cannot mend a frame that is already wrong.
        if (parsed == prComplete || (!FSimple && parsed < prNoBytes) || waited >= FmaxTimeOut)
            break;
    }
    Log().AddAdministratorBArray(data.data(), std::uint16_t(lendata), pdReceived, QStringLiteral("convert "));
    // A replay answers what was stored, complete or not, until its budget is spent.
    const bool failed = FSimple ? waited >= FmaxTimeOut : parsed != prComplete;
    if (failed) {
        Log().AddAdministratorStr(QStringLiteral("M-Bus answer rejected: ") + ParseFailure(parsed));
        return -1;
    }
    return lendata <= 14 ? 0 : data[14];
}

int TAbstructCounter::SelectData(std::uint8_t selector)
{
    for (int attempt = 0; attempt < kSelectAttempts; ++attempt) {
        NewFrame(mfLong, kMBusSndUd, kMBusCiApplicationReset);
        MBus->SetOneByte(selector);
        const int answer = Exchange();
        MBus.reset();
        if (answer != -1)
            return 1;
    }
    return -1;
}

int TAbstructCounter::WaitFixedAnswer(int expectedLength, int pollMs)
{
    std::array<std::uint8_t, kScratchSize> scratch{};
    QElapsedTimer clock;
    clock.start();
    bool arrived = false;
    for (;;) {
        msleep(std::uint32_t(pollMs));
        const int n = FMBusNet->ReadData(scratch);
        arrived = arrived || n > 0;
        if (n > expectedLength)
            return -1;
        lendata = std::max(n, 0);
        if (n == expectedLength || clock.elapsed() >= FmaxTimeOut)
            return arrived ? 1 : -1;
    }
}
