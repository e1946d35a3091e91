#pragma once

#include "acquisition/AbstructCounter.h"
#include "core/MeterKinds.h"

#include <cstdint>

// Tells which GLT-2 family device answers behind a KELD-030 adapter that
// has just connected to the push server. The probe is the cycle's current
// data step; there are no archive steps and no Modbus answers, so protocol
// detection ends the cycle when nothing speaks M-Bus.
//
// Use: create with the transport of an accepted adapter, hand it the
// adapter's connection (SetTransport), set FCData to a meter at address 254
// on line type 5, then ExecuteSync in the connection's thread and read
// FCounterType.
class TGltSwitcher : public TAbstructCounter {
public:
    static constexpr std::uint8_t kProbeAddress = 254;   // every device answers it

    enum TCounterType : std::uint8_t { ctUnknown = 0, ctGlt2 = 1, ctGlt2V3 = 7 };

    explicit TGltSwitcher(TTransport transport);

    std::uint8_t FCounterType = ctUnknown;

    // The reader the told type is read with; none while it is unknown.
    TReaderKind Family() const;

    // Link reset, the configuration selected, then a data request with the
    // frame-count bit set: only a GLT-2 V3 answers it (its configuration
    // comes in two telegrams). 1 when the link reset was answered, else 0;
    // without that answer the type stays unknown.
    int ReadRealData() override;
    void ReadDayData() override {}
    void ReadHourData() override {}
};
