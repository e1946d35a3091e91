/*
 * Turns the modem and KELD-030 command-line options into settings and opens the line they
 * describe. AddAdapterOptions registers a parser for each valued option, and each parser returns
 * false to reject its text. OpenLine then picks the adapter connection, a TCP listener or a pseudo
 * terminal, and wraps the chosen line in a modem when numbers were given.
 */
#include "SimAdapters.h"

#include "SimLine.h"
#include "SimOptions.h"

#include <charconv>

namespace {

// The whole text must be a decimal number within [low, high]: empty text, a leading '+' or
// trailing characters fail.
bool Number(std::string_view text, int &value, int low, int high)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

// HOST:PORT
bool ParseAddress(std::string_view text, TKeld030Options &keld)
{
    // The last colon splits, so the host may itself hold colons; an empty host or no colon fails.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    keld.host = text.substr(0, colon);
    return Number(text.substr(colon + 1), keld.port, 1, 65535);
}

// KIND[:N]
bool ParseKeldFault(std::string_view text, TKeld030Options &keld)
{
    static const std::map<std::string_view, TKeldFault::TKind> kinds = {
        {"crc", TKeldFault::Crc}, {"split", TKeldFault::Split}, {"truncate", TKeldFault::Truncate}};
    const std::size_t colon = text.find(':');
    const auto kind = kinds.find(text.substr(0, colon));
    TKeldFault fault;
    if (kind == kinds.end())
        return false;
    fault.kind = kind->second;
    // Without a colon the fault hits every answer packet (at 0); "split:3" hits only the third.
    // Nothing is added on error.
    if (colon != std::string_view::npos && !Number(text.substr(colon + 1), fault.at, 1, 1 << 30))
        return false;
    keld.faults.push_back(fault);
    return true;
}

bool ParseModemResult(std::string_view text, TModemOptions &modem)
{
    static const std::map<std::string_view, const char *> results = {
        {"busy", "BUSY"}, {"no-carrier", "NO CARRIER"}, {"no-answer", "NO ANSWER"}, {"no-dialtone", "NO DIALTONE"}};
    const auto found = results.find(text);
    // The comma operator stores the result only when the name is known, then yields true.
    return found != results.end() && (modem.result = found->second, true);
}

bool ParseModemFault(std::string_view text, TModemOptions &modem)
{
    static const std::map<std::string_view, TModemOptions::TFault> faults = {
        {"silent", TModemOptions::Silent}, {"garbage", TModemOptions::Garbage}};
    const auto found = faults.find(text);
    return found != faults.end() && (modem.fault = found->second, true);
}

} // namespace

// The lambdas keep references into options, which must outlive the parsing. --modem may repeat,
// each time adding a number; --dial-time takes 0 to 120000.
void AddAdapterOptions(std::map<std::string_view, TValueOption> &valued, std::map<std::string_view, bool *> &flags,
                       TSimOptions &options)
{
    TModemOptions &modem = options.modem;
    valued["--modem"] = [&modem](std::string_view v) { return !v.empty() && (modem.numbers.emplace_back(v), true); };
    valued["--modem-result"] = [&modem](std::string_view v) { return ParseModemResult(v, modem); };
    valued["--modem-echo"] = [&modem](std::string_view v) {
        return (v == "on" || v == "off") && (modem.echo = v == "on", true);
    };
    valued["--dial-time"] = [&modem](std::string_view v) { return Number(v, modem.dialMs, 0, 120'000); };
    valued["--modem-fault"] = [&modem](std::string_view v) { return ParseModemFault(v, modem); };
    valued["--modem-drop"] = [&modem](std::string_view v) { return Number(v, modem.dropAfter, 1, 1 << 30); };
    flags["--modem-lower"] = &modem.lowerCase;

    TKeld030Options &keld = options.keld030;
    valued["--keld030"] = [&keld](std::string_view v) { return ParseAddress(v, keld); };
    valued["--keld-fault"] = [&keld](std::string_view v) { return ParseKeldFault(v, keld); };
}

std::unique_ptr<TSimLine> OpenLine(const TSimOptions &options, TSimLog &log, std::string &error)
{
    std::unique_ptr<TSimLine> line;
    // An adapter host wins over a TCP port, and a TCP port wins over the pseudo terminal.
    if (!options.keld030.host.empty()) {
        // Paced answers would leave one character at a time, each in a
        // packet of its own: no adapter does that.
        if (options.baud > 0) {
            error = "--baud does not go with --keld030";
            return nullptr;
        }
        line = TSimLine::ConnectTcp(options.keld030.host, options.keld030.port, error);
        if (line)
            line = MakeKeld030(std::move(line), options, log);
    } else if (options.tcpPort) {
        line = TSimLine::ListenTcp(*options.tcpPort, error);
    } else {
        line = TSimLine::OpenPty(options.link, error);
    }
    // The modem wraps whichever line was opened, the adapter's included; a failed open leaves line
    // null and skips it.
    if (line && !options.modem.numbers.empty())
        line = MakeModem(std::move(line), options, log);
    return line;
}
