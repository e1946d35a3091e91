#pragma once

#include "protocols/rdx14/Rdx14Config.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class QTabBar;
class QToolButton;
class TGrGVSPanel;
class TGrOTPPanel;
class TGrTimePanel;

// The settings face of the RDX-14 view: the regulation settings of the
// shown circuit (FKontur) and the archive interval of both. Every change goes
// into the view's working copy and into the log; nothing reaches the
// controller before the view writes. Choosing a circuit's function asks for
// the administrator password.
class TRdx14SettingsPage : public QWidget {
public:
    TRdx14SettingsPage(TRDX14ConfigData &work, QWidget *parent);

    // Asked before a circuit's function changes; true lets it change.
    std::function<bool()> AskPassword;

    // Shows the working copy as loaded: the circuit and function it opens
    // with, the archive interval and the regulation state.
    void ShowStoredSettings();
    void ApplyTexts();

    int Kontur() const { return FKontur; }
    // The function shown for the shown circuit (0 off … 4 pump standby).
    int ShownFunction() const;
    void SelectKontur(int kontur);
    // A click on a function picture: with the password, the function.
    void ChooseFunction(int function);
    void SelectDay(int day);
    void ToggleRegulation();
    void ToggleCurveType();
    void ToggleLimit();

    TGrOTPPanel *FGrOTPPanel = nullptr;
    TGrGVSPanel *FGrGVSPanel = nullptr;
    TGrTimePanel *FGrTimePanel = nullptr;

    QTabBar *tbConfigChange;
    std::array<QToolButton *, 5> functions{};   // offreg, otpreg, gvsreg, spreg, avrreg
    QToolButton *avtNastr, *TONastr, *dezRegim;
    QLabel *periodLabel;
    QComboBox *avtPeriod;
    std::array<QLabel *, 4> constantLabels{};   // kp, ipt, dpt, correction time
    std::array<QSpinBox *, 4> constants{};      // UpDown1 … UpDown4 with their edits
    std::array<QToolButton *, 8> days{};        // pn … vs, week
    QGroupBox *GroupBox2;
    QComboBox *changinPer;
    QWidget *cfPanel;

private:
    TRdx14Circuit &Circuit() { return FWorkConfig.K[FKontur - 1]; }
    QWidget *FunctionRow();
    QWidget *RegulationRow();
    QWidget *DayRow();
    void ShowFunction(int function);
    void ShowRegulation();
    void ShowCurveType();
    void ShowLimit();
    void FillPeriodList();
    void RefreshRegulation();
    void UpdateHints();
    void FreePanels();
    void CreatePanels(int function);
    void PlacePanels();
    void Logged(const char *keyOne, const char *one, const char *keyTwo, const char *two);

    TRDX14ConfigData &FWorkConfig;
    int FKontur = 1;
    int FDay = 1;
    bool FFilling = false;   // lists and up-downs being set from the settings, not by the user

    void resizeEvent(QResizeEvent *event) override;
};
