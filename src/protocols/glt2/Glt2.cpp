#include "protocols/glt2/Glt2.h"

#include "protocols/glt2/Glt2Decode.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kAttempts = 5;
constexpr int kPollMs = 50;
constexpr int kUndatedLimit = 5;   // more undated answers in a row end the loop
constexpr int kConfigOffset = 14;  // of the block in the configuration answer's user data

// The channels that tell records apart.
constexpr std::int64_t Bits(int first, int last) { return (std::int64_t(2) << last) - (std::int64_t(1) << first); }
constexpr std::int64_t kCounters = Bits(1, 10);        // energies, volumes, masses
constexpr std::int64_t kCurrentOnly = Bits(11, 18);    // powers and flows
constexpr std::int64_t kPeriodOnly = Bits(36, 48);     // minutes counted in an archive period
constexpr int kMinutesInHour = 60;

// Why a dated record cannot be of the kind asked for; null when it can be.
// A late answer to another request is caught here before it is stored.
const char *KindMisfit(std::uint16_t kind, std::int64_t list, const TGLT2RealRec &record)
{
    switch (kind) {
    case tkReal: return list & kPeriodOnly ? "an archive record" : nullptr;
    case tkDays:
    case tkHours:
        if (list & kCurrentOnly)
            return "current values";
        if (!(list & kCounters))
            return "an error record";
        if (kind == tkHours && std::max(record.TSUM1, record.TSUM2) > kMinutesInHour)
            return "a record of more than an hour";
        return nullptr;
    default: return list & kCounters ? "a data record" : nullptr;
    }
}

} // namespace

TGlt2::TGlt2(TTransport transport) : TGlt2Family(transport), FSplit(std::make_unique<TDataVariable>()) {}

TGlt2::~TGlt2() = default;

void TGlt2::SetAddDataCallBack(TOnAddData callback, QObject *receiver)
{
    OnAddData.Set(std::move(callback), receiver);
}

QByteArray TGlt2::ConfigBlock() const
{
    return QByteArray(reinterpret_cast<const char *>(FConfigData.Raw.data()), TGLT2Config::kSize);
}

int TGlt2::WaitAnswer(int expectedLength)
{
    return WaitFixedAnswer(expectedLength, kPollMs);
}

bool TGlt2::LinkReset()
{
    for (int attempt = 0; attempt < kAttempts && !Interrupted(); ++attempt) {
        NewFrame(mfShort, kMBusSndNke);
        if (Exchange() != -1)
            return true;
    }
    return false;
}

void TGlt2::ReadConfig()
{
    for (int attempt = 0; attempt < kAttempts && !Interrupted(); ++attempt) {
        NewFrame(mfShort, kMBusReqUd2);
        if (Exchange() == -1)
            continue;
        if (MBus->FFrame.dl >= kConfigOffset + TGLT2Config::kSize)
            std::memcpy(FConfigData.Raw.data(), MBus->FFrame.UD + kConfigOffset, TGLT2Config::kSize);
        else
            Log().AddAdministratorStr(QStringLiteral("configuration answer too short: %1 bytes").arg(MBus->FFrame.dl));
        return;
    }
}

void TGlt2::ReadArchive(const TGlt2Archive &archive)
{
    // Data and error requests alternate; the error request moves the device
    // one record back.
    ArchiveStep(archive, [this, &archive] {
        FTableType = archive.dataType;
        DataFetch();
        if (!FStopLoop) {
            FTableType = archive.errorType;
            ErrorFetch();
        }
    });
}

void TGlt2::DataFetch()
{
    const int reads = Glt2Opt().Reads;
    const bool permitted = (reads & kReadCurrent) || ((reads & kReadDays) && FTableType == tkDays)
                        || ((reads & kReadHours) && FTableType == tkHours);
    // An answer that may not be processed is asked for again all the same.
    bool answered = false;
    for (int attempt = 0; attempt < kAttempts && !Terminated(); ++attempt) {
        NewFrame(mfShort, kMBusReqUd2);
        const bool got = Exchange() != -1;
        answered = answered || got;
        if (got && permitted && ProcessAnswer())
            return;
    }
    if (!Terminated() && (permitted || !answered)) {
        Log().Add(Tr("glErrorRead", QStringLiteral("Общая ошибка чтения прибора \"")) + MeterTag());
        FError = true;
        StopRead();
    }
}

void TGlt2::ErrorFetch()
{
    const int reads = Glt2Opt().Reads;
    const bool permitted = ((reads & kReadDayErrors) && FTableType == tkDayErrors)
                        || ((reads & kReadHourErrors) && FTableType == tkHourErrors);
    for (int attempt = 0; attempt < kAttempts && !Terminated(); ++attempt) {
        NewFrame(mfShort, kMBusReqUd2Fcb);
        if (Exchange() != -1 && (!permitted || ProcessAnswer()))
            return;
    }
}

bool TGlt2::ProcessAnswer()
{
    // Without a receiver the rules still apply: they are what ends a loop.
    TGLT2RealRec record;
    const int split = MBus->FFrame.typef == mfLong ? MBus->DataVariableParse(*FSplit) : spShortHeader;
    try {
        if (split == spComplete)
            record = DecodeGlt2(*FSplit, Address(), listP, FTypes);
        else   // an acknowledgement or a broken telegram makes no record
            Log().AddAdministratorStr(QStringLiteral("GLT-2 answer not split: %1").arg(split));
    } catch (const EGlt2Decode &e) {
        // It ends the reading as any failure does; the log says why.
        Log().Add(BadRecordText(e) + MeterTag());
        throw;
    }

    if (record.DandT.isNull()) {
        // Past the end of an archive every answer is undated.
        if (++stopReadCounter > kUndatedLimit)
            WalkComplete();
        return true;
    }
    if (const char *misfit = KindMisfit(FTableType, listP, record)) {
        Log().AddAdministratorStr(QStringLiteral("GLT-2 answer rejected: %1 where %2 was asked for")
                                      .arg(QLatin1String(misfit), DeliveredText(FTableType)));
        NoteAnswer(false);
        return false;
    }
    const QDateTime resume = ResumeDate(FTableType);
    if (resume.isValid() && record.DandT <= resume) {
        WalkComplete();
        return true;
    }
    const TGLT2Opt opt = Glt2Opt();
    const QTime time = record.DandT.time();
    if (FTableType == tkDays && FDayCounter >= opt.DayLimit)
        WalkComplete();
    else if (FTableType == tkDays && time.hour() != 0 && time.minute() != 0)
        PacketError(record);
    else if (FTableType == tkHours && time.minute() != 0)
        PacketError(record);
    else if (FTableType == tkHours && FHourCounter >= opt.HourLimit)
        WalkComplete();
    else
        Deliver(record);
    return true;
}

void TGlt2::Deliver(const TGLT2RealRec &record)
{
    stopReadCounter = 0;
    Synchronize([this, &record] { OnAddData(record, listP, FTableType, FTypes); });
    Delivered(FTableType, record.DandT, DeliveredText(FTableType));
}

void TGlt2::PacketError(const TGLT2RealRec &record)
{
    Log().Add(Tr("gltPacketError", QStringLiteral("Ошибка пакета суточных данных.")) + QStringLiteral(" Номер прибора \":[")
              + record.Number + u']');
    FStopLoop = true;
}
