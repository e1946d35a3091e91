#include "core/LogThread.h"

#include "core/DateText.h"
#include "core/LogView.h"

#include <QMetaObject>
#include <QPointer>

namespace {

// A line break would split a message over rows of the view.
QString OneRow(const QString &message)
{
    QString line = message;
    return line.replace(QLatin1Char('\n'), QLatin1Char('.')).replace(QLatin1Char('\r'), QLatin1Char('.'));
}

// Held-back lines are shown later, so they carry the time they were made.
QString Stamped(const QString &line)
{
    return DateToSQL(QDateTime::currentDateTime()) + u' ' + line;
}

} // namespace

TLogThread &TLogThread::Instance()
{
    static TLogThread instance;
    return instance;
}

TLogThread::~TLogThread()
{
    Stop();
}

void TLogThread::Create(TLogView *view)
{
    QMutexLocker lock(&FLock);
    FLogTree = view;
    FStop = false;
    FWoken = true;   // show what was queued before the view existed
    lock.unlock();
    start();
}

void TLogThread::Stop()
{
    {
        QMutexLocker lock(&FLock);
        FStop = true;
        FLogTree = nullptr;
        logList.clear();
        FWake.wakeAll();
    }
    wait();
}

void TLogThread::Flush()
{
    QMutexLocker lock(&FLock);
    while (isRunning() && FLogTree && (FBusy || !logList.isEmpty()) && !FStop) {
        FWoken = true;   // packet lines do not wake the thread by themselves
        FWake.wakeAll();
        FIdle.wait(&FLock);
    }
}

void TLogThread::Add(const QString &message)
{
    const QString line = OneRow(message);
    QMutexLocker lock(&FLock);
    logList.append(line);
    FWoken = true;
    FWake.wakeAll();
}

void TLogThread::AddAdministratorBArray(const std::uint8_t *bytes, std::uint16_t count, int direction,
                                        const QString &caption)
{
    if (!FFullLog || !caption.isEmpty())
        return;
    const QString mark = direction == pdReceived ? QStringLiteral("<-")
                       : direction == pdSent     ? QStringLiteral("->")
                                                 : QString();
    QString line = Stamped(mark + QStringLiteral(" (длина пакета: ") + QString::number(count)
                           + QStringLiteral(") ") + mark + u' ' + caption);
    line.reserve(line.size() + count * 3);
    static const char digits[] = "0123456789ABCDEF";
    for (std::uint16_t i = 0; i < count; ++i) {
        line += QLatin1Char(digits[bytes[i] >> 4]);
        line += QLatin1Char(digits[bytes[i] & 0x0F]);
        line += QLatin1Char(' ');
    }
    Hold(line);
}

void TLogThread::AddAdministratorStr(const QString &message)
{
    if (FFullLog)
        Hold(Stamped(OneRow(message)));
}

void TLogThread::Hold(const QString &line)
{
    QMutexLocker lock(&FLock);
    logList.append(line);
}

void TLogThread::run()
{
    QMutexLocker lock(&FLock);
    while (!FStop) {
        while (!FWoken && !FStop)
            FWake.wait(&FLock);
        FWoken = false;
        if (!FStop && FLogTree && !logList.isEmpty()) {
            const QStringList lines = std::exchange(logList, {});
            TLogView *view = FLogTree;
            FBusy = true;
            lock.unlock();
            Show(view, lines);
            lock.relock();
            FBusy = false;
        }
        FIdle.wakeAll();
    }
    FIdle.wakeAll();
}

void TLogThread::Show(TLogView *view, const QStringList &lines)
{
    const auto append = [view, lines] {
        for (const QString &line : lines)
            view->AppendRow(QLatin1Char('[') + NowStamp(true) + QStringLiteral("]  ") + line);
    };
    if (QObject *context = view->Context())
        QMetaObject::invokeMethod(context, append, Qt::QueuedConnection);
    else
        append();
}
