#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// The 140-byte configuration block of a GLT-2 or ZMV-1, as the device sends
// it (user data from byte 14 of the configuration answer). Multi-byte
// numbers are little-endian; the block is stored as it came (BIGDATA type 3).
struct TGLT2Config {
    static constexpr int kSize = 140;
    std::array<std::uint8_t, kSize> Raw{};

    std::uint32_t CNumber() const { return U32(0); }
    std::uint32_t aNumber() const { return U32(4); }
    std::uint8_t Modif1() const { return Raw[8]; }
    std::uint8_t Alg1() const { return Raw[9]; }
    std::uint8_t Modif2() const { return Raw[10]; }
    std::uint8_t Alg2() const { return Raw[11]; }
    std::uint8_t DSAR() const { return Raw[16]; }
    std::uint8_t TSAR() const { return Raw[17]; }
    std::uint8_t SSAR() const { return Raw[18]; }
    std::uint8_t FSAR() const { return Raw[19]; }
    std::uint8_t TGRAD1(int i) const { return Raw[20 + i]; }          // i 0..5
    std::uint16_t VCongInfo(int i) const { return U16(26 + 2 * i); }   // i 0..4
    float DIMP(int i) const { return F32(36 + 4 * i); }
    float QMAX(int i) const { return F32(56 + 4 * i); }
    float QMIN(int i) const { return F32(76 + 4 * i); }
    std::uint16_t KTEMP() const { return U16(96); }
    std::uint16_t T1_T2min() const { return U16(98); }
    std::uint16_t T3_T4min() const { return U16(100); }
    std::uint8_t SIRIB2(int i) const { return Raw[102 + i]; }         // i 0..5
    std::uint16_t SMAX(int i) const { return U16(108 + 2 * i); }
    std::uint16_t SENT(int i) const { return U16(120 + 2 * i); }
    std::uint8_t MBusAddr() const { return Raw[132]; }
    std::uint8_t SpeedL() const { return Raw[133]; }
    std::uint8_t SpeedO() const { return Raw[134]; }
    std::uint8_t OnNumber() const { return Raw[135]; }
    std::uint8_t DimUnits() const { return Raw[136]; }
    std::uint8_t Ver1() const { return Raw[137]; }
    std::uint8_t Ver2() const { return Raw[138]; }
    std::uint8_t PKALBA() const { return Raw[139]; }

private:
    std::uint16_t U16(int at) const { return std::uint16_t(Raw[at] | Raw[at + 1] << 8); }
    std::uint32_t U32(int at) const { return std::uint32_t(U16(at)) | std::uint32_t(U16(at + 2)) << 16; }
    float F32(int at) const
    {
        const std::uint32_t bits = U32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};
