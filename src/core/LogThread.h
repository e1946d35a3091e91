#pragma once

#include <QMutex>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <cstdint>
#include <memory>

class TLogFileSink;
class TLogView;

// Direction codes of packet dumps.
enum TPacketDirection : int { pdReceived = 1, pdSent = 2, pdNone = 3 };

// The one log of the program. Producers on any thread only queue a line; the
// log thread hands queued lines to the view, which stamps each with the time
// of display. Lines queued before a view is attached wait for it.
class TLogThread : public QThread {
public:
    static TLogThread &Instance();
    ~TLogThread() override;

    // Attaches the view and starts the thread.
    void Create(TLogView *view);
    // Also writes every row, as the view shows it, to file (a program
    // without a display); before Create.
    void SetFile(std::unique_ptr<TLogFileSink> file);
    // Tells the thread to stop and waits for it; lines still queued are dropped.
    void Stop();
    // Waits until every queued line has been handed to the view (tools that
    // print the log call it before they end).
    void Flush();

    // Queues one message as one row: CR and LF become ".".
    void Add(const QString &message);

    // Hex dump of a packet, only when full logging is on. Dumps with a caption
    // (partial reads) are dropped; the line waits for the next Add to be shown.
    void AddAdministratorBArray(const std::uint8_t *bytes, std::uint16_t count, int direction,
                                const QString &caption);
    // A technical line (why an answer was rejected, what a line reported),
    // only when full logging is on; stamped and held back like a dump.
    void AddAdministratorStr(const QString &message);

    // Kept for callers of the old administrator log; they have no effect.
    void AddGLT2Info(const QString &) {}
    void AddGLT2KInfo(const QString &) {}
    void SaveAdmLog() {}
    void SetAdmin(bool) {}

    // The "Логировать протокол" setting (OPT.FULLLOG).
    void SetFullLog(bool on) { FFullLog = on; }
    bool FullLog() const { return FFullLog; }

protected:
    void run() override;

private:
    TLogThread();
    static QStringList Stamped(const QStringList &lines);
    static void Show(TLogView *view, const QStringList &rows);
    void WriteFile(const QStringList &rows);
    // Queues a line without waking the thread.
    void Hold(const QString &line);

    QMutex FLock;
    QWaitCondition FWake;
    QWaitCondition FIdle;
    bool FBusy = false;           // lines taken from the queue, not yet handed over
    QStringList logList;          // oldest first
    TLogView *FLogTree = nullptr;
    bool FWoken = false;          // level-triggered: a wake-up while busy is kept
    bool FStop = false;
    std::atomic<bool> FFullLog{false};
    std::unique_ptr<TLogFileSink> FFile;   // used by the log thread only
    bool FFileFailing = false;             // said once until it writes again
};

// The global log.
inline TLogThread &Log() { return TLogThread::Instance(); }
