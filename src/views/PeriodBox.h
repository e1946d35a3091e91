#pragma once

#include "core/Period.h"

#include <QGroupBox>

#include <functional>
#include <optional>

class QCheckBox;
class QDateTimeEdit;
class QHBoxLayout;
class QLabel;

// A period of whole days that a check box switches on: "Выборка с: … по …".
// The meter views filter their grids with it and choose the periods of
// their reports with it.
class TPeriodBox : public QGroupBox {
public:
    // The period starts at from and ends today.
    explicit TPeriodBox(const QDate &from, QWidget *parent = nullptr);

    // Told when the check box or a date changes.
    std::function<void()> OnChanged;

    bool Checked() const;
    void SetChecked(bool on);
    QDate From() const;
    QDate To() const;
    // From the start of the first day to the end of the last; none while
    // the box is unchecked.
    std::optional<TGridPeriod> Period() const;

    // Puts a widget of the caller's at the end of the row.
    void AddWidget(QWidget *widget);
    // The caption in the current language, under the key given.
    void ApplyTexts(const char *titleKey, const QString &title);

    QCheckBox *Check() const { return FCheck; }
    QDateTimeEdit *FromPicker() const { return FFrom; }
    QDateTimeEdit *ToPicker() const { return FTo; }

private:
    void Changed();

    QCheckBox *FCheck;
    QLabel *FFromLabel, *FToLabel;
    QDateTimeEdit *FFrom, *FTo;
    QHBoxLayout *FRow;
};
