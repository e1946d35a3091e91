/*
 * Turns the simulator's command line into a TSimOptions. ParseOptions looks each argument up in
 * two tables built on every call. One holds flags, each setting a bool; the other holds options
 * with a value, each mapped to a handler that checks the next argument, stores it and returns
 * false to reject it. AddAdapterOptions adds entries to both tables. The handlers use the small
 * parsers here, each of which checks an exact grammar with inclusive integer ranges and fills one
 * struct. Options such as --fault and --gap append to a list while the rest overwrite their field,
 * and a device clock left unset is filled from the current time at the end.
 */
#include "SimOptions.h"

#include "SimAdapters.h"

#include <QStringList>

#include <charconv>
#include <cstring>
#include <functional>
#include <map>

namespace {

bool ToInt(std::string_view text, int &value, int low, int high)
{
    // from_chars must consume the whole text, so "12x", "", " 12" and "+12" all fail; both bounds
    // are inclusive.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    // Always returns at least one part: "" gives one empty part, and "a,,b" gives "a", "", "b".
    // Empty parts then fail the map lookups or ToInt.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool ParseFrame(std::string_view text, TCharFrame &frame)
{
    // Stop bits are counted in halves, as TCharFrame keeps them.
    static const std::map<std::string_view, int> stops = {{"1", 2}, {"1.5", 3}, {"2", 4}};
    // "8N1" gives 8 data bits, parity N and 2 half stop bits, and "7E1.5" gives 3 half stop bits.
    // Data bits must be 5 to 8 and parity one of N, E, O, M or S.
    if (text.size() < 3 || text[0] < '5' || text[0] > '8' || !std::strchr("NEOMS", text[1]))
        return false;
    const auto stop = stops.find(text.substr(2));
    if (stop == stops.end())
        return false;
    frame = {text[0] - '0', text[1], stop->second};
    return true;
}

bool ParseFault(std::string_view text, TFaultRule &fault)
{
    static const std::map<std::string_view, TFaultKind> kinds = {
        {"silence", TFaultKind::Silence}, {"checksum", TFaultKind::Checksum}, {"zero", TFaultKind::Zero},
        {"garbage", TFaultKind::Garbage}, {"oversize", TFaultKind::Oversize}, {"split", TFaultKind::Split},
        {"late", TFaultKind::Late},       {"echo", TFaultKind::Echo},         {"short", TFaultKind::Short},
        {"unit", TFaultKind::Unit}};
    const std::vector<std::string_view> parts = Split(text, ',');
    const auto kind = kinds.find(parts[0]);
    if (kind == kinds.end())
        return false;
    // Resets after, every and dataOnly to their defaults before the modifiers apply.
    fault = {kind->second};
    // For example "checksum,after=3,every=2,data". Modifiers may come in any order, and one
    // unknown modifier rejects the whole value.
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (part == "data")
            fault.dataOnly = true;
        else if (part.starts_with("after="))
            { if (!ToInt(part.substr(6), fault.after, 0, 1 << 30)) return false; }
        else if (part.starts_with("every="))
            { if (!ToInt(part.substr(6), fault.every, 1, 1 << 30)) return false; }
        else
            return false;
    }
    return true;
}

// KIND[:N]
bool ParseSettingsFault(std::string_view text, TSettingsFault &fault)
{
    static const std::map<std::string_view, TSettingsFault::TKind> kinds = {
        {"checksum", TSettingsFault::Checksum}, {"short", TSettingsFault::Short}};
    const std::vector<std::string_view> parts = Split(text, ':');
    const auto kind = kinds.find(parts[0]);
    if (kind == kinds.end() || parts.size() > 2)
        return false;
    fault.kind = kind->second;
    // Without ":N", n keeps the value it came in with; the --settings-fault handler passes a fresh
    // struct, so n is 0, meaning every telegram.
    return parts.size() == 1 || ToInt(parts[1], fault.n, 1, 1 << 30);
}

// MODEL:SERIAL,... with MODEL glt2 or zmv1.
bool ParseCollectorMeters(std::string_view text, std::vector<TCollectorMeter> &meters)
{
    static const std::map<std::string_view, TModelKind> models = {{"glt2", TModelKind::Glt2}, {"zmv1", TModelKind::Zmv1}};
    // The list given replaces the three default meters instead of adding to them.
    meters.clear();
    for (const std::string_view item : Split(text, ',')) {
        const std::vector<std::string_view> parts = Split(item, ':');
        int serial = 0;
        const auto model = parts.size() == 2 ? models.find(parts[0]) : models.end();
        // Short-circuiting reads parts[1] only when there are exactly two parts. The length check
        // rejects serials padded past eight characters, such as "000000001".
        if (model == models.end() || parts[1].size() > 8 || !ToInt(parts[1], serial, 0, 99'999'999))
            return false;
        meters.push_back({model->second, std::uint32_t(serial)});
    }
    return true;
}

// broken:N, cut:N, err or silent.
bool ParseCollectorFault(std::string_view text, TCollectorFault &fault)
{
    static const std::map<std::string_view, std::pair<TCollectorFault::TKind, bool>> kinds = {
        {"broken", {TCollectorFault::Broken, true}}, {"cut", {TCollectorFault::Cut, true}},
        {"err", {TCollectorFault::Err, false}}, {"silent", {TCollectorFault::Silent, false}}};
    const std::vector<std::string_view> parts = Split(text, ':');
    const auto kind = kinds.find(parts[0]);
    // broken and cut need ":N" while err and silent must have none, so "err:1" and "cut" are both
    // rejected.
    if (kind == kinds.end() || parts.size() != (kind->second.second ? 2u : 1u))
        return false;
    fault.kind = kind->second.first;
    // cut may be 0, which cuts within the first block; broken counts from 1.
    return parts.size() == 1 || ToInt(parts[1], fault.n, kind->first == "cut" ? 0 : 1, 1 << 30);
}

// KIND:REST with KIND day or hour.
bool ArchivePrefix(std::string_view &text, TArchiveQuirk &quirk)
{
    // On success the prefix is stripped from the caller's view, leaving the rest for the parser
    // that called it.
    if (text.starts_with("day:"))
        quirk.archive = TArchiveKind::Day, text.remove_prefix(4);
    else if (text.starts_with("hour:"))
        quirk.archive = TArchiveKind::Hour, text.remove_prefix(5);
    else
        return false;
    return true;
}

// KIND:N+C
bool ParseCounted(std::string_view text, TArchiveQuirk &quirk)
{
    if (!ArchivePrefix(text, quirk))
        return false;
    const std::vector<std::string_view> parts = Split(text, '+');
    // "day:5+2" gives at 5 and count 2; both must be at least 1.
    return parts.size() == 2 && ToInt(parts[0], quirk.at, 1, 1 << 20) && ToInt(parts[1], quirk.count, 1, 1 << 20);
}

// KIND:N
bool ParseAt(std::string_view text, TArchiveQuirk &quirk)
{
    // "hour:3" gives at 3.
    return ArchivePrefix(text, quirk) && ToInt(text, quirk.at, 1, 1 << 20);
}

// KIND:N=HH:MM
bool ParseStamp(std::string_view text, TArchiveQuirk &quirk)
{
    if (!ArchivePrefix(text, quirk))
        return false;
    // The prefix is already gone, so only the colon of the time is left: "day:2=23:30" gives at 2,
    // hour 23, minute 30.
    const std::vector<std::string_view> parts = Split(text, '=');
    if (parts.size() != 2)
        return false;
    const std::vector<std::string_view> time = Split(parts[1], ':');
    return time.size() == 2 && ToInt(parts[0], quirk.at, 1, 1 << 20) && ToInt(time[0], quirk.hour, 0, 23)
        && ToInt(time[1], quirk.minute, 0, 59);
}

} // namespace

bool ParseOptions(int argc, char **argv, TSimOptions &options, std::string &error)
{
    // Builds the handler for one archive-quirk option. Each use appends a quirk, so the same
    // option may be given several times.
    const auto quirk = [&options](TArchiveQuirk::TWhat what, bool (*parse)(std::string_view, TArchiveQuirk &)) {
        return [&options, what, parse](std::string_view value) {
            TArchiveQuirk q;
            q.what = what;
            if (!parse(value, q))
                return false;
            options.quirks.push_back(q);
            return true;
        };
    };
    // A handler written as "cond && (field = value, true)" stores the value only after it has
    // passed its check, so a rejected value leaves the field as it was.
    std::map<std::string_view, TValueOption> valued = {
        {"--tcp", [&](std::string_view v) { int port; return ToInt(v, port, 1, 65535) && (options.tcpPort = port, true); }},
        {"--link", [&](std::string_view v) { options.link = v; return !v.empty(); }},
        {"--baud", [&](std::string_view v) { return ToInt(v, options.baud, 0, 4'000'000); }},
        {"--format", [&](std::string_view v) { return ParseFrame(v, options.frame); }},
        {"--reply-delay", [&](std::string_view v) { return ToInt(v, options.replyDelayMs, 0, 60'000); }},
        {"--model", [&](std::string_view v) {
             static const std::map<std::string_view, TModelKind> models = {
                 {"mbus", TModelKind::Plain}, {"glt2", TModelKind::Glt2}, {"zmv1", TModelKind::Zmv1},
                 {"glt2v3", TModelKind::Glt2V3}, {"zmv1v2", TModelKind::Zmv1V2}, {"rdx14", TModelKind::Rdx14},
                 {"glt2k", TModelKind::Glt2K}, {"collector", TModelKind::Collector}};
             const auto found = models.find(v);
             return found != models.end() && (options.model = found->second, true);
         }},
        {"--energy-unit", [&](std::string_view v) {
             static const std::map<std::string_view, TEnergyUnit> units = {{"gcal", TEnergyUnit::Gcal},
                                                                           {"gj", TEnergyUnit::GJ}};
             const auto found = units.find(v);
             return found != units.end() && (options.energyUnit = found->second, true);
         }},
        {"--address", [&](std::string_view v) { return ToInt(v, options.address, 0, 250); }},
        {"--protocol", [&](std::string_view v) {
             static const std::map<std::string_view, int> protocols = {{"mbus", 0}, {"rtu", 1}, {"tcp", 2}};
             const auto found = protocols.find(v);
             return found != protocols.end() && (options.protocol = found->second, true);
         }},
        {"--serial", [&](std::string_view v) {
             int serial;
             return v.size() <= 8 && ToInt(v, serial, 0, 99'999'999) && (options.serial = std::uint32_t(serial), true);
         }},
        {"--telegram-size", [&](std::string_view v) { return ToInt(v, options.telegramSize, 21, 261); }},
        {"--now", [&](std::string_view v) {
             // Read as "yyyy-MM-dd HH:mm" in device time; text of any other shape gives an invalid
             // time and the option fails.
             options.now = DeviceTime(QString::fromUtf8(v.data(), qsizetype(v.size())));
             return options.now.isValid();
         }},
        {"--days", [&](std::string_view v) { return ToInt(v, options.days, 0, 100'000); }},
        {"--hours", [&](std::string_view v) { return ToInt(v, options.hours, 0, 1'000'000); }},
        {"--gap", quirk(TArchiveQuirk::Gap, ParseCounted)},
        {"--undated", quirk(TArchiveQuirk::Undated, ParseCounted)},
        {"--stamp", quirk(TArchiveQuirk::Stamp, ParseStamp)},
        {"--bad-date", quirk(TArchiveQuirk::BadDate, ParseAt)},
        {"--swap", quirk(TArchiveQuirk::Swap, ParseAt)},
        {"--fault", [&](std::string_view v) {
             TFaultRule fault;
             return ParseFault(v, fault) && (options.faults.push_back(fault), true);
         }},
        {"--settings-fault", [&](std::string_view v) {
             TSettingsFault fault;
             return ParseSettingsFault(v, fault) && (options.settingsFaults.push_back(fault), true);
         }},
        {"--split-pause", [&](std::string_view v) { return ToInt(v, options.splitPauseMs, 0, 60'000); }},
        {"--late", [&](std::string_view v) { return ToInt(v, options.lateMs, 0, 600'000); }},
        {"--collector-meters", [&](std::string_view v) { return ParseCollectorMeters(v, options.collectorMeters); }},
        {"--memory-from", [&](std::string_view v) { options.memoryFrom = v; return !v.empty(); }},
        {"--write-memory", [&](std::string_view v) { options.writeMemory = v; return !v.empty(); }},
        {"--collector-fault", [&](std::string_view v) {
             TCollectorFault fault;
             return ParseCollectorFault(v, fault) && (options.collectorFaults.push_back(fault), true);
         }},
        {"--ack-timeout", [&](std::string_view v) { return ToInt(v, options.ackTimeoutMs, 1, 600'000); }},
        {"--log", [&](std::string_view v) { options.logFile = v; return !v.empty(); }},
    };
    // Flags take no value and can only set their bool to true.
    std::map<std::string_view, bool *> flags = {
        {"--quiet", &options.quiet}, {"--new-firmware", &options.newFirmware}, {"--no-second", &options.noSecond}, {"--dump", &options.dump}, {"--help", &options.help}, {"-h", &options.help}};
    // Adapter-specific options join both tables before any argument is read.
    AddAdapterOptions(valued, flags, options);

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (const auto flag = flags.find(arg); flag != flags.end()) {
            *flag->second = true;
            continue;
        }
        // "--pty" is accepted without a value and changes nothing here.
        if (arg == "--pty")
            continue;
        const auto option = valued.find(arg);
        if (option == valued.end()) {
            error = "unknown option " + std::string(arg);
            return false;
        }
        // The next argument is always taken as the value, even if it starts with "--". Repeating a
        // single-valued option overwrites the earlier value.
        if (i + 1 >= argc || !option->second(argv[i + 1])) {
            error = "bad or missing value for " + std::string(arg);
            return false;
        }
        // Steps over the value just consumed.
        ++i;
    }
    // Without --now the device clock starts at the computer's local wall time, with its zone
    // dropped.
    if (!options.now.isValid()) {
        const QDateTime local = QDateTime::currentDateTime();
        options.now = DeviceTime(local.date(), local.time());
    }
    return true;
}

QDateTime DeviceTime(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::UTC);
}

QDateTime DeviceTime(const QString &text)
{
    // Date and time must be separated by exactly one space, and seconds are not accepted.
    const QStringList parts = text.split(u' ');
    if (parts.size() != 2)
        return {};
    const QDate date = QDate::fromString(parts[0], QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(parts[1], QStringLiteral("HH:mm"));
    return date.isValid() && time.isValid() ? DeviceTime(date, time) : QDateTime();
}
