#include "support/Chromium.h"

#include "support/TestWait.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <signal.h>

namespace {

const QString kBrowser = QStringLiteral("/usr/bin/chromium");
constexpr int kWaitMs = 60000;

} // namespace

bool TChromium::Installed() { return QFileInfo(kBrowser).isExecutable(); }

TChromium::TChromium()
{
    if (!Installed())
        return;
    FProcess.start(kBrowser, {QStringLiteral("--headless=new"), QStringLiteral("--no-sandbox"),
                              QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                              QStringLiteral("--remote-debugging-port=0"),
                              QStringLiteral("--user-data-dir=") + FProfile.path(), QStringLiteral("about:blank")});
    // The browser names its DevTools address on its error channel once it listens.
    QString address;
    FProcess.setReadChannel(QProcess::StandardError);
    while (address.isEmpty() && FProcess.waitForReadyRead(kWaitMs)) {
        while (FProcess.canReadLine()) {
            const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("DevTools listening on ")))
                address = line.mid(22);
        }
    }
    if (address.isEmpty())
        return;
    QObject::connect(&FSocket, &QWebSocket::textMessageReceived, [this](const QString &m) { Received(m); });
    FSocket.open(QUrl(address));
    if (!WaitFor([&] { return FSocket.state() == QAbstractSocket::ConnectedState; }, kWaitMs))
        return;
    const QString target = Call(QStringLiteral("Target.createTarget"), {{"url", "about:blank"}}, false)
                               .value(QStringLiteral("targetId")).toString();
    FSession = Call(QStringLiteral("Target.attachToTarget"), {{"targetId", target}, {"flatten", true}}, false)
                   .value(QStringLiteral("sessionId")).toString();
    if (!FSession.isEmpty())
        Call(QStringLiteral("Page.enable"));
}

TChromium::~TChromium()
{
    FSocket.abort();
    if (FProcess.processId() > 0)
        ::kill(pid_t(FProcess.processId()), SIGTERM);
    if (!FProcess.waitForFinished(10000))
        FProcess.kill();
    FProcess.waitForFinished(5000);
}

QJsonObject TChromium::Call(const QString &method, const QJsonObject &params, bool onPage)
{
    const int id = ++FNextId;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (onPage)
        message.insert(QStringLiteral("sessionId"), FSession);
    FSocket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    WaitFor([&] { return FReplies.contains(id); }, kWaitMs);
    return FReplies.take(id).value(QStringLiteral("result")).toObject();
}

void TChromium::Received(const QString &text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    if (message.contains(QStringLiteral("id"))) {
        FReplies.insert(message.value(QStringLiteral("id")).toInt(), message);
        return;
    }
    const QString method = message.value(QStringLiteral("method")).toString();
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    if (method == u"Browser.downloadWillBegin")
        FDownloads.insert(params.value(QStringLiteral("guid")).toString(),
                          params.value(QStringLiteral("suggestedFilename")).toString());
    else if (method == u"Browser.downloadProgress" && params.value(QStringLiteral("state")).toString() == u"completed")
        FDownloaded = FDownloads.value(params.value(QStringLiteral("guid")).toString());
    else
        FEvents.append(message);
}

bool TChromium::Open(const QString &url)
{
    FEvents.clear();
    Call(QStringLiteral("Page.navigate"), {{"url", url}});
    return WaitFor([&] {
        for (const QJsonObject &event : FEvents)
            if (event.value(QStringLiteral("method")).toString() == u"Page.loadEventFired")
                return true;
        return false;
    }, kWaitMs);
}

QJsonValue TChromium::Evaluate(const QString &expression)
{
    const QJsonObject result =
        Call(QStringLiteral("Runtime.evaluate"), {{"expression", expression}, {"returnByValue", true}});
    return result.value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

void TChromium::AllowDownloads(const QString &folder)
{
    Call(QStringLiteral("Browser.setDownloadBehavior"),
         {{"behavior", "allow"}, {"downloadPath", folder}, {"eventsEnabled", true}}, false);
}

QByteArray TChromium::Screenshot(int width, int height)
{
    Call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
         {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
    const QJsonObject shot = Call(QStringLiteral("Page.captureScreenshot"), {{"format", "png"}});
    return QByteArray::fromBase64(shot.value(QStringLiteral("data")).toString().toLatin1());
}
