#include "views/ReadingControl.h"

#include "core/MeterKinds.h"
#include "core/ReadingActive.h"
#include "acquisition/AbstructCounter.h"
#include "services/ReadingClaim.h"

TReadingControl::TReadingControl(QObject *view) : QObject(view) {}

TReadingControl::~TReadingControl()
{
    // The reading still ends on its own, but nothing of it reaches a closed
    // view, and no one waits for it any more.
    if (FReader) {
        FReader->StopRead();
        ReadingActive = false;
    }
}

bool TReadingControl::Start(const PCounterData &meter, TCounterDB &db, TReadingHooks hooks)
{
    if (!meter)
        return false;
    // The claim goes with the reader: a view closed mid-reading leaves it
    // held until the reader has let go of the device.
    auto claim = std::make_shared<TReadingClaim>(meter->ID);
    if (FReader || !claim->Held()) {
        LogAlreadyBeingRead(*meter);
        return false;
    }
    hooks.receiver = parent();
    std::unique_ptr<TAbstructCounter> reader = PrepareReader(MeterKind(meter->ctype).reader, meter, db, std::move(hooks));
    if (!reader)
        return false;
    TAbstructCounter *raw = reader.get();
    raw->SetTerminateCallBack([this, raw, claim](TAbstructCounter &) {
        claim->Release();
        Ended(*raw);
    }, this);
    FReader = raw;
    ReadingActive = true;
    reader.release()->ReadAllData();   // frees itself when it ends
    return true;
}

void TReadingControl::Stop()
{
    if (FReader)
        FReader->StopRead();
}

void TReadingControl::Ended(TAbstructCounter &reader)
{
    ReadingActive = false;
    FReader = nullptr;
    if (OnEnded)
        OnEnded(reader);
}
