#include "core/LogFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

QString SaveLogFile(const QString &chosenName, const QStringList &rows)
{
    const QFileInfo info(chosenName);
    const QString path = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".log");
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        for (const QString &row : rows) {
            file.write(row.toUtf8());
            file.write("\n");
        }
        if (file.commit())
            return path;
    }
    throw std::runtime_error(QStringLiteral("Не удалось записать файл %1: %2")
                                 .arg(path, file.errorString()).toStdString());
}
