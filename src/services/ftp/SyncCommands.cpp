#include "services/ftp/SyncCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <optional>

namespace {

std::optional<TCommands> ReadLine(const QString &line)
{
    static const QStringList words{QStringLiteral("new"), QStringLiteral("chn"), QStringLiteral("che"),
                                   QStringLiteral("del")};
    TCommands command;
    command.Command = quint8(words.indexOf(line.left(3)) + 1);
    if (command.Command == 0 || line.mid(3, 1) != u":")
        return std::nullopt;
    QString rest = line.mid(4);
    if (command.Command == TCommands::Delete) {
        command.id = rest.toLongLong();
        return command;
    }
    command.id = rest.section(u':', 0, 0).toLongLong();
    rest = rest.section(u':', 1);
    switch (command.Command) {
    case TCommands::New:
        command.UserName = rest.section(u':', 0, 0);
        command.UserEMail = rest.section(u':', 1, 1);
        command.secret = rest.section(u':', 2);
        break;
    case TCommands::Name: command.UserName = rest; break;
    case TCommands::EMail: command.UserEMail = rest; break;
    }
    return command;
}

} // namespace

void ParseSyncCommand(const QString &line, QList<TCommands> &commands)
{
    const std::optional<TCommands> command = ReadLine(line);
    if (!command)
        return;
    const auto listed = std::find_if(commands.begin(), commands.end(),
                                     [&](const TCommands &c) { return c.id == command->id; });
    if (listed == commands.end()) {
        commands.append(*command);
        return;
    }
    switch (command->Command) {
    case TCommands::Name: listed->UserName = command->UserName; break;
    case TCommands::EMail: listed->UserEMail = command->UserEMail; break;
    case TCommands::Delete: commands.erase(listed); break;
    default: break;   // a second "new" of one id changes nothing
    }
}

QList<TCommands> CompactSyncLines(const QStringList &lines)
{
    QList<TCommands> commands;
    for (const QString &line : lines)
        ParseSyncCommand(line, commands);
    return commands;
}

QString SyncLine(const TCommands &c)
{
    switch (c.Command) {
    case TCommands::New: return QStringLiteral("new:%1:%2:%3:%4").arg(c.id).arg(c.UserName, c.UserEMail, c.secret);
    case TCommands::Name: return QStringLiteral("chn:%1:%2").arg(c.id).arg(c.UserName);
    case TCommands::EMail: return QStringLiteral("che:%1:%2").arg(c.id).arg(c.UserEMail);
    default: return QStringLiteral("del:%1").arg(c.id);
    }
}

bool AppendSyncLine(const QString &file, const QString &line)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    if (!out.open(QIODevice::Append | QIODevice::Text))
        return false;
    return out.write((line + u'\n').toUtf8()) > 0;
}

QString NewOwnKey()
{
    static const QString letters =
        QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLNOPQRSTUVWXYZ");
    QString key;
    for (int i = 0; i < 32; ++i)
        key += letters.at(QRandomGenerator::system()->bounded(int(letters.size())));
    return key;
}
