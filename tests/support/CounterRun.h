#pragma once

#include "acquisition/AbstructCounter.h"

#include "support/TestWait.h"

#include <QPointer>

#include <functional>

// Starts a reader as a view does and waits until it has ended and freed
// itself. inspect runs in the termination handler, while the reader still
// exists; the answer says whether everything ended in time.
template <typename TCounter>
bool RunToEnd(TCounter *counter, const std::function<void(TCounter &)> &inspect, int timeoutMs = 60000)
{
    bool ended = false;
    QPointer<QObject> alive(counter);
    counter->SetTerminateCallBack([&](TAbstructCounter &sender) {
        inspect(static_cast<TCounter &>(sender));
        ended = true;
    });
    counter->ReadAllData();
    return WaitFor([&] { return ended && alive.isNull(); }, timeoutMs);
}
