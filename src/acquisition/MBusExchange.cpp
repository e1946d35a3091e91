// Requests and answers of a reading: M-Bus frames and fixed-length answers.

#include "acquisition/AbstructCounter.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "mbus/MBusScan.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kSendCapacity = 261;      // the longest M-Bus frame
constexpr int kPollMs = 5;
constexpr int kModemSettleMs = 500;     // a modem passes the frame on after this
constexpr int kReplayShortAnswer = 10;  // replay: fewer bytes than this after
constexpr int kReplayShortWait = 500;   //   this much budget are all there is
constexpr int kSelectAttempts = 5;
constexpr int kScratchSize = 51;        // fixed answers are short
// How long a line must stay silent before a request after a failed one: a
// serial meter answers within a few character times, a modem or a network
// hands bytes on in bursts.
constexpr int kSerialQuietMs = 150;
constexpr int kNetworkQuietMs = 1000;

// Addresses every meter answers to: the answer then comes from its own.
constexpr std::uint8_t kFirstSharedAddress = 253;
constexpr std::uint8_t kFcb = 0x20;     // the frame-count bit of a request's C

// RSP_UD with or without its ACD and DFC bits.
bool IsDataAnswer(std::uint8_t c) { return (c & 0xCF) == 0x08; }

// EN 13757-3 variable data answers: with a long, no or a short header.
bool IsVariableData(std::uint8_t ci) { return ci == 0x72 || ci == 0x76 || ci == 0x78 || ci == 0x7A; }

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
    if (size <= 0)
        return;
    FRequest.assign(data.begin(), data.begin() + size);
    if (FDrainFirst && !FSimple)
        DrainLine();
    FMBusNet->WriteData(FRequest);
    if (IsModemLine())
        Pause(kModemSettleMs);
}

void TAbstructCounter::DrainLine()
{
    FDrainFirst = false;
    const int quiet = QuietMs();
    QElapsedTimer total, silence;
    total.start();
    silence.start();
    int seen = 0;
    while (silence.elapsed() < quiet && total.elapsed() < FmaxTimeOut && Pause(kPollMs * 4)) {
        const int n = std::max(FMBusNet->ReadData(data), 0);
        if (n != seen)
            silence.restart();
        seen = n;
    }
    // The request's write clears what the line has delivered.
    if (seen > 0)
        Log().AddAdministratorStr(QStringLiteral("%1 late bytes dropped before the request").arg(seen));
}

void TAbstructCounter::NoteAnswer(bool fitting)
{
    // After a failure the meter may still be answering an earlier request:
    // the next request, and the one after the first good answer (which may
    // have been the late one), wait for the line to go quiet first.
    FDrainFirst = !fitting || FRecovering;
    FRecovering = !fitting;
}

const char *TAbstructCounter::Misfit(std::span<const std::uint8_t> frame) const
{
    if (FRequest.size() < 5)
        return nullptr;
    const bool shortRequest = FRequest[0] == kMBusShortStart;
    const std::uint8_t c = std::uint8_t(FRequest[shortRequest ? 1 : 4] & ~kFcb);
    const std::uint8_t address = FRequest[shortRequest ? 2 : 5];
    if (c == kMBusSndNke || c == (kMBusSndUd & ~kFcb))
        return frame[0] == kMBusAck ? nullptr : "not the acknowledgement of a command";
    if (c != (kMBusReqUd2 & ~kFcb))
        return nullptr;
    if (frame[0] != kMBusLongStart || frame.size() < 9 || !IsDataAnswer(frame[4]))
        return "not a data telegram";
    if (address < kFirstSharedAddress && frame[5] != address)
        return "a data telegram of another meter";
    return IsVariableData(frame[6]) ? nullptr : "a data telegram of an unexpected kind (CI)";
}

bool TAbstructCounter::CallDropped(std::span<const std::uint8_t> bytes)
{
    static const QByteArray word = QByteArrayLiteral("NO CARRIER");
    if (!IsModemLine()
        || QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())).indexOf(word) < 0)
        return false;
    Log().Add(Tr("gltCallDropped", QStringLiteral("Модем сообщил о разрыве связи: чтение прервано по прибору \""))
              + MeterTag());
    FError = true;
    StopRead();
    return true;
}

int TAbstructCounter::QuietMs() const { return IsModemLine() || IsIPLine() ? kNetworkQuietMs : kSerialQuietMs; }

int TAbstructCounter::CollectAnswer()
{
    QElapsedTimer clock, silence;
    clock.start();
    silence.start();
    int from = 0;   // bytes before it were stepped over
    int seen = 0;
    QString why;    // of the last thing stepped over: the reason when no answer comes
    for (;;) {
        // Once what came makes no answer and the line has gone quiet, no
        // answer is coming: the budget is for a meter that is slow to start.
        const bool spoilt = from > 0 && silence.elapsed() >= QuietMs();
        const bool final = clock.elapsed() >= FmaxTimeOut || spoilt || !Pause(kPollMs);
        const int n = std::max(FMBusNet->ReadData(data), 0);
        if (n != seen)
            silence.restart();
        seen = n;
        const std::span<const std::uint8_t> bytes = std::span(data).first(std::size_t(std::min(n, kMaxAnswerLength)));
        if (CallDropped(bytes))
            return -1;
        // A full buffer can grow no more: what it holds is all there is.
        const bool last = final || n >= kMaxAnswerLength;
        const TScanResult found = ScanMBusFrame(bytes, from, last);
        if (found.reason != TSkipReason::None && found.outcome != TScanOutcome::NeedMore)
            why = QLatin1String(SkipReasonText(found.reason));
        if (found.outcome == TScanOutcome::Frame) {
            const std::span<const std::uint8_t> frame = bytes.subspan(std::size_t(found.start), std::size_t(found.size));
            from = found.start + found.size;
            if (std::equal(frame.begin(), frame.end(), FRequest.begin(), FRequest.end()))
                continue;   // the modem's echo of the request
            if (const char *misfit = Misfit(frame)) {
                why = QLatin1String(misfit);
                continue;
            }
            std::memmove(data.data(), frame.data(), frame.size());
            return found.size;
        }
        if (last) {
            Log().AddAdministratorStr(QStringLiteral("M-Bus answer rejected: ")
                                      + (why.isEmpty() ? (n > 0 ? QStringLiteral("incomplete frame")
                                                                : QStringLiteral("no answer"))
                                                       : why));
            return -1;
        }
        from = found.start;
    }
}

int TAbstructCounter::ReadMBusAnswer()
{
    if (!MBus)
        MBus = std::make_unique<TMBus>(mfLong);
    lendata = 0;
    if (FSimple) {
        // A replay has no line: nothing to wait for, its budget counts polls,
        // and it answers what was stored, complete or not, until the budget
        // is spent.
        int waited = 0;
        int n = 0;
        for (;;) {
            n = FMBusNet->ReadDataN(data, n);
            if (n > kMaxAnswerLength)
                return -1;
            lendata = std::max(n, 0);
            if (lendata > 0 && data[0] == 0x00) {   // a line that idled low sent it first
                std::memmove(data.data(), data.data() + 1, std::size_t(lendata - 1));
                --lendata;
            }
            if (lendata == 0 || (lendata < kReplayShortAnswer && waited > kReplayShortWait)) {
                MBus->Parse(data.data(), lendata);
                break;
            }
            waited += FWaitIntervalAll;
            const int parsed = MBus->Parse(data.data(), lendata);
            if (parsed == prComplete || waited >= FmaxTimeOut)
                break;
            if (parsed < 0) {
                // A stored telegram broken as a whole: polling again would
                // only add the telegrams after it to this answer.
                Log().AddAdministratorStr(QStringLiteral("M-Bus answer rejected: stored telegram broken (%1)").arg(parsed));
                return -1;
            }
        }
        Log().AddAdministratorBArray(data.data(), std::uint16_t(lendata), pdReceived, QStringLiteral("convert "));
        if (waited >= FmaxTimeOut)
            return -1;
        return lendata <= 14 ? 0 : data[14];
    }
    const int size = CollectAnswer();
    NoteAnswer(size > 0);
    if (size <= 0) {
        if (!Interrupted())
            Log().Add(Tr("gltNoAnswer", QStringLiteral("Нет ответа от прибора (адрес %1, %2): \""))
                          .arg(Address()).arg(LineText())
                      + MeterTag());
        return -1;
    }
    lendata = size;
    MBus->Parse(data.data(), lendata);
    return lendata <= 14 ? 0 : data[14];
}

int TAbstructCounter::SelectData(std::uint8_t selector)
{
    for (int attempt = 0; attempt < kSelectAttempts && !Interrupted(); ++attempt) {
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
        if (!Pause(pollMs))
            return -1;
        const int n = FMBusNet->ReadData(scratch);
        arrived = arrived || n > 0;
        if (n > expectedLength)
            return -1;
        lendata = std::max(n, 0);
        if (n == expectedLength || clock.elapsed() >= FmaxTimeOut)
            return arrived ? 1 : -1;
    }
}
