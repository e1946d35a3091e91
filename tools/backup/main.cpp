// nivar-backup [FILE]
// Makes a consistent copy of the program's database (the one its settings
// file names) with gbak of the engine that holds it, into FILE or, by
// default, "HMETER.HDB.<date>_<time>.fbk" beside the database. A database
// on a Firebird server is copied by the server, also while workstations use
// it; a file of this computer is opened by this tool's embedded engine, so
// the program must not have it open (its own menu command copies it then).

#include "storage/Backup.h"
#include "storage/DatabaseError.h"
#include "storage/DatabaseLogin.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(u'-'))) {
        std::fprintf(stderr, "usage: nivar-backup [FILE]\n"
                             "Copies the database named by nivar-uchet.ini with gbak into FILE\n"
                             "(by default beside the database, named by the date and time).\n"
                             "Restore: gbak -c FILE NEW.HDB -user SYSDBA -password ...\n");
        return 2;
    }
    const TDatabaseLogin login = LoadDatabaseLogin();
    QString target = args.value(0);
    if (target.isEmpty())
        target = DatedBackupPath(login, QDateTime::currentDateTime());
    else if (login.IsLocal())
        target = QFileInfo(target).absoluteFilePath();
    try {
        BackupDatabase(login, target);
    } catch (const EDatabaseError &e) {
        std::fprintf(stderr, "%s\n", e.Message().toUtf8().constData());
        return 1;
    }
    std::printf("%s\n", target.toUtf8().constData());
    return 0;
}
