#pragma once

#include "core/FieldInfo.h"
#include "storage/glt2/Glt2Tables.h"

#include <cstdint>

class TCounterDB;

// Fills an empty collection with the column descriptions of a meter's table
// kind (FIELDINFO, in column order). The daily and hourly kinds also get
// their computed consumption columns, each placed after its source column;
// their widths and visibility live in AUTOFIELDINFO, whose missing rows are
// created (width 80, shown). A collection that already has items is left
// as it is. The descriptions of a meter of another numbering (a GLT-2K)
// get their channels in the GLT-2 numbering, which the grids, captions and
// computed columns read; they are saved by their NUM, which stays theirs.
// Used by the views, the interval service and the push server.
void LoadFieldsInfo(TCounterDB &db, std::int64_t cid, int kind, TFieldInfoCollection &fields,
                    const TChannelNumbering &numbering = kGlt2Numbering);

// The same without computed columns: the FIELDINFO rows only (the RDX-14
// has no computed columns).
void LoadStoredFieldsInfo(TCounterDB &db, std::int64_t cid, int kind, TFieldInfoCollection &fields,
                          const TChannelNumbering &numbering = kGlt2Numbering);

// Store the width or the visibility of one description (computed columns in
// AUTOFIELDINFO, stored ones in FIELDINFO).
void SaveFieldWidth(TCounterDB &db, std::int64_t cid, int kind, const TFieldInfo &field);
void SaveFieldVisible(TCounterDB &db, std::int64_t cid, int kind, const TFieldInfo &field);
