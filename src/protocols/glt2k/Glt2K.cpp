#include "protocols/glt2k/Glt2K.h"

#include "protocols/glt2k/Glt2KDecode.h"
#include "protocols/Glt2Family.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"


namespace {

constexpr int kAttempts = 5;
// Before every request and every select: the calculator needs a moment
// between one answer and the next request.
constexpr int kRequestPauseMs = 20;

} // namespace

// One archive: the settings bit that asks for it, its selector and kind,
// and the messages around its loop.
struct TGlt2K::TArchive {
    int bit;
    std::uint8_t selector;
    std::uint16_t kind;
    QString (*start)();
    QString (*stop)();
};

TGlt2K::TGlt2K(TTransport transport) : TAbstructCounter(transport), FSplit(std::make_unique<TDataVariable>()) {}

TGlt2K::~TGlt2K() = default;

TTransport TGlt2K::TransportFor(int lineType)
{
    switch (lineType) {
    case ltModem: return TTransport::Modem;
    case ltTCPIP: return TTransport::TcpIp;
    default: return TTransport::Serial;
    }
}

void TGlt2K::SetAddDataCallBack(TOnAddDataK callback, QObject *receiver)
{
    OnAddData.Set(std::move(callback), receiver);
}

int TGlt2K::WaitAnswer(int)
{
    return -1;
}

bool TGlt2K::IsModemLine() const
{
    return LineType() == ltModem;
}

void TGlt2K::Execute()
{
    try {
        if (!OpenLine()) {
            FError = true;   // the transport said why; there is nothing to read
        } else if (!Dialled()) {
            FError = true;
            if (!Terminated())
                return;   // the failed call said why, and ends the reading
            FMBusNet->ATCommand(QStringLiteral("ATH0"), true);   // a call still being dialled is given up
        } else {
            try {
                if (ReadRealData() >= 0) {
                    ReadDayData();
                    ReadHourData();
                }
            } catch (...) {
                FError = true;
            }
            // Whatever the reading gave, a call left up keeps the line busy.
            if (IsModemLine()) {
                BeginCleanup();
                ModemHangUp();
            }
        }
    } catch (...) {
        FError = true;
    }
    Log().Add(Tr("gltStopRead", QStringLiteral("Окончено чтение даных по прибору \"")) + (FCData ? FCData->name : QString())
              + QStringLiteral("\"."));
}

int TGlt2K::ReadRealData()
{
    Log().Add(Tr("gltStartReal", QStringLiteral("Чтение текущих данных.")));
    if (!(Glt2Opt().Reads & kReadCurrent)) {
        Log().Add(Tr("gltStopReal", QStringLiteral("Чтение текущих данных окончено.")));
        return 0;
    }
    FTableType = tkReal;
    if (!LinkReset()) {
        if (!Interrupted()) {
            Log().Add(Tr("gltErrorReadReal", QStringLiteral("Ошибка чтения текущих данных.")));
            FError = true;
        }
        return -1;
    }
    Pause(kRequestPauseMs);
    SelectData(slCurrent);
    Fetch();
    Log().Add(Tr("gltStopReal", QStringLiteral("Чтение текущих данных окончено.")));
    return 1;
}

void TGlt2K::ReadDayData()
{
    static const TArchive days = {
        kReadDays, slDays, tkDays, [] { return Tr("gltStartDay", QStringLiteral("Чтение дневных данных.")); },
        [] { return Tr("gltStopDay", QStringLiteral("Чтение дневных данных окончено.")); }};
    ReadArchive(days);
}

void TGlt2K::ReadHourData()
{
    static const TArchive hours = {
        kReadHours, slHours, tkHours, [] { return Tr("gltStartHour", QStringLiteral("Чтение почасовых данных данных.")); },
        [] { return Tr("gltStopHour", QStringLiteral("Чтение почасовых данных данных окончено.")); }};
    ReadArchive(hours);
}

void TGlt2K::ReadArchive(const TArchive &archive)
{
    if (Terminated())
        return;
    FStopLoop = false;
    if (!(Glt2Opt().Reads & archive.bit))
        return;
    BeginWalk();
    FFirstDate = QDateTime();
    Log().Add(archive.start());
    Pause(kRequestPauseMs);
    SelectData(archive.selector);
    do {
        FTableType = archive.kind;
        Fetch();
    } while (!FStopLoop && !Terminated());
    EndWalk(archive.kind);
    Log().Add(archive.stop());
}

bool TGlt2K::LinkReset()
{
    for (int attempt = 0; attempt < kAttempts && Pause(kRequestPauseMs); ++attempt) {
        NewFrame(mfShort, kMBusSndNke);
        if (Exchange() != -1)
            return true;
    }
    return false;
}

void TGlt2K::Fetch()
{
    const int reads = Glt2Opt().Reads;
    const bool permitted = (reads & kReadCurrent) || ((reads & kReadDays) && FTableType == tkDays)
                        || ((reads & kReadHours) && FTableType == tkHours);
    // An answer that may not be processed is asked for again; any other,
    // even none, is processed at once: no answer makes no record, which
    // ends an archive loop.
    for (int attempt = 0; attempt < kAttempts && Pause(kRequestPauseMs); ++attempt) {
        NewFrame(mfShort, kMBusReqUd2);
        const int answer = Exchange();
        EnergyType = answer == -1 ? 255 : std::uint8_t(answer);
        if (permitted) {
            ProcessAnswer(answer != -1);
            return;
        }
    }
}

TGLT2KRealRec TGlt2K::Decode(bool answered)
{
    if (!answered)   // the exchange said why
        return {};
    const int split = MBus->FFrame.typef == mfLong ? MBus->DataVariableParse(*FSplit) : spShortHeader;
    if (split != spComplete) {
        Log().Add(Tr("gltEmptyAnswer", QStringLiteral("Ответ прибора без данных (%1 байт): \"")).arg(lendata)
                  + MeterTag());
        return {};
    }
    try {
        return DecodeGlt2K(*FSplit, Address(), listP, FTypes);
    } catch (const EGlt2Decode &e) {
        // It ends the reading as any failure does; the log says why.
        Log().Add(BadRecordText(e) + MeterTag());
        throw;
    }
}

void TGlt2K::ProcessAnswer(bool answered)
{
    const TGLT2KRealRec record = Decode(answered);
    if (record.DandT.isNull()) {
        FStopLoop = true;
        return;
    }
    const QDateTime resume = ResumeDate(FTableType);
    if (resume.isValid() && record.DandT <= resume) {
        WalkComplete();
        return;
    }
    Deliver(record);
}

void TGlt2K::Deliver(const TGLT2KRealRec &record)
{
    Synchronize([this, &record] { OnAddData(record, listP, FTableType, FTypes, EnergyType); });
    Log().Add(DeliveredText(FTableType) + u' ' + DateToSQL(record.DandT));
    if (!EnergyUnitOf(EnergyType) && !FUnitUnknownSaid) {
        FUnitUnknownSaid = true;
        Log().Add(Tr("gltUnknownEnergy", QStringLiteral("Прибор не назвал единицу энергии (код %1): она не "
                                                         "записана, по прибору \""))
                      .arg(EnergyType)
                  + MeterTag());
    }
    if (FTableType == tkReal)
        return;
    WalkDelivered(record.DandT);
    // The calculator keeps its records in a ring: the first record of the
    // loop again means every record has come.
    if (!FFirstDate.isValid())
        FFirstDate = record.DandT;
    else if (record.DandT == FFirstDate)
        WalkComplete();
}
