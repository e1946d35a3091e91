#include "storage/CounterDB.h"

#include "core/LogThread.h"
#include "storage/DatabaseError.h"

TSelect::TSelect(TCounterDB &db, const QString &query) : FDataBase(db)
{
    try {
        FCursor = &db.SelectIBQuery(query);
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
