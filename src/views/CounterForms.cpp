#include "views/CounterForm.h"

#include "views/glt2/Glt2WorkerForm.h"
#include "views/rdx14/Rdx14Form.h"
#include "views/glt2k/Glt2KWorkerForm.h"

#include <QHash>

namespace {

// The views of the program; each meter kind's row names the one it opens.
QHash<TViewKind, TCounterFormCreator> &Creators()
{
    static QHash<TViewKind, TCounterFormCreator> creators{
        {TViewKind::Glt2, [](QWidget *parent) { return new TGLT2WorkerForm(parent); }},
        {TViewKind::Rdx14, [](QWidget *parent) { return new Trdx14Form(parent); }},
        {TViewKind::Glt2K, [](QWidget *parent) { return new TGLT2KWorkerForm(parent); }},
    };
    return creators;
}

} // namespace

TAbstructCounterForm *CreateCounterForm(int kind, QWidget *parent)
{
    const TCounterFormCreator creator = Creators().value(MeterKind(kind).view);
    return creator ? creator(parent) : nullptr;
}

TCounterFormCreator RegisterCounterForm(TViewKind view, TCounterFormCreator creator)
{
    TCounterFormCreator previous = Creators().take(view);
    if (creator)
        Creators().insert(view, std::move(creator));
    return previous;
}
