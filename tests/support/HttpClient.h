#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// One answer of an HTTP server as a client received it.
struct THttpReply {
    long Status = 0;             // 0: no answer at all
    QByteArray Headers;          // the header lines as sent
    QByteArray Body;
    // The value of a header (case-insensitive name); empty when absent.
    QByteArray Header(const QByteArray &name) const;
};

// A request of the loopback server on port, through libcurl, with the
// target sent exactly as written (no "." or ".." folded away), so that a
// test can send what a hostile client would.
THttpReply HttpRequest(std::uint16_t port, const QByteArray &target, const char *method = "GET");

// The same request from clients connections at once; the replies in the
// order of the clients.
QList<THttpReply> HttpRequestsAtOnce(std::uint16_t port, const QByteArray &target, int clients);
