// A Hayes modem in front of the simulated meter: AT commands in command
// mode, a call that connects to the numbers it was told, the data of a
// call passed through, the escape sequence and hang-up.

#include "SimAdapters.h"

#include "SimLine.h"
#include "SimLog.h"
#include "SimOptions.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

using TClock = std::chrono::steady_clock;

// Silence around "+++" that makes it an escape (a real modem's S12 register,
// set short here so that a program's one-second wait sees the OK).
constexpr auto kGuard = std::chrono::milliseconds(500);
// Longest command line kept. Characters past it are still echoed but not stored, so an over-long
// line is parsed from its first 256 characters.
constexpr std::size_t kMaxCommand = 256;
// Length of one burst of noise for the Garbage fault.
constexpr std::size_t kGarbageSize = 24;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// The digits and dial modifiers a number is compared by.
std::string DialDigits(std::string_view text)
{
    // Letters such as T, P or W and punctuation drop out, so "T 555-12#" gives "55512#". Numbers
    // then match however they are written.
    std::string digits;
    for (const char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#' || c == '+')
            digits += c;
    return digits;
}

std::vector<std::uint8_t> Bytes(const std::string &text) { return {text.begin(), text.end()}; }

class TSimModem : public TSimLine {
public:
    // FOptions refers into options.modem, so options must outlive the modem. Echo starts as
    // configured and afterwards follows ATE and ATZ.
    TSimModem(std::unique_ptr<TSimLine> line, const TSimOptions &options, TSimLog &log)
        : FLine(std::move(line)), FOptions(options.modem), FLog(log), FPacer(options.baud, options.frame.Bits(), 0),
          FEcho(FOptions.echo)
    {
    }

    std::string Name() const override { return FLine->Name(); }
    std::string Settings() const override { return FLine->Settings(); }

    // Every poll, even one with no data, first advances the dial and escape timers. A dial result
    // or the OK after "+++" therefore arrives only while the program keeps calling Receive.
    std::vector<std::uint8_t> Receive(int timeoutMs) override
    {
        std::vector<std::uint8_t> bytes = FLine->Receive(timeoutMs);
        const TClock::time_point now = TClock::now();
        Tick(now);
        if (bytes.empty())
            return {};
        // Measured against the previous input before FLastInput moves on. An escape needs at least
        // 500 ms of quiet before "+++", and the "+++" must arrive as a chunk of its own.
        const bool quietBefore = now - FLastInput >= kGuard;
        FLastInput = now;
        switch (FState) {
        case sCommand:
            CommandInput(bytes);
            return {};
        case sDialling:
            // As a Hayes modem does: any character gives the call up.
            FLog.Received(bytes, "dialling given up by the computer");
            FState = sCommand;
            Result("NO CARRIER");
            return {};
        case sEscaping:   // more data within the guard time: no escape after all
            FState = sOnline;
            // The swallowed "+++" was data after all, so it goes on ahead of the new bytes.
            bytes.insert(bytes.begin(), {'+', '+', '+'});
            break;
        case sOnline:
            if (quietBefore && bytes == Bytes("+++")) {
                FLog.Received(bytes, "escape sequence");
                FState = sEscaping;
                return {};
            }
            break;
        }
        // FPassed counts chunks (not bytes) since the connect, and zero turns the drop off. With
        // dropAfter 3 the first three chunks pass and the fourth ends the call with NO CARRIER.
        if (FOptions.dropAfter > 0 && ++FPassed > FOptions.dropAfter) {
            FLog.Received(bytes, "lost with the carrier");
            FOnline = false;
            FState = sCommand;
            Result("NO CARRIER");
            return {};
        }
        return bytes;
    }

    // The meter's answers reach the program only during a call.
    void Write(std::span<const std::uint8_t> bytes) override
    {
        // In command mode and during an escape the meter's output is discarded.
        if (FState == sOnline)
            FLine->Write(bytes);
        else
            FLog.Note("modem: meter answer dropped, no call");
    }

private:
    enum TState { sCommand, sDialling, sOnline, sEscaping };

    void Tick(TClock::time_point now)
    {
        // The dial ends once dialMs have passed. A result starting with CONNECT brings the call up
        // and restarts the chunk count for dropAfter; any other result leaves the modem in command
        // mode.
        if (FState == sDialling && now >= FDialDone) {
            FOnline = FDialResult.starts_with("CONNECT");
            FState = FOnline ? sOnline : sCommand;
            FPassed = 0;
            Result(FDialResult);
        } else if (FState == sEscaping && now - FLastInput >= kGuard) {
            // FOnline stays true, so ATO returns to the call and ATH ends it.
            FState = sCommand;   // the call stays up until ATH
            Result("OK");
        }
    }

    void CommandInput(const std::vector<std::uint8_t> &bytes)
    {
        // The Silent fault logs commands but neither echoes nor answers them.
        if (FOptions.fault == TModemOptions::Silent) {
            FLog.Received(bytes, "modem silent");
            return;
        }
        std::vector<std::uint8_t> echo;
        for (const std::uint8_t byte : bytes) {
            // CR ends a command line: its echo goes out first and then the command runs, so the
            // echo comes before the result code.
            if (byte == '\n')   // the LF after a command is not echoed
                continue;
            echo.push_back(byte);
            if (byte != '\r') {
                if (FCommand.size() < kMaxCommand)
                    FCommand += char(byte);
                continue;
            }
            if (FEcho && !echo.empty())
                Send(echo, "echo");
            echo.clear();
            Command(std::exchange(FCommand, {}));
        }
        // Characters of a line not yet ended are echoed as they arrive.
        if (FEcho && !echo.empty())
            Send(echo, "echo");
    }

    void Command(const std::string &received)
    {
        // Whatever came before "AT" (an escape, noise) is not a command.
        const std::string line = Upper(received);
        // The line is uppercased, so "at" works too, and anything before "AT" is skipped: "xxATE0"
        // runs "E0".
        const std::size_t at = line.find("AT");
        if (at == std::string::npos)
            return;
        FLog.Received(Bytes(received), "AT command " + line.substr(at));
        // The Garbage fault logs the command but answers with noise instead of a result code.
        if (FOptions.fault == TModemOptions::Garbage) {
            Garbage();
            return;
        }
        Result(Execute(line.substr(at + 2)));
    }

    // The result code of a command line after "AT"; empty while dialling.
    std::string Execute(const std::string &commands)
    {
        // Commands take effect as they are read, left to right. An unknown letter ends the line
        // with ERROR, and changes made earlier on that line stay. For example, "E0S7=30D5551234"
        // turns echo off, sets register 7 to "30", then dials the rest.
        for (std::size_t i = 0; i < commands.size();) {
            const char c = commands[i++];
            // Consumes the digits after the command letter and returns them, or returns empty if
            // there are none.
            const auto digits = [&] {
                const std::size_t start = i;
                while (i < commands.size() && std::isdigit(static_cast<unsigned char>(commands[i])))
                    ++i;
                return commands.substr(start, i - start);
            };
            if (c == ' ')
                continue;
            if (c == 'D') {
                Dial(commands.substr(i));
                return {};
            }
            // "E" alone or "E1" turns echo on; only "E0" turns it off.
            if (c == 'E')
                FEcho = digits() != "0";
            else if (c == 'H') {
                digits();
                // Hangs up a call kept after an escape; the modem is already in command mode here.
                FOnline = false;
            } else if (c == 'Z') {
                digits();
                FEcho = FOptions.echo;
            } else if (c == 'O') {
                // ATO resumes a call that was left by the escape sequence.
                if (!FOnline)
                    return "NO CARRIER";
                FState = sOnline;
                return "CONNECT";
            } else if (c == 'S') {
                const std::string reg = digits();
                if (i < commands.size() && commands[i] == '?') {
                    ++i;
                    Information(Register(reg));
                } else if (i < commands.size() && commands[i] == '=') {
                    ++i;
                    // Only leading digits are stored, possibly none: "S7=ab" stores "" and then
                    // stops at 'a' with ERROR.
                    FRegisters[reg] = digits();
                }
            } else if (c == 'I') {
                digits();
                Information("NIVAR-SIM HAYES MODEM");
            } else if (c == '+' || c == '*') {   // an extended command takes the rest of the line
                i = commands.size();
            } else if (c == '&' && i < commands.size() && std::isalpha(static_cast<unsigned char>(commands[i]))) {
                // An "&" command takes a letter and optional digits, as in "&F" or "&D2".
                ++i, digits();
            } else if (std::string_view("MLNQVX").find(c) != std::string_view::npos) {
                digits();
            } else {
                return "ERROR";
            }
        }
        return "OK";
    }

    // A register's value as ATSn? tells it: three digits.
    std::string Register(const std::string &reg) const
    {
        const auto found = FRegisters.find(reg);
        // A register never set reads as zero, and only the first three stored digits count: "1234"
        // reads "123" and "7" reads "007".
        const int value = found == FRegisters.end() || found->second.empty() ? 0 : std::stoi(found->second.substr(0, 3));
        std::string text = std::to_string(value);
        return std::string(3 - std::min<std::size_t>(3, text.size()), '0') + text;
    }

    // A line of information before the result code.
    void Information(const std::string &text) { Send(Bytes("\r\n" + text + "\r\n"), "modem: " + text); }

    void Dial(const std::string &dialString)
    {
        // The dial string follows the D, so "ATDP123" dials pulse and anything else dials tone.
        // Only the log shows the difference.
        const bool pulse = !dialString.empty() && dialString[0] == 'P';
        const std::string number = DialDigits(dialString);
        // Both sides are compared through DialDigits, so "555-1234" in the options matches
        // "ATDT5551234". An unknown number always ends in NO CARRIER once the dial time has
        // passed.
        const bool known = std::any_of(FOptions.numbers.begin(), FOptions.numbers.end(),
                                       [&](const std::string &n) { return DialDigits(n) == number; });
        FDialResult = known ? FOptions.result : "NO CARRIER";
        FLog.Note(std::string("modem: dialling ") + (pulse ? "pulse " : "tone ") + number);
        FState = sDialling;
        FDialDone = TClock::now() + std::chrono::milliseconds(FOptions.dialMs);
    }

    void Result(const std::string &code)
    {
        // Empty means there is no result yet, as after a D command; Tick sends that result later.
        if (code.empty())
            return;
        std::string text = "\r\n" + code + "\r\n";
        // lowerCase lowers the whole text, and CR LF are unaffected.
        if (FOptions.lowerCase)
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        Send(Bytes(text), "modem: " + code);
    }

    void Garbage()
    {
        std::vector<std::uint8_t> noise;
        while (noise.size() < kGarbageSize) {
            // Steps the pseudo-random state with shifts and xors. The state persists, so each
            // burst differs, while every run starts from the same state.
            FNoise ^= FNoise << 13, FNoise ^= FNoise >> 17, FNoise ^= FNoise << 5;
            const auto byte = std::uint8_t(FNoise);
            // Leaving out CR and LF keeps a burst from ever ending a line; the loop runs until 24
            // other bytes are collected.
            if (byte != '\r' && byte != '\n')   // never a complete answer
                noise.push_back(byte);
        }
        Send(noise, "modem: noise");
    }

    void Send(const std::vector<std::uint8_t> &bytes, const std::string &meaning)
    {
        // Output is paced at the configured baud and character frame.
        FPacer.Send(*FLine, bytes, false);
        FLog.Sent(bytes, meaning);
    }

    std::unique_ptr<TSimLine> FLine;
    const TModemOptions &FOptions;
    TSimLog &FLog;
    TPacer FPacer;
    bool FEcho;
    TState FState = sCommand;
    bool FOnline = false;
    int FPassed = 0;
    std::string FCommand;
    std::string FDialResult;
    TClock::time_point FDialDone{};
    TClock::time_point FLastInput{};
    std::uint32_t FNoise = 0x9E3779B9;
    std::map<std::string, std::string> FRegisters;   // set with ATSn=v
};

} // namespace

// The program talks to the wrapped modem first, and the meter behind it sees data only during a
// call.
std::unique_ptr<TSimLine> MakeModem(std::unique_ptr<TSimLine> line, const TSimOptions &options, TSimLog &log)
{
    return std::make_unique<TSimModem>(std::move(line), options, log);
}
