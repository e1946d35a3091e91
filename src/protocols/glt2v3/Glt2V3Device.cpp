#include "protocols/glt2v3/Glt2V3Device.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

constexpr int kAttempts = 5;
// The answer is looked at as its bytes arrive: a coarser step would add
// half a step to every telegram, a sixth of the wire time at 9600 baud.
constexpr int kPollMs = 5;
constexpr int kLengthKnown = 4;   // a new device's frame length is known past this many bytes
constexpr int kFrameOverhead = 6; // 0x68 L L 0x68 ... CS 0x16 around L bytes

// Where the block starts in an answer; the answer ends in checksum and stop.
constexpr int kDataOffset = 19;
constexpr int kConfigOffset = 21;
constexpr int kFrameTail = 2;

// Answer lengths of old devices, first and second telegram.
struct TLengths {
    int first;
    int second;
};
constexpr TLengths kConfigLengths{209, 137};
constexpr TLengths kCurrentLengths{243, 179};
constexpr TLengths kEntryLengths{186, 217};

QString ChecksumError() { return Tr("gltCRCError", QStringLiteral("Ошибка CRC суммы пакета данных.")); }

} // namespace

TGlt2V3Device::TGlt2V3Device(TTransport transport) : TGlt2Family(transport) {}

QByteArray TGlt2V3Device::ConfigBlock() const
{
    return QByteArray(reinterpret_cast<const char *>(FConfigData.Raw.data()), TGLT3Config::kSize);
}

void TGlt2V3Device::SetAddRealDataCallBack(TOnAddRealData callback, QObject *receiver)
{
    OnAddRealData.Set(std::move(callback), receiver);
}

void TGlt2V3Device::SetAddLoopDataCallBack(TOnAddLoopData callback, QObject *receiver)
{
    OnAddLoopData.Set(std::move(callback), receiver);
}

int TGlt2V3Device::WaitAnswer(int expectedLength)
{
    const int answer = CollectBlock(expectedLength);
    NoteAnswer(answer > 0);
    return answer;
}

int TGlt2V3Device::CollectBlock(int expectedLength)
{
    const bool newDevice = FConfigData.NewFirmware();
    bool lengthTaken = false;
    bool arrived = false;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (!Pause(kPollMs))
            return -1;
        lenReadBuffer = AnswerBytes();
        if (CallDropped(std::span(ReadBuffer).first(std::size_t(lenReadBuffer))))
            return -1;
        arrived = arrived || lenReadBuffer > 0;
        if (newDevice && !lengthTaken && lenReadBuffer > kLengthKnown) {
            expectedLength = ReadBuffer[1] + kFrameOverhead;
            lengthTaken = true;
            Log().AddAdministratorStr(QStringLiteral("Было запрошено %1 байт. Осталось прочитать: %2")
                                          .arg(expectedLength).arg(expectedLength - lenReadBuffer));
        }
        if (lenReadBuffer > expectedLength)
            return -1;
        lendata = lenReadBuffer;
        if (lenReadBuffer == expectedLength || clock.elapsed() >= FmaxTimeOut)
            return arrived ? 1 : -1;
    }
}

int TGlt2V3Device::AnswerBytes()
{
    int n = std::max(FMBusNet->ReadData(ReadBuffer), 0);
    // What comes before the answer is not part of it: the idle line's 00
    // and a modem's echo of the request.
    int skip = 0;
    while (skip < n && ReadBuffer[std::size_t(skip)] == 0x00)
        ++skip;
    const std::size_t echo = LastRequest().size();
    if (echo > 0 && std::size_t(n - skip) >= echo
        && std::equal(LastRequest().begin(), LastRequest().end(), ReadBuffer.begin() + skip))
        skip += int(echo);
    std::copy(ReadBuffer.begin() + skip, ReadBuffer.begin() + n, ReadBuffer.begin());
    return n - skip;
}

bool TGlt2V3Device::Request(std::uint8_t c, int expectedLength)
{
    NewFrame(mfShort, c);
    SendMBusFrame();
    return WaitAnswer(expectedLength) > 0;
}

bool TGlt2V3Device::LinkReset()
{
    for (int attempt = 0; attempt < kAttempts && !Interrupted(); ++attempt)
        if (Request(kMBusSndNke, 1) && ReadBuffer[0] == kMBusAck)
            return true;
    return false;
}

bool TGlt2V3Device::AnswerAccepted()
{
    if (FConfigData.NewFirmware() && !Glt2V3ChecksumHolds(std::span(ReadBuffer).first(std::size_t(lenReadBuffer)))) {
        Log().Add(ChecksumError());
        return false;
    }
    return true;
}

std::span<const std::uint8_t> TGlt2V3Device::AnswerBlock(int offset) const
{
    // An old device's answer has no checksum to test; a frame that does not
    // even start like one is taken as noise.
    if (lenReadBuffer < offset + kFrameTail || ReadBuffer[0] != kMBusLongStart)
        return {};
    return std::span(ReadBuffer).subspan(std::size_t(offset), std::size_t(lenReadBuffer - offset - kFrameTail));
}

void TGlt2V3Device::ReadConfig()
{
    // The first telegram carries Second, the second telegram First; five
    // attempts serve both.
    int attempt = 0;
    if (ConfigTelegram(kMBusReqUd2, kConfigLengths.first, FConfigData.Second(), attempt))
        ConfigTelegram(kMBusReqUd2Fcb, kConfigLengths.second, FConfigData.First(), ++attempt);
}

bool TGlt2V3Device::ConfigTelegram(std::uint8_t c, int expectedLength, std::span<std::uint8_t> part, int &attempt)
{
    for (; attempt < kAttempts && !Terminated(); ++attempt) {
        if (!Request(c, expectedLength))
            continue;
        if (!AnswerAccepted())
            return false;
        const std::span<const std::uint8_t> block = AnswerBlock(kConfigOffset);
        std::copy_n(block.begin(), std::min(block.size(), part.size()), part.begin());
        Log().AddAdministratorBArray(ReadBuffer.data(), std::uint16_t(lenReadBuffer), pdReceived,
                                     c == kMBusReqUd2 ? QStringLiteral("5B пакет <- ") : QStringLiteral("7B пакет <- "));
        return true;
    }
    return false;
}

template <typename TBlock>
bool TGlt2V3Device::TakeBlock(TBlock &block)
{
    if (!AnswerAccepted())
        return false;
    if (DecodeBlock(AnswerBlock(kDataOffset), block))
        return true;
    Log().AddAdministratorStr(QStringLiteral("GLT-2 V3 answer too short for its block: %1 bytes").arg(lenReadBuffer));
    return false;
}

TGlt2V3Device::TFetch TGlt2V3Device::BlockFetch()
{
    const int reads = Glt2Opt().Reads;
    const bool permitted = (reads & kReadCurrent) || ((reads & kReadDays) && FTableType == tkDays)
                        || ((reads & kReadHours) && FTableType == tkHours);
    const int expected = FTableType == tkReal ? kCurrentLengths.first : kEntryLengths.first;
    for (int attempt = 0; attempt < kAttempts && !Terminated(); ++attempt) {
        if (!Request(kMBusReqUd2, expected)) {
            if (attempt + 1 == kAttempts) {
                Log().Add(Tr("glErrorRead", QStringLiteral("Общая ошибка чтения прибора \"")) + MeterTag());
                FError = true;
                StopRead();
            }
            continue;
        }
        if (!permitted)
            continue;
        const bool taken = FTableType == tkReal ? TakeBlock(FGLT2V3xx.First) : TakeBlock(FGLT2V3xxLoop.First);
        return taken ? SecondTelegram(++attempt) : ftNone;
    }
    return ftNone;
}

TGlt2V3Device::TFetch TGlt2V3Device::SecondTelegram(int &attempt)
{
    const int expected = FTableType == tkReal ? kCurrentLengths.second : kEntryLengths.second;
    for (; attempt < kAttempts && !Terminated(); ++attempt) {
        if (!Request(kMBusReqUd2Fcb, expected))
            continue;
        if (!(FTableType == tkReal ? TakeBlock(FGLT2V3xx.Second) : TakeBlock(FGLT2V3xxLoop.Second)))
            return ftNone;
        if (FTableType == tkReal) {
            ProcessCurrent();
            return ftRecord;
        }
        if (FGLT2V3xxLoop.Second.DT == TGLT2V3xxLoopSecond::kArchiveEnd) {
            WalkComplete();
            return ftEnd;
        }
        ProcessEntry();
        return ftRecord;
    }
    return ftNone;
}

void TGlt2V3Device::ReadArchive(const TGlt2Archive &archive)
{
    int failed = 0;   // fetches in a row without an entry
    ArchiveStep(archive, [this, &archive, &failed] {
        FTableType = archive.dataType;   // no error telegrams on this device
        failed = BlockFetch() == ftNone ? failed + 1 : 0;
        if (failed >= kFailedFetchLimit && !Terminated()) {
            Log().Add(Tr("gltNoEntries", QStringLiteral("Архив не прочитан: нет полных записей после 5 запросов "
                                                          "подряд по прибору \""))
                      + MeterTag());
            FStopLoop = true;
        }
    });
}

void TGlt2V3Device::ProcessCurrent()
{
    TGLT2V3xxCurFirst &first = FGLT2V3xx.First;
    for (std::uint8_t *part : {&first.Sec, &first.Min, &first.Hour, &first.Day, &first.Month, &first.Year})
        *part = BcdToBinary(*part);
    const QDateTime date = CurrentDate(first);
    if (!date.isValid()) {
        Log().AddAdministratorStr(QStringLiteral("GLT-2 V3 current values without a valid time"));
        FStopLoop = true;
        return;
    }
    if (FLastDate.isValid() && date <= FLastDate) {
        FStopLoop = true;
        return;
    }
    Synchronize([this] { OnAddRealData(&FGLT2V3xx); });
    Log().Add(DeliveredText() + u' ' + DateToSQL(date) + QStringLiteral(" по прибору \"") + MeterTag());
}

void TGlt2V3Device::ProcessEntry()
{
    const TGLT2Opt opt = Glt2Opt();
    if ((FTableType == tkDays && FDayCounter >= opt.DayLimit - 1)
        || (FTableType == tkHours && FHourCounter >= opt.HourLimit - 1))
        WalkComplete();   // the entry is still delivered
    const QDateTime date = ArchiveDate(FGLT2V3xxLoop.Second.DT);
    const QDateTime resume = ResumeDate(FTableType);
    if (resume.isValid() && date < resume) {
        WalkComplete();
    } else {
        const std::int32_t tableType = FTableType;
        Synchronize([this, tableType] { OnAddLoopData(&FGLT2V3xxLoop, tableType); });
        Log().Add(DeliveredText() + u' ' + DateToSQL(date) + QStringLiteral(" по прибору \"") + MeterTag());
        WalkDelivered(date);
    }
    if (FTableType == tkDays)
        ++FDayCounter;
    else
        ++FHourCounter;
}

QString TGlt2V3Device::DeliveredText() const
{
    switch (FTableType) {
    case tkDays: return Tr("gltReadDay", QStringLiteral("Обработаны суточные данные за"));
    case tkHours: return Tr("gltReadHour", QStringLiteral("Обработаны часовые данные за"));
    default: return Tr("gltReadReal", QStringLiteral("Обработаны текущие данные на"));
    }
}
