#include "storage/DatabaseLogin.h"

#include "core/AppPaths.h"
#include "core/LanguageManager.h"
#include "core/Settings.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// A value as written: in double quotes it is taken as it stands (a
// password may hold ";" or "#"); otherwise up to a comment (";" or "#"
// after a blank).
QString IniValue(const QString &written)
{
    if (written.startsWith(u'"')) {
        const qsizetype end = written.indexOf(u'"', 1);
        if (end > 0)
            return written.mid(1, end - 1);
    }
    static const QRegularExpression comment(QStringLiteral("\\s[;#].*$"));
    return QString(written).remove(comment).trimmed();
}

// "section/key" in lower case → value. Lines starting with ";" or "#" are
// comments. Backslashes are kept, unlike QSettings, which would read them
// as escapes.
QHash<QString, QString> ReadIni(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QString section;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (line.startsWith(u'[') && line.contains(u']') && (eq < 0 || eq > line.indexOf(u']'))) {
            section = line.mid(1, line.indexOf(u']') - 1).trimmed().toLower();
            continue;
        }
        if (eq > 0)
            values.insert(section + u'/' + line.left(eq).trimmed().toLower(), IniValue(line.mid(eq + 1).trimmed()));
    }
    return values;
}

// A Windows path ("C:\…", "C:/…") names a host "C" to the Firebird client.
bool WindowsPath(const QString &location)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return drive.match(location).hasMatch();
}

QString LocationRefusal(const QString &location, const QString &settingsFile)
{
    if (location.isEmpty())
        return Tr("dbEmptyLocation", QStringLiteral("В файле настроек %1 пусто значение Location: укажите путь к "
                                                    "базе данных или сервер Firebird в виде host:/путь"))
            .arg(settingsFile);
    if (WindowsPath(location))
        return Tr("dbWindowsLocation", QStringLiteral("В файле настроек %1 Location=%2 — путь Windows: укажите путь "
                                                      "этого компьютера (/home/…) или сервер Firebird в виде "
                                                      "host:/путь или host/port:/путь"))
            .arg(settingsFile, location);
    return {};
}

bool Enabled(const QString &value)
{
    static const QStringList no{QStringLiteral("0"), QStringLiteral("false"), QStringLiteral("no"),
                                QStringLiteral("off")};
    return !no.contains(value.toLower());
}

} // namespace

bool TDatabaseLogin::IsLocal() const
{
    // "host:/path", "host/port:path" and "inet://host/path" name a server.
    return Location.startsWith(u'/') || !Location.contains(u':');
}

TProgramSettings LoadProgramSettings()
{
    return LoadProgramSettings(SettingsFilePath(), DataDir());
}

TProgramSettings LoadProgramSettings(const QString &settingsFile, const QString &dataDir)
{
    const QHash<QString, QString> ini = ReadIni(settingsFile);
    const QDir base(dataDir);
    TProgramSettings settings;
    TDatabaseLogin &login = settings.Login;
    const auto named = ini.constFind(QStringLiteral("database/location"));
    login.CreateWhenMissing = named == ini.cend();
    login.Location = login.CreateWhenMissing ? kDatabaseFileName : *named;
    login.Refusal = LocationRefusal(login.Location, settingsFile);
    login.User = ini.value(QStringLiteral("database/user"), login.User);
    login.Password = ini.value(QStringLiteral("database/password"), login.Password);
    if (login.Refusal.isEmpty() && login.IsLocal())
        login.Location = base.absoluteFilePath(login.Location);
    const QString folder = ini.value(QStringLiteral("log/folder"));
    settings.LogFolder = base.absoluteFilePath(folder.isEmpty() ? QStringLiteral("log") : folder);
    settings.Collector = Enabled(ini.value(QStringLiteral("collector/enabled")));
    return settings;
}

TDatabaseLogin LoadDatabaseLogin()
{
    return LoadProgramSettings().Login;
}

std::uint16_t LoadHttpPort(const QString &settingsFile)
{
    bool number = false;
    const uint port = ReadIni(settingsFile).value(QStringLiteral("http/port")).toUInt(&number);
    return number && port > 0 && port <= 65535 ? std::uint16_t(port) : kHttpPort;
}

// Line by line, so that the file's comments, order and backslashes stay as
// they were written.
void StoreHttpPort(const QString &settingsFile, std::uint16_t port)
{
    if (port == LoadHttpPort(settingsFile))
        return;
    QStringList lines;
    {
        QFile file(settingsFile);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            lines = QString::fromUtf8(file.readAll()).split(u'\n');
    }
    const QString entry = QStringLiteral("Port=%1").arg(port);
    qsizetype section = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(u'[')) {
            if (section >= 0)
                break;
            if (line.toLower().startsWith(QStringLiteral("[http]")))
                section = i;
        } else if (section >= 0 && line.section(u'=', 0, 0).trimmed().toLower() == QStringLiteral("port")) {
            lines[i] = entry;
            section = -2;
            break;
        }
    }
    if (section >= 0)
        lines.insert(section + 1, entry);
    else if (section == -1)
        lines << QStringLiteral("[Http]") << entry;
    QSaveFile file(settingsFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        file.write(lines.join(u'\n').toUtf8());
        file.commit();
    }
}
