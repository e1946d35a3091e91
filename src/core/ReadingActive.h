#pragma once

#include <atomic>

// True while a view's manual reading runs; the main window's stop command
// acts only then.
inline std::atomic<bool> ReadingActive{false};
