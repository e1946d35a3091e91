#pragma once

#include <QByteArray>

#include <array>
#include <bit>
#include <cstdint>

// The configuration block of a GLT-2 or ZMV-1, 140 bytes as the device sends
// them (user data bytes 14 to 153 of its configuration answer). They are
// kept and stored as they came; the accessors read the fields little-endian.
// An index beyond a field's elements throws std::out_of_range.
struct TGLT2Config {
    static constexpr int kSize = 140;
    std::array<std::uint8_t, kSize> Raw{};

    std::uint32_t CNumber() const { return U32(0); }    // factory number
    std::uint32_t aNumber() const { return U32(4); }    // subscriber number
    std::uint8_t Modif1() const { return Raw[8]; }    // execution of system 1
    std::uint8_t Alg1() const { return Raw[9]; }
    std::uint8_t Modif2() const { return Raw[10]; }
    std::uint8_t Alg2() const { return Raw[11]; }
    std::uint8_t DSAR() const { return Raw[16]; }     // flow transducers installed, a bit each
    std::uint8_t TSAR() const { return Raw[17]; }     // temperature transducers
    std::uint8_t SSAR() const { return Raw[18]; }     // pressure transducers
    std::uint8_t FSAR() const { return Raw[19]; }     // flow filters
    std::uint8_t TGRAD1(int i) const { return Raw[Element(20, 6, 1, i)]; }
    std::uint16_t VCongInfo(int i) const { return U16(Element(26, 5, 2, i)); }
    float DIMP(int i) const { return F32(Element(36, 5, 4, i)); }
    float QMAX(int i) const { return F32(Element(56, 5, 4, i)); }
    float QMIN(int i) const { return F32(Element(76, 5, 4, i)); }
    std::uint16_t KTEMP() const { return U16(96); }
    std::uint16_t T1_T2min() const { return U16(98); }
    std::uint16_t T3_T4min() const { return U16(100); }
    std::uint8_t SIRIB2(int i) const { return Raw[Element(102, 6, 1, i)]; }
    std::uint16_t SMAX(int i) const { return U16(Element(108, 6, 2, i)); }
    std::uint16_t SENT(int i) const { return U16(Element(120, 6, 2, i)); }
    std::uint8_t MBusAddr() const { return Raw[132]; }
    std::uint8_t SpeedL() const { return Raw[133]; }
    std::uint8_t SpeedO() const { return Raw[134]; }
    std::uint8_t OnNumber() const { return Raw[135]; }
    std::uint8_t DimUnits() const { return Raw[136]; }
    std::uint8_t Ver1() const { return Raw[137]; }
    std::uint8_t Ver2() const { return Raw[138]; }
    std::uint8_t PKALBA() const { return Raw[139]; }

private:
    // Offset of element i of a field of count elements of size bytes.
    static int Element(int offset, int count, int size, int i);
    std::uint16_t U16(int at) const { return std::uint16_t(Raw[at] | Raw[at + 1] << 8); }
    std::uint32_t U32(int at) const { return std::uint32_t(U16(at)) | std::uint32_t(U16(at + 2)) << 16; }
    float F32(int at) const { return std::bit_cast<float>(U32(at)); }
};

// The block of stored or received bytes: the first 140, a shorter one padded
// with zeros.
TGLT2Config Glt2Config(const QByteArray &bytes);

// Whether bytes are a block a device sent: 140 bytes, not all zero (a
// reading that ended before the configuration came leaves zeros).
bool IsConfigBlock(const QByteArray &bytes);
