#pragma once

#include "reports/TemplateNode.h"

#include <QByteArray>
#include <QString>

// Template files: XML whose root element is "TfrxReport", read in the
// encoding their declaration (or byte-order mark) names: UTF-8, UTF-16, the
// Windows code pages, ISO-8859-1. Files saved by older programs in the
// Windows Cyrillic code page but declared UTF-8 (or not at all) are read in
// that code page. Saved templates are always UTF-8.

// Parses template bytes into root. On failure answers false with a reason in
// error (line and column for malformed XML) and leaves root empty.
bool ReadTemplate(const QByteArray &bytes, TTemplateNode &root, QString *error);
bool LoadTemplateFile(const QString &path, TTemplateNode &root, QString *error);

// Writes a template as UTF-8 XML, two-space indented.
QByteArray WriteTemplate(const TTemplateNode &root);
// Replaces the file only once the whole template is written.
bool SaveTemplateFile(const QString &path, const TTemplateNode &root, QString *error);
