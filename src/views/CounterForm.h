#pragma once

#include "core/CounterData.h"
#include "core/MeterKinds.h"
#include "services/ReaderSetup.h"

#include <QPixmap>
#include <QWidget>

#include <functional>

class QDateTime;
class QLabel;
class QTimer;
class TCounterDB;
class TReadingControl;

// The view of one meter, shown in a tab of the main window. The main window
// binds it to its meter (FData, FDataBase), calls FirstBuildTree once and
// then the commands below.
//
// Every view shows a state picture (top right). While an exchange runs the
// picture blinks every 500 ms between "ON" and "ONREAD" (reading,
// FOffOnReal 2) or "ONWRITE" (writing, FOffOnReal 3).
class TAbstructCounterForm : public QWidget {
public:
    explicit TAbstructCounterForm(QWidget *parent = nullptr);
    ~TAbstructCounterForm() override;

    PCounterData FData;
    TCounterDB *FDataBase = nullptr;
    // Told when a reading has changed the meter record (its number, address,
    // last reading), so that whoever shows the record can follow.
    std::function<void()> OnDataChanged;
    // Told when the view has added meters to the hierarchy (a collector's
    // replay found meters nobody had entered), so that the tree shows them.
    std::function<void()> OnHierarchyChanged;
    // Opens a written file (a report page) with the desktop's viewer;
    // replaceable so that tests open nothing.
    std::function<void(const QString &file)> OpenFile;

    // Builds everything the view shows; called once after binding.
    virtual void FirstBuildTree() = 0;
    // Starts reading the meter; the owner assigns FData again just before.
    virtual void ReadData() = 0;
    // Stops a running reading.
    virtual void StopRead() = 0;
    // Deletes the meter's stored readings older than the day of delDate.
    virtual void DelData(const QDateTime &delDate);
    // The settings were applied: captions, units and the order of the rows follow.
    virtual void RenameColumns() {}
    // The interface language changed: every text is looked up again. Views
    // call the base first, which redraws the state picture.
    virtual void ApplyTexts();
    // Writes what the view shows into an HTML page and opens it; unitMode
    // picks the volume/mass naming of the captions (0 V→M, 1 M→V).
    virtual void GenerateHTMLReport(int EdSchType) { Q_UNUSED(EdSchType); }
    // Writes the settings edited in the view into the device; the caller
    // has asked for the administrator password where the kind needs it.
    virtual void WriteConfig() {}

    // The state picture shown now.
    QPixmap Picture() const;

protected:
    // Starts a reading of the bound meter with hooks and blinks while it
    // runs; nothing when the reading cannot start (the log says why).
    void StartReading(TReadingControl &reading, TReadingHooks hooks);
    // Asks the reading to stop and says so in the log.
    void StopReading(TReadingControl &reading);
    // Starts the blinking of an exchange (2 reading, 3 writing).
    void StartBlink(int kind);
    // Ends it and shows pOff, or pOnError after a failed exchange.
    void StopBlink(bool failed = false);
    // picture is one of the five below.
    void ShowPicture(const QPixmap &picture);
    // The blink step, every 500 ms while an exchange runs.
    void BlinkStep();
    // The five pictures in the current language.
    void LoadPictures();

    QLabel *read;
    QPixmap pOff, pOn, pOnRead, pOnError, pOnWrite;
    const QPixmap *FShown = &pOff;
    QTimer *readTimer;
    quint16 FOffOn = 1;
    quint16 FOffOnReal = 0;
    bool FError = false;
};

// Makes the view of one meter kind.
using TCounterFormCreator = std::function<TAbstructCounterForm *(QWidget *parent)>;

// The view of a meter kind (the view its row names), or none for a group,
// an unknown kind or a view this program does not have.
TAbstructCounterForm *CreateCounterForm(int kind, QWidget *parent);

// Replaces (or, with an empty creator, removes) a view of the program;
// answers the creator it had.
TCounterFormCreator RegisterCounterForm(TViewKind view, TCounterFormCreator creator);
