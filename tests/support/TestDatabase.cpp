#include "support/TestDatabase.h"

#include "storage/CounterDB.h"
#include "storage/Schema.h"
#include "storage/SchemaUpgrade.h"

#include <QFile>
#include <QMap>

#include <stdexcept>

namespace {

QString TemplateFile(const QString &version)
{
    static QTemporaryDir templates;
    static QMap<QString, QString> made;
    if (!made.contains(version)) {
        TDatabaseLogin login;
        login.Location = templates.filePath(QStringLiteral("template-%1.hdb").arg(version));
        CreateDatabaseFile(login);
        if (version == kSchemaVersion) {
            TInterbaseDB db(login);
            RunSchemaUpgrade(db);
        } else if (version != kBaseSchemaVersion) {
            throw std::invalid_argument("unknown template version");
        }
        made.insert(version, login.Location);
    }
    return made.value(version);
}

} // namespace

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
