#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

class TCursor;

// One column of the current row. A NULL reads as empty text, zero, or the
// zero date-time 30.12.1899 00:00:00; callers rely on that.
class TField {
public:
    TField(const TCursor &cursor, int index) : FCursor(cursor), FIndex(index) {}

    bool IsNull() const;
    QString AsString() const;
    QString AsTrimmed() const;
    qint16 AsSmallInt() const;
    qint32 AsInteger() const;
    qint64 AsInt64() const;
    double AsDouble() const;
    // The stored date and time as wall time (core/DateText.h), never moved
    // by the computer's time zone.
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;

private:
    QVariant Value() const;
    const TCursor &FCursor;
    int FIndex;
};

// The zero date-time that a NULL date reads as.
QDateTime ZeroDateTime();

// A forward-only cursor over the rows of a select.
class TCursor {
public:
    virtual ~TCursor() = default;

    virtual bool Eof() const = 0;
    virtual void Next() = 0;
    // Rows fetched so far, the current one included.
    virtual int RecordCount() const = 0;
    virtual int FieldCount() const = 0;
    // Position of a column by name (case-insensitive), -1 when absent.
    virtual int FieldIndex(const QString &name) const = 0;
    virtual QString FieldName(int index) const = 0;
    // The raw value of a column of the current row; invalid for NULL.
    virtual QVariant Value(int index) const = 0;

    // Throws EDatabaseError when there is no such column.
    TField FieldByName(const QString &name) const;
    TField Fields(int index) const;
};
