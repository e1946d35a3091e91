#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TSimLine;
class TSimLog;
struct TSimOptions;

// What stands between the program and the device: a Hayes modem in front
// of the line, or a KELD-030 network adapter that connects out to the
// program and frames every exchange in packets.

struct TModemOptions {
    std::vector<std::string> numbers;   // a call to one of them connects; none: no modem
    std::string result = "CONNECT 9600";  // what an accepted call answers
    bool echo = true;
    bool lowerCase = false;
    int dialMs = 1000;                  // from the dial command to its result
    enum TFault { None, Silent, Garbage } fault = None;
    int dropAfter = 0;                  // carrier lost after this many writes reached the meter
};

// A packet fault and the answer packet it hits (1 = the first; 0 = all).
struct TKeldFault {
    enum TKind { Crc, Split, Truncate } kind = Crc;
    int at = 0;
};

struct TKeld030Options {
    std::string host;                   // empty: no adapter
    int port = 0;
    std::vector<TKeldFault> faults;
};

using TValueOption = std::function<bool(std::string_view)>;

// Adds the options of the modem and the adapter to the parser's tables.
void AddAdapterOptions(std::map<std::string_view, TValueOption> &valued, std::map<std::string_view, bool *> &flags,
                       TSimOptions &options);

// The line the options ask for: a pseudo terminal, a TCP port or a
// connection to the program through an adapter, with a modem in front when
// asked. Null with a reason on failure.
std::unique_ptr<TSimLine> OpenLine(const TSimOptions &options, TSimLog &log, std::string &error);

std::unique_ptr<TSimLine> MakeModem(std::unique_ptr<TSimLine> line, const TSimOptions &options, TSimLog &log);
std::unique_ptr<TSimLine> MakeKeld030(std::unique_ptr<TSimLine> line, const TSimOptions &options, TSimLog &log);
