#include "protocols/glt2v3/Glt3Config.h"

#include <stdexcept>

namespace {

// A run of fields of one size. Each pattern names a field with "#" standing
// for 1 to count; the patterns of a run interleave: KZP1Code, P1PMaxCode,
// KZP2Code ...
struct TRun {
    int size;
    int count;
    std::vector<const char *> patterns;
};

const TRun kFirst[] = {
    {1, 7, {"KZP#Code", "P#PMaxCode"}},
    {1, 1, {"KZT1Code", "T12TminCode", "KZT2Code", "T34TminCode", "KZT3Code", "T56TminCode", "KZT4Code",
            "M12MmaxCode", "KZT5Code", "M34MmaxCode", "KZT6Code", "NegQ1Code", "KZT7Code", "NegQ2Code"}},
    {1, 6, {"KZV#Code", "EmptyV#Code"}},
    {1, 6, {"G#GmaxCode", "G#GminCode"}},
    {1, 1, {"GrevV1Code", "HCQ1KanalCode", "GrevV2Code", "Q1NegativeCode", "GrevV3Code", "HCQ2KanalCode",
            "GrevV4Code", "Q2NegativeCode", "GrevV5Code", "HCQ4KanalCode", "GrevV6Code", "Q4NegativeCode"}},
    {2, 7, {"PactT#"}},
    {2, 7, {"PactP#"}},
    {2, 1, {"T7Const"}},
    {1, 1, {"TCode", "PCode", "KZControl", "UART1ProtocolCode", "CoolantCode", "EmptyByte1"}},
    {2, 1, {"CalibrR100", "CalibrR160", "CalibrR500", "CalibrR800"}},
    {1, 1, {"FiltrV", "UART4SpeedCode", "Rev1Number", "Rev2Number", "PulseCountCode", "PulsePeriodCode"}},
    {1, 6, {"DNG#"}},
};

const TRun kSecond[] = {
    {4, 1, {"DeviceNumber", "AbonentNumber"}},
    {4, 6, {"V#MaxRate"}},
    {4, 6, {"V#MinRate"}},
    {4, 1, {"PactE1", "PactE2", "PactE4"}},
    {4, 6, {"PactV#"}},
    {4, 1, {"BlockDate"}},
    {1, 1, {"UART1SpeedCode", "NetAddress", "System1Code", "Algorithm1Code", "System2Code", "Algorithm2Code",
            "VMode", "TMode", "PMode", "UART4Protokol"}},
    {2, 6, {"ImpulseV#"}},
    {1, 6, {"V#Unit"}},
    {1, 7, {"T#HCXCode"}},
    {1, 1, {"MainCode1"}},
    {2, 1, {"MinT12", "MinT34", "MinT56", "MaxM12", "MaxM34"}},
    {1, 7, {"P#Range"}},
    {1, 1, {"MainCode2"}},
    {2, 7, {"V#MaxPress"}},
    {2, 7, {"V#Enthalpy"}},
    {2, 1, {"Pulse0mA", "Pulse4mA", "Pulse5mA", "Pulse20mA"}},
};

void Expand(std::span<const TRun> runs, int offset, std::vector<TGLT3ConfigField> &fields)
{
    for (const TRun &run : runs)
        for (int n = 1; n <= run.count; ++n)
            for (const char *pattern : run.patterns) {
                std::string name = pattern;
                if (const std::size_t at = name.find('#'); at != std::string::npos)
                    name.replace(at, 1, std::to_string(n));
                fields.push_back({std::move(name), offset, run.size});
                offset += run.size;
            }
}

std::vector<TGLT3ConfigField> BuildFields()
{
    std::vector<TGLT3ConfigField> fields;
    Expand(kFirst, 0, fields);
    Expand(kSecond, TGLT3Config::kFirstSize, fields);
    return fields;
}

} // namespace

const std::vector<TGLT3ConfigField> &Glt3ConfigFields()
{
    static const std::vector<TGLT3ConfigField> fields = BuildFields();
    return fields;
}

std::uint32_t TGLT3Config::Field(std::string_view name) const
{
    for (const TGLT3ConfigField &field : Glt3ConfigFields()) {
        if (field.name != name)
            continue;
        std::uint32_t value = 0;
        for (int i = field.size - 1; i >= 0; --i)
            value = value << 8 | Raw[std::size_t(field.offset + i)];
        return value;
    }
    throw std::out_of_range("no configuration field " + std::string(name));
}
