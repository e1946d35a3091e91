#include "core/LogThread.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogFileSink.h"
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
QString MadeAt(const QString &line)
{
    return DateToSQL(QDateTime::currentDateTime()) + u' ' + line;
}

} // namespace

TLogThread &TLogThread::Instance()
{
    static TLogThread instance;
    return instance;
}

TLogThread::TLogThread() = default;

TLogThread::~TLogThread()
{
    Stop();
}

void TLogThread::SetFile(std::unique_ptr<TLogFileSink> file)
{
    QMutexLocker lock(&FLock);
    FFile = std::move(file);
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
    QString line = MadeAt(mark + QStringLiteral(" (длина пакета: ") + QString::number(count)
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
        Hold(MadeAt(OneRow(message)));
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
            const QStringList rows = Stamped(lines);
            Show(view, rows);
            WriteFile(rows);
            lock.relock();
            FBusy = false;
        }
        FIdle.wakeAll();
    }
    FIdle.wakeAll();
}

// Stamped once, so that the view and the file hold the same text.
QStringList TLogThread::Stamped(const QStringList &lines)
{
    const QString stamp = QLatin1Char('[') + NowStamp(true) + QStringLiteral("]  ");
    QStringList rows;
    rows.reserve(lines.size());
    for (const QString &line : lines)
        rows << stamp + line;
    return rows;
}

void TLogThread::Show(TLogView *view, const QStringList &rows)
{
    const auto append = [view, rows] {
        for (const QString &row : rows)
            view->AppendRow(row);
    };
    if (QObject *context = view->Context())
        QMetaObject::invokeMethod(context, append, Qt::QueuedConnection);
    else
        append();
}

// A file that cannot be written (a full disk, a folder without rights) is
// said once in the log; the program goes on, and so does the view.
void TLogThread::WriteFile(const QStringList &rows)
{
    if (!FFile)
        return;
    const QString error = FFile->Write(rows, QDate::currentDate());
    if (error.isEmpty() || FFileFailing) {
        FFileFailing = !error.isEmpty();
        return;
    }
    FFileFailing = true;
    Add(Tr("hmNoLogFile", QStringLiteral("Журнал не записывается в файл %1: %2")).arg(FFile->Path(), error));
}
