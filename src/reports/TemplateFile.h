#pragma once

#include "reports/TemplateNode.h"

#include <QByteArray>
#include <QString>

// Template files: XML whose root element is "TfrxReport". Files are UTF-8 as
// their declaration says; files saved by older programs in the Windows
// Cyrillic code page (declared so, or declared UTF-8 but not valid UTF-8) are
// read in that code page.

// Parses template bytes into root. On failure answers false with a reason in
// error (line and column for malformed XML) and leaves root empty.
bool ReadTemplate(const QByteArray &bytes, TTemplateNode &root, QString *error);
bool LoadTemplateFile(const QString &path, TTemplateNode &root, QString *error);

// Writes a template as UTF-8 XML, two-space indented.
QByteArray WriteTemplate(const TTemplateNode &root);
// Replaces the file only once the whole template is written.
bool SaveTemplateFile(const QString &path, const TTemplateNode &root, QString *error);

// Text of bytes in the Windows Cyrillic code page (1251).
QString DecodeCp1251(const QByteArray &bytes);
