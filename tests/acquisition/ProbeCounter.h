#pragma once

#include "acquisition/AbstructCounter.h"
#include "acquisition/MainThread.h"

#include <QCoreApplication>
#include <QStringList>

#include <stdexcept>

// A reader for the cycle's own tests: it waits for Modbus answers as a
// protocol does, and its reading steps make one data request and note
// which steps ran and in which thread a callback ran.
class TProbeCounter : public TAbstructCounter {
public:
    using TAbstructCounter::TAbstructCounter;

    int WaitAnswer(int expectedLength) override { return WaitFixedAnswer(expectedLength, 50); }

    int ReadRealData() override
    {
        steps << QStringLiteral("real");
        answer = Request(kMBusReqUd2);
        Synchronize([this] { callbackInMainThread = QThread::currentThread() == qApp->thread(); });
        return answer;
    }
    void ReadDayData() override
    {
        steps << QStringLiteral("day");
        if (failDay)
            throw std::runtime_error("day archive failed");
    }
    void ReadHourData() override { steps << QStringLiteral("hour"); }

    // One M-Bus request with a short frame of this C field; ReadMBusAnswer's result.
    int Request(std::uint8_t c)
    {
        NewFrame(mfShort, c);
        return Exchange();
    }

    QStringList steps;
    int answer = -2;
    bool callbackInMainThread = false;
    bool failDay = false;
};
