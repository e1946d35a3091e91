#pragma once

#include <QString>

// The templates folder "rep" and the exports folder "reports" beside the
// executable.
QString TemplatesDir();
QString ExportsDir();

// The path of a template named by a file name inside the templates folder;
// empty when the name is empty, absolute, or would lead out of the folder
// (a name read from the database must not choose where a file is read or
// written).
QString TemplatePath(const QString &fileName);

// A template name typed by the user as a file name: every \ / : * . ? " < >
// and | becomes "_" and ".fr3" is appended.
QString SanitizeReportName(const QString &name);
