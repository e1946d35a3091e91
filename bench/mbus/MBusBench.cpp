// Frames parsed and split per second over the real telegrams of the
// conformance set (../shared/conformance/mbus/libmbus/test-frames), one
// thread, one frame per iteration.

#include "mbus/MBus.h"
#include "mbus/MBusHex.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using TTelegram = std::vector<std::uint8_t>;

const std::vector<TTelegram> &Telegrams()
{
    static const std::vector<TTelegram> telegrams = [] {
        std::vector<TTelegram> all;
        const std::filesystem::path folder(NIVAR_SOURCE_DIR "/../shared/conformance/mbus/libmbus/test-frames");
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
            std::ifstream in(entry.path());
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            TTelegram bytes;
            if (MBusHexToBytes(text, bytes))
                all.push_back(std::move(bytes));
        }
        return all;
    }();
    return telegrams;
}

template <int (TMBus::*Split)(TDataVariable &) const>
void ParseAndSplit(benchmark::State &state)
{
    const auto &telegrams = Telegrams();
    if (telegrams.empty()) {
        state.SkipWithError("conformance telegrams not found beside the repository");
        return;
    }
    TMBus mbus(mfLong);
    auto data = std::make_unique<TDataVariable>();
    std::size_t next = 0;
    std::int64_t records = 0;
    for (auto _ : state) {
        const TTelegram &frame = telegrams[next];
        next = next + 1 == telegrams.size() ? 0 : next + 1;
        benchmark::DoNotOptimize(mbus.Parse(frame.data(), static_cast<int>(frame.size())));
        benchmark::DoNotOptimize((mbus.*Split)(*data));
        records += data->nrecords;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["records/s"] = benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(ParseAndSplit, &TMBus::DataVariableParseAlternative)->Name("ParseAndSplit/Extensions");
BENCHMARK_TEMPLATE(ParseAndSplit, &TMBus::DataVariableParse)->Name("ParseAndSplit/CarrierBytes");

// What a protocol decoder adds: the value text of every record.
void ParseSplitAndValues(benchmark::State &state)
{
    const auto &telegrams = Telegrams();
    if (telegrams.empty()) {
        state.SkipWithError("conformance telegrams not found beside the repository");
        return;
    }
    TMBus mbus(mfLong);
    auto data = std::make_unique<TDataVariable>();
    std::size_t next = 0;
    for (auto _ : state) {
        const TTelegram &frame = telegrams[next];
        next = next + 1 == telegrams.size() ? 0 : next + 1;
        mbus.Parse(frame.data(), static_cast<int>(frame.size()));
        mbus.DataVariableParse(*data);
        for (int i = 0; i < data->nrecords; ++i)
            benchmark::DoNotOptimize(TMBus::DataRecordValue(data->rec[i]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ParseSplitAndValues);

} // namespace

BENCHMARK_MAIN();
