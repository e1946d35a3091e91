/*
 * Runs the report page's listening socket and its handler inside this thread's own event loop.
 * Listen stores the port, starts the thread and then blocks on the semaphore until run has either
 * bound the socket and set FPort or given up. A nonzero FPort is the only sign of success. Stop
 * quits the loop and joins the thread, and the destructor relies on it.
 */
#include "services/http/HttpServer.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "services/http/HttpHandler.h"

#include <QTcpServer>

namespace {

// Browsers open several connections each; a page of many clients at once
// must not find the queue of the listening socket full.
constexpr int kListenBacklog = 256;

} // namespace

THttpServer::THttpServer(TCounterDB *dataBase, const QString &htdocs, TReportFileMaker makeReport)
    : FDataBase(dataBase), FHtdocs(htdocs), FMakeReport(std::move(makeReport))
{
}

THttpServer::~THttpServer() { Stop(); }

bool THttpServer::Listen(std::uint16_t port)
{
    FRequested = port;
    start();
    FListening.acquire();
    if (FPort != 0) {
        Log().Add(Tr("hsStarted", QStringLiteral("HTTP сервер запущен, порт %1.")).arg(FPort));
        return true;
    }
    // Run returned without entering its event loop, so the thread is joined before the failure is
    // logged.
    wait();
    Log().Add(Tr("hsNoPort", QStringLiteral("HTTP сервер не запущен: порт %1 занят или недоступен.")).arg(port));
    return false;
}

void THttpServer::Stop()
{
    quit();
    wait();
}

void THttpServer::run()
{
    THttpHandler handler(*this);
    // The handler is the socket's parent, so the socket is destroyed with it when run returns.
    auto *socket = new QTcpServer(&handler);
    socket->setListenBacklogSize(kListenBacklog);
    if (!socket->listen(QHostAddress::Any, FRequested)) {
        FListening.release();
        return;
    }
    handler.bind(socket);
    FPort = socket->serverPort();
    FListening.release();
    exec();
}
