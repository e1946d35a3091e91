#pragma once

#include <QString>
#include <QStringList>

// Writes the lines of an HTML report in windows-1251 (the code page its meta
// line names) to the reports folder beside the executable, named by the
// current time (yyyyMMdd_hhmmss.html), and logs "hmRepFile" with the path.
// A report of the same second does not replace an earlier one: its name
// gets a counter. Answers the path; throws std::runtime_error when the file
// cannot be written.
QString SaveHtmlReport(const QStringList &lines);
