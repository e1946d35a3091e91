#include "services/ftp/FtpUpload.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A server that stops answering must not hold the distribution for ever.
constexpr long kConnectSeconds = 20;
constexpr long kStalledSeconds = 60;

// libcurl wants its global set-up once, before any thread uses it.
struct TCurlGlobal {
    TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

QByteArray BaseUrl(QString url)
{
    url = url.trimmed();
    if (url.startsWith(QStringLiteral("ftp://"), Qt::CaseInsensitive))
        url = url.mid(6);
    url = url.section(u'/', 0, 0);   // a path typed after the host plays no part
    return "ftp://" + QUrl::toPercentEncoding(url, ":[]");
}

size_t ReadFile(char *buffer, size_t size, size_t count, void *file)
{
    return std::fread(buffer, size, count, static_cast<std::FILE *>(file));
}

size_t Discard(char *, size_t size, size_t count, void *) { return size * count; }

} // namespace

TFtpSession::TFtpSession(const TFtpServer &server)
    : FBase(BaseUrl(server.Url)), FUser(server.User.trimmed().toUtf8()),
      FPassword(server.Password.trimmed().toUtf8())
{
    static TCurlGlobal global;
    FCurl = curl_easy_init();
}

TFtpSession::~TFtpSession() { curl_easy_cleanup(static_cast<CURL *>(FCurl)); }

QByteArray TFtpSession::Url(const QStringList &path, const QString &file) const
{
    QByteArray url = FBase + '/';
    for (const QString &folder : path)
        url += QUrl::toPercentEncoding(folder) + '/';
    return url + QUrl::toPercentEncoding(file);
}

void TFtpSession::Reset()
{
    CURL *curl = static_cast<CURL *>(FCurl);
    curl_easy_reset(curl);   // keeps the open connection
    curl_easy_setopt(curl, CURLOPT_USERNAME, FUser.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, FPassword.constData());
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
}

bool TFtpSession::Perform()
{
    char message[CURL_ERROR_SIZE] = {};
    CURL *curl = static_cast<CURL *>(FCurl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    FError = code == CURLE_OK ? QString() : QString::fromUtf8(*message ? message : curl_easy_strerror(code));
    return code == CURLE_OK;
}

bool TFtpSession::Connect()
{
    Reset();
    curl_easy_setopt(static_cast<CURL *>(FCurl), CURLOPT_URL, Url({}).constData());
    curl_easy_setopt(static_cast<CURL *>(FCurl), CURLOPT_NOBODY, 1L);
    return Perform();
}

bool TFtpSession::MakeDir(const QStringList &path)
{
    Reset();
    curl_easy_setopt(static_cast<CURL *>(FCurl), CURLOPT_URL, Url(path).constData());
    curl_easy_setopt(static_cast<CURL *>(FCurl), CURLOPT_NOBODY, 1L);
    return Perform();
}

bool TFtpSession::Upload(const QString &localFile, const QStringList &path, const QString &remoteName)
{
    // A line break in a name would end the rename command and start another.
    if (remoteName.contains(u'\r') || remoteName.contains(u'\n') || remoteName.contains(u'/')) {
        FError = QStringLiteral("bad remote file name");
        return false;
    }
    std::FILE *file = std::fopen(QFile::encodeName(localFile).constData(), "rb");
    if (!file) {
        FError = QStringLiteral("%1: %2").arg(localFile, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const QString partial = remoteName + QStringLiteral(".part");
    // Renaming over a file is refused by some servers: the old one goes first.
    const QByteArray remove = "*DELE " + remoteName.toUtf8();
    const QByteArray from = "RNFR " + partial.toUtf8();
    const QByteArray to = "RNTO " + remoteName.toUtf8();
    curl_slist *rename = curl_slist_append(nullptr, remove.constData());
    rename = curl_slist_append(rename, from.constData());
    rename = curl_slist_append(rename, to.constData());

    Reset();
    CURL *curl = static_cast<CURL *>(FCurl);
    curl_easy_setopt(curl, CURLOPT_URL, Url(path, partial).constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, file);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, rename);
    const bool sent = Perform();
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(rename);
    std::fclose(file);
    return sent;
}
