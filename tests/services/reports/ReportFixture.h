#pragma once

#include "core/CounterData.h"
#include "core/DateText.h"
#include "reports/DataSet.h"
#include "storage/CounterDB.h"

#include "support/FieldRows.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestSettings.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <vector>

// A database file of its own with the meter "Котельная" (ID 9, factory
// number 123456) in the group "Район"; each test fills its tables.
class TReportFixture : public ::testing::Test {
protected:
    static constexpr qint64 kMeter = 9;

    void SetUp() override { AddMeter(1); }

    // The meter of that kind (COUNTER.TYPE).
    void AddMeter(int kind);
    PCounterData Meter() const { return FMeter; }
    TCounterDB &Db() { return FFile.Db(); }

    // One row of table for the meter: columns and their values.
    void AddRow(const QString &table, const QDateTime &dt, const QVariantMap &values);
    static QDateTime Day(int year, int month, int day, int hour = 0)
    {
        return WallTime(QDate(year, month, day), QTime(hour, 0));
    }

    TTestSettings FSettings;
    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
};

// Every line a data set gives as the engine walks it (First, then per line
// Eof, the values of fields, Next): field → value.
std::vector<QVariantMap> Lines(TReportDataSet &ds, const QStringList &fields);
