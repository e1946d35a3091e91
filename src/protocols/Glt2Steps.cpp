#include "protocols/Glt2Steps.h"

#include "acquisition/AbstructCounter.h"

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

void Glt2CurrentStep(const QString &meterTag, const std::function<void()> &read)
{
    Log().Add(Tr("gltStartReal", QStringLiteral("Чтение текущих данных по прибору \"")) + meterTag);
    if (Glt2Opt().Reads & kReadCurrent)
        read();
    Log().Add(Tr("gltStopReal", QStringLiteral("Чтение текущих данных окончено по прибору \"")) + meterTag);
}

void Glt2ArchiveStep(TAbstructCounter &reader, const TGlt2Archive &archive, const QString &meterTag,
                     const std::function<void()> &fetch)
{
    if (reader.Terminated())
        return;
    reader.FStopLoop = false;
    if (!(Glt2Opt().Reads & (archive.dataBit | archive.errorBit)))
        return;
    Log().Add(archive.start() + meterTag);
    reader.SelectData(archive.selector);
    do
        fetch();
    while (!reader.FStopLoop && !reader.Terminated());
    Log().Add(archive.stop() + meterTag);
}
