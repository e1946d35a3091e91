#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString AppDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Tools and tests may run before (or without) an application object.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
}

QString AppFile(const QString &name)
{
    return QDir(AppDir()).filePath(name);
}

QString GetRepDir()
{
    return AppFile(QStringLiteral("rep")) + u'/';
}

QString GetSynhroFile()
{
    return AppFile(QStringLiteral("reports/synhro.txt"));
}
