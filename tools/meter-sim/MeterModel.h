#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct TSimOptions;

// An answer of the device and what it means, for the log.
struct TModelAnswer {
    std::vector<std::uint8_t> frame;
    std::string meaning;
    bool pastEnd = false;   // an archive answer past its oldest record
};

// What a meter model delivers over M-Bus; the device around it handles the
// link layer, addressing and the protocol switch.
class TMeterModel {
public:
    virtual ~TMeterModel() = default;

    // Input register 0, the answer to the Modbus probe.
    virtual std::uint16_t ModelCode() const = 0;
    virtual void LinkReset() {}
    // SND_UD with CI 0x50: what the next requests deliver.
    virtual void Select(std::uint8_t selector) = 0;
    // REQ_UD2: a data request (FCB clear, C 0x5B) or an error request (C 0x7B).
    virtual TModelAnswer Answer(bool errorRequest) = 0;
    // SND_UD with CI 0x51 (other than the protocol register): data records
    // to take over. Answers what it did, for the log; empty for nothing.
    virtual std::string Write(std::span<const std::uint8_t> records)
    {
        (void)records;
        return {};
    }
    // Writes the records the model holds as JSON lines (--dump).
    virtual void Dump(std::FILE *out) const = 0;
};

std::unique_ptr<TMeterModel> MakePlainMeter(const TSimOptions &options);
std::unique_ptr<TMeterModel> MakeGlt2Meter(const TSimOptions &options);
std::unique_ptr<TMeterModel> MakeGlt2V3Meter(const TSimOptions &options);
std::unique_ptr<TMeterModel> MakeRdx14Meter(const TSimOptions &options);
std::unique_ptr<TMeterModel> MakeGlt2KMeter(const TSimOptions &options);
