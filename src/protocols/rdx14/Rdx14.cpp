#include "protocols/rdx14/Rdx14.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "protocols/Glt2Family.h"
#include "protocols/glt2/Glt2Decode.h"
#include "protocols/rdx14/Rdx14Telegram.h"

namespace {

constexpr int kAttempts = 5;

// The archives a data reading fetches, by FTType.
bool ReadsDays(std::uint16_t archives) { return archives == 1 || archives == 2; }
bool ReadsHours(std::uint16_t archives) { return archives == 1 || archives == 3; }

std::uint8_t Toggled(std::uint8_t c) { return c == kMBusReqUd2 ? kMBusReqUd2Fcb : kMBusReqUd2; }

// The settings as the controller keeps them: circuit 1 and the shared ones
// from the first telegram, circuit 2 from the second.
TRDX14ConfigData Merged(const TRDX14ConfigData &first, const TRDX14ConfigData &second)
{
    TRDX14ConfigData merged = first;
    merged.K[1] = second.K[1];
    return merged;
}

// Write frames of whole records, each within what a frame carries.
std::vector<std::vector<std::uint8_t>> Frames(const std::vector<TRdx14Record> &records)
{
    std::vector<std::vector<std::uint8_t>> frames;
    for (const TRdx14Record &record : records) {
        if (frames.empty() || frames.back().size() + record.size() > std::size_t(kMBusMaxUserData))
            frames.emplace_back();
        frames.back().insert(frames.back().end(), record.begin(), record.end());
    }
    return frames;
}

} // namespace

TRDX14::TRDX14(TTransport transport) : TAbstructCounter(transport), FSplit(std::make_unique<TDataVariable>()) {}

TRDX14::~TRDX14() = default;

void TRDX14::SetAddDataCallBack(TOnAddRdx14Data callback, QObject *receiver)
{
    OnAddData.Set(std::move(callback), receiver);
}

void TRDX14::SetAddConfigDataCallback(TOnAddConfigData callback, QObject *receiver)
{
    OnAddConfigData.Set(std::move(callback), receiver);
}

void TRDX14::ReadConfigData()
{
    wConfData = 2;
    ReadAllData();
}

void TRDX14::WriteConfData()
{
    wConfData = 1;
    ReadAllData();
}

QByteArray TRDX14::ConfigBlock() const
{
    return FConfigRead ? EncodeRdx14Config(FConfigData) : QByteArray();
}

void TRDX14::ReadConnected()
{
    FDayCounter = 0;
    FHourCounter = 0;
    switch (wConfData) {
    case 1:
        WriteAndVerify();
        break;
    case 2:
        if (!ReadSettings())
            Failed(Tr("gltConfNotRead", QStringLiteral("Настройки прибора не прочитаны: \"")) + MeterTag());
        break;
    default:
        ReadRealData();
        ReadDayData();
        ReadHourData();
    }
}

bool TRDX14::Request(int kind, std::uint8_t c, std::uint8_t ci, std::span<const std::uint8_t> data)
{
    for (int attempt = 0; attempt < kAttempts && !Interrupted(); ++attempt) {
        NewFrame(kind, c, ci);
        MBus->SetAnyBytes(data.data(), int(data.size()));
        if (Exchange() != -1)
            return true;
    }
    return false;
}

bool TRDX14::ReadSettings()
{
    if (!Request(mfShort, kMBusSndNke))
        return false;
    SelectData(slConfig);
    if (!ReadTelegram(kMBusReqUd2, FConfigData1) || !ReadTelegram(kMBusReqUd2Fcb, FConfigData2))
        return false;
    FConfigData = Merged(FConfigData1, FConfigData2);
    FConfigRead = true;
    const TRDX14ConfigData read = FConfigData;
    Synchronize([this, &read] { OnAddConfigData(read); });
    return true;
}

bool TRDX14::ReadTelegram(std::uint8_t c, TRDX14ConfigData &into)
{
    for (int attempt = 0; attempt < kAttempts && !Interrupted(); ++attempt) {
        NewFrame(mfShort, c);
        if (Exchange() == -1)
            continue;
        // A telegram whose records do not add up is no settings at all: a
        // setting half read would be written back as if it were one.
        const int split = MBus->DataVariableParseAlternative(*FSplit);
        if (split != spComplete) {
            Log().AddAdministratorStr(QStringLiteral("RDX-14 settings telegram rejected: records do not split (%1)")
                                          .arg(split));
            NoteAnswer(false);
            continue;
        }
        into = TRDX14ConfigData{};
        DecodeRdx14Settings(*FSplit, into);
        return true;
    }
    return false;
}

bool TRDX14::WriteSettings()
{
    const std::vector<TRdx14Record> records = Rdx14WriteRecords(FConfigData, FWorkConfig);
    if (records.empty())
        return true;
    if (!Request(mfShort, kMBusSndNke))
        return false;
    for (const std::vector<std::uint8_t> &frame : Frames(records))
        if (!Request(mfLong, kMBusSndUd, kMBusCiDataSend, frame))
            return false;
    // The controller takes the new settings over with the next data request;
    // whether they took is for the read-back to tell.
    Request(mfShort, kMBusReqUd2);
    return true;
}

void TRDX14::WriteAndVerify()
{
    const bool written = WriteSettings();
    const bool read = ReadSettings();
    if (!written) {
        Failed(Tr("gltWriteNotTaken", QStringLiteral("Прибор не принял записываемые настройки: \"")) + MeterTag());
    } else if (!read) {
        Failed(Tr("gltWriteNotRead", QStringLiteral("Запись настроек не подтверждена: настройки не прочитаны "
                                                    "обратно из прибора \""))
               + MeterTag());
    } else if (const QStringList differ = Rdx14Mismatches(FWorkConfig, FConfigData); !differ.isEmpty()) {
        Failed(Tr("gltWriteDiffers", QStringLiteral("Запись настроек не удалась: прочитанные из прибора настройки "
                                                    "отличаются от записанных (%1): \""))
                   .arg(differ.join(QStringLiteral(", ")))
               + MeterTag());
    } else {
        Log().Add(Tr("gltWriteDone", QStringLiteral("Настройки записаны в прибор и прочитаны обратно без "
                                                    "расхождений: \""))
                  + MeterTag());
    }
}

void TRDX14::Failed(const QString &why)
{
    FError = true;
    if (!Terminated())   // a stopped exchange has said so already
        Log().Add(why);
}

int TRDX14::ReadRealData()
{
    Log().Add(Tr("gltStartReal", QStringLiteral("Чтение текущих данных по прибору \"")) + MeterTag());
    // The settings come first; without them the current values still do.
    ReadSettings();
    SelectData(slCurrent);
    FTableType = tkReal;
    Fetch(kMBusReqUd2);
    Log().Add(Tr("gltStopReal", QStringLiteral("Чтение текущих данных окончено по прибору \"")) + MeterTag());
    return 0;
}

void TRDX14::ReadDayData()
{
    if (ReadsDays(FTType))
        ReadArchive(tkDays);
}

void TRDX14::ReadHourData()
{
    if (ReadsHours(FTType))
        ReadArchive(tkHours);
}

void TRDX14::ReadArchive(std::uint16_t kind)
{
    if (Terminated())
        return;
    const TGlt2Archive &archive = kind == tkDays ? kGlt2Days : kGlt2Hours;
    BeginWalk();
    Log().Add(archive.start() + MeterTag());
    SelectData(archive.selector);
    FStopLoop = false;
    // Each request with the frame-count bit toggled moves one record back.
    for (std::uint8_t c = kMBusReqUd2; !Terminated(); c = Toggled(c)) {
        FTableType = kind;
        Fetch(c);
        if (FStopLoop)
            break;
    }
    EndWalk(kind);
    Log().Add(archive.stop() + MeterTag());
}

void TRDX14::Fetch(std::uint8_t c)
{
    for (int attempt = 0; attempt < kAttempts && !Terminated(); ++attempt) {
        NewFrame(mfShort, c);
        if (Exchange() != -1) {
            ProcessReading();
            return;
        }
    }
    if (Terminated())
        return;
    Log().Add(Tr("glErrorRead", QStringLiteral("Общая ошибка чтения прибора \"")) + MeterTag());
    FError = true;
    StopRead();
}

void TRDX14::ProcessReading()
{
    TRDX14Rec record;
    TRdx14Codes codes{};
    const int split = MBus->FFrame.typef == mfLong ? MBus->DataVariableParse(*FSplit) : spShortHeader;
    try {
        if (split != spComplete) {
            Log().AddAdministratorStr(QStringLiteral("RDX-14 answer not split: %1").arg(split));
            FStopLoop = true;   // the walk stays incomplete: the next reading comes back here
            return;
        }
        record = DecodeRdx14Record(*FSplit, Address(), listP, codes);
    } catch (const EGlt2Decode &e) {
        Log().AddAdministratorStr(QStringLiteral("RDX-14 answer rejected: %1").arg(QString::fromUtf8(e.what())));
        FStopLoop = true;
        return;
    }
    if (record.DandT.isNull()) {
        // Past the end of an archive the controller answers without a date.
        if (FTableType != tkReal)
            WalkComplete();
        return;
    }
    if (FTableType == tkReal || ArchiveGoesOn(record))
        Deliver(record, codes);
}

bool TRDX14::ArchiveGoesOn(const TRDX14Rec &record)
{
    const QDateTime resume = ResumeDate(FTableType);
    const TGLT2Opt opt = Glt2Opt();
    const bool limit = FTableType == tkDays ? FDayCounter >= opt.DayLimit : FHourCounter >= opt.HourLimit;
    if ((resume.isValid() && record.DandT <= resume) || limit) {
        WalkComplete();
        return false;
    }
    return true;
}

void TRDX14::Deliver(const TRDX14Rec &record, const TRdx14Codes &codes)
{
    Synchronize([this, &record, &codes] { OnAddData(record, listP, FTableType, codes); });
    Delivered(FTableType, record.DandT, DeliveredText(FTableType));
}
