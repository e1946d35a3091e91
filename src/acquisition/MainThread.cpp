#include "acquisition/MainThread.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

void RunInMainThread(const std::function<void()> &call)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        call();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        app,
        [&call, &failure] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure)
        std::rethrow_exception(failure);
}

void WaitForThread(QThread &thread)
{
    constexpr int kPollMs = 20;
    QCoreApplication *app = QCoreApplication::instance();
    const bool mainThread = app && QThread::currentThread() == app->thread();
    while (!thread.wait(kPollMs))
        if (mainThread)
            QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
}
