#include "reports/DataSet.h"

TReportDataSet::TReportDataSet(const QString &userName, const QStringList &fields)
    : FUserName(userName), FFields(fields)
{
}

void TUserDataSet::First()
{
    if (OnFirst)
        OnFirst();
}

void TUserDataSet::Next()
{
    if (OnNext)
        OnNext();
}

bool TUserDataSet::Eof()
{
    bool eof = true;
    if (OnCheckEOF) {
        eof = false;
        OnCheckEOF(eof);
    }
    return eof;
}

void TUserDataSet::GetValue(const QString &name, QVariant &value)
{
    if (OnGetValue)
        OnGetValue(name, value);
}

TTableDataSet::TTableDataSet(const QString &userName, const QStringList &fields)
    : TReportDataSet(userName, fields)
{
    for (int i = 0; i < fields.size(); ++i)
        FColumns.insert(fields[i], i);
}

void TTableDataSet::AddRow(std::vector<QVariant> row)
{
    FRows.push_back(std::move(row));
}

void TTableDataSet::GetValue(const QString &name, QVariant &value)
{
    const auto column = FColumns.constFind(name);
    if (column == FColumns.cend() || FRow >= RowCount())
        return;
    const std::vector<QVariant> &row = FRows[FRow];
    if (*column < static_cast<int>(row.size()))
        value = row[*column];
}
