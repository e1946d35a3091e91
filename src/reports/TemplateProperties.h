#pragma once

#include "reports/ReportLayout.h"
#include "reports/TemplateNode.h"

#include <QColor>
#include <QString>

// Typed readings of template properties shared by the layout reader and
// the editor.

// Properties the printout uses, that only concern the designer, or that
// name script events (whose script is not run); anything else is listed as
// not printed.
bool IsKnownProperty(const QString &name);

bool IsTrue(const QString &text);
bool IsFalse(const QString &text);

// A set property: a bit mask, or in older files "[fsBold,fsItalic]" with
// the names of the bits in order.
int ReadSet(const QString &text, const std::initializer_list<const char *> &names);

// A font: the object's own when ParentFont is False (or absent with font
// properties given), else the parent's.
TReportFont ReadFont(const TTemplateNode &node, const TReportFont &parent);
TReportFrame ReadFrame(const TTemplateNode &node);
// A display format from the attributes prefix + "Kind", "FormatStr", ...
TDisplayFormat ReadFormat(const TTemplateNode &node, const QString &prefix);
// A memo's text from whichever attribute holds it, lines ending in "\n".
QString ReadMemoText(const TTemplateNode &node);

// TColor of the template files (0x00BBGGRR, system colours, clNone) as a
// colour; invalid for "none".
QColor ReadTColor(const QString &text, const QColor &def);
// The template attribute text of a colour.
QString TColorText(const QColor &color);
