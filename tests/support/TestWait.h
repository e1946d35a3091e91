#pragma once

#include <functional>

// Processes events until done() holds or timeoutMs pass; answers done().
bool WaitFor(const std::function<bool()> &done, int timeoutMs = 10000);
