// The simulated data collector, seen from the line: what the program will
// rely on when it dumps, sets the depth and erases.

#include "SimProcess.h"
#include "support/CollectorFiles.h"
#include "support/TestWait.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr const char *kNow = "2024-02-28 14:23";
const QByteArray kOk("nvqok!\n\r");
const QByteArray kErr("nvqerr\n\r");
const QByteArray kAck("\xE5");

// The program's end of the collector's terminal, raw.
class TLine {
public:
    explicit TLine(const QString &path) : FFd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
        termios t{};
        ::tcgetattr(FFd, &t);
        ::cfmakeraw(&t);
        ::cfsetspeed(&t, B115200);
        ::tcsetattr(FFd, TCSANOW, &t);
    }
    ~TLine() { ::close(FFd); }

    bool Open() const { return FFd >= 0; }
    void Write(const QByteArray &bytes) { ASSERT_EQ(::write(FFd, bytes.constData(), std::size_t(bytes.size())), bytes.size()); }

    // Up to count bytes, waiting at most timeoutMs for them all and, once
    // some came, at most intervalMs for the next.
    QByteArray Read(qsizetype count, int timeoutMs = 5000, int intervalMs = 5000)
    {
        QByteArray bytes;
        QDeadlineTimer deadline(timeoutMs);
        while (bytes.size() < count) {
            if (!bytes.isEmpty())
                deadline = std::min(deadline, QDeadlineTimer(intervalMs));
            pollfd p{FFd, POLLIN, 0};
            if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
                break;
            char buffer[512];
            const ssize_t n = ::read(FFd, buffer, std::size_t(std::min<qsizetype>(count - bytes.size(), sizeof buffer)));
            if (n > 0)
                bytes.append(buffer, n);
        }
        return bytes;
    }
    // What has arrived and not been read.
    QByteArray Left() { return Read(1 << 20, 0); }

private:
    int FFd;
};

struct TDump {
    QByteArray memory;
    QList<qsizetype> blocks;
    QByteArray closing;
};

// Dumps size bytes as the program does: each block acknowledged, the last
// one (shorter than 512, maybe empty) too, then the closing answer. Of a
// memory of unknown size a block ends when the bytes stop coming.
// closingMs 0: the closing answer is not waited for.
TDump Dump(TLine &line, qsizetype size = -1, int closingMs = 5000)
{
    TDump dump;
    line.Write("nvq+dump\r");
    if (line.Read(8) != kOk)
        return dump;
    for (;;) {
        const QByteArray block = size < 0 ? line.Read(512, 1000, 100)
                                          : line.Read(std::min<qsizetype>(512, size - dump.memory.size()), 5000, 300);
        dump.memory += block;
        dump.blocks << block.size();
        line.Write(kAck);
        if (block.size() < 512)
            break;
    }
    dump.closing = line.Read(8, closingMs);
    return dump;
}

bool Logged(const TSimProcess &sim, const QString &text, int count = 1)
{
    return WaitFor([&] { return sim.Log().filter(text).size() >= count; });
}

// Telegrams in the memory by their first byte: 68 answers, 69 hourly answers.
std::map<char, int> Frames(const QByteArray &memory)
{
    std::map<char, int> frames;
    for (qsizetype at = 0; at + 6 <= memory.size(); at += std::uint8_t(memory[at + 1]) + 6)
        ++frames[memory[at]];
    return frames;
}

class CollectorSim : public ::testing::Test {
protected:
    QString MemoryFile(qsizetype size) const { return CollectorMemoryFile(FDir, size); }

    QTemporaryDir FDir;
};

TEST_F(CollectorSim, DumpsTheMemoryItWritesByteForByte)
{
    const QStringList arguments{"--model", "collector", "--now", kNow, "--days", "5", "--hours", "3"};
    const QByteArray written = TSimProcess::CollectorMemory(arguments);
    // Three meters, each current values, five days and three hours, data
    // and error telegram of every record.
    EXPECT_EQ(Frames(written), (std::map<char, int>{{0x68, 3 * 11}, {0x69, 3 * 6}}));

    TSimProcess sim(arguments);
    TLine line(sim.Line());
    ASSERT_TRUE(line.Open());
    const TDump dump = Dump(line, written.size());
    EXPECT_EQ(dump.memory, written);
    EXPECT_EQ(dump.closing, kOk);
    EXPECT_EQ(dump.blocks.size(), written.size() / 512 + 1);

    QSet<QString> serials;
    for (const QString &record : TSimProcess::Dump(arguments))
        serials << record.section(u',', 0, 0);
    EXPECT_EQ(serials, (QSet<QString>{"{\"serial\":20123456", "{\"serial\":61020304", "{\"serial\":20123457"}));
}

TEST_F(CollectorSim, SendsWholeBlocksAndAShortOrEmptyLastOne)
{
    struct TCase {
        qsizetype size;
        QList<qsizetype> blocks;
    };
    for (const TCase &c : {TCase{1024, {512, 512, 0}}, TCase{700, {512, 188}}, TCase{0, {0}}}) {
        TSimProcess sim({"--model", "collector", "--memory-from", MemoryFile(c.size)});
        TLine line(sim.Line());
        const TDump dump = Dump(line, c.size);
        EXPECT_EQ(dump.memory, FileBytes(MemoryFile(c.size))) << c.size;
        EXPECT_EQ(dump.blocks, c.blocks) << c.size;
        EXPECT_EQ(dump.closing, kOk) << c.size;
        EXPECT_TRUE(Logged(sim, "E5 acknowledges block", int(c.blocks.size()))) << c.size;
    }
}

TEST_F(CollectorSim, KeepsTheDepthItIsGivenAndForgetsWhatItErases)
{
    TSimProcess sim({"--model", "collector", "--now", kNow, "--days", "5", "--hours", "0", "--collector-meters",
                     "glt2:11111111,zmv1:22222222"});
    TLine line(sim.Line());
    line.Write("nvq+init=2\r");
    EXPECT_EQ(line.Read(8), kOk);
    // Current values and two days of each meter.
    const TDump deep = Dump(line);
    EXPECT_EQ(Frames(deep.memory), (std::map<char, int>{{0x68, 2 * 5}}));

    for (const char *bad : {"nvq+init=\r", "nvq+init=x1\r", "nvq+init=-3\r", "nvq+init=65536\r", "nvq+reset\r"}) {
        line.Write(bad);
        EXPECT_EQ(line.Read(8), kErr) << bad;
    }
    line.Write("nvq+fmt\r");
    EXPECT_EQ(line.Read(8), kOk);
    const TDump erased = Dump(line);
    EXPECT_TRUE(erased.memory.isEmpty());
    EXPECT_EQ(erased.closing, kOk);
    EXPECT_TRUE(Logged(sim, "memory erased"));
}

TEST_F(CollectorSim, EndsADumpWhoseBlockIsNotAcknowledged)
{
    TSimProcess sim({"--model", "collector", "--memory-from", MemoryFile(1024), "--ack-timeout", "300"});
    TLine line(sim.Line());
    line.Write("nvq+dump\r");
    EXPECT_EQ(line.Read(8 + 512).size(), 8 + 512);
    ASSERT_TRUE(Logged(sim, "block 1 not acknowledged"));
    EXPECT_TRUE(line.Left().isEmpty());
    line.Write("nvq+fmt\r");   // back to taking commands
    EXPECT_EQ(line.Read(8), kOk);
}

TEST_F(CollectorSim, MisbehavesAsAskedFromTheLine)
{
    const QString memory = MemoryFile(1024);
    const QByteArray bytes = FileBytes(memory);

    TSimProcess broken({"--model", "collector", "--memory-from", memory, "--collector-fault", "broken:2"});
    TLine brokenLine(broken.Line());
    const TDump spoilt = Dump(brokenLine, 1024);
    EXPECT_EQ(spoilt.closing, kOk);
    EXPECT_EQ(spoilt.memory.left(512), bytes.left(512));
    int changed = 0;
    for (qsizetype i = 512; i < 1024; ++i)
        changed += spoilt.memory[i] != bytes[i];
    EXPECT_EQ(changed, 64);

    TSimProcess cut({"--model", "collector", "--memory-from", memory, "--collector-fault", "cut:1"});
    TLine cutLine(cut.Line());
    const TDump part = Dump(cutLine, 1024, 0);
    EXPECT_EQ(part.blocks, (QList<qsizetype>{512, 256}));
    EXPECT_EQ(part.memory, bytes.left(768));
    ASSERT_TRUE(Logged(cut, "E5 outside a dump"));
    EXPECT_TRUE(cutLine.Left().isEmpty());

    TSimProcess err({"--model", "collector", "--memory-from", memory, "--collector-fault", "err"});
    TLine errLine(err.Line());
    const TDump failed = Dump(errLine, 1024);
    EXPECT_EQ(failed.memory, bytes);
    EXPECT_EQ(failed.closing, kErr);

    TSimProcess silent({"--model", "collector", "--memory-from", memory, "--collector-fault", "silent"});
    TLine silentLine(silent.Line());
    for (const char *command : {"nvq+dump\r", "nvq+init=3\r", "nvq+fmt\r"})
        silentLine.Write(command);
    ASSERT_TRUE(Logged(silent, "silent: no answer", 3));
    EXPECT_TRUE(silentLine.Left().isEmpty());
}

} // namespace
