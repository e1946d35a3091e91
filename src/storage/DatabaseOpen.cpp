#include "storage/DatabaseOpen.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "storage/Backup.h"
#include "storage/DatabaseError.h"
#include "storage/Schema.h"
#include "storage/SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A new file is made under another name and renamed when complete, so that
// a start cut short never leaves a half-made database where the program
// looks for its own.
void CreateNewDatabase(const TDatabaseLogin &login)
{
    QDir().mkpath(QFileInfo(login.Location).absolutePath());
    TDatabaseLogin draft = login;
    draft.Location = login.Location + QStringLiteral(".new");
    QFile::remove(draft.Location);
    CreateDatabaseFile(draft);
    {
        TInterbaseDB db(draft);
        RunSchemaUpgrade(db);
    }
    if (!QFile::rename(draft.Location, login.Location))
        throw EDatabaseError(QStringLiteral("Не удалось переименовать %1 в %2").arg(draft.Location, login.Location));
    Log().Add(Tr("dbCreated", QStringLiteral("Создана новая база данных %1")).arg(login.Location));
}

// The copy of an upgrade that did not complete: the program was stopped
// during it, or a step failed.
QString LeftUpgradeCopy(const TDatabaseLogin &login)
{
    if (!login.IsLocal())
        return {};
    const QFileInfo file(login.Location);
    const QStringList copies =
        file.dir().entryList({file.fileName() + QStringLiteral(".???.bak")}, QDir::Files, QDir::Name);
    return copies.isEmpty() ? QString() : file.dir().filePath(copies.first());
}

// Copied through a file of another name that is synced and renamed: a copy
// under the final name is always whole.
void CopyFile(const QString &from, const QString &to)
{
    QFile source(from);
    QSaveFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        throw EDatabaseError(Tr("dbCopyFailed", QStringLiteral("Не удалось сделать копию %1 перед обновлением: %2"))
                                 .arg(to, source.isOpen() ? target.errorString() : source.errorString()));
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (target.write(chunk) != chunk.size())
            break;
    }
    if (!target.commit())
        throw EDatabaseError(Tr("dbCopyFailed", QStringLiteral("Не удалось сделать копию %1 перед обновлением: %2"))
                                 .arg(to, target.errorString()));
}

// "HMETER.HDB.009.bak" for the file "HMETER.HDB" at version "009".
QString UpgradeCopyPath(const QString &file, const QString &version)
{
    return file + u'.' + version + QStringLiteral(".bak");
}

// The copy before the first upgrade step; the database must be detached.
QString MakeUpgradeCopy(const TDatabaseLogin &login, const QString &version)
{
    QString copy;
    if (login.IsLocal()) {
        copy = UpgradeCopyPath(login.Location, version);
        CopyFile(login.Location, copy);
    } else {
        copy = EnginePath(login) + u'.' + version + QStringLiteral(".fbk");
        BackupDatabase(login, copy);
    }
    Log().Add(Tr("dbUpgradeCopy", QStringLiteral("Копия базы данных перед обновлением: %1")).arg(copy));
    return copy;
}

QString RestoreAdvice(const TDatabaseLogin &login, const QString &copy)
{
    if (login.IsLocal())
        return Tr("dbRestoreCopy", QStringLiteral("Обновление базы данных не завершено. Чтобы вернуть её к состоянию "
                                                  "до обновления, закройте программу и замените файл %1 копией %2"))
            .arg(login.Location, copy);
    return Tr("dbRestoreBackup", QStringLiteral("Обновление базы данных не завершено. Чтобы вернуть её к состоянию "
                                                "до обновления, восстановите на сервере файл %1 из копии %2 "
                                                "(gbak -c -rep)"))
        .arg(EnginePath(login), copy);
}

// Runs the upgrade with a copy at hand; an error of the upgrade is logged
// and answered by the advice how to restore the copy. A file that does not
// open (another program has it) is no failed upgrade: its error stands.
std::unique_ptr<TInterbaseDB> UpgradeWithCopy(const TDatabaseLogin &login, const QString &copy)
{
    auto db = std::make_unique<TInterbaseDB>(login);
    try {
        RunSchemaUpgrade(*db);
        // Reopened: the upgraded file is known to open before the copy goes.
        db.reset();
        db = std::make_unique<TInterbaseDB>(login);
    } catch (const EDatabaseError &e) {
        Log().Add(e.Message());
        throw EDatabaseError(RestoreAdvice(login, copy));
    }
    if (login.IsLocal() && QFile::remove(copy))
        Log().Add(Tr("dbUpgradeCopyRemoved", QStringLiteral("Обновление завершено, копия %1 удалена")).arg(copy));
    return db;
}

} // namespace

std::unique_ptr<TInterbaseDB> OpenDatabase(const TDatabaseLogin &login)
{
    if (login.CreateWhenMissing && login.IsLocal() && !QFileInfo::exists(login.Location))
        CreateNewDatabase(login);
    const QString left = LeftUpgradeCopy(login);
    if (!left.isEmpty()) {
        Log().Add(Tr("dbUpgradeInterrupted", QStringLiteral("Обновление базы данных %1 не было завершено; копия "
                                                            "файла до обновления: %2"))
                      .arg(login.Location, left));
        return UpgradeWithCopy(login, left);
    }
    QString version;
    {
        auto db = std::make_unique<TInterbaseDB>(login);
        version = SchemaVersion(*db);
        if (!UpgradeNeeded(version)) {
            RunSchemaUpgrade(*db);   // trims the captures
            return db;
        }
    }
    return UpgradeWithCopy(login, MakeUpgradeCopy(login, version));
}
