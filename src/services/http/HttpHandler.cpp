/*
 * Serves the report page's HTTP requests. handleRequest builds a responder, and Answer turns away
 * anything but GET and unsafe paths. It then routes by path to the meter table, a generated report
 * or a static file under the owner's htdocs folder. An exception is logged with the path and
 * answered with a server error; either way, the owner's FAnswered count grows. The meter table is
 * rebuilt at most about once a second, and the built bytes are reused in between.
 */
#include "services/http/HttpHandler.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "services/http/HttpRequest.h"
#include "services/http/HttpServer.h"
#include "services/http/MeterTablePage.h"
#include "storage/MeterLookups.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHttpServerRequest>

#include <exception>

namespace {

using TStatus = QHttpServerResponder::StatusCode;

// How long a built meter table is handed out again: a page at most this old
// is as good as a new one to whoever looks at it.
constexpr qint64 kPageFreshMs = 1000;

void SendText(QHttpServerResponder &responder, TStatus status, const QString &text)
{
    responder.write(text.toUtf8(), "text/plain; charset=UTF-8", status);
}

QByteArray HeaderTime()
{
    // This is local time in the program's day format, used for both the Date and the Last-Modified
    // header of a report.
    return QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")).toLatin1();
}

// The file's own name as a header value: quotes, backslashes and line
// breaks would end the value or the header.
QByteArray AttachmentName(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    // Example: a file named a"b.pdf is offered as ab.pdf.
    name.remove(u'"').remove(u'\\').remove(u'\r').remove(u'\n');
    return "attachment; filename=\"" + name.toUtf8() + '"';
}

QString NotFound() { return Tr("hsNotFound", QStringLiteral("Файл не найден.")); }

} // namespace

bool THttpHandler::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    try {
        Answer(request, responder);
    } catch (const std::exception &e) {
        Log().Add(Tr("hsFailed", QStringLiteral("Ошибка ответа на запрос %1: %2"))
                      .arg(request.url().path(), QString::fromUtf8(e.what())));
        SendText(responder, TStatus::InternalServerError,
                 Tr("hsServerError", QStringLiteral("Ошибка сервера.")));
    }
    // Failed answers are counted too. Returning true tells the base class the request was taken.
    ++FOwner.FAnswered;
    return true;
}

void THttpHandler::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    // Answers 404 with the same text as a missing file.
    SendText(responder, TStatus::NotFound, NotFound());
}

void THttpHandler::Answer(const QHttpServerRequest &request, QHttpServerResponder &responder)
{
    if (request.method() != QHttpServerRequest::Method::Get) {
        // Any other method gets 405 with an empty body and an Allow header naming GET.
        responder.write("", {{"Allow", "GET"}}, TStatus::MethodNotAllowed);
        return;
    }
    const QString path = request.url().path();
    // This check runs before routing, so neither reports nor files ever see a path with "..", a
    // backslash or NUL.
    if (UnsafePath(path)) {
        SendText(responder, TStatus::BadRequest, Tr("hsBadPath", QStringLiteral("Недопустимый путь.")));
        return;
    }
    switch (TargetOf(path)) {
    case THttpTarget::Page: SendPage(responder); break;
    case THttpTarget::Report: SendReport(path, responder); break;
    case THttpTarget::File: SendFile(path, responder); break;
    }
}

void THttpHandler::SendPage(QHttpServerResponder &responder)
{
    // The timer is invalid until the first page is built, so the first request always builds.
    // Later requests build again once more than kPageFreshMs has passed.
    if (!FPageAge.isValid() || FPageAge.hasExpired(kPageFreshMs)) {
        FPage = MeterTablePage(*FOwner.FDataBase, FOwner.FHtdocs);
        FPageAge.start();
    }
    responder.write(FPage, "text/html; charset=UTF-8");
}

void THttpHandler::SendReport(const QString &path, QHttpServerResponder &responder)
{
    const std::optional<TReportQuery> query = ParseReportQuery(path);
    if (!query) {
        SendText(responder, TStatus::BadRequest,
                 Tr("hsBadReport", QStringLiteral("Запрос отчета: /команда/номер/отчет/ДД.ММ.ГГГГ/ДД.ММ.ГГГГ.")));
        return;
    }
    // A query naming no known meter ends here with 404, before any report is made.
    const std::optional<TCounterData> meter = GetCounterByNumber(*FOwner.FDataBase, query->Number);
    if (!meter) {
        SendText(responder, TStatus::NotFound, Tr("hsNoMeter", QStringLiteral("Прибор не найден.")));
        return;
    }
    const QString file = FOwner.FMakeReport
                             ? FOwner.FMakeReport(std::make_shared<TCounterData>(*meter), query->From, query->To,
                                                  query->Mode)
                             : QString();
    QFile report(file);
    // A missing report maker, an empty file name or an unreadable file all end as 500.
    if (file.isEmpty() || !report.open(QIODevice::ReadOnly)) {
        SendText(responder, TStatus::InternalServerError,
                 Tr("hsNoReport", QStringLiteral("Отчет не сформирован.")));
        return;
    }
    // The whole file is read into memory before any byte is written, and its size becomes
    // Content-Length.
    const QByteArray bytes = report.readAll();
    const QByteArray now = HeaderTime();
    responder.writeStatusLine(TStatus::Ok);
    if (!query->ContentType.isEmpty())
        responder.writeHeader("Content-Type", query->ContentType);
    responder.writeHeaders({{"Accept-Ranges", "bytes"},
                            {"Date", now},
                            {"Last-Modified", now},
                            {"Server", "tkLedger"},
                            {"Content-Disposition", AttachmentName(file)},
                            {"Content-Length", QByteArray::number(bytes.size())}});
    responder.writeBody(bytes);
}

void THttpHandler::SendFile(const QString &path, QHttpServerResponder &responder)
{
    QFile file(HtdocsFile(FOwner.FHtdocs, path));
    // HtdocsFile gives an empty name for a path outside the folder or not naming a file, so these
    // fall to 404 like a missing file.
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        SendText(responder, TStatus::NotFound, NotFound());
        return;
    }
    responder.write(file.readAll(), ContentTypeOf(path));
}
