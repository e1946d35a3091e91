#pragma once

#include "reports/DataSet.h"
#include "services/reports/ReportValues.h"

#include <QHash>
#include <QList>
#include <QVariant>

class TCounterDB;

// The register's data set "reestr": one line per meter of the hierarchy,
// groups first walked as the tree shows them (siblings by name), with the
// meter's newest current reading in report units. A meter without a
// reading gives a line of empty values; a GLT-2 V3 meter converts its
// energies by its own stored configuration, or gives none without one.
class TRegisterDataSet final : public TReportDataSet {
public:
    explicit TRegisterDataSet(TCounterDB &db);

    void First() override;
    void Next() override;
    bool Eof() override;
    void GetValue(const QString &name, QVariant &value) override;
    bool Knows(const QString &name) const override { return Fields().contains(name); }

    // The meters of the register in their order.
    static QList<qint64> MeterOrder(TCounterDB &db);

private:
    void LoadLine();

    TCounterDB &FDataBase;
    QList<qint64> NodeList;            // the meters still to print, the current one first
    QString FAddress;
    bool FHasRow = false;
    QHash<QString, QVariant> FColumns;   // the reading as stored
    TValueRules FRules;
};
