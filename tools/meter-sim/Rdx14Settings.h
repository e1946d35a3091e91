#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The regulation settings of the simulated RDX-14 controller, each kept as
// the data record it travels as: read in two telegrams (circuit 1 with the
// shared ones, then circuit 2) and written back record by record.
struct TSimSetting {
    std::string name;      // as the program names it: tso1OTP1, dn_3_k2_2 …
    std::uint8_t dif;      // its low nibble is the value's size: 1 or 2 bytes
    int dife;              // -1: none
    std::uint8_t vif;      // 0: the curve VIF, 0x5D with curve type 1, else 0x59
    int circuit;           // 1 or 2; 0 for the one both circuits share
    bool isSigned;
    int value;             // as sent: temperatures in hundredths
};

class TSimSettings {
public:
    // The controller as delivered: circuit 1 heats, circuit 2 makes hot water.
    TSimSettings();

    // The records of one telegram: circuit 1 (with the shared setting) or 2.
    std::vector<std::uint8_t> Records(int circuit) const;
    // Takes over the records of a write; what it did, record by record.
    std::string Apply(std::span<const std::uint8_t> records);

    int Value(const std::string &name) const;
    const std::vector<TSimSetting> &All() const { return FSettings; }

private:
    std::uint8_t Vif(const TSimSetting &setting) const;
    TSimSetting *Find(std::uint8_t dif, int dife, std::uint8_t vif);

    std::vector<TSimSetting> FSettings;
};
