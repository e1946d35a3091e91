#pragma once

#include <functional>

class QWidget;
class TReport;
struct TPreparedReport;

// Saves a template the designer edited; saveAs is true for "save as" (and
// for a report without a file). Answers whether the template was saved.
// The report module supplies one that names templates and records them.
using TDesignerSaveHook = std::function<bool(TReport &report, bool saveAs)>;

// Shows prepared pages in a modal preview: zoom, pages, find, print, export.
void ShowPreparedReport(const TPreparedReport &report, QWidget *parent = nullptr);

// Opens the designer on a report's template, modally. Saving goes through
// the hook; without one the template is saved to the report's file, and
// "save as" asks for a file. Answers whether the template was saved.
bool DesignReport(TReport &report, const TDesignerSaveHook &onSave = {}, QWidget *parent = nullptr);
