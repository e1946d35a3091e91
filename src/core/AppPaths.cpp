#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The folder name under the user's data and configuration folders, the same
// for the program and its tools.
const QString kProgramName = QStringLiteral("nivar-uchet");

QString UserFolder(QStandardPaths::StandardLocation location)
{
    return QDir(QStandardPaths::writableLocation(location)).filePath(kProgramName);
}

} // namespace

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

bool InstalledProgram()
{
    return AppDir() == QStringLiteral(NIVAR_INSTALLED_DIR);
}

QString DataDir()
{
    return InstalledProgram() ? UserFolder(QStandardPaths::GenericDataLocation) : AppDir();
}

QString SettingsFilePath()
{
    const QString name = kProgramName + QStringLiteral(".ini");
    return InstalledProgram() ? QDir(UserFolder(QStandardPaths::GenericConfigLocation)).filePath(name) : AppFile(name);
}

QString GetRepDir()
{
    return AppFile(QStringLiteral("rep")) + u'/';
}

QString GetSynhroFile()
{
    return QDir(DataDir()).filePath(QStringLiteral("reports/synhro.txt"));
}
