#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QWebSocket>

// Headless Chromium (Debian's chromium) driven through its DevTools
// protocol: one page that loads a URL, runs script, clicks, downloads into
// a folder and takes screenshots. The browser is stopped by its process id
// when the object goes.
class TChromium {
public:
    TChromium();
    ~TChromium();
    TChromium(const TChromium &) = delete;
    TChromium &operator=(const TChromium &) = delete;

    // Whether the browser is installed; tests skip without it.
    static bool Installed();
    // Whether it started and its page is ready.
    bool Ready() const { return !FSession.isEmpty(); }

    // Loads url and waits until the page has loaded.
    bool Open(const QString &url);
    // The value of a script expression in the page.
    QJsonValue Evaluate(const QString &expression);
    // Lets downloads go into folder; DownloadDone then answers the file
    // name of the first finished one (empty until then).
    void AllowDownloads(const QString &folder);
    QString DownloadDone() const { return FDownloaded; }
    // A PNG of the page at the given size.
    QByteArray Screenshot(int width, int height);

private:
    QJsonObject Call(const QString &method, const QJsonObject &params = {}, bool onPage = true);
    void Received(const QString &message);

    QTemporaryDir FProfile;
    QProcess FProcess;
    QWebSocket FSocket;
    QString FSession;
    int FNextId = 0;
    QList<QJsonObject> FEvents;           // events not yet looked at
    QMap<int, QJsonObject> FReplies;
    QMap<QString, QString> FDownloads;    // guid → suggested file name
    QString FDownloaded;
};
