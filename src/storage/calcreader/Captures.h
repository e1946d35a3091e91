#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class TCounterDB;

// The dumps of a portable data collector, kept as captures: rows of BIGDATA
// of type 2 under the collector's meter, numbered per collector (BID), each
// with a description and the dumped bytes; and the meter segments found in
// each capture (CLINFO), one line per segment.

inline constexpr int kCaptureType = 2;

struct TCaptureNode {
    std::int64_t cid = 0;
    std::int64_t bid = 0;
    QString info;            // the capture's description
    QStringList segments;    // "number (first date - last date)" of each meter segment
};

// The number the next capture of the collector gets: one above its highest,
// 1 for its first.
std::int64_t NextCaptureNumber(TCounterDB &db, std::int64_t cid);

// Keeps a dump as capture bid of the collector, description and bytes in
// one statement: no capture row is ever left without its bytes.
void InsertCapture(TCounterDB &db, std::int64_t cid, std::int64_t bid, const QString &info, const QByteArray &dump);

// The bytes of a capture; empty when there is no such capture.
QByteArray LoadCapture(TCounterDB &db, std::int64_t cid, std::int64_t bid);

void InsertCaptureSegment(TCounterDB &db, std::int64_t cid, std::int64_t bid, const QString &text);
// Forgets the segments of a capture: it is being processed anew.
void ClearCaptureSegments(TCounterDB &db, std::int64_t cid, std::int64_t bid);

// The collector's captures in the order they were taken, each with its segments.
QList<TCaptureNode> LoadCaptureTree(TCounterDB &db, std::int64_t cid);
