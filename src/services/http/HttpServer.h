#pragma once

#include "core/CounterData.h"

#include <QDate>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>

class TCounterDB;

// Builds one meter's report over the days from to to in the report
// module's output mode (2 workbook, 3 RTF, 4 PDF): the path of the file
// written, empty when none was.
using TReportFileMaker =
    std::function<QString(const PCounterData &meter, const QDate &from, const QDate &to, int mode)>;

// The report page: an HTTP server on all addresses that lists the meters,
// hands out their reports and the page's own files from htdocs. It answers
// in a thread of its own, one request at a time, so a report is built
// while other requests wait; sending is left to the sockets, so a slow
// client holds up nobody. Only GET is served.
class THttpServer : public QThread {
public:
    THttpServer(TCounterDB *dataBase, const QString &htdocs, TReportFileMaker makeReport);
    // Stop.
    ~THttpServer() override;

    // Starts the thread and listens on port (0: any free one); false, with
    // a log line, when the port cannot be had.
    bool Listen(std::uint16_t port);
    std::uint16_t Port() const { return FPort; }
    // Ends the server and its connections.
    void Stop();

    // Requests answered so far.
    int Answered() const { return FAnswered; }

protected:
    void run() override;

private:
    friend class THttpHandler;
    TCounterDB *FDataBase;
    const QString FHtdocs;
    TReportFileMaker FMakeReport;
    std::uint16_t FRequested = 0;
    std::atomic<std::uint16_t> FPort{0};
    std::atomic<int> FAnswered{0};
    QSemaphore FListening;   // released once the socket listens, or could not
};
