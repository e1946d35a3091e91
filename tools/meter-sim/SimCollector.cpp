/*
 * Plays a collector box that answers text commands ending in CR and dumps its memory in blocks.
 * Run feeds received bytes to Take, which splits them at CR and hands each command to Command.
 * Init sets the depth passed to LoadCollectorMemory, and fmt marks the memory erased for the rest
 * of the run. Dump sends nvqok!, then 512-byte blocks that each await an E5, then a closing
 * answer. FPending is shared: bytes received after an acknowledgement stay there for the next
 * command. Faults from the options can silence the box, cut or spoil a block, or close the dump
 * with nvqerr.
 */
#include "SimCollector.h"

#include "CollectorMemory.h"
#include "SimLine.h"
#include "SimLog.h"
#include "SimOptions.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr std::size_t kBlockSize = 512;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kBlockAck = 0xE5;
constexpr std::string_view kOk = "nvqok!\n\r";
constexpr std::string_view kErr = "nvqerr\n\r";
constexpr std::string_view kInit = "nvq+init=";
constexpr int kDeepest = 65535;   // the depth is a 16-bit number in the box
// Longer than any command: bytes that run on without a CR are noise.
constexpr std::size_t kLongestCommand = 32;

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Accepts only a whole decimal number from 0 to 65535; "", "12a" and "-1" give none, and the
// caller answers nvqerr.
std::optional<int> Depth(std::string_view digits)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || value < 0
        || value > kDeepest)
        return std::nullopt;
    return value;
}

class TCollector {
public:
    TCollector(const TSimOptions &options, TSimLine &line, TSimLog &log, const volatile std::sig_atomic_t &stop)
        : FOptions(options), FLine(line), FLog(log), FStop(stop),
          FPacer(options.baud, options.frame.Bits(), options.replyDelayMs)
    {
    }

    void Run()
    {
        FLog.Note("collector playing on " + FLine.Name() + " with " + std::to_string(FOptions.collectorMeters.size())
                  + " meters");
        // Polls until the stop flag turns nonzero; an empty receive goes straight to the next
        // check.
        while (!FStop) {
            const std::vector<std::uint8_t> bytes = FLine.Receive(50);
            if (bytes.empty())
                continue;
            FPacer.Arrived(bytes.size(), TPacer::TClock::now());
            Take(bytes);
        }
    }

private:
    const TCollectorFault *Fault(TCollectorFault::TKind kind) const
    {
        const auto found = std::find_if(FOptions.collectorFaults.begin(), FOptions.collectorFaults.end(),
                                        [kind](const TCollectorFault &f) { return f.kind == kind; });
        return found == FOptions.collectorFaults.end() ? nullptr : &*found;
    }

    // Commands end with CR; an E5 between commands is a late acknowledgement.
    void Take(std::span<const std::uint8_t> bytes)
    {
        FPending.insert(FPending.end(), bytes.begin(), bytes.end());
        for (;;) {
            // Only E5s at the front are dropped: one inside a command stays part of it.
            while (!FPending.empty() && FPending.front() == kBlockAck) {
                FLog.Received({FPending.data(), 1}, "E5 outside a dump, ignored");
                FPending.erase(FPending.begin());
            }
            const auto cr = std::find(FPending.begin(), FPending.end(), kCr);
            if (cr == FPending.end())
                break;
            const std::vector<std::uint8_t> command(FPending.begin(), cr + 1);
            FPending.erase(FPending.begin(), cr + 1);
            Command(command);
        }
        // Leftover bytes without a CR are kept for the next receive until they exceed 32.
        if (FPending.size() > kLongestCommand) {
            FLog.Received(FPending, "no command, ignored");
            FPending.clear();
        }
    }

    void Command(const std::vector<std::uint8_t> &bytes)
    {
        // The CR is cut off and nothing else is trimmed, so commands must match exactly.
        const std::string command(bytes.begin(), bytes.end() - 1);
        FLog.Received(bytes, "command " + command);
        // Only the first fault of each kind counts; a silent one leaves every command unanswered.
        if (Fault(TCollectorFault::Silent)) {
            FLog.Note("silent: no answer to " + command + " [fault: silent]");
            return;
        }
        if (command == "nvq+dump")
            Dump();
        else if (command == "nvq+fmt")
            Erase();
        else if (command.starts_with(kInit))
            Init(std::string_view(command).substr(kInit.size()));
        else
            Send(Bytes(kErr), "nvqerr, unknown command");
    }

    void Init(std::string_view digits)
    {
        const std::optional<int> depth = Depth(digits);
        if (!depth) {
            Send(Bytes(kErr), "nvqerr, bad depth");
            return;
        }
        FDepth = depth;
        FLog.Note("depth set to " + std::to_string(*depth) + " daily records");
        Send(Bytes(kOk), "nvqok!");
    }

    void Erase()
    {
        FErased = true;
        FLog.Note("memory erased");
        Send(Bytes(kOk), "nvqok!");
    }

    void Dump()
    {
        std::vector<std::uint8_t> memory;
        std::string error;
        // After fmt nothing is loaded for the rest of the run, so every later dump is empty; init
        // does not undo it.
        if (!FErased && !LoadCollectorMemory(FOptions, FDepth, memory, error))
            FLog.Note(error + ", dumping nothing");
        FLog.Note("dump of " + std::to_string(memory.size()) + " bytes");
        Send(Bytes(kOk), "nvqok!");
        // A block shorter than 512 bytes ends the dump: 1100 bytes go as 512, 512 and 76, while
        // 1024 bytes need a third, empty block, which must be acknowledged too.
        for (std::size_t block = 1;; ++block) {
            const std::size_t start = std::min(memory.size(), (block - 1) * kBlockSize);
            std::vector<std::uint8_t> bytes(memory.begin() + std::ptrdiff_t(start),
                                            memory.begin() + std::ptrdiff_t(std::min(memory.size(), start + kBlockSize)));
            // Cut n sends half of block n + 1 and then stops, with no ack awaited and no closing
            // answer; if the dump ends before that block, it never fires.
            if (const TCollectorFault *cut = Fault(TCollectorFault::Cut); cut && block == std::size_t(cut->n) + 1) {
                bytes.resize(bytes.size() / 2);
                Send(bytes, "part of block " + std::to_string(block) + ", then nothing more [fault: cut]");
                return;
            }
            std::string meaning = "block " + std::to_string(block) + ", " + std::to_string(bytes.size()) + " bytes";
            // Broken n spoils block n itself, counting from 1.
            if (const TCollectorFault *broken = Fault(TCollectorFault::Broken); broken && block == std::size_t(broken->n))
                meaning += Spoil(bytes);
            Send(bytes, meaning);
            if (!Acknowledged(block))
                return;
            if (bytes.size() < kBlockSize)
                break;
        }
        // Reached only when every block was acknowledged.
        if (Fault(TCollectorFault::Err))
            Send(Bytes(kErr), "nvqerr closes the dump [fault: err]");
        else
            Send(Bytes(kOk), "nvqok! closes the dump");
    }

    // A run of the block overwritten, every byte changed: the telegrams it
    // touches no longer decode.
    static std::string Spoil(std::vector<std::uint8_t> &bytes)
    {
        // In a full block, bytes 128 up to 192 (exclusive) change; an empty block stays as it is.
        const std::size_t from = bytes.size() / 4;
        const std::size_t to = std::min(bytes.size(), from + 64);
        for (std::size_t i = from; i < to; ++i)
            bytes[i] ^= 0xA5;
        return ", bytes " + std::to_string(from) + "-" + std::to_string(to) + " garbage [fault: broken]";
    }

    // Waits for the E5 of the block; what follows it is the next command.
    // An empty block is acknowledged before it is "sent": the E5 may have
    // come with the one before.
    bool Acknowledged(std::size_t block)
    {
        const auto deadline = TPacer::TClock::now() + std::chrono::milliseconds(FOptions.ackTimeoutMs);
        for (;;) {
            // Bytes before the first E5 are logged and dropped; bytes after it stay in FPending
            // for Take.
            const auto ack = std::find(FPending.begin(), FPending.end(), kBlockAck);
            if (ack != FPending.begin())
                FLog.Received({FPending.data(), std::size_t(ack - FPending.begin())}, "not an E5, ignored");
            FPending.erase(FPending.begin(), ack);
            if (!FPending.empty()) {
                FLog.Received({FPending.data(), 1}, "E5 acknowledges block " + std::to_string(block));
                FPending.erase(FPending.begin());
                return true;
            }
            if (FStop || TPacer::TClock::now() >= deadline)
                break;
            // FPending is empty here, so the assignment loses nothing.
            const std::vector<std::uint8_t> bytes = FLine.Receive(50);
            FPacer.Arrived(bytes.size(), TPacer::TClock::now());
            FPending = bytes;
        }
        // A missing E5 ends the dump without a closing answer.
        FLog.Note("block " + std::to_string(block) + " not acknowledged within "
                  + std::to_string(FOptions.ackTimeoutMs) + " ms, dump ended");
        return false;
    }

    void Send(const std::vector<std::uint8_t> &bytes, const std::string &meaning)
    {
        FPacer.Send(FLine, bytes);
        FLog.Sent(bytes, meaning);
    }

    const TSimOptions &FOptions;
    TSimLine &FLine;
    TSimLog &FLog;
    const volatile std::sig_atomic_t &FStop;
    TPacer FPacer;
    std::vector<std::uint8_t> FPending;
    std::optional<int> FDepth;   // daily records per meter; none: all
    bool FErased = false;
};

} // namespace

void PlayCollector(const TSimOptions &options, TSimLine &line, TSimLog &log, const volatile std::sig_atomic_t &stop)
{
    // Blocks until the stop flag is set.
    TCollector(options, line, log, stop).Run();
}
