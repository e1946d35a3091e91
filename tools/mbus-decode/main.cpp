// nivar-mbus-decode [FILE...]
// Decodes M-Bus telegrams given as hex text into one JSON object per frame,
// for field engineers checking what a meter sends.

#include "TelegramJson.h"

#include "mbus/MBus.h"
#include "mbus/MBusHex.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char *kHelp = R"(usage: nivar-mbus-decode [FILE...]
Decodes M-Bus telegrams (EN 13757-2/-3) written as hex text, from the files
given or, without files or for "-", from standard input.

Input: two hex digits per byte; blanks, tabs, colons, CR and LF are ignored.
Each line holds one frame; a frame may go on over the next lines, which are
joined while the bytes so far are an incomplete frame (so a file may hold one
frame over many lines). An empty line ends a frame.

Output: one JSON object per frame on one line, bytes as two upper-case hex
digits:
  file, line     where the frame starts ("-" for standard input)
  result         0 a whole, correct frame; > 0 bytes still missing;
                 -1 no bytes; -2 bad length (short frame longer than 5 bytes,
                 length bytes that differ or below 3); -3 checksum mismatch;
                 -4 unknown start byte. Start byte 0x68 at byte 3 and the stop
                 byte are not checked; bytes after the stop byte fail the
                 checksum.
  kind           ack, short, control or long, once the start byte is known
  C, A, CI       the link-layer fields of the frame
For long frames with variable data (CI 72) that parsed:
  header         id (as printed on the meter), manufacturer (wire order),
                 manufacturer_code, version, medium, access_no, status,
                 signature
  records        each with dif, dife[], vif, vife[] (the extension bytes,
                 DIFE 1 first), vif_text for a plain-text VIF (7C/FC), lvar
                 for a variable-length value (data field D; data is the
                 payload after it), data (wire order) and value (the raw
                 number without unit or scale, or the characters of a text)
  manufacturer_data  the bytes after a DIF 0F or 1F, which make no record;
                 more_records_follow is true after 1F
  split          0 all user data split into records; -1 fewer than 12 bytes
                 of header (no header shown); -2 a record runs past the end;
                 -3 more than 10 DIFEs or VIFEs; -4 a reserved DIF or LVAR
                 code. The records before a failure are listed.
Other long frames that parsed show their user_data.
A line that is not hex gives {"file":..., "line":..., "error":...} and
decoding goes on.

Exit status: 0 when every frame parsed and split completely, 1 otherwise,
2 for a wrong option.
)";

// Joins lines into frames and prints each frame's JSON line.
class TFrameAssembler {
public:
    explicit TFrameAssembler(std::string_view file) : FFile(file) {}

    void Line(int number, const std::string &text)
    {
        std::vector<std::uint8_t> bytes;
        if (!MBusHexToBytes(text, bytes)) {
            Flush();
            Print(ErrorJson(FFile, number, "not hex: " + text));
            FOk = false;
            return;
        }
        if (bytes.empty()) {
            Flush();
            return;
        }
        if (FPending.empty())
            FFirstLine = number;
        FPending.insert(FPending.end(), bytes.begin(), bytes.end());
        TMBus probe(mfLong);
        if (probe.Parse(FPending.data(), static_cast<int>(FPending.size())) <= 0)
            Flush();
    }

    void Flush()
    {
        if (FPending.empty())
            return;
        const TTelegramJson out = TelegramJson(FFile, FFirstLine, FPending);
        Print(out.json);
        FOk = FOk && out.ok;
        FPending.clear();
    }

    bool Ok() const { return FOk; }

private:
    static void Print(const std::string &json) { std::printf("%s\n", json.c_str()); }

    std::string_view FFile;
    std::vector<std::uint8_t> FPending;
    int FFirstLine = 0;
    bool FOk = true;
};

bool Decode(std::string_view file, std::istream &in)
{
    TFrameAssembler frames(file);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number)
        frames.Line(number, text);
    frames.Flush();
    return frames.Ok();
}

bool DecodeFile(const std::string &file)
{
    if (file == "-")
        return Decode(file, std::cin);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::printf("%s\n", ErrorJson(file, 0, "cannot open the file").c_str());
        return false;
    }
    return Decode(file, in);
}

} // namespace

int main(int argc, char *argv[])
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "nivar-mbus-decode: unknown option %s (see --help)\n", arg.c_str());
            return 2;
        }
        files.push_back(arg);
    }
    if (files.empty())
        files.push_back("-");

    bool ok = true;
    for (const std::string &file : files)
        ok = DecodeFile(file) && ok;
    return ok ? 0 : 1;
}
