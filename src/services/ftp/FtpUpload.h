#pragma once

#include <QString>
#include <QStringList>

// One FTP server of the distribution list, as typed into it.
struct TFtpServer {
    QString Url;        // "host", "host:port" or "ftp://host[:port][/]"
    QString User;
    QString Password;
};

// A session with one FTP server: passive mode, binary transfers, folders
// created where missing. A file is written under a temporary name and
// renamed when complete, so the server side never takes a half-sent file
// for a report. The password goes to the server only: it is in no URL and
// no error text.
class TFtpSession {
public:
    explicit TFtpSession(const TFtpServer &server);
    ~TFtpSession();
    TFtpSession(const TFtpSession &) = delete;
    TFtpSession &operator=(const TFtpSession &) = delete;

    // Logs in and checks that the top folder can be listed.
    bool Connect();
    // Creates the folder path (each part a folder name) where missing.
    bool MakeDir(const QStringList &path);
    // Sends localFile into the folder path as remoteName.
    bool Upload(const QString &localFile, const QStringList &path, const QString &remoteName);

    // Why the last step failed.
    const QString &Error() const { return FError; }

private:
    QByteArray Url(const QStringList &path, const QString &file = {}) const;
    bool Perform();
    void Reset();

    void *FCurl;          // the easy handle, kept so that steps share one connection
    QByteArray FBase;     // ftp://host[:port]
    QByteArray FUser, FPassword;
    QString FError;
};
