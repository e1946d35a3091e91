#include "reports/DataCursor.h"

TDataCursor::TDataCursor(TReportDataSet &source) : TReportDataSet(source.UserName(), source.Fields()), FSource(source) {}

void TDataCursor::First()
{
    FRecNo = 0;
    FSource.First();
}

void TDataCursor::Next()
{
    ++FRecNo;
    FSource.Next();
}

void TDataCursor::GetValue(const QString &name, QVariant &value)
{
    if (FPinned) {
        const auto it = FPinned->constFind(name);
        if (it != FPinned->cend()) {
            value = *it;
            return;
        }
    }
    FSource.GetValue(name, value);
}

TDataCursor::TSnapshot TDataCursor::Snapshot(const QStringList &fields)
{
    TSnapshot snapshot;
    for (const QString &field : fields) {
        QVariant value;
        FSource.GetValue(field, value);
        snapshot.insert(field, value);
    }
    return snapshot;
}
