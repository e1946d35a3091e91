#include "services/rdx14/Rdx14Defaults.h"

#include <QtEndian>

#include <bit>
#include <cstdint>

namespace {

constexpr int kBlockSize = 272;
constexpr int kCircuit[] = {16, 120};   // where the fields of circuits 1 and 2 begin
constexpr int kSchedule[] = {224, 238}; // two bytes per weekday 1 to 7
constexpr int kDisinfection[] = {255, 261};   // start hour; the end hour follows two bytes on

// Offsets within a circuit's fields.
enum : int {
    tnv1 = 0, tso1 = 8, tnv2 = 16, tso2 = 24, tnv3 = 32, tso3 = 40, sn1 = 48, sn2 = 56,
    tnvo1 = 64, tovo1 = 72, tnvo2 = 80, tovo2 = 88,
};

void PutByte(QByteArray &block, int offset, int value) { block[offset] = char(std::int8_t(value)); }

void PutDouble(QByteArray &block, int offset, double value)
{
    qToLittleEndian(std::bit_cast<std::uint64_t>(value), block.data() + offset);
}

} // namespace

QByteArray Rdx14DefaultSettings()
{
    QByteArray block(kBlockSize, '\0');
    for (int circuit = 0; circuit < 2; ++circuit) {
        const int at = kCircuit[circuit];
        for (int field : {tnv1, tnvo1})
            PutByte(block, at + field, -20);
        PutByte(block, at + tnv2, -18);
        for (int field : {tnv3, tnvo2})
            PutByte(block, at + field, 8);
        for (int field : {tso1, tso2, tovo1})
            PutDouble(block, at + field, 80.0);
        for (int field : {tso3, tovo2})
            PutDouble(block, at + field, 36.0);
        PutDouble(block, at + sn1, 40.0);
        PutDouble(block, at + sn2, 50.0);
        for (int day = 0; day < 7; ++day) {
            PutByte(block, kSchedule[circuit] + 2 * day, 16);
            PutByte(block, kSchedule[circuit] + 2 * day + 1, 40);
        }
        PutByte(block, kDisinfection[circuit], 8);
        PutByte(block, kDisinfection[circuit] + 2, 17);
    }
    return block;
}
