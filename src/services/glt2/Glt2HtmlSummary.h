#pragma once

#include <QStringList>

class TCounterDB;
struct TGlt2HtmlPage;

// The summary below the grid of the GLT-2 HTML page: the newest current
// values of the meter's current-data channels (energies, volumes, operating
// times) and, with the accumulation period on, their change over it. Ends
// with the open summary table; the page closes it.
QStringList Glt2SummaryLines(const TGlt2HtmlPage &page, TCounterDB &db);
