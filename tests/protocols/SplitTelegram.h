#pragma once

#include "mbus/MBus.h"
#include "mbus/MBusHex.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A variable-data answer of identification number 12345678 whose records
// are given as hex, framed, parsed and split as a reading does.
inline std::unique_ptr<TDataVariable> SplitRecords(std::string_view recordsHex,
                                                   std::string_view headerHex = "78563412 2E3A 02 04 01 00 0000")
{
    std::vector<std::uint8_t> userData;
    std::vector<std::uint8_t> records;
    if (!MBusHexToBytes(headerHex, userData) || !MBusHexToBytes(recordsHex, records))
        return nullptr;
    userData.insert(userData.end(), records.begin(), records.end());
    TMBus frame(mfLong);
    frame.SetFlag(0x08, mbC);
    frame.SetFlag(0x01, mbA);
    frame.SetFlag(0x72, mbCI);
    frame.SetAnyBytes(userData.data(), int(userData.size()));
    std::vector<std::uint8_t> bytes(300);
    const int size = frame.FramePack(bytes.data(), int(bytes.size()));
    TMBus answer(mfLong);
    auto split = std::make_unique<TDataVariable>();
    if (size <= 0 || answer.Parse(bytes.data(), size) != prComplete || answer.DataVariableParse(*split) != spComplete)
        return nullptr;
    return split;
}
