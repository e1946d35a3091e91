#pragma once

#include "reports/DataSet.h"

#include <QHash>

// A given data set as the engine walks it. It counts the lines it has
// passed (RecNo) and can be pinned to the values of the line it has just
// left: the footers of a group close after the data set has moved to the
// next group, yet print the last line of their own.
class TDataCursor final : public TReportDataSet {
public:
    explicit TDataCursor(TReportDataSet &source);

    void First() override;
    void Next() override;
    bool Eof() override { return FSource.Eof(); }
    void GetValue(const QString &name, QVariant &value) override;
    bool Knows(const QString &name) const override { return FSource.Knows(name); }

    TReportDataSet &Source() { return FSource; }
    qint64 RecNo() const { return FRecNo; }

    using TSnapshot = QHash<QString, QVariant>;
    TSnapshot Snapshot(const QStringList &fields);
    // While pinned, the snapshot's fields read from it.
    void Pin(const TSnapshot *snapshot) { FPinned = snapshot; }

    bool Used = false;   // some band or expression reads it

private:
    TReportDataSet &FSource;
    const TSnapshot *FPinned = nullptr;
    qint64 FRecNo = 0;
};
