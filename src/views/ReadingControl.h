#pragma once

#include "core/CounterData.h"
#include "services/ReaderSetup.h"

#include <QObject>
#include <QPointer>

#include <functional>

class TCounterDB;
class TAbstructCounter;

// The reading a meter view starts: made through the one reader set-up with
// the reader of the meter's kind, run in a thread of its own, and ended by
// the view's Stop or by itself. While it runs the program's reading flag is
// set. The view's storing hooks and OnEnded run in the main thread, and
// never once the view is gone.
class TReadingControl : public QObject {
public:
    // view receives the hooks; the control is its child.
    explicit TReadingControl(QObject *view);
    ~TReadingControl() override;

    // Told when the reading has ended, with the reader still there (its
    // configuration block may be read).
    std::function<void(TAbstructCounter &reader)> OnEnded;

    // Starts reading meter; false, starting nothing, when the meter's kind
    // has no reader that stores this way, or while a reading of this view or
    // any other reading of the meter runs (it says so in the log).
    bool Start(const PCounterData &meter, TCounterDB &db, TReadingHooks hooks);
    // Asks the reading to end; it switches the meter back and says so first.
    void Stop();
    bool Reading() const { return !FReader.isNull(); }
    // The reading in progress; null when none runs.
    TAbstructCounter *Reader() const { return FReader.data(); }

private:
    void Ended(TAbstructCounter &reader);

    QPointer<TAbstructCounter> FReader;
};
