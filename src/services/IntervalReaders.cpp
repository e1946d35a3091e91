#include "services/IntervalReaders.h"

#include "core/MeterKinds.h"
#include "services/StoringReader.h"

std::unique_ptr<TAbstructCounter> NewIntervalReader(const PCounterData &meter, TCounterDB &db)
{
    // Kinds 7 and 8 speak the GLT-2 V3 protocol; every other kind is read as
    // a GLT-2.
    const bool v3 = meter->ctype == mkGLT2v2 || meter->ctype == mkZMV1v2;
    std::unique_ptr<TAbstructCounter> reader = NewStoringReader(v3, TransportCode(meter->LineType), meter, db);
    SetResumeDate(*reader, db, meter->ID);
    return reader;
}
