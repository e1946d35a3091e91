#pragma once

#include "core/CounterData.h"

#include <QWidget>

#include <functional>

class TCounterDB;

// The view of one meter, shown in a tab of the main window. The main window
// binds it to its meter (FData, FDataBase), calls FirstBuildTree once and
// then the commands below.
class TAbstructCounterForm : public QWidget {
public:
    explicit TAbstructCounterForm(QWidget *parent = nullptr) : QWidget(parent) {}

    PCounterData FData;
    TCounterDB *FDataBase = nullptr;

    // Builds everything the view shows; called once after binding.
    virtual void FirstBuildTree() = 0;
    // Starts reading the meter; the owner assigns FData again just before.
    virtual void ReadData() = 0;
    // Stops a running reading.
    virtual void StopRead() = 0;
    // The units of the settings changed: captions follow.
    virtual void RenameColumns() {}
    // The interface language changed: every text is looked up again.
    virtual void ApplyTexts() {}
};

// Makes the view of one meter kind.
using TCounterFormCreator = std::function<TAbstructCounterForm *(QWidget *parent)>;

// The view of a meter kind, or none for a group, an unknown kind or a kind
// whose view this program does not have.
TAbstructCounterForm *CreateCounterForm(int kind, QWidget *parent);

// Replaces (or, with an empty creator, removes) the view of a kind.
void RegisterCounterForm(int kind, TCounterFormCreator creator);
