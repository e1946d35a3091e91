#include "services/PushMeter.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "protocols/glt2/Glt2.h"
#include "protocols/glt2v3/Glt2V3Device.h"
#include "services/glt2v3/Glt2V3Store.h"
#include "services/StoringReader.h"
#include "storage/BigData.h"
#include "storage/CounterLookups.h"
#include "storage/CounterRows.h"
#include "storage/SqlText.h"

#include <optional>
#include <stdexcept>

namespace {

constexpr int kGlt2ConfigType = 3;
constexpr int kZmv1ConfigType = 6;

std::optional<TCounterData> FindByNumber(TCounterDB &db, const QString &number)
{
    const QList<TCounterData> rows = LoadCounters(
        db, QStringLiteral(" where a.NUMBER=%1 AND (a.TYPE=%2 or a.TYPE=%3 or a.TYPE=%4 or a.TYPE=%5 or a.TYPE=%6)")
                .arg(QuotedStr(number)).arg(mkGLT2).arg(mkGLT2K).arg(mkZMV1).arg(mkGLT2v2).arg(mkZMV1v2));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

TCounterData FindOrCreate(TCounterDB &db, const QString &number, int newKind)
{
    if (std::optional<TCounterData> found = FindByNumber(db, number))
        return *found;
    InsertMeter(db, ModelName(mkGLT2), 0, number, newKind);
    if (std::optional<TCounterData> created = FindByNumber(db, number))
        return *created;
    throw std::runtime_error("the new meter " + number.toStdString() + " cannot be read back");
}

// A GLT-2 keeps its block where the meter had it: a ZMV-1 has its own type.
void StoreGlt2Config(const TGlt2 &reader, const TCounterData &meter, TCounterDB &db)
{
    const int type = !HasBigData(db, meter.ID, kGlt2ConfigType) && HasBigData(db, meter.ID, kZmv1ConfigType)
                         ? kZmv1ConfigType
                         : kGlt2ConfigType;
    WriteBigData(db, meter, type,
                 QByteArray(reinterpret_cast<const char *>(reader.FConfigData.Raw.data()), TGLT2Config::kSize));
}

} // namespace

bool IdentifyPushMeter(TAbstructCounter &reader, const QString &number, TCounterData &meter, TCounterDB &db)
{
    // A device whose configuration did not come tells 0: no meter is that.
    bool numeric = false;
    if (number.trimmed().isEmpty() || (number.toULongLong(&numeric) == 0 && numeric))
        return false;
    auto *v3 = dynamic_cast<TGlt2V3Device *>(&reader);
    TCounterData found = FindOrCreate(db, number, v3 ? mkZMV1v2 : mkGLT2);
    found.address = meter.address;
    found.LineType = meter.LineType;
    meter = found;
    if (v3)
        SaveGlt2V3Config(v3->FConfigData, meter, db);
    else if (auto *glt2 = dynamic_cast<TGlt2 *>(&reader))
        StoreGlt2Config(*glt2, meter, db);
    SetResumeDate(reader, db, meter.ID);
    reader.FRealAddress = GetSubscriberAddress(db, meter.ID);
    Log().Add(Tr("cwReadNewCalcReader", QStringLiteral("Старт обработки прибора [")) + number + u']');
    return true;
}
