#pragma once

#include "core/CounterData.h"

#include <QtGlobal>

// A meter is read by one reading at a time, whoever starts it: a view, the
// interval thread or the push server. Two at once would talk to the device
// over each other and store its records twice over. A claim holds the meter
// for the reading that made it, until the claim is destroyed.
class TReadingClaim {
public:
    // Claims the meter unless a reading holds it already (then Held() is false).
    explicit TReadingClaim(qint64 meterId);
    ~TReadingClaim();
    TReadingClaim(const TReadingClaim &) = delete;
    TReadingClaim &operator=(const TReadingClaim &) = delete;

    bool Held() const { return FHeld; }
    // Lets the meter go before the claim is destroyed: the reading is over.
    void Release();

    // Whether a reading holds the meter now.
    static bool Claimed(qint64 meterId);

private:
    qint64 FMeterId;
    bool FHeld;
};

// The log line of a reading not started because the meter is being read.
void LogAlreadyBeingRead(const TCounterData &meter);
