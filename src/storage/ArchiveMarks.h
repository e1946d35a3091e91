#pragma once

#include <QDateTime>

#include <cstdint>

class TCounterDB;

// How far each archive of a meter is known to be stored complete
// (ARCHIVEMARK): a reading walks an archive back from its newest record to
// this date, and only a walk that got there (or to the archive's end, or
// to its record limit) moves the mark up to the newest record it brought.
// A reading cut short leaves the mark, so the next one fetches what it
// missed.

// The mark of an archive (table kind 2 or 3); null when there is none yet.
QDateTime ArchiveMark(TCounterDB &db, std::int64_t cid, int tableKind);

// Moves the mark up to newest; an older date leaves it.
void MarkArchiveComplete(TCounterDB &db, std::int64_t cid, int tableKind, const QDateTime &newest);
