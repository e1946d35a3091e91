#pragma once

#include <functional>

// Runs call in the thread of the application object (QApplication or
// QCoreApplication) and waits until it has run: this is how reading threads
// hand records and their end to views and services. Runs it directly when
// already there or when there is no application object. An exception thrown
// by call is rethrown in the calling thread, never into the event loop.
void RunInMainThread(const std::function<void()> &call);

class QThread;

// Waits until the thread has ended. Called in the main thread, it keeps
// running the calls other threads hand to it meanwhile, so that a thread
// waiting on one of them can still end.
void WaitForThread(QThread &thread);
