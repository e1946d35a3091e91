#pragma once

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QHttpServerResponder>

class THttpServer;

// The answers of the report page, in the server's thread: each request is
// answered whole before the next is looked at.
class THttpHandler : public QAbstractHttpServer {
public:
    explicit THttpHandler(THttpServer &owner) : FOwner(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void Answer(const QHttpServerRequest &request, QHttpServerResponder &responder);
    void SendPage(QHttpServerResponder &responder);
    void SendReport(const QString &path, QHttpServerResponder &responder);
    void SendFile(const QString &path, QHttpServerResponder &responder);

    THttpServer &FOwner;
    // The meter table as last built: many clients asking at once share one
    // build instead of each waiting for its own.
    QByteArray FPage;
    QElapsedTimer FPageAge;
};
