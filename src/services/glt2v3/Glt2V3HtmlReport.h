#pragma once

#include <QDate>
#include <QList>
#include <QStringList>

// What the grid of a GLT-2 V3 or ZMV-1 v2 view shows, for its HTML page.
struct TGlt2V3HtmlPage {
    QString Name, Address, Number;
    QString Systems;           // "<system 1 name>/<system 2 name>"
    QDate From, To;
    QStringList Captions;      // of the visible columns
    QList<QStringList> Rows;   // their cells, in display order
};

// Every line of the page.
QStringList Glt2V3HtmlLines(const TGlt2V3HtmlPage &page);
