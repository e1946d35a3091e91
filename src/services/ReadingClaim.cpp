#include "services/ReadingClaim.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QMutex>
#include <QSet>

namespace {

struct TClaimed {
    QMutex lock;
    QSet<qint64> meters;
};

TClaimed &Registry()
{
    static TClaimed claimed;
    return claimed;
}

} // namespace

TReadingClaim::TReadingClaim(qint64 meterId) : FMeterId(meterId)
{
    TClaimed &claimed = Registry();
    QMutexLocker lock(&claimed.lock);
    FHeld = !claimed.meters.contains(meterId);
    if (FHeld)
        claimed.meters.insert(meterId);
}

TReadingClaim::~TReadingClaim()
{
    Release();
}

void TReadingClaim::Release()
{
    if (!FHeld)
        return;
    TClaimed &claimed = Registry();
    QMutexLocker lock(&claimed.lock);
    claimed.meters.remove(FMeterId);
    FHeld = false;
}

bool TReadingClaim::Claimed(qint64 meterId)
{
    TClaimed &claimed = Registry();
    QMutexLocker lock(&claimed.lock);
    return claimed.meters.contains(meterId);
}

void LogAlreadyBeingRead(const TCounterData &meter)
{
    Log().Add(Tr("cwAlreadyReading", QStringLiteral("Прибор \"%1\" [%2] уже читается: повторное чтение не начато."))
                  .arg(meter.name, meter.number));
}
