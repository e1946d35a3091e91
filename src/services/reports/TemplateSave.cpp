#include "services/reports/TemplateSave.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "reports/Report.h"
#include "reports/ReportFolders.h"
#include "services/reports/SubscriberCards.h"

#include <QDir>

namespace {

// The report's file name inside the templates folder; empty for a file
// elsewhere (which is saved under a new name rather than outside the folder).
QString NameInFolder(const QString &fileName)
{
    if (fileName.isEmpty())
        return {};
    const QString dir = QDir::cleanPath(TemplatesDir()) + u'/';
    const QString path = QDir::cleanPath(QDir(TemplatesDir()).absoluteFilePath(fileName));
    return path.startsWith(dir) ? path.mid(dir.size()) : QString();
}

} // namespace

bool frxDesigner1SaveReport(TReport &report, bool saveAs, const TDesignTarget &target)
{
    QString file = NameInFolder(report.FileName);
    Log().Add(Tr("rpSavingTemplate", QStringLiteral("Сохранение отчета.")));
    QString name;
    if (saveAs || file.isEmpty()) {
        name = target.AskName ? target.AskName() : QString();
        if (name.isEmpty())
            return false;
        file = SanitizeReportName(name);
    }
    const QString path = TemplatePath(file);
    QDir().mkpath(TemplatesDir());
    if (path.isEmpty() || !report.SaveToFile(path))
        return false;
    report.FileName = path;
    if (!name.isEmpty() && target.DataBase)
        AddReportRow(*target.DataBase, name, file, target.ReportType);
    return true;
}
