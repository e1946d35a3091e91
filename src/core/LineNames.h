#pragma once

#include <QStringList>

// The names under which serial settings are shown and chosen; list position
// is the stored ordinal.
QStringList ParityNames();
QStringList DataBitsNames();
QStringList StopBitsNames();
QStringList BaudRateNames();   // ordinal 0 is "Custom"
QStringList DtrNames();
QStringList RtsNames();

// The ordinal of a name, matched without regard to case; 0 when unknown.
int NameOrdinal(const QStringList &names, const QString &name);
