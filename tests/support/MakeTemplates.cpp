// Makes the template databases of a test run into the folder given. ctest
// runs it once before the first case that needs them, so that a case, which
// runs in a process of its own, only copies a file instead of building the
// schema anew.
#include "storage/Schema.h"
#include "storage/SchemaUpgrade.h"

#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: test_templates FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    // Templates of an earlier run may be of an older schema.
    if (!folder.removeRecursively() || !folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot empty %s\n", argv[1]);
        return 1;
    }
    try {
        for (const QString &version : {kBaseSchemaVersion, kSchemaVersion})
            MakeTemplateDatabase(folder.path(), version);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
