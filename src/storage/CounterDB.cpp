#include "storage/CounterDB.h"

#include "core/LogThread.h"
#include "storage/DatabaseError.h"

#include <atomic>
#include <exception>

TCounterDB::TCounterDB()
    : FSerial([] {
          static std::atomic<quint64> next{1};
          return next++;
      }())
{
}

namespace {

// The select's error is the one that counts; a commit refused in its wake
// (the server marked the transaction invalid) would only hide it.
void EndFailedSelect(TCounterDB &db)
{
    try {
        db.StopQuery();
    } catch (const EDatabaseError &) {
    }
}

} // namespace

TSelect::TSelect(TCounterDB &db, const QString &query) : FDataBase(db)
{
    try {
        FCursor = &db.SelectIBQuery(query);
    } catch (...) {
        EndFailedSelect(db);
        throw;
    }
}

TSelect::TSelect(TCounterDB &db, const QString &query, const QVariantList &values) : FDataBase(db)
{
    try {
        FCursor = &db.SelectIBQueryValues(query, values);
    } catch (...) {
        EndFailedSelect(db);
        throw;
    }
}

TSelect::~TSelect()
{
    try {
        FDataBase.StopQuery();
    } catch (const EDatabaseError &e) {
        // The lock is released all the same; a destructor must not throw.
        // While an error of the rows leaves the block, that error is the one
        // the log shows, not the refused commit that follows from it.
        if (std::uncaught_exceptions() == FUncaught)
            Log().Add(e.Message());
    }
}
