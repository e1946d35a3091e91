#include "storage/CounterDB.h"

#include "core/LogThread.h"
#include "storage/DatabaseError.h"

#include <atomic>

TCounterDB::TCounterDB()
    : FSerial([] {
          static std::atomic<quint64> next{1};
          return next++;
      }())
{
}

TSelect::TSelect(TCounterDB &db, const QString &query) : FDataBase(db)
{
    try {
        FCursor = &db.SelectIBQuery(query);
    } catch (...) {
        db.StopQuery();
        throw;
    }
}

TSelect::TSelect(TCounterDB &db, const QString &query, const QVariantList &values) : FDataBase(db)
{
    try {
        FCursor = &db.SelectIBQueryValues(query, values);
    } catch (...) {
        db.StopQuery();
        throw;
    }
}

TSelect::~TSelect()
{
    try {
        FDataBase.StopQuery();
    } catch (const EDatabaseError &e) {
        // The lock is released all the same; a destructor must not throw.
        Log().Add(e.Message());
    }
}
