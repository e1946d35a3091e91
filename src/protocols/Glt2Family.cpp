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

int TGlt2Family::ReadRealData()
{
    Log().Add(Tr("gltStartReal", QStringLiteral("Чтение текущих данных по прибору \"")) + MeterTag());
    if (Glt2Opt().Reads & kReadCurrent) {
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
