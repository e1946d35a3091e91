#pragma once

#include <QString>
#include <QStringList>

// Writes the log rows, first to last, one per line (UTF-8) into the chosen
// file with its extension changed to ".log". Answers the path written;
// throws std::runtime_error when the file cannot be written.
QString SaveLogFile(const QString &chosenName, const QStringList &rows);
