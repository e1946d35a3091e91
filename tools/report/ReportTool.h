#pragma once

#include <QString>
#include <QStringList>

// What the two ways of nivar-report share: messages to standard error and
// the language they are in.

// "nivar-report: message" on standard error.
void Say(const QString &message);
// Says message, flushes the log; answers the exit status of a failure (1).
int Fail(const QString &message);
// Loads the language named as its file shows it ("English") or by the
// file's own name; answers whether there was one.
bool ChooseLanguage(const QString &wanted);

// nivar-report --database FILE --meter ID --kind K --from DATE --to DATE
// [--hourly] --out FILE: a meter's report from a database, as the program
// makes it. Answers the exit status.
int RunFromDatabase(const QStringList &args);
