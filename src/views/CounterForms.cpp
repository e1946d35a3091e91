#include "views/CounterForm.h"

#include "views/calcreader/CalcReaderForm.h"
#include "views/glt2/Glt2WorkerForm.h"
#include "views/glt2v3/Glt2V3Form.h"
#include "views/zmv1/Zmv1WorkerForm.h"
#include "views/zmv1v2/Zmv1v2WorkerForm.h"
#include "views/rdx14/Rdx14Form.h"
#include "views/glt2k/Glt2KWorkerForm.h"

#include <QHash>

namespace {

// The views of the program; each meter kind's row names the one it opens.
QHash<TViewKind, TCounterFormCreator> &Creators()
{
    static QHash<TViewKind, TCounterFormCreator> creators{
        {TViewKind::Glt2, [](QWidget *parent) { return new TGLT2WorkerForm(parent); }},
        {TViewKind::Zmv1, [](QWidget *parent) { return new TZMV1WorkerForm(parent); }},
        {TViewKind::Glt2V3, [](QWidget *parent) { return new TGLT2V3(parent); }},
        {TViewKind::Zmv1v2, [](QWidget *parent) { return new TZMV1v2WorkerForm(parent); }},
        {TViewKind::Rdx14, [](QWidget *parent) { return new Trdx14Form(parent); }},
        {TViewKind::Glt2K, [](QWidget *parent) { return new TGLT2KWorkerForm(parent); }},
        {TViewKind::CalcReader, [](QWidget *parent) { return new TcReader(parent); }},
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
