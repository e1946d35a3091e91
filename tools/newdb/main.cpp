// nivar-newdb PATH [--version 009|027]
// Creates a new database file. By default it is brought to the newest
// schema by the same upgrade the program runs at start-up; --version 009
// stops before the upgrade (for tests, and for trying the upgrade by hand).

#include "core/LogThread.h"
#include "core/LogView.h"
#include "storage/DatabaseLogin.h"
#include "storage/InterbaseDB.h"
#include "storage/Schema.h"
#include "storage/SchemaUpgrade.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// Shows log rows on standard output as they come.
class TConsoleLog : public TLogView {
public:
    QObject *Context() override { return nullptr; }
    void AppendRow(const QString &text) override
    {
        std::fprintf(stdout, "%s\n", text.toUtf8().constData());
        std::fflush(stdout);
    }
};

int Usage()
{
    std::fprintf(stderr, "usage: nivar-newdb PATH [--version 009|027]\n"
                         "Creates a new database file at PATH (schema 027 unless told 009).\n"
                         "User and password come from nivar-uchet.ini beside the program.\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString version = kSchemaVersion;
    const qsizetype at = args.indexOf(QStringLiteral("--version"));
    if (at >= 0) {
        if (at + 1 >= args.size())
            return Usage();
        version = args.takeAt(at + 1);
        args.removeAt(at);
    }
    if (args.size() != 1 || args[0].startsWith(u'-') || (version != kSchemaVersion && version != kBaseSchemaVersion))
        return Usage();

    TConsoleLog console;
    Log().Create(&console);
    TDatabaseLogin login = LoadDatabaseLogin();
    login.Location = args[0];
    login.Refusal.clear();   // the settings file's own location is not the one asked for
    if (login.IsLocal())
        login.Location = QFileInfo(login.Location).absoluteFilePath();
    int status = 0;
    try {
        CreateDatabaseFile(login);
        if (version == kSchemaVersion) {
            TInterbaseDB db(login);
            RunSchemaUpgrade(db);
        }
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
        status = 1;
    }
    Log().Flush();
    Log().Stop();
    return status;
}
