#include "reports/RunLog.h"

#include "core/LogThread.h"

void TRunLog::Once(const QString &key, const QString &message)
{
    if (FSeen.contains(key))
        return;
    FSeen.insert(key);
    Log().Add(message);
}

void TRunLog::Problem(TProblemKind kind, const QString &key, const QString &message)
{
    if (FSeen.contains(key))
        return;
    FSeen.insert(key);
    Log().Add(message);
    FProblems.push_back({kind, message});
}
