#pragma once

#include "reports/Expression.h"

#include <functional>
#include <vector>

// The running values of the SUM, MIN, MAX, AVG and COUNT calls of a
// report. Each call has a slot bound to the data band whose lines it counts
// and to the band that prints it; printing that band starts the slot over,
// unless it is a running total.
class TAggregates {
public:
    struct TSlot {
        TAggKind Kind = TAggKind::Sum;
        TExprPtr Expr;                             // null for COUNT
        const TBandLayout *DataBand = nullptr;     // null: counts nothing
        const TBandLayout *Owner = nullptr;
        bool Running = false;
        double Sum = 0;
        QVariant Min, Max;
        qint64 Count = 0;
    };

    int Add(TSlot slot);
    // One line of a data band was printed: every slot bound to it takes the
    // line's value. Answers the error of a slot whose expression failed.
    void Accumulate(const TBandLayout *dataBand, TEvalContext &context,
                    const std::function<void(const TExprError &)> &onError);
    // The owner was printed.
    void ResetOwnedBy(const TBandLayout *owner);
    QVariant Value(int slot) const;

private:
    std::vector<TSlot> FSlots;
};
