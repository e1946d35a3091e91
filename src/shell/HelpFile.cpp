#include "shell/HelpFile.h"

#include "core/AppPaths.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

void OpenHelpFile()
{
    const QString help = AppFile(QStringLiteral("tkLedger.chm"));
    if (!QFileInfo::exists(help) || !QDesktopServices::openUrl(QUrl::fromLocalFile(help)))
        Log().Add(Tr("hmNoHelp", QStringLiteral("Не удалось открыть файл справки ")) + help);
}
