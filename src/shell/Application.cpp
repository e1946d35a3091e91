#include "shell/Application.h"

#include "core/LogThread.h"
#include "core/ProgramLocale.h"

#include <QSocketNotifier>

#include <csignal>
#include <exception>
#include <pthread.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

sigset_t StopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

void PassOn(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

// The stop signals are taken by one thread of their own and handed to the
// event loop. Every other thread (the database engine's among them) has them
// blocked: the database client's own handler would shut the engine down
// from under the window's final detach, which then never returns. Programs
// started from here get them back.
TStopSignals::TStopSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    const sigset_t set = StopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    pthread_atfork(nullptr, nullptr, [] {
        const sigset_t child = StopSignals();
        pthread_sigmask(SIG_UNBLOCK, &child, nullptr);
    });
    std::thread([set] {
        int signal = 0;
        while (sigwait(&set, &signal) == 0)
            PassOn(signal);
    }).detach();
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    UseProgramLocale();
    if (signalPipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    } catch (...) {
        Log().Add(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}
