#pragma once

#include "SimAdapters.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What nivar-meter-sim was asked to play, from its command line.

enum class TModelKind { Plain, Glt2, Zmv1, Glt2V3, Zmv1V2, Rdx14, Glt2K, Collector };
enum class TFaultKind { Silence, Checksum, Zero, Garbage, Oversize, Split, Late, Echo, Short, Unit };
// The energy unit a GLT-2K counts in.
enum class TEnergyUnit { Gcal, GJ };
enum class TArchiveKind { Day, Hour };

// One fault and the answers it hits: after the first `after` answers, every
// `every`-th one; with dataOnly only data telegrams count.
struct TFaultRule {
    TFaultKind kind = TFaultKind::Silence;
    int after = 0;
    int every = 1;
    bool dataOnly = false;
};

// An irregularity of an archive at its n-th record (1 = newest).
struct TArchiveQuirk {
    enum TWhat { Gap, Undated, Stamp, BadDate, Swap };
    TArchiveKind archive = TArchiveKind::Day;
    TWhat what = Gap;
    int at = 1;
    int count = 1;        // Gap: missing periods; Undated: undated answers
    int hour = 0;         // Stamp
    int minute = 0;
};

// A settings telegram of the rdx14 model spoilt: the n-th one sent (from 1;
// 0 every one). Checksum: a wrong sum; Short: a whole frame whose last
// record lacks its last byte.
struct TSettingsFault {
    enum TKind { Checksum, Short };
    TKind kind = Checksum;
    int n = 0;
};

// A meter whose answers the collector recorded: glt2 or zmv1.
struct TCollectorMeter {
    TModelKind model = TModelKind::Glt2;
    std::uint32_t serial = 0;
};

// A misbehaviour of the collector. Broken: the n-th block (from 1) carries a
// run of garbage; Cut: after n full blocks part of the next, then nothing;
// Err: the dump closes with "nvqerr"; Silent: no answer to any command.
struct TCollectorFault {
    enum TKind { Broken, Cut, Err, Silent };
    TKind kind = Silent;
    int n = 0;
};

// Bits of one character on the wire: start, data, parity, stop.
struct TCharFrame {
    int dataBits = 8;
    char parity = 'N';
    int halfStopBits = 2;   // 2, 3 or 4: one, one and a half, two

    double Bits() const { return 1 + dataBits + (parity == 'N' ? 0 : 1) + halfStopBits / 2.0; }
};

struct TSimOptions {
    std::optional<int> tcpPort;
    std::string link;
    int baud = 0;
    TCharFrame frame;
    int replyDelayMs = 0;

    TModelKind model = TModelKind::Plain;
    int address = 1;
    int protocol = 0;   // holding register 1: 0 M-Bus, 1 Modbus RTU, 2 Modbus TCP
    std::optional<std::uint32_t> serial;
    std::uint32_t serialOffset = 0;   // added to the serial: the n-th of several adapters
    int telegramSize = 120;
    bool newFirmware = false;   // glt2v3, zmv1v2: firmware 3.7 instead of 3.4
    bool noSecond = false;      // glt2v3, zmv1v2: second telegrams go unanswered
    TEnergyUnit energyUnit = TEnergyUnit::Gcal;   // glt2k

    QDateTime now;   // device clock, wall time (DeviceTime)
    int days = 40;
    int hours = 72;
    std::vector<TArchiveQuirk> quirks;

    std::vector<TFaultRule> faults;
    std::vector<TSettingsFault> settingsFaults;
    int splitPauseMs = 200;
    int lateMs = 8000;   // how late a late answer comes

    // The portable data collector (--model collector).
    std::vector<TCollectorMeter> collectorMeters = {
        {TModelKind::Glt2, 20123456}, {TModelKind::Zmv1, 61020304}, {TModelKind::Glt2, 20123457}};
    std::string memoryFrom;    // the memory is this file's bytes
    std::string writeMemory;   // write the memory here and end
    std::vector<TCollectorFault> collectorFaults;
    int ackTimeoutMs = 6000;   // how long a dump block waits for its E5

    TModemOptions modem;
    TKeld030Options keld030;

    std::string logFile;
    bool quiet = false;
    bool dump = false;
    bool help = false;
};

// Fills options from the arguments; false with a message on a bad one.
bool ParseOptions(int argc, char **argv, TSimOptions &options, std::string &error);

extern const char *const kSimHelp;

// The device's clock reading: a plain date and time, kept in Qt::UTC so that
// the zone of the computer running the simulator never skips or repeats an
// hour of the archives (a meter's clock knows no change of time).
QDateTime DeviceTime(const QDate &date, const QTime &time);
// "yyyy-MM-dd HH:mm" as device time; invalid when it is none.
QDateTime DeviceTime(const QString &text);
