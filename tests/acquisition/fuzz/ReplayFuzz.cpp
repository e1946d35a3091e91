// libFuzzer target of the replay transport: the first bytes of an input are
// the protocol's requests in turn, the rest is the stored capture. Whatever
// the capture holds, an answer fits its destination, a continued answer
// repeats what was delivered, and the position stays inside the capture.

#include "acquisition/DataBaseNet.h"

#include <algorithm>
#include <array>
#include <vector>

#define REPLAY_CHECK(condition) ((condition) ? void() : __builtin_trap())

namespace {

constexpr std::size_t kScript = 12;

// The requests a GLT-2 reading writes, to meter 1.
const std::vector<std::uint8_t> kRequests[] = {
    {0x10, 0x40, 0x01, 0x41, 0x16},                                // link reset
    {0x68, 0x04, 0x04, 0x68, 0x53, 0x01, 0x50, 0x16, 0xBA, 0x16},  // select 22
    {0x68, 0x04, 0x04, 0x68, 0x53, 0x01, 0x50, 0x10, 0xB4, 0x16},  // select 16
    {0x68, 0x04, 0x04, 0x68, 0x53, 0x01, 0x50, 0x13, 0xB7, 0x16},  // select 19
    {0x68, 0x04, 0x04, 0x68, 0x53, 0x01, 0x50, 0x14, 0xB8, 0x16},  // select 20
    {0x10, 0x5B, 0x01, 0x5C, 0x16},                                // data request
    {0x10, 0x7B, 0x01, 0x7C, 0x16},                                // error request
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *bytes, std::size_t size)
{
    if (size < kScript)
        return 0;
    TDataBaseNet net;
    net.SetCapture(QByteArray(reinterpret_cast<const char *>(bytes + kScript), qsizetype(size - kScript)));
    net.Connect();
    const std::shared_ptr<TCaptureStream> stream = net.Stream();
    for (std::size_t step = 0; step < kScript; ++step) {
        const std::uint8_t op = bytes[step];
        net.WriteData(kRequests[op % std::size(kRequests)]);
        std::vector<std::uint8_t> answer(std::size_t(1 + op % 64) * 10);   // small and large destinations
        int n = 0;
        for (int poll = 0; poll < 4; ++poll) {
            const std::vector<std::uint8_t> before(answer.begin(), answer.begin() + n);
            const int got = net.ReadDataN(answer, n);
            REPLAY_CHECK(got >= 0 && std::size_t(got) <= answer.size());
            if (n > 0 && got >= n && before[0] != 0xE5)
                REPLAY_CHECK(std::equal(before.begin() + 1, before.end(), answer.begin() + 1));
            REPLAY_CHECK(stream->position >= 0 && stream->position <= stream->bytes.size());
            REPLAY_CHECK(stream->startPosition >= 0 && stream->startPosition <= stream->position);
            if (got == n)
                break;
            n = got;
        }
        REPLAY_CHECK(StoredFrameLength(stream->bytes, stream->position) <= stream->bytes.size() - stream->position);
    }
    return 0;
}
