#include "reports/Aggregates.h"

#include <functional>

// Keeps one slot per aggregate call of a report. Add returns the slot's index, which Value later
// takes. Accumulate is called for each printed line of a data band and feeds every slot bound to
// that band. ResetOwnedBy clears the non-running slots of a band once that band has printed.
int TAggregates::Add(TSlot slot)
{
    FSlots.push_back(std::move(slot));
    // Slots are never removed, so an index stays valid.
    return static_cast<int>(FSlots.size()) - 1;
}

void TAggregates::Accumulate(const TBandLayout *dataBand, TEvalContext &context,
                             const std::function<void(const TExprError &)> &onError)
{
    for (TSlot &slot : FSlots) {
        if (slot.DataBand != dataBand)
            continue;
        // COUNT counts every line, empty ones included, and evaluates nothing.
        if (slot.Kind == TAggKind::Count) {
            ++slot.Count;
            continue;
        }
        try {
            const QVariant value = Evaluate(*slot.Expr, context);
            // A skipped value does not raise Count, so AVG over the values 10, empty and 20 is 30
            // / 2 = 15.
            if (!value.isValid() || value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
                continue;   // empty lines do not count
            if (slot.Kind == TAggKind::Min || slot.Kind == TAggKind::Max) {
                QVariant &best = slot.Kind == TAggKind::Min ? slot.Min : slot.Max;
                // The first value found is taken without comparing.
                const int order = best.isValid() ? CompareValues(value, best) : 0;
                if (!best.isValid() || (slot.Kind == TAggKind::Min ? order < 0 : order > 0))
                    best = value;
            } else {
                slot.Sum += NumberOf(value);
            }
            ++slot.Count;
        } catch (const TExprError &error) {
            // A failing slot keeps its totals, and the remaining slots are still fed.
            onError(error);
        }
    }
}

void TAggregates::ResetOwnedBy(const TBandLayout *owner)
{
    for (TSlot &slot : FSlots)
        if (slot.Owner == owner && !slot.Running) {
            slot.Sum = 0;
            slot.Count = 0;
            slot.Min = slot.Max = QVariant();
        }
}

QVariant TAggregates::Value(int index) const
{
    const TSlot &slot = FSlots.at(index);
    switch (slot.Kind) {
    case TAggKind::Sum:
        return slot.Sum;
    case TAggKind::Avg:
        // Without any counted line, AVG, MIN and MAX all give 0.0.
        return slot.Count ? slot.Sum / slot.Count : 0.0;
    case TAggKind::Count:
        return slot.Count;
    case TAggKind::Min:
        return slot.Min.isValid() ? slot.Min : QVariant(0.0);
    case TAggKind::Max:
        return slot.Max.isValid() ? slot.Max : QVariant(0.0);
    }
    return {};
}
