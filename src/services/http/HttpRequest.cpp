/*
 * Reads the request paths of the report page. It decides which answer a path wants, and extracts a
 * report path's command, meter number and days. It also checks whether a path may be served, finds
 * where a static file lies under the document folder, and picks the content type it is sent with.
 */
#include "services/http/HttpRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct TCommand {
    const char *Name;
    int Mode;
    const char *ContentType;
};
// The command's mode is passed to the report maker, and its type becomes the report's
// Content-Type.
constexpr TCommand kCommands[] = {
    {"getxls", 2, "application/excel"},
    {"getdoc", 3, "application/msword"},
    {"getpdf", 4, "application/pdf"},
};

struct TContentType {
    const char *Extension;
    const char *Type;
};
constexpr TContentType kContentTypes[] = {
    {"css", "text/css; charset=UTF-8"},
    {"js", "application/javascript; charset=UTF-8"},
    {"html", "text/html; charset=UTF-8"},
    {"htm", "text/html; charset=UTF-8"},
    {"txt", "text/plain; charset=UTF-8"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
};

// The page's script writes days as the program does everywhere.
QDate ReadDay(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

} // namespace

THttpTarget TargetOf(const QString &path)
{
    if (path == u"/" || path == u"/index.htm" || path == u"/index.html")
        return THttpTarget::Page;
    // Any path containing a command name anywhere, even inside a file name, is a report request.
    for (const TCommand &command : kCommands)
        if (path.contains(QLatin1String(command.Name)))
            return THttpTarget::Report;
    return THttpTarget::File;
}

std::optional<TReportQuery> ParseReportQuery(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/ ]"));
    const QStringList parts = path.split(separators, Qt::SkipEmptyParts);
    // The parts are command, number, report, first day and last day; the third part is not read.
    // An unknown command still parses, and this function sets no Mode or ContentType for it.
    if (parts.size() < 5)
        return std::nullopt;
    TReportQuery query;
    query.Number = parts[1];
    query.From = ReadDay(parts[3]);
    query.To = ReadDay(parts[4]);
    // Equal days make a one-day report; a last day before the first is refused.
    if (!query.From.isValid() || !query.To.isValid() || query.To < query.From)
        return std::nullopt;
    for (const TCommand &command : kCommands)
        if (parts[0] == QLatin1String(command.Name)) {
            query.Mode = command.Mode;
            query.ContentType = command.ContentType;
        }
    return query;
}

bool UnsafePath(const QString &path)
{
    if (path.contains(QChar(0)) || path.contains(u'\\'))
        return true;
    const QStringList parts = path.split(u'/');
    // Only whole ".." segments count: "/a/../b" is unsafe, but "/a..b" is not.
    return parts.contains(QStringLiteral(".."));
}

QString HtdocsFile(const QString &root, const QString &path)
{
    const QString base = QFileInfo(root).canonicalFilePath();
    if (base.isEmpty() || UnsafePath(path))
        return {};
    // Every path is taken below the folder, however many slashes it starts with.
    const QFileInfo file(QDir(base).filePath(QDir::cleanPath(u'.' + path)));
    const QString real = file.canonicalFilePath();
    // Canonical paths resolve links, so a link leading out of the folder fails the prefix test.
    // Folders and missing files are refused too.
    if (real.isEmpty() || !real.startsWith(base + u'/') || !QFileInfo(real).isFile())
        return {};
    return real;
}

QByteArray ContentTypeOf(const QString &path)
{
    // Only the last suffix counts, in any case: "logo.PNG" is image/png.
    const QString extension = QFileInfo(path).suffix().toLower();
    for (const TContentType &type : kContentTypes)
        if (extension == QLatin1String(type.Extension))
            return type.Type;
    return "application/octet-stream";
}
