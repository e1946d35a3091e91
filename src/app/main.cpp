#include "shell/Application.h"
#include "core/LanguageManager.h"
#include "shell/GLT2Reader.h"
#include "storage/DatabaseLogin.h"

#include <QMessageBox>

#include <exception>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("nivar-uchet"));
    try {
        Lang().Create();
    } catch (const std::exception &e) {
        // A language file that cannot be read stops the start before the window exists.
        QMessageBox::critical(nullptr, QStringLiteral("НИВАР УЧЁТ"), QString::fromUtf8(e.what()));
        return 1;
    }
    TGLT2Reader window(LoadDatabaseLogin());
    window.showMaximized();
    return app.exec();
}
