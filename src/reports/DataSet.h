#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

// A named source of rows that templates read as [name."field"]. A master
// band iterates its data set: First, then per line CheckEOF, GetValue for
// every field the line prints, Next. A data set that is not bound to a band
// only answers GetValue (the header values of a report). A data set that
// computes its rows (from the database, say) derives from this class
// directly: the engine pulls one line at a time while it prints, and the
// exports never hold more than a page, so rows need not be kept.
class TReportDataSet {
public:
    TReportDataSet(const QString &userName, const QStringList &fields);
    virtual ~TReportDataSet() = default;
    TReportDataSet(const TReportDataSet &) = delete;
    TReportDataSet &operator=(const TReportDataSet &) = delete;

    // The name templates use.
    const QString &UserName() const { return FUserName; }
    // The declared variable names, offered by the designer.
    const QStringList &Fields() const { return FFields; }

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() = 0;
    // A name the data set does not know leaves value untouched (it starts
    // null, which prints as nothing).
    virtual void GetValue(const QString &name, QVariant &value) = 0;
    // Whether name is one of its fields. A template that reads a field its
    // data set has not is reported as it is prepared; data sets that take
    // any name (those read from files) know them all.
    virtual bool Knows(const QString &) const { return true; }

private:
    QString FUserName;
    QStringList FFields;
};

// A data set driven by callbacks: the report module's data sets compute
// their rows on request.
class TUserDataSet : public TReportDataSet {
public:
    using TNotifyEvent = std::function<void()>;
    using TCheckEOFEvent = std::function<void(bool &eof)>;
    using TGetValueEvent = std::function<void(const QString &name, QVariant &value)>;

    using TReportDataSet::TReportDataSet;

    void SetFirstCallBack(TNotifyEvent callBack) { OnFirst = std::move(callBack); }
    void SetNextCallBack(TNotifyEvent callBack) { OnNext = std::move(callBack); }
    void SetCheckEOFCallBack(TCheckEOFEvent callBack) { OnCheckEOF = std::move(callBack); }
    void SetGetValueCallBack(TGetValueEvent callBack) { OnGetValue = std::move(callBack); }

    void First() override;
    void Next() override;
    // Without a CheckEOF callback the data set has no rows.
    bool Eof() override;
    void GetValue(const QString &name, QVariant &value) override;

private:
    TNotifyEvent OnFirst;
    TNotifyEvent OnNext;
    TCheckEOFEvent OnCheckEOF;
    TGetValueEvent OnGetValue;
};

// Rows held in memory, one value per field (CSV files, tests). Before First
// the current row is the first one, so a table can also serve header values.
class TTableDataSet : public TReportDataSet {
public:
    TTableDataSet(const QString &userName, const QStringList &fields);

    // A row with fewer values than fields reads null for the rest.
    void AddRow(std::vector<QVariant> row);
    qsizetype RowCount() const { return static_cast<qsizetype>(FRows.size()); }

    void First() override { FRow = 0; }
    void Next() override { ++FRow; }
    bool Eof() override { return FRow >= RowCount(); }
    void GetValue(const QString &name, QVariant &value) override;

private:
    QHash<QString, int> FColumns;
    std::vector<std::vector<QVariant>> FRows;
    qsizetype FRow = 0;
};
