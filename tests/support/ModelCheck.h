#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>

#include <memory>

// Checks a model's invariants now and after every change it signals, for as
// long as the answer lives. A broken one ends the test program with the
// tester's message, so the case fails (each case runs in a process of its
// own). The answer must go before the model's owner, which may still signal
// while it is half destroyed.
[[nodiscard]] inline std::unique_ptr<QAbstractItemModelTester> WatchModel(QAbstractItemModel *model)
{
    return std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
}
