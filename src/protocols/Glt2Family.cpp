#include "protocols/Glt2Family.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"

const TGlt2Archive kGlt2Days = {
    kReadDays, kReadDayErrors, slDays, tkDays, tkDayErrors,
    [] { return Tr("gltStartDay", QStringLiteral("Чтение дневных данных по прибору \"")); },
    [] { return Tr("gltStopDay", QStringLiteral("Чтение дневных данных окончено по прибору \"")); },
};

const TGlt2Archive kGlt2Hours = {
    kReadHours, kReadHourErrors, slHours, tkHours, tkHourErrors,
    [] { return Tr("gltStartHour", QStringLiteral("Чтение почасовых данных по прибору \"")); },
    [] { return Tr("gltStopHour", QStringLiteral("Чтение почасовых данных данных окончено по прибору \"")); },
};

QString DeliveredText(std::uint16_t tableType)
{
    switch (tableType) {
    case tkDays: return Tr("gltReadDay", QStringLiteral("Обработаны дневные данные за"));
    case tkHours: return Tr("gltReadHour", QStringLiteral("Обработаны почасовые данные за"));
    case tkDayErrors: return Tr("gltErrDay", QStringLiteral("Обработаны дневные ошибки за"));
    case tkHourErrors: return Tr("gltErrHour", QStringLiteral("Обработаны почасовые ошибки за"));
    default: return Tr("gltReadReal", QStringLiteral("Обработаны текущие данные на"));
    }
}

int TGlt2Family::ReadRealData()
{
    Log().Add(Tr("gltStartReal", QStringLiteral("Чтение текущих данных по прибору \"")) + MeterTag());
    if ((Glt2Opt().Reads & kReadCurrent) && !FSkipCurrent) {
        FTableType = tkReal;
        LinkReset();
        SelectData(slConfig);
        ReadConfig();
        SelectData(slCurrent);
        FetchCurrent();
    }
    // The tag again: the current values may have told the meter's number.
    Log().Add(Tr("gltStopReal", QStringLiteral("Чтение текущих данных окончено по прибору \"")) + MeterTag());
    return 0;
}

void TGlt2Family::ArchiveStep(const TGlt2Archive &archive, const std::function<void()> &fetch)
{
    if (Terminated())
        return;
    FStopLoop = false;
    if (!(Glt2Opt().Reads & (archive.dataBit | archive.errorBit)))
        return;
    BeginWalk();
    Log().Add(archive.start() + MeterTag());
    SelectData(archive.selector);
    do
        fetch();
    while (!FStopLoop && !Terminated());
    EndWalk(archive.dataType);
    Log().Add(archive.stop() + MeterTag());
}
