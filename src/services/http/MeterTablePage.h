#pragma once

#include <QByteArray>
#include <QString>

class TCounterDB;

// The report page's meter table: htdocs/indexstart.html, one row per meter
// with its subscriber address, factory number, report choice and download
// links, then htdocs/indexend.html. Texts from the database are escaped, so
// a name never becomes markup or script.
QByteArray MeterTablePage(TCounterDB &db, const QString &htdocs);
