#pragma once

#include <cstdint>

// What the main window hands to the background reader: the minutes of its
// clock, and meters queued for reading.
class TReadQueue {
public:
    virtual ~TReadQueue() = default;
    virtual void AddTime(int day, int hour, int minute) = 0;
    virtual void AddCounter(std::int64_t id) = 0;
    // Wakes the reader to work through its queue.
    virtual void StartRead() = 0;
};
