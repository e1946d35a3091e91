#pragma once

#include <QString>

class QWidget;
class TCounterDB;

// Opens the report designer on a template of the templates folder (a new
// one when file is empty), offering the report module's data sets and
// their fields. Saving asks the name of a new template ("Введите название
// отчета") and records it in REPORTS in family. Answers whether it was saved.
bool DesignTemplate(const QString &file, int family, TCounterDB &db, QWidget *parent);
