#include "storage/DatabaseLogin.h"

#include "core/AppPaths.h"
#include "core/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

bool TDatabaseLogin::IsLocal() const
{
    // "host:/path", "host/port:path" and "inet://host/path" name a server.
    return Location.startsWith(u'/') || !Location.contains(u':');
}

TDatabaseLogin LoadDatabaseLogin()
{
    return LoadDatabaseLogin(AppFile(kSettingsFileName));
}

TDatabaseLogin LoadDatabaseLogin(const QString &settingsFile)
{
    TDatabaseLogin login;
    const QSettings settings(settingsFile, QSettings::IniFormat);
    login.Location = settings.value(QStringLiteral("Database/Location"), kDatabaseFileName).toString();
    login.User = settings.value(QStringLiteral("Database/User"), login.User).toString();
    login.Password = settings.value(QStringLiteral("Database/Password"), login.Password).toString();
    if (login.IsLocal())
        login.Location = QFileInfo(settingsFile).absoluteDir().absoluteFilePath(login.Location);
    return login;
}

QString LoadLogFolder()
{
    return LoadLogFolder(AppFile(kSettingsFileName));
}

QString LoadLogFolder(const QString &settingsFile)
{
    const QSettings settings(settingsFile, QSettings::IniFormat);
    const QString folder = settings.value(QStringLiteral("Log/Folder"), QStringLiteral("log")).toString();
    return QFileInfo(settingsFile).absoluteDir().absoluteFilePath(folder);
}

std::uint16_t LoadHttpPort(const QString &settingsFile)
{
    const QSettings settings(settingsFile, QSettings::IniFormat);
    bool number = false;
    const uint port = settings.value(QStringLiteral("Http/Port")).toUInt(&number);
    return number && port <= 65535 ? std::uint16_t(port) : kHttpPort;
}

void StoreHttpPort(const QString &settingsFile, std::uint16_t port)
{
    if (port == LoadHttpPort(settingsFile))
        return;
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Http/Port"), port);
}
