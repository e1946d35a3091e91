/*
 * Builds the register workbook: it checks that the template file exists, runs a TReport over a
 * TRegisterDataSet and exports the result to a time-stamped file in the exports folder. The
 * designer shares the loading step.
 */
#include "services/reports/Register.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "reports/Report.h"
#include "reports/ReportFolders.h"
#include "services/reports/RegisterDataSet.h"

#include <QDir>
#include <QFileInfo>

QString RegisterTemplate() { return TemplatePath(QStringLiteral("reestr.fr3")); }

QString RegisterFile(const QDateTime &now)
{
    return QDir(ExportsDir()).filePath(QStringLiteral("reestr") + now.toString(QStringLiteral("yyyyMMdd_HHmmss"))
                                       + QStringLiteral(".xlsx"));
}

void LoadRegisterTemplate(TReport &report, TRegisterDataSet &dataSet)
{
    report.AddDataSet(&dataSet);
    report.LoadFromFile(RegisterTemplate());
    report.FileName = RegisterTemplate();
}

bool BuildRegisterReport(TCounterDB &db, QString &FileName, QString *error)
{
    // FileName stays empty on every failure and is set only after the export succeeds.
    FileName.clear();
    if (!QFileInfo(RegisterTemplate()).isFile()) {
        const QString reason = Tr("rpNoTemplate", QStringLiteral("Шаблон отчета «%1» не найден в папке %2"))
                                   .arg(QStringLiteral("reestr.fr3"), QDir::toNativeSeparators(TemplatesDir()));
        Log().Add(reason);
        if (error)
            *error = reason;
        return false;
    }
    TRegisterDataSet reestr(db);
    TReport report;
    LoadRegisterTemplate(report, reestr);
    // The exports folder is created if it is missing, before the file path in it is written to.
    QDir().mkpath(ExportsDir());
    const QString path = RegisterFile(QDateTime::currentDateTime());
    if (!report.ExportToFile(path, error))
        return false;
    FileName = path;
    return true;
}
