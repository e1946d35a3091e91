#pragma once

#include "core/Settings.h"
#include "views/WindowTexts.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class TCounterDB;
class TLineStylesPage;

// The settings window: units and sorting, GLT-2 reading, defaults for new
// meters, chart lines. Edits go into working copies of the settings;
// "Применить" makes them the program's and stores them, "Закрыть" drops what
// was not applied. The chart-line page writes each change at once.
class TOption : public QDialog {
public:
    TOption(TCounterDB &db, QWidget *parent = nullptr);

    // Loads the settings, fills the pages and shows the window modally.
    void Execute();
    // Loads the settings from the database into the working copies and the pages.
    void Load();
    // Makes the working copies the program's settings and stores them.
    void Apply();
    // Every text again, in the language now selected.
    void ApplyTexts();

    // Told after Apply, so that what shows the settings can follow.
    std::function<void()> OnApplied;

    const TOpt &WorkingOpt() const { return FOpt; }
    const TGLT2Opt &WorkingGlt2Opt() const { return FGlt2; }
    TLineStylesPage *LineStyles() const { return FLines; }

private:
    QWidget *UnitsPage();
    QWidget *ReadingPage();
    QWidget *DefaultsPage();
    // Controls whose texts follow the language.
    QLabel *Label(const char *key, const QString &def);
    QGroupBox *Group(const char *key, const QString &def);
    QComboBox *Choice(const std::function<QStringList()> &names);
    QWidget *WithSuffix(QWidget *box, const char *key, const QString &def);
    void Fill();
    void Changed();
    // The number typed into a box: empty gives 0; a text that is no number
    // is logged and leaves `value` as it was.
    template <class T>
    void TakeNumber(QLineEdit *box, T &value);

    TCounterDB &FDataBase;
    TWindowTexts FTexts;
    TOpt FOpt;
    TGLT2Opt FGlt2;
    bool FFilling = false;

    QTreeWidget *FPages;
    QStackedWidget *FStack;
    QPushButton *FApply;
    // Page 1
    QComboBox *FEnergy, *FTime;
    QSpinBox *FRound, *FRoundE;
    QRadioButton *FNewestFirst, *FOldestFirst;
    QCheckBox *FRealCalc, *FFullLog;
    QLineEdit *FKeldPort;
    QLineEdit *FHttpPort;
    // Page 2
    QList<QCheckBox *> FReads;
    QLineEdit *FDayLimit, *FHourLimit;
    QCheckBox *FMBus;
    // Page 3
    QComboBox *FPort, *FParity, *FDataBits, *FStopBits, *FBaudRate, *FDtr, *FRts;
    // Page 4
    TLineStylesPage *FLines;
};
