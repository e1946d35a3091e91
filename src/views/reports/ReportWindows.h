#pragma once

class QWidget;
class TReports;

// Gives the report module its windows: the preview of a run's pages and
// the subscriber card a Form 2 run asks. Only runs in the preview ask
// them, and those come from the window's own thread.
void ShowReportWindows(TReports &module, QWidget *parent);
