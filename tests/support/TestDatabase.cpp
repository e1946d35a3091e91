#include "support/TestDatabase.h"

#include "storage/CounterDB.h"
#include "storage/Schema.h"
#include "storage/SchemaUpgrade.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <stdexcept>

namespace {

// The folder of the templates this process copies: the one made for the
// whole test run when there is one, else a folder of the process's own.
QString TemplateFolder()
{
    static const QString shared = qEnvironmentVariable("NIVAR_TEST_TEMPLATES");
    if (!shared.isEmpty())
        return shared;
    static const QTemporaryDir own;
    return own.path();
}

QString TemplateFile(const QString &version)
{
    static QMap<QString, QString> made;
    if (!made.contains(version))
        made.insert(version, MakeTemplateDatabase(TemplateFolder(), version));
    return made.value(version);
}

} // namespace

QString MakeTemplateDatabase(const QString &folder, const QString &version)
{
    TDatabaseLogin login;
    login.Location = QDir(folder).filePath(QStringLiteral("template-%1.hdb").arg(version));
    if (QFile::exists(login.Location))
        return login.Location;
    if (version != kSchemaVersion && version != kBaseSchemaVersion)
        throw std::invalid_argument("unknown template version");
    CreateDatabaseFile(login);
    if (version == kSchemaVersion) {
        TInterbaseDB db(login);
        RunSchemaUpgrade(db);
    }
    return login.Location;
}

QString FileSchemaVersion(const QString &path)
{
    TDatabaseLogin login;
    login.Location = path;
    TInterbaseDB db(login);
    return SchemaVersion(db);
}

TTestDatabase::TTestDatabase(const QString &version)
{
    FLogin.Location = FDir.filePath(QStringLiteral("HMETER.HDB"));
    if (!QFile::copy(TemplateFile(version), FLogin.Location))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(FLogin.Location, QFile::ReadOwner | QFile::WriteOwner);
}

TTestDatabase::~TTestDatabase() = default;

TInterbaseDB &TTestDatabase::Db()
{
    if (!FDb)
        FDb = std::make_unique<TInterbaseDB>(FLogin);
    return *FDb;
}

void TTestDatabase::Close()
{
    FDb.reset();
}

QString TTestDatabase::Value(const QString &query)
{
    TSelect q(Db(), query);
    return q->Eof() ? QString() : q->Fields(0).AsTrimmed();
}
