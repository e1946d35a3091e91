#pragma once

#include "core/CounterData.h"

#include <QString>

#include <memory>

// A meter on a serial line at port (a simulator's terminal), as the
// hierarchy would hand it to a reading.
inline PCounterData SerialMeter(const QString &port, std::uint8_t address = 1, TBaudRate baud = br9600,
                                TParity parity = prNone)
{
    auto meter = std::make_shared<TCounterData>();
    meter->ID = 7;
    meter->name = QStringLiteral("Котельная 1");
    meter->number = QStringLiteral("0020123456");
    meter->address = address;
    meter->comport = port;
    meter->boudrate = baud;
    meter->parity = parity;
    meter->LineType = ltRS232;
    return meter;
}
