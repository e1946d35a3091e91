// nivar-meter-sim: plays one metering device on a pseudo terminal or a TCP
// port, so that readings can be tried and tested without hardware.

#include "CollectorMemory.h"
#include "MeterModel.h"
#include "SimAdapters.h"
#include "SimCollector.h"
#include "SimDevice.h"
#include "SimFaults.h"
#include "SimLine.h"
#include "SimLog.h"
#include "SimOptions.h"

#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// The signal handler sets this flag, and every Play loop polls it. A volatile sig_atomic_t is the
// type a handler may write.
volatile std::sig_atomic_t stopRequested = 0;

void RequestStop(int) { stopRequested = 1; }

std::unique_ptr<TMeterModel> MakeModel(const TSimOptions &options)
{
    switch (options.model) {
    // Zmv1V2 is served by the Glt2V3 maker. Any kind not listed, including the default, gets the
    // Glt2 meter.
    case TModelKind::Plain: return MakePlainMeter(options);
    case TModelKind::Glt2V3:
    case TModelKind::Zmv1V2: return MakeGlt2V3Meter(options);
    case TModelKind::Rdx14: return MakeRdx14Meter(options);
    case TModelKind::Glt2K: return MakeGlt2KMeter(options);
    default: return MakeGlt2Meter(options);
    }
}

void SendAnswer(TSimLine &line, TPacer &pacer, TSimLog &log, const TSimFaults::TResult &wire,
                const std::string &meaning, int splitPauseMs)
{
    // An empty byte vector means the fault layer suppressed the answer, so it is only logged and
    // nothing is sent.
    const std::string what = meaning + (wire.applied.empty() ? "" : " [fault: " + wire.applied + "]");
    if (wire.bytes.empty()) {
        log.Note("silent instead of: " + what);
        return;
    }
    if (wire.delayMs > 0) {
        log.Note("answering " + std::to_string(wire.delayMs) + " ms late");
        pacer.Pause(wire.delayMs);
    }
    // splitAt 0 sends the answer in one piece. Otherwise the first splitAt bytes go out, then a
    // pause of splitPauseMs, then the rest, so a reader sees a frame arrive in two parts.
    if (wire.splitAt == 0) {
        pacer.Send(line, wire.bytes);
        log.Sent(wire.bytes, what);
        return;
    }
    const std::span<const std::uint8_t> bytes = wire.bytes;
    pacer.Send(line, bytes.first(wire.splitAt));
    log.Sent(bytes.first(wire.splitAt), what + ", first part");
    pacer.Pause(splitPauseMs);
    pacer.Send(line, bytes.subspan(wire.splitAt), false);
    log.Sent(bytes.subspan(wire.splitAt), "the rest, after " + std::to_string(splitPauseMs) + " ms");
}

// Plays one device on its line until asked to stop; settings are the line's
// as it was opened.
void Play(const TSimOptions &options, TSimLine &line, std::string settings, TSimLog &log)
{
    const std::unique_ptr<TMeterModel> model = MakeModel(options);
    TSimDevice device(options, *model, log);
    TSimFaults faults(options.faults, options.lateMs);
    TPacer pacer(options.baud, options.frame.Bits(), options.replyDelayMs);
    log.Note("playing on " + line.Name() + (options.baud > 0 ? ", paced at " + std::to_string(options.baud) + " baud" : ""));

    while (!stopRequested) {
        // The 50 ms receive timeout bounds how long a stop request waits before the loop notices
        // it.
        const std::vector<std::uint8_t> bytes = line.Receive(50);
        if (bytes.empty())
            continue;
        // One timestamp per chunk is shared by the pacer and the device, so both see the same
        // arrival time.
        const auto at = TPacer::TClock::now();
        pacer.Arrived(bytes.size(), at);
        // Comparing with the last settings logs each change the peer makes to the line, such as a
        // new baud rate.
        if (const std::string now = line.Settings(); now != settings) {
            settings = now;
            log.Note("line set to " + settings);
        }
        // Feed may yield no answer or several for one chunk. Each passes through the fault layer
        // before it is sent.
        for (TOutgoing &answer : device.Feed(bytes, at)) {
            SendAnswer(line, pacer, log, faults.Apply(std::move(answer.bytes), answer.data, answer.rtu, answer.request),
                       answer.meaning, options.splitPauseMs);
        }
    }
}

int Run(const TSimOptions &options)
{
    TSimLog log(options.logFile, options.quiet);
    if (!log.Ok()) {
        // Nothing has been opened yet, so failing here leaves no line behind.
        std::fprintf(stderr, "nivar-meter-sim: cannot write %s\n", options.logFile.c_str());
        return 1;
    }
    // Several adapters: the n-th plays the device numbered serial + n, each
    // over a connection of its own.
    const int count = options.keld030.host.empty() ? 1 : options.keld030.count;
    // Each device gets its own copy of the options, differing only in serialOffset n.
    std::vector<TSimOptions> devices(std::size_t(count), options);
    std::vector<std::unique_ptr<TSimLine>> lines;
    // Taken before the program can know where to connect, so that its
    // first settings show as a change.
    std::vector<std::string> settings;
    for (int n = 0; n < count; ++n) {
        devices[std::size_t(n)].serialOffset = std::uint32_t(n);
        std::string error;
        lines.push_back(OpenLine(devices[std::size_t(n)], log, error));
        if (!lines.back()) {
            std::fprintf(stderr, "nivar-meter-sim: %s\n", error.c_str());
            return 1;
        }
        settings.push_back(lines.back()->Settings());
    }
    // The first line's name goes to standard output and is flushed at once, so a parent process
    // waiting on that line learns where to connect.
    std::printf("%s\n", lines.front()->Name().c_str());
    std::fflush(stdout);

    std::vector<std::thread> players;
    if (options.model == TModelKind::Collector) {
        // The collector model plays only on the first line and starts no extra threads.
        PlayCollector(options, *lines.front(), log, stopRequested);
        log.Totals();
        return 0;
    }
    // Devices 1 and up each get a thread, and device 0 plays on this thread. The joins wait until
    // every loop has seen the stop flag, so Totals runs last.
    for (int n = 1; n < count; ++n)
        players.emplace_back(Play, std::cref(devices[std::size_t(n)]), std::ref(*lines[std::size_t(n)]),
                             settings[std::size_t(n)], std::ref(log));
    Play(devices.front(), *lines.front(), settings.front(), log);
    for (std::thread &player : players)
        player.join();
    log.Totals();
    return 0;
}

// The bytes a dump of the collector delivers, into a file.
int WriteMemory(const TSimOptions &options)
{
    std::vector<std::uint8_t> memory;
    std::string error;
    if (!LoadCollectorMemory(options, std::nullopt, memory, error)) {
        std::fprintf(stderr, "nivar-meter-sim: %s\n", error.c_str());
        return 1;
    }
    std::FILE *out = std::fopen(options.writeMemory.c_str(), "wb");
    // fclose is checked as well, because buffered data can fail to reach the file only when it is
    // closed. Any failure gives exit status 1.
    const bool written = out && std::fwrite(memory.data(), 1, memory.size(), out) == memory.size();
    if (!out || std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "nivar-meter-sim: cannot write %s\n", options.writeMemory.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    TSimOptions options;
    std::string error;
    // A mistake in the call exits with 2, while run failures exit with 1.
    if (!ParseOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "nivar-meter-sim: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(kSimHelp, stdout);
        return 0;
    }
    // The collector's dump and memory modes are checked before the generic dump, since the
    // collector has no model to dump.
    if (options.model == TModelKind::Collector && options.dump) {
        DumpCollectorMeters(options, stdout);
        return 0;
    }
    if (options.model == TModelKind::Collector && !options.writeMemory.empty())
        return WriteMemory(options);
    if (options.dump) {
        MakeModel(options)->Dump(stdout);
        return 0;
    }
    // Handlers are installed only for a play run. SIGTERM and SIGINT just set the flag, so the
    // loops end and the totals are still logged.
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Ignoring SIGPIPE turns a write to a closed TCP peer into an error return instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    return Run(options);
}
