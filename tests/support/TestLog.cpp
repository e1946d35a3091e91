#include "support/TestLog.h"

#include "core/LogThread.h"

TTestLog::TTestLog(bool fullLog)
{
    Log().Stop();
    Log().SetFullLog(fullLog);
    Log().Create(this);
}

TTestLog::~TTestLog()
{
    Log().Stop();
    Log().SetFullLog(false);
}

void TTestLog::AppendRow(const QString &text)
{
    QMutexLocker lock(&FLock);
    FRows << text.mid(text.indexOf(QStringLiteral("]  ")) + 3);
}

QStringList TTestLog::Rows()
{
    Log().Flush();
    QMutexLocker lock(&FLock);
    return FRows;
}

bool TTestLog::Contains(const QString &text)
{
    for (const QString &row : Rows())
        if (row.contains(text))
            return true;
    return false;
}
