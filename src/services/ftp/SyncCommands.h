#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The subscriber changes the server side mirrors, queued in the
// synchronisation file (reports/synhro.txt) until a distribution sends them:
//   new:id:name:e-mail:key, chn:id:name, che:id:e-mail, del:id

struct TCommands {
    enum : quint8 { New = 1, Name = 2, EMail = 3, Delete = 4 };
    quint8 Command = 0;
    qint64 id = 0;
    QString UserName, UserEMail, secret;
};

// Folds one line into the pending commands: a later change of a subscriber
// already listed goes into its command (a delete removes it), anything
// else is appended; an unknown line is ignored.
void ParseSyncCommand(const QString &line, QList<TCommands> &commands);

// The pending commands of the lines, folded.
QList<TCommands> CompactSyncLines(const QStringList &lines);

// The line of a command.
QString SyncLine(const TCommands &command);

// Appends a line to the synchronisation file; false when it cannot be written.
bool AppendSyncLine(const QString &file, const QString &line);

// A subscriber's folder name on the server: 32 characters drawn from the
// digits and the Latin letters, except "M".
QString NewOwnKey();
