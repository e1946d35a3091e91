#pragma once

#include "services/HtmlReportFile.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TCounterDB;

// What the GLT-2 view shows, gathered for its HTML page.
struct TGlt2HtmlPage {
    QString Name, Address, Number, SystemsLine, SchemeLine;
    bool Filter = false;   // the date filter is on: the page names its period
    QDate From, To;
    // The visible grid columns: caption, and 1-based position among all
    // columns (hidden ones count).
    QStringList Captions;
    QList<int> Positions;
    // The visible cells of each row in display order. When Positions[0] is 1
    // the first cell is the DT text (DateToSQL form); the grid was loaded one
    // day early, so the page shows that date one day later.
    QList<QStringList> Rows;
    // The accumulation period of the summary (cbAccum).
    bool Accum = false;
    QDateTime AccumFrom, AccumTo;
    int Kind = 1;          // the table kind shown
    qint64 CID = 0;
    int UnitMode = 1;      // 0 V -> M, 1 M -> V, other: captions as they are
};

// Every line of the page, the summary of the newest current values (and of
// the accumulation period) read from the database.
QStringList Glt2HtmlLines(const TGlt2HtmlPage &page, TCounterDB &db);

// A caption under the unit mode: 0 turns a volume caption ("V1 …, m3") into
// a mass caption ("M1 …, т"), 1 the reverse; the values stay as they are.
QString UnitModeCaption(const QString &caption, int mode);
