#pragma once

#include <QColor>

// Colours are stored as 0x00BBGGRR (LINESINFO, KANALSVISIBLE).
inline QColor ColorFromStored(qint64 stored)
{
    return QColor(int(stored & 0xFF), int((stored >> 8) & 0xFF), int((stored >> 16) & 0xFF));
}

inline qint64 StoredFromColor(const QColor &colour)
{
    return qint64(colour.red()) | qint64(colour.green()) << 8 | qint64(colour.blue()) << 16;
}
