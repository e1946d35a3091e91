#include "services/HtmlReportFile.h"

#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "reports/ReportFolders.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

#include <stdexcept>

namespace {

// A name in the folder that no earlier report has taken.
QString FreeReportPath(const QDir &dir)
{
    const QString stamp = NowStamp(false);
    QString path = dir.filePath(stamp + QStringLiteral(".html"));
    for (int n = 2; QFile::exists(path); ++n)
        path = dir.filePath(QStringLiteral("%1_%2.html").arg(stamp).arg(n));
    return path;
}

// The page in windows-1251; a character the code page lacks becomes an HTML
// character reference instead of a substitute byte, so that it still shows.
QByteArray Windows1251(const QString &text)
{
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        throw std::runtime_error("The windows-1251 code page is not available");
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            bytes += char(c);
            continue;
        }
        encoder.resetState();
        const QByteArray one = encoder(QString::fromUcs4(&c, 1));
        bytes += encoder.hasError() ? "&#" + QByteArray::number(quint32(c)) + ';' : one;
    }
    return bytes;
}

} // namespace

QString SaveHtmlReport(const QStringList &lines)
{
    const QDir dir(ExportsDir());
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error(("Cannot create the folder " + dir.path()).toStdString());

    const QString path = FreeReportPath(dir);
    QSaveFile file(path);
    const QByteArray bytes = Windows1251(lines.join(u'\n') + u'\n');
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(("Cannot write " + path + ": " + file.errorString()).toStdString());
    Log().Add(Tr("hmRepFile", QStringLiteral("Файл отчета")) + u' ' + path);
    return path;
}
