#include "shell/Application.h"
#include "core/LanguageManager.h"
#include "core/LogFileSink.h"
#include "core/LogThread.h"
#include "services/reports/Reports.h"
#include "shell/GLT2Reader.h"
#include "storage/DatabaseLogin.h"
#include "views/reports/ReportWindows.h"

#include <QMessageBox>

#include <exception>

namespace {

// A collector run without a display shows its log to no one: it keeps it
// in files as well.
bool RunsWithoutDisplay()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace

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
    const TProgramSettings settings = LoadProgramSettings();
    if (RunsWithoutDisplay())
        Log().SetFile(std::make_unique<TLogFileSink>(settings.LogFolder));
    TGLT2Reader window(settings);
    // The report module lives until the program ends; its runs show their
    // preview and cards over the main window.
    ShowReportWindows(Reports(), &window);
    window.showMaximized();
    return app.exec();
}
