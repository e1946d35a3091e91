#pragma once

#include <QList>

class TCounterDB;

// The style of one chart line (a row of LINESINFO). FTYPE 0 rows style the
// table fields (FID is the field's bit value), FTYPE 1 rows the computed
// quantities (FID is the quantity's number).
struct TLineStyle {
    qint64 FID = 0;
    int FTYPE = 0;
    qint64 COLOR = 0;   // 0x00BBGGRR
    int WIDTH = 0;      // pen width - 1, 0..4
};

// The field rows by FID, then the quantity rows by FID.
QList<TLineStyle> LoadLineStyles(TCounterDB &db);
void StoreLineColor(TCounterDB &db, const TLineStyle &style);
void StoreLineWidth(TCounterDB &db, const TLineStyle &style);
