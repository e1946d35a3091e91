/*
 * Builds and drives the RDX-14 settings page. A tab bar picks circuit 1 or 2, and a row of
 * pictures picks the function and three toggles. Below sit a regulation row (period list or
 * constants), a weekday row, and the archive interval list. Every edit is written at once into
 * FWorkConfig.K[FKontur - 1]. FFilling stops the widget handlers from writing back while code sets
 * those widgets from the settings. ShowFunction is the central step: it frees the drawing panels,
 * sets what is visible and, for heating or hot water, rebuilds the lists and the panels.
 * ShowStoredSettings must run after the working copy is loaded.
 */
#include "views/rdx14/Rdx14SettingsPage.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "views/rdx14/Rdx14Panels.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>

namespace {

// Codes 3 and 4 have no name here; ShownFunction accepts 1 to 4.
enum TFunction { fnOff = 0, fnHeating = 1, fnHotWater = 2 };

// One row per function picture: caption, tooltip key and default text, and log key and text for
// circuit 1 and circuit 2.
struct TFunctionRow {
    const char *caption;
    const char *hintKey, *hint;
    const char *logOneKey, *logOne, *logTwoKey, *logTwo;
};

// Order matters: the index of a row is the function code written into fKontur.
const TFunctionRow kFunctions[] = {
    {"ВЫКЛ", "htOffReg", "Выключение контура", "htOneKonturOff", "Контур 1 отключен", "htTwoKonturOff",
     "Контур 2 отключен"},
    {"ОТП", "htOtpReg", "Включить режим ОТП", "htOneKonturOTP", "Контур 1: режим ОТП", "htTwoKonturOTP",
     "Контур 2: режим ОТП"},
    {"ГВС", "htGVSReg", "Включить режим ГВС", "htOneKonturGVS", "Контур 1: режим ГВС", "htTwoKonturGVS",
     "Контур 2: режим ГВС"},
    {"СП", "htSPReg", "Включить режим СИСТЕМА ПОДПИТКИ", "htOneKonturSP", "Контур 1: режим СИСТЕМА ПОДПИТКИ",
     "htTwoKonturSP", "Контур 2: режим СИСТЕМА ПОДПИТКИ"},
    {"АВР", "htAVRReg", "Включить режим АВР НАСОСОВ", "htOneKonturAVR", "Контур 1: режим АВР НАСОСОВ",
     "htTwoKonturAVR", "Контур 2: режим АВР НАСОСОВ"},
};

struct TDayRow {
    const char *caption, *hintKey, *hint;
};

// Index d is day d + 1; the eighth entry, day 8, edits the whole week.
const TDayRow kDays[] = {
    {"ПН", "htPNHint", "График отопления: понедельник"}, {"ВТ", "htVTHint", "График отопления: вторник"},
    {"СР", "htSRHint", "График отопления: среда"},       {"ЧТ", "htCHHint", "График отопления: четверг"},
    {"ПТ", "htPTHint", "График отопления: пятница"},     {"СБ", "htSBHint", "График отопления: суббота"},
    {"ВС", "htVSHint", "График отопления: воскресенье"}, {"НЕД", "htWEEKHint", "График отопления: все дни сразу"},
};

// The controller constants and the correction time: caption, range.
struct TConstantRow {
    const char *key, *caption;
    int min, max;
};

// min and max become the spin box ranges.
const TConstantRow kConstants[] = {
    {"rdKp", "Коэф. пропорциональности", 1, 99},
    {"rdIpt", "Интегральная постоянная", 1, 255},
    {"rdDpt", "Дифференциальная постоянная", 0, 255},
    {"rdKorrTime", "Время коррекции", 20, 60},
};
// Index of the correction time in kConstants, constants and kConstantFields; the first three
// entries show only under manual regulation.
constexpr int kCorrection = 3;

// The field of the shown circuit each constant edits.
constexpr std::uint8_t TRdx14Circuit::*kConstantFields[] = {&TRdx14Circuit::kp, &TRdx14Circuit::ipt,
                                                            &TRdx14Circuit::dpt, &TRdx14Circuit::tik};

// Heating periods in seconds; the item data goes into pReg unchanged.
const int kHeatingPeriods[] = {32, 64, 128, 254};
// Periods for hot water, the other regulated function.
const int kOtherPeriods[] = {32, 64, 96, 128};
// Archive intervals in minutes, written into intRec.
const int kIntervals[] = {1, 4, 10};

// Selection pictures are checkable; the three toggles are not and show their state in their text.
QToolButton *Picture(QWidget *parent, bool checkable = true)
{
    auto *button = new QToolButton(parent);
    button->setCheckable(checkable);
    button->setMinimumSize(44, 32);
    button->setAutoRaise(false);
    // The grey picture is the unchecked one.
    button->setStyleSheet(QStringLiteral("QToolButton{color:#9a9a9a;font-weight:bold}"
                                         "QToolButton:checked{color:#473E21;background:#EBE8A5}"));
    return button;
}

} // namespace

// Keeps a reference to the view's working copy, which must outlive the page.
TRdx14SettingsPage::TRdx14SettingsPage(TRDX14ConfigData &work, QWidget *parent) : QWidget(parent), FWorkConfig(work)
{
    auto *layout = new QVBoxLayout(this);
    tbConfigChange = new QTabBar(this);
    // Texts come from ApplyTexts; tab index 0 or 1 stands for circuit 1 or 2.
    tbConfigChange->addTab(QString());
    tbConfigChange->addTab(QString());
    layout->addWidget(tbConfigChange);
    cfPanel = new QWidget(this);
    // Leaves room below the rows for the panels that PlacePanels positions by hand.
    cfPanel->setMinimumSize(640, 420);
    auto *inner = new QVBoxLayout(cfPanel);
    inner->addWidget(FunctionRow());
    inner->addWidget(RegulationRow());
    inner->addWidget(DayRow());
    // The stretch keeps the rows at the top, so the space below is free for the panels.
    inner->addStretch();
    layout->addWidget(cfPanel, 1);
    GroupBox2 = new QGroupBox(this);
    auto *intervalRow = new QHBoxLayout(GroupBox2);
    changinPer = new QComboBox(GroupBox2);
    for (int minutes : kIntervals)
        changinPer->addItem(QStringLiteral("%1 мин").arg(minutes), minutes);
    intervalRow->addWidget(changinPer);
    intervalRow->addStretch();
    layout->addWidget(GroupBox2);

    // When ShowStoredSettings switches the tab itself, this handler does not re-enter
    // SelectKontur.
    connect(tbConfigChange, &QTabBar::currentChanged, this, [this](int index) {
        if (!FFilling)
            SelectKontur(index + 1);
    });
    // activated fires only on a user's choice, so setting the index from the settings writes
    // nothing.
    connect(changinPer, &QComboBox::activated, this,
            [this](int index) { FWorkConfig.intRec = std::uint8_t(changinPer->itemData(index).toInt()); });
    ApplyTexts();
}

QWidget *TRdx14SettingsPage::FunctionRow()
{
    auto *row = new QWidget(cfPanel);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int f = 0; f < int(functions.size()); ++f) {
        functions[std::size_t(f)] = Picture(row);
        functions[std::size_t(f)]->setText(QString::fromUtf8(kFunctions[f].caption));
        connect(functions[std::size_t(f)], &QToolButton::clicked, this, [this, f] { ChooseFunction(f); });
        layout->addWidget(functions[std::size_t(f)]);
    }
    layout->addSpacing(20);
    // Toggles, not selections: avtNastr for regulation, TONastr for curve type, dezRegim for limit
    // or disinfection.
    avtNastr = Picture(row, false);
    TONastr = Picture(row, false);
    dezRegim = Picture(row, false);
    for (QToolButton *button : {avtNastr, TONastr, dezRegim})
        layout->addWidget(button);
    connect(avtNastr, &QToolButton::clicked, this, &TRdx14SettingsPage::ToggleRegulation);
    connect(TONastr, &QToolButton::clicked, this, &TRdx14SettingsPage::ToggleCurveType);
    connect(dezRegim, &QToolButton::clicked, this, &TRdx14SettingsPage::ToggleLimit);
    layout->addStretch();
    return row;
}

QWidget *TRdx14SettingsPage::RegulationRow()
{
    auto *row = new QWidget(cfPanel);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    periodLabel = new QLabel(row);
    avtPeriod = new QComboBox(row);
    layout->addWidget(periodLabel);
    layout->addWidget(avtPeriod);
    connect(avtPeriod, &QComboBox::activated, this,
            [this](int index) { Circuit().pReg = std::uint8_t(avtPeriod->itemData(index).toInt()); });
    for (int i = 0; i < int(constants.size()); ++i) {
        constantLabels[std::size_t(i)] = new QLabel(row);
        auto *spin = new QSpinBox(row);
        spin->setRange(kConstants[i].min, kConstants[i].max);
        spin->findChild<QLineEdit *>()->setReadOnly(true);   // the arrows only: nothing outside the range
        constants[std::size_t(i)] = spin;
        layout->addWidget(constantLabels[std::size_t(i)]);
        layout->addWidget(spin);
        // A spin box clamps setValue to its range, so a stored correction time of 10 shows as 20.
        // Without the FFilling check, that clamped 20 would overwrite the setting.
        connect(spin, &QSpinBox::valueChanged, this, [this, i](int value) {
            if (!FFilling)
                Circuit().*kConstantFields[i] = std::uint8_t(value);
        });
    }
    layout->addStretch();
    return row;
}

QWidget *TRdx14SettingsPage::DayRow()
{
    auto *row = new QWidget(cfPanel);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int d = 0; d < int(days.size()); ++d) {
        days[std::size_t(d)] = Picture(row);
        days[std::size_t(d)]->setText(QString::fromUtf8(kDays[d].caption));
        // Day numbers are one-based, so the week picture selects day 8.
        connect(days[std::size_t(d)], &QToolButton::clicked, this, [this, d] { SelectDay(d + 1); });
        layout->addWidget(days[std::size_t(d)]);
    }
    layout->addStretch();
    return row;
}

void TRdx14SettingsPage::ApplyTexts()
{
    // Tr returns the text for the key, falling back to the given default.
    tbConfigChange->setTabText(0, Tr("ccTAB1", QStringLiteral("Контур 1")));
    tbConfigChange->setTabText(1, Tr("ccTAB2", QStringLiteral("Контур 2")));
    for (int f = 0; f < int(functions.size()); ++f)
        functions[std::size_t(f)]->setToolTip(Tr(kFunctions[f].hintKey, QString::fromUtf8(kFunctions[f].hint)));
    for (int d = 0; d < int(days.size()); ++d)
        days[std::size_t(d)]->setToolTip(Tr(kDays[d].hintKey, QString::fromUtf8(kDays[d].hint)));
    for (int i = 0; i < int(constants.size()); ++i)
        constantLabels[std::size_t(i)]->setText(Tr(kConstants[i].key, QString::fromUtf8(kConstants[i].caption)));
    periodLabel->setText(Tr("rdPeriod", QStringLiteral("Период регулирования")));
    GroupBox2->setTitle(Tr("rdArchiveInterval", QStringLiteral("Интервал записи в архив")));
    // Tooltips depend on the current settings, so they are set after the fixed texts.
    UpdateHints();
}

int TRdx14SettingsPage::ShownFunction() const
{
    // Codes above 4 are shown as off.
    const int f = FWorkConfig.K[FKontur - 1].fKontur;
    return f >= 1 && f <= 4 ? f : fnOff;
}

void TRdx14SettingsPage::ShowStoredSettings()
{
    // Showing always starts from circuit 1.
    FKontur = 1;
    const int first = FWorkConfig.K[0].fKontur, second = FWorkConfig.K[1].fKontur;
    // Both circuits off: circuit 1 shown off. Only the first off: circuit 2 is shown. Otherwise
    // circuit 1 shows its own function.
    if (first == 0 && second == 0) {
        ShowFunction(fnOff);
    } else if (first == 0) {
        // The tab changes without triggering SelectKontur; FKontur is set by hand afterwards.
        FFilling = true;
        tbConfigChange->setCurrentIndex(1);
        FFilling = false;
        FKontur = 2;
        // ShowFunction also stores the code, so an unknown code on circuit 2 becomes 0 here.
        ShowFunction(ShownFunction());
    } else if (first <= 4) {
        ShowFunction(first);
    }
    const int interval = FWorkConfig.intRec;
    // Any stored interval other than 1 or 4 shows the 10-minute item, but intRec is written only
    // when the user chooses.
    changinPer->setCurrentIndex(interval == 1 ? 0 : interval == 4 ? 1 : 2);
    RefreshRegulation();
    UpdateHints();
}

void TRdx14SettingsPage::SelectKontur(int kontur)
{
    FKontur = kontur;
    ShowFunction(ShownFunction());
    RefreshRegulation();
    UpdateHints();
}

void TRdx14SettingsPage::ChooseFunction(int function)
{
    // A missing handler counts as a refusal. The click has already toggled the picture, so the
    // checks are restored to the stored function.
    if (!AskPassword || !AskPassword()) {
        for (int f = 0; f < int(functions.size()); ++f)   // the pictures as they were
            functions[std::size_t(f)]->setChecked(f == ShownFunction());
        return;
    }
    ShowFunction(function);
    const TFunctionRow &row = kFunctions[function];
    // The log text is chosen by FKontur: circuit 1 texts or circuit 2 texts.
    Logged(row.logOneKey, row.logOne, row.logTwoKey, row.logTwo);
    UpdateHints();
}

void TRdx14SettingsPage::Logged(const char *keyOne, const char *one, const char *keyTwo, const char *two)
{
    Log().Add(FKontur == 1 ? Tr(keyOne, QString::fromUtf8(one)) : Tr(keyTwo, QString::fromUtf8(two)));
}

void TRdx14SettingsPage::ShowFunction(int function)
{
    // Panels are rebuilt on every call, and they are freed first so no pointer outlives its panel.
    FreePanels();
    for (int f = 0; f < int(functions.size()); ++f)
        functions[std::size_t(f)]->setChecked(f == function);
    // The code is written into the working copy even when it has not changed.
    Circuit().fKontur = std::uint8_t(function);
    const bool heating = function == fnHeating, hotWater = function == fnHotWater;
    const bool regulated = heating || hotWater;
    avtNastr->setVisible(regulated);
    dezRegim->setVisible(regulated);
    TONastr->setVisible(heating);
    for (QToolButton *day : days)
        day->setVisible(regulated);
    // Off and codes 3 and 4 get no regulation controls and no panels; the pointers stay null after
    // FreePanels.
    if (!regulated) {
        periodLabel->hide();
        avtPeriod->hide();
        for (int i = 0; i < int(constants.size()); ++i)
            constantLabels[std::size_t(i)]->hide(), constants[std::size_t(i)]->hide();
        return;
    }
    // FGrTimePanel is null here, so this only sets FDay and the checks; CreatePanels hands FDay to
    // the new panel.
    SelectDay(1);
    ShowRegulation();
    ShowLimit();
    FillPeriodList();
    ShowCurveType();
    CreatePanels(function);
}

void TRdx14SettingsPage::CreatePanels(int function)
{
    TGrPanel *main = nullptr;
    if (function == fnHeating)
        main = FGrOTPPanel = new TGrOTPPanel(cfPanel);
    else
        main = FGrGVSPanel = new TGrGVSPanel(cfPanel);
    FGrTimePanel = new TGrTimePanel(cfPanel);
    for (TGrPanel *panel : {main, static_cast<TGrPanel *>(FGrTimePanel)}) {
        // The config must be set before SetKontur, which reads the circuit through it.
        panel->SetWorkConfig(&FWorkConfig);
        panel->SetKontur(FKontur);
        panel->show();
    }
    // The day is set after SetKontur has loaded the circuit.
    FGrTimePanel->SetDay(FDay);
    PlacePanels();
}

void TRdx14SettingsPage::PlacePanels()
{
    // Below the rows of pictures and lists: the schedule, then the drawing.
    const int top = days[0]->mapTo(cfPanel, QPoint(0, days[0]->height())).y() + 8;
    // Panels are positioned by geometry rather than by cfPanel's layout, so each resize must place
    // them again.
    const int left = 40;
    if (FGrTimePanel)
        FGrTimePanel->setGeometry(left, top, cfPanel->width() - left - 5, 25);
    // At most one of the two is non-null after CreatePanels.
    for (TGrPanel *panel : {static_cast<TGrPanel *>(FGrOTPPanel), static_cast<TGrPanel *>(FGrGVSPanel)})
        if (panel)
            panel->setGeometry(left, top + 28, cfPanel->width() - left - 5, cfPanel->height() - top - 28 - 5);
}

void TRdx14SettingsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Fixed geometry means the panels would otherwise keep their old size.
    PlacePanels();
}

void TRdx14SettingsPage::FreePanels()
{
    // Deleting a null pointer does nothing, so each call is allowed in any state.
    delete FGrOTPPanel;
    delete FGrGVSPanel;
    delete FGrTimePanel;
    FGrOTPPanel = nullptr;
    FGrGVSPanel = nullptr;
    FGrTimePanel = nullptr;
}

void TRdx14SettingsPage::ShowRegulation()
{
    // Manual regulation (rReg nonzero) shows the three constants instead of the period list.
    const bool manual = Circuit().rReg != 0;
    periodLabel->setVisible(!manual);
    avtPeriod->setVisible(!manual);
    // Guarded so that clamping in setValue does not write back.
    FFilling = true;
    for (int i = 0; i < kCorrection; ++i) {
        constantLabels[std::size_t(i)]->setVisible(manual);
        constants[std::size_t(i)]->setVisible(manual);
        constants[std::size_t(i)]->setValue(Circuit().*kConstantFields[i]);
    }
    FFilling = false;
}

void TRdx14SettingsPage::ShowCurveType()
{
    const bool typeO = Circuit().grOTP != 0;
    TONastr->setText(typeO ? QStringLiteral("То=f(Тн)") : QStringLiteral("Тс=f(Тн)"));
    // The correction time applies only to heating with the Тс curve type.
    const bool shown = !typeO && ShownFunction() == fnHeating;
    constantLabels[kCorrection]->setVisible(shown);
    constants[kCorrection]->setVisible(shown);
    FFilling = true;
    constants[kCorrection]->setValue(Circuit().tik);
    FFilling = false;
}

void TRdx14SettingsPage::ShowLimit()
{
    // The limit counts as on only when roOTP is exactly 1.
    const bool on = Circuit().roOTP == 1;
    // For other functions the button is hidden and keeps its text.
    if (ShownFunction() == fnHeating)
        dezRegim->setText(on ? QStringLiteral("ОГР ВКЛ") : QStringLiteral("ОГР ВЫКЛ"));
    else if (ShownFunction() == fnHotWater)
        dezRegim->setText(on ? QStringLiteral("ДЕЗ ВКЛ") : QStringLiteral("ДЕЗ ВЫКЛ"));
}

void TRdx14SettingsPage::FillPeriodList()
{
    const bool heating = ShownFunction() == fnHeating;
    avtPeriod->clear();
    for (int seconds : heating ? kHeatingPeriods : kOtherPeriods)
        avtPeriod->addItem(QStringLiteral("%1 c").arg(seconds), seconds);   // Latin c
    // A period no item carries shows the first; nothing is written until one is chosen.
    avtPeriod->setCurrentIndex(std::max(0, avtPeriod->findData(int(Circuit().pReg))));
}

void TRdx14SettingsPage::RefreshRegulation()
{
    FillPeriodList();
    // The text names the present mode: РУЧ for manual (rReg nonzero), АВТ for automatic.
    avtNastr->setText(Circuit().rReg != 0 ? QStringLiteral("РУЧ") : QStringLiteral("АВТ"));
    ShowCurveType();
    ShowLimit();
}

void TRdx14SettingsPage::UpdateHints()
{
    const TRdx14Circuit &k = Circuit();
    // The tooltip offers the opposite mode; only rReg of exactly 1 offers automatic.
    avtNastr->setToolTip(k.rReg == 1 ? Tr("htRuchManage", QStringLiteral("Включить автоматическое управление"))
                                     : Tr("htAutoManage", QStringLiteral("Включить ручное управление")));
    if (ShownFunction() == fnHotWater)
        dezRegim->setToolTip(k.roOTP ? Tr("htDezRegimGVSOn", QStringLiteral("Режим дезинфекции ГВС включен. Выключить."))
                                     : Tr("htDezRegimGVSOff", QStringLiteral("Режим дезинфекции ГВС выключен. Включить.")));
    else
        dezRegim->setToolTip(
            k.roOTP ? Tr("htDezRegimOTPOn", QStringLiteral("Режим ограничения температуры обратной воды включен. Выключить."))
                    : Tr("htDezRegimOTPOff", QStringLiteral("Режим ограничения температуры обратной воды выключен. Включить.")));
    TONastr->setToolTip(k.grOTP ? Tr("htTCNast", QStringLiteral("Тип температурного графика То=f(Тн). Переключить на Тс=f(Тн)."))
                                : Tr("htTONast", QStringLiteral("Тип температурного графика Тс=f(Тн). Переключить на То=f(Тн).")));
}

void TRdx14SettingsPage::SelectDay(int day)
{
    FDay = day;
    for (int d = 0; d < int(days.size()); ++d)
        days[std::size_t(d)]->setChecked(d + 1 == day);
    if (FGrTimePanel)
        FGrTimePanel->SetDay(day);
}

void TRdx14SettingsPage::ToggleRegulation()
{
    TRdx14Circuit &k = Circuit();
    // Any nonzero value becomes 0; 0 becomes 1.
    k.rReg = k.rReg != 0 ? 0 : 1;
    if (k.rReg == 0)
        Logged("htOneAutoManage", "Контур 1: автоматическое управление", "htTwoAutoManage",
               "Контур 2: автоматическое управление");
    else
        Logged("htOneRuchManage", "Контур 1: ручное управление", "htTwoRuchManage", "Контур 2: ручное управление");
    // ShowRegulation swaps the visible controls; RefreshRegulation refreshes the texts and the
    // period list.
    ShowRegulation();
    RefreshRegulation();
    UpdateHints();
}

void TRdx14SettingsPage::ToggleCurveType()
{
    TRdx14Circuit &k = Circuit();
    // Either way the curve starts again from the standard points.
    k.tnv1 = -20, k.tso1 = 80.0;
    k.tnv2 = -18, k.tso2 = 80.0;
    k.tnv3 = 8, k.tso3 = 36.0;
    k.grOTP = k.grOTP != 0 ? 0 : 1;
    if (k.grOTP == 0)
        Logged("htOneTCNast", "Контур 1: тип температурного графика Тс=f(Тн)", "htTwoTCNast",
               "Контур 2: тип температурного графика Тс=f(Тн)");
    else
        Logged("htOneTONast", "Контур 1: тип температурного графика То=f(Тн)", "htTwoTONast",
               "Контур 2: тип температурного графика То=f(Тн)");
    ShowCurveType();
    if (FGrOTPPanel)
        FGrOTPPanel->SetKontur(FKontur);
    UpdateHints();
}

void TRdx14SettingsPage::ToggleLimit()
{
    const int function = ShownFunction();
    // Only heating and hot water have a limit or disinfection mode.
    if (function != fnHeating && function != fnHotWater)
        return;
    TRdx14Circuit &k = Circuit();
    // Any nonzero value becomes 0; 0 becomes 1.
    k.roOTP = k.roOTP != 0 ? 0 : 1;
    const bool on = k.roOTP != 0;
    if (function == fnHotWater)
        on ? Logged("htOneDezRegimGVSOn", "Контур1: режим дезинфекции ГВС включен.", "htTwoDezRegimGVSOn",
                    "Контур2: режим дезинфекции ГВС включен.")
           : Logged("htOneDezRegimGVSOff", "Контур1: режим дезинфекции ГВС выключен.", "htTwoDezRegimGVSOff",
                    "Контур2: режим дезинфекции ГВС выключен.");
    else
        on ? Logged("htOneDezRegimOTPOn", "Контур1: режим ограничения температуры обратной воды включен.",
                    "htTwoDezRegimOTPOn", "Контур2: режим ограничения температуры обратной воды включен.")
           : Logged("htOneDezRegimOTPOff", "Контур1: режим ограничения температуры обратной воды выключен.",
                    "htTwoDezRegimOTPOff", "Контур2: режим ограничения температуры обратной воды выключен.");
    ShowLimit();
    if (FGrOTPPanel)
        FGrOTPPanel->SetKontur(FKontur);
    // These panels read the setting while painting, so a repaint is enough.
    for (TGrPanel *panel : {static_cast<TGrPanel *>(FGrGVSPanel), static_cast<TGrPanel *>(FGrTimePanel)})
        if (panel)
            panel->UpDateRects();
    UpdateHints();
}
