/*
 * Holds the controller's settings as a list of records in telegram order, built with their
 * defaults by the constructor. Records serialises one circuit's share for a read. Apply parses the
 * bytes of a write and, through Find, matches each record to a setting by DIF, DIFE and VIF.
 * Settings marked with VIF 0 are curve values: their VIF follows the circuit's grOTP setting when
 * sent, and either curve VIF matches them on a write.
 */
#include "Rdx14Settings.h"

#include <algorithm>

namespace {

// The markers kCurve and kNone are never sent: Vif replaces kCurve and Records skips kNone.
constexpr std::uint8_t kCurve = 0;
constexpr std::uint8_t kCurveType0 = 0x59;
constexpr std::uint8_t kCurveType1 = 0x5D;
constexpr std::uint8_t kExtension = 0x80;
constexpr int kNone = -1;

// pattern with '#' as the circuit's digit.
std::string Named(std::string pattern, int circuit)
{
    // Every '#' becomes the digit: dn_3_k#_1 with 2 gives dn_3_k2_1.
    std::replace(pattern.begin(), pattern.end(), '#', char('0' + circuit));
    return pattern;
}

std::string Hex(std::uint8_t byte)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[byte >> 4], digits[byte & 0x0F]};
}

} // namespace

TSimSettings::TSimSettings()
{
    for (int k = 1; k <= 2; ++k) {
        const bool first = k == 1;
        // Circuit 2 travels with 0x40 added to the DIFE of circuit 1.
        const auto add = [&](const std::string &pattern, std::uint8_t dif, int dife, std::uint8_t vif, int value,
                             bool isSigned = false) {
            // The value is kept as an int even for one-byte records; Records sends its low byte,
            // so -25 goes out as 0xE7.
            FSettings.push_back({Named(pattern, k), dif, first ? dife : dife + 0x40, vif, k, isSigned, value});
        };
        // The function and limit switches of circuit 2 break that rule.
        FSettings.push_back({Named("fKontur#", k), std::uint8_t(first ? 0x01 : 0x81), first ? kNone : 0x40, 0x7F, k,
                             false, first ? 1 : 2});
        FSettings.push_back(
            {Named("roOTP#", k), std::uint8_t(first ? 0x41 : 0xC1), first ? kNone : 0x40, 0x7F, k, false, 1});
        add("grOTP#", 0x81, 0x01, 0x7F, first ? 0 : 1);
        add("rReg#", 0xC1, 0x08, 0x7F, first ? 0 : 1);
        add("tnv1OTP#", 0x81, 0x01, 0x67, -25, true);
        add("tso1OTP#", 0x82, 0x01, kCurve, 8550);
        add("tnv2OTP#", 0xC1, 0x01, 0x67, -15, true);
        add("tso2OTP#", 0xC2, 0x01, kCurve, 7025);
        add("tnv3OTP#", 0x81, 0x02, 0x67, 5, true);
        add("tso3OTP#", 0x82, 0x02, kCurve, 4000);
        add("sn1OTP#", 0xC2, 0x02, kCurve, first ? 4500 : 5000);
        add("sn2OTP#", 0x82, 0x03, kCurve, first ? 5500 : 6500);
        add("tnvo1OTP#", 0xC1, 0x02, 0x67, -25, true);
        add("tovo1OTP#", 0xC2, 0x03, 0x5D, 6000);
        add("tnvo2OTP#", 0x81, 0x03, 0x67, 5, true);
        add("tovo2OTP#", 0x82, 0x04, 0x5D, 3500);
        add("tdizOTP#", 0xC2, 0x03, 0x59, 7000);
        for (int day = 1; day <= 7; ++day) {
            const std::string d = std::to_string(day);
            add("dn_" + d + "_k#_1", 0xC1, day, 0x7F, day < 6 ? 12 : 16);
            add("dn_" + d + "_k#_2", 0x81, day + 1, 0x7F, day < 6 ? 44 : 40);
        }
        // Pushed once, during circuit 1's pass and with circuit 0, so it travels in circuit 1's
        // telegram after its day settings.
        if (first)
            FSettings.push_back({"intRec", 0x01, kNone, 0x75, 0, false, 4});
        add("pReg_k#", 0x81, 0x01, 0x74, 64);
        add("tikOTP#", 0x81, 0x01, 0x75, 30);
        add("tbDizGVS#h", 0xC1, 0x01, 0x76, 2);
        add("tbDizGVS#m", 0xC1, 0x01, 0x75, 15);
        add("teDizGVS#h", 0x81, 0x02, 0x76, 4);
        add("teDizGVS#m", 0x81, 0x02, 0x75, 30);
        add("kp_k#", 0x81, 0x09, 0x7F, 10);
        add("ipt_k#", 0xC1, 0x09, 0x7F, 120);
        add("dpt_k#", 0x81, 0x0A, 0x7F, 5);
    }
}

int TSimSettings::Value(const std::string &name) const
{
    for (const TSimSetting &s : FSettings)
        if (s.name == name)
            return s.value;
    return 0;
}

// grOTP2 defaults to 1, so circuit 2's curve settings go out with 0x5D and circuit 1's with 0x59.
std::uint8_t TSimSettings::Vif(const TSimSetting &setting) const
{
    if (setting.vif != kCurve)
        return setting.vif;
    return Value(Named("grOTP#", setting.circuit)) == 1 ? kCurveType1 : kCurveType0;
}

std::vector<std::uint8_t> TSimSettings::Records(int circuit) const
{
    std::vector<std::uint8_t> bytes;
    for (const TSimSetting &s : FSettings) {
        if (s.circuit != circuit && !(circuit == 1 && s.circuit == 0))
            continue;
        bytes.push_back(s.dif);
        if (s.dife != kNone)
            bytes.push_back(std::uint8_t(s.dife));
        bytes.push_back(Vif(s));
        // tso1OTP1 with 8550 becomes 0x82 0x01 0x59 0x66 0x21.
        for (int i = 0; i < (s.dif & 0x0F); ++i)
            bytes.push_back(std::uint8_t(s.value >> (8 * i)));
    }
    return bytes;
}

TSimSetting *TSimSettings::Find(std::uint8_t dif, int dife, std::uint8_t vif)
{
    const auto same = [&](const TSimSetting &s) { return s.dif == dif && s.dife == dife; };
    for (TSimSetting &s : FSettings)
        if (same(s) && s.vif == vif)
            return &s;
    // A curve setting matches either curve VIF, whatever its circuit's curve type is now.
    for (TSimSetting &s : FSettings)
        if (same(s) && s.vif == kCurve && (vif == kCurveType0 || vif == kCurveType1))
            return &s;
    return nullptr;
}

std::string TSimSettings::Apply(std::span<const std::uint8_t> records)
{
    std::string done;
    const auto note = [&done](const std::string &text) { done += (done.empty() ? "" : ", ") + text; };
    for (std::size_t i = 0; i < records.size();) {
        const std::uint8_t dif = records[i++];
        int dife = kNone;
        int extensions = 0;
        // Each byte with the extension bit pulls in one more; dife keeps the last one and
        // extensions counts them.
        for (std::uint8_t last = dif; (last & kExtension) && i < records.size(); ++extensions)
            dife = last = records[i++];
        const std::size_t size = dif & 0x0F;
        // Stops the whole parse, since the length of what follows is unknown: more than one DIFE,
        // a value of neither 1 nor 2 bytes, or too few bytes left.
        if (extensions > 1 || i + 1 + size > records.size() || (size != 1 && size != 2)) {
            note("the rest left: no record this controller takes at byte " + std::to_string(i));
            break;
        }
        const std::uint8_t vif = records[i++];
        int value = records[i] | (size == 2 ? records[i + 1] << 8 : 0);
        i += size;
        // Example: 0x81 0x41 0x67 0xFB finds tnv1OTP2, which is signed, so it is written as -5.
        TSimSetting *setting = Find(dif, dife, vif);
        if (!setting) {
            note("ignored record DIF " + Hex(dif) + " VIF " + Hex(vif));
            continue;
        }
        // Two-byte values are always signed; one-byte values only for isSigned settings, so
        // elsewhere 0xFB reads 251.
        if (size == 2)
            value = std::int16_t(value);
        else if (setting->isSigned)
            value = std::int8_t(value);
        setting->value = value;
        note("written " + setting->name + " := " + std::to_string(value));
    }
    return done;
}
