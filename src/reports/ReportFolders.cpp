#include "reports/ReportFolders.h"

#include "core/AppPaths.h"

#include <QDir>
#include <QFileInfo>

QString TemplatesDir()
{
    return AppFile(QStringLiteral("rep"));
}

QString ExportsDir()
{
    return AppFile(QStringLiteral("reports"));
}

QString TemplatePath(const QString &fileName)
{
    const QString name = fileName.trimmed();
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(u'\\') || name.contains(u':'))
        return {};
    const QString dir = QDir::cleanPath(TemplatesDir());
    const QString path = QDir::cleanPath(dir + u'/' + name);
    if (!path.startsWith(dir + u'/'))
        return {};
    return path;
}

QString SanitizeReportName(const QString &name)
{
    QString safe = name;
    for (QChar &c : safe)
        if (QStringLiteral("\\/:*.?\"<>|").contains(c))
            c = u'_';
    return safe + QStringLiteral(".fr3");
}
