#include "services/ReaderSetup.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/TableKinds.h"
#include "protocols/glt2k/Glt2K.h"
#include "services/ReadingContext.h"
#include "storage/ArchiveMarks.h"
#include "storage/CounterLookups.h"
#include "storage/MeterLookups.h"

#include <exception>

namespace {

struct TReaderMaker {
    TReaderKind kind;
    TDataFamily family;
    std::unique_ptr<TAbstructCounter> (*make)(TTransport, const PReadingContext &);
    TTransport (*transport)(int lineType);   // the transport a line type is read through
};

constexpr TReaderMaker kMakers[] = {
    {TReaderKind::Glt2, TDataFamily::Glt2, &NewGlt2Reader, &TransportCode},
    {TReaderKind::Glt2V3, TDataFamily::Glt2V3, &NewGlt2V3Reader, &TransportCode},
    {TReaderKind::Glt2K, TDataFamily::Glt2, &NewGlt2KReader, &TGlt2K::TransportFor},
    {TReaderKind::Rdx14, TDataFamily::Glt2, &NewRdx14Reader, &TransportCode},
};

// The meter is known: each archive walk goes back to where the archive is
// known complete (without such a mark, as far as the device and the record
// limits go), and the messages end in the subscriber's address.
void Resume(TAbstructCounter &reader, const TReadingContext &context)
{
    const std::int64_t id = context.meter->ID;
    reader.FLastDate = GetLastDate(context.db, id, context.family);
    for (int kind : {tkDays, tkHours})
        reader.SetResumeDate(kind, ArchiveMark(context.db, id, kind));
    reader.FRealAddress = GetSubscriberAddress(context.db, id);
}

} // namespace

void StoreStep(TAbstructCounter &reader, TReadingContext &context, int tableKind,
               const std::function<TDeviceIdentity()> &device, const std::function<bool()> &store)
{
    bool stored = false;
    try {
        if (context.meter->ID == 0 && context.hooks.identify) {
            if (!context.hooks.identify(device())) {
                reader.StopRead();
                return;
            }
            Resume(reader, context);
        }
        stored = store();
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
    if (stored) {
        if (context.hooks.stored)
            context.hooks.stored(tableKind);
    } else if (context.hooks.stopReading) {
        reader.StopRead();
    } else {
        reader.FStopLoop = true;
    }
}

std::unique_ptr<TAbstructCounter> PrepareReader(TReaderKind kind, const PCounterData &meter, TCounterDB &db,
                                           TReadingHooks hooks)
{
    for (const TReaderMaker &maker : kMakers) {
        if (maker.kind != kind)
            continue;
        const auto context = std::make_shared<TReadingContext>(TReadingContext{meter, db, std::move(hooks), maker.family});
        std::unique_ptr<TAbstructCounter> reader = maker.make(maker.transport(meter->LineType), context);
        reader->FCData = meter;
        if (context->hooks.answerBudget > 0)
            reader->FmaxTimeOut = context->hooks.answerBudget;
        reader->SetWalkCompleteCallBack(
            [context](int tableKind, const QDateTime &newest) {
                try {
                    MarkArchiveComplete(context->db, context->meter->ID, tableKind, newest);
                } catch (const std::exception &e) {   // the next reading walks this stretch again
                    Log().Add(QString::fromUtf8(e.what()));
                }
            },
            context->hooks.receiver);
        if (meter->ID != 0)
            Resume(*reader, *context);
        if (meter->LineType == ltModem || meter->LineType == ltKELD030) {
            reader->FMData = LoadModemConfig(db, meter->LineID);
            if (reader->FMData.ID == 0)
                Log().Add(Tr("itNoModem", QStringLiteral("Модем прибора \"%1\" не найден.")).arg(meter->name));
        }
        if (context->hooks.prepare)
            context->hooks.prepare(*reader);
        return reader;
    }
    return nullptr;
}
