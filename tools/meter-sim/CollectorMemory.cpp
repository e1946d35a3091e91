#include "CollectorMemory.h"

#include "MeterModel.h"
#include "SimOptions.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Selectors a GLT-2 reading asks in turn.
constexpr std::uint8_t kSelectConfig = 22;
constexpr std::uint8_t kSelectCurrent = 16;
constexpr std::uint8_t kSelectDays = 19;
constexpr std::uint8_t kSelectHours = 20;

// The collector marks what it heard of the hourly archive by the first byte
// of the frame; the checksum does not cover it.
constexpr std::uint8_t kHourlyStart = 0x69;

// The n-th meter (from 0) as a model of its own: its kind, serial and
// address; the archives and their quirks as given for all.
std::unique_ptr<TMeterModel> CollectorMeter(const TSimOptions &options, std::size_t n)
{
    TSimOptions meter = options;
    meter.model = options.collectorMeters[n].model;
    meter.serial = options.collectorMeters[n].serial;
    meter.serialOffset = 0;
    meter.address = int(n) + 1;
    return MakeGlt2Meter(meter);
}

void Append(std::vector<std::uint8_t> &memory, std::vector<std::uint8_t> frame, bool hourly)
{
    if (hourly && !frame.empty())
        frame[0] = kHourlyStart;
    memory.insert(memory.end(), frame.begin(), frame.end());
}

// Data and error telegram of each record, newest first, up to the answers
// past the archive's end.
void RecordArchive(TMeterModel &meter, std::uint8_t selector, std::optional<int> depth, bool hourly,
                   std::vector<std::uint8_t> &memory)
{
    meter.Select(selector);
    for (int n = 0; !depth || n < *depth; ++n) {
        TModelAnswer data = meter.Answer(false);
        if (data.pastEnd)
            return;
        Append(memory, std::move(data.frame), hourly);
        Append(memory, meter.Answer(true).frame, hourly);
    }
}

} // namespace

std::vector<std::uint8_t> CollectorMemory(const TSimOptions &options, std::optional<int> depth)
{
    std::vector<std::uint8_t> memory;
    for (std::size_t n = 0; n < options.collectorMeters.size(); ++n) {
        const std::unique_ptr<TMeterModel> meter = CollectorMeter(options, n);
        // The configuration is asked as a reading asks it, so that the
        // telegrams' access numbers are those of a direct reading; the
        // collector keeps no configuration.
        meter->LinkReset();
        meter->Select(kSelectConfig);
        meter->Answer(false);
        meter->Select(kSelectCurrent);
        Append(memory, meter->Answer(false).frame, false);
        RecordArchive(*meter, kSelectDays, depth, false, memory);
        RecordArchive(*meter, kSelectHours, std::nullopt, true, memory);
    }
    return memory;
}

bool LoadCollectorMemory(const TSimOptions &options, std::optional<int> depth, std::vector<std::uint8_t> &memory,
                         std::string &error)
{
    if (options.memoryFrom.empty()) {
        memory = CollectorMemory(options, depth);
        return true;
    }
    std::ifstream file(options.memoryFrom, std::ios::binary);
    if (!file) {
        error = "cannot read " + options.memoryFrom;
        return false;
    }
    memory.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

void DumpCollectorMeters(const TSimOptions &options, std::FILE *out)
{
    for (std::size_t n = 0; n < options.collectorMeters.size(); ++n) {
        char *text = nullptr;
        std::size_t size = 0;
        std::FILE *lines = ::open_memstream(&text, &size);
        CollectorMeter(options, n)->Dump(lines);
        std::fclose(lines);
        const std::string serial = "{\"serial\":" + std::to_string(options.collectorMeters[n].serial) + ",";
        for (std::string_view rest(text, size); !rest.empty();) {
            const std::size_t newline = rest.find('\n');
            const std::string_view line = rest.substr(0, newline == std::string_view::npos ? rest.size() : newline + 1);
            std::fprintf(out, "%s%.*s", serial.c_str(), int(line.size() - 1), line.data() + 1);
            rest.remove_prefix(line.size());
        }
        std::free(text);
    }
}
