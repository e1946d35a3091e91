#pragma once

#include "protocols/rdx14/Rdx14Config.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class TCounterDB;

// What the RDX-14 view shows, gathered for its HTML page.
struct TRdx14HtmlPage {
    QString Name, Address, Number;
    bool Filter = false;   // the date filter is on: the page names its period
    QDate From, To;
    // The visible grid columns: caption, and 1-based position among all
    // columns (hidden ones count); the visible cells of each row.
    QStringList Captions;
    QList<int> Positions;
    QList<QStringList> Rows;
    qint64 CID = 0;
    TRDX14ConfigData Work;   // names the circuits' columns
};

// Every line of the page; the summary of the newest current values is read
// from the database.
QStringList Rdx14HtmlLines(const TRdx14HtmlPage &page, TCounterDB &db);
