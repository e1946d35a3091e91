#include "views/CounterForm.h"

#include "core/MeterKinds.h"
#include "views/glt2/Glt2WorkerForm.h"

#include <QHash>

namespace {

// The views of the meter kinds, by COUNTER.TYPE.
QHash<int, TCounterFormCreator> &Creators()
{
    static QHash<int, TCounterFormCreator> creators = [] {
        const TCounterFormCreator glt2 = [](QWidget *parent) { return new TGLT2WorkerForm(parent); };
        return QHash<int, TCounterFormCreator>{{mkGLT2, glt2}, {mkHLW3, glt2}};
    }();
    return creators;
}

} // namespace

TAbstructCounterForm *CreateCounterForm(int kind, QWidget *parent)
{
    const TCounterFormCreator creator = Creators().value(kind);
    return creator ? creator(parent) : nullptr;
}

void RegisterCounterForm(int kind, TCounterFormCreator creator)
{
    if (creator)
        Creators().insert(kind, std::move(creator));
    else
        Creators().remove(kind);
}
