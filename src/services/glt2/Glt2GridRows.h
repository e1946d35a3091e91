#pragma once

#include "core/Period.h"
#include "protocols/glt2/Glt2Record.h"

#include <QDateTime>
#include <QVariantList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class TCounterDB;

// The stored rows of a meter's table kind, each in one record (the columns
// the kind does not have stay 0, a NULL makes its field missing), newest
// first as stored. With a period, only the rows dated inside it.
std::vector<TGLT2RealRec> LoadGlt2Rows(TCounterDB &db, std::int64_t cid, int kind,
                                       const std::optional<TGridPeriod> &period);

// The select of a kind's rows (columns: the select list), newest first as
// stored; the period's ends are bound as wall time.
std::pair<QString, QVariantList> StoredRowsStatement(const QString &columns, std::int64_t cid, int kind,
                                                     const std::optional<TGridPeriod> &period);

// Orders the rows by date: newest first for sort mode 1, oldest first otherwise.
void SortGlt2Rows(std::vector<TGLT2RealRec> &rows, int sortMode);
