#pragma once

#include "core/CounterData.h"
#include "storage/ReferenceLists.h"
#include "storage/zmv1/Zmv1Info.h"

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCounterDB;

// The report kind that prints a ZMV-1 card, in the form the card names.
inline constexpr int kZmv1CardReport = 54;

// The subscriber card of a ZMV-1 or ZMV-1 v2 meter: consumer, servicing
// organisation, heat supplier and source, contract, metering unit, the
// contracted loads and the report form its card reports print with. An
// edited field is saved when the user leaves it; "Сохранить" saves at once.
class TZmv1CardPanel : public QWidget {
public:
    explicit TZmv1CardPanel(QWidget *parent = nullptr);

    // Binds the card to a meter and shows its row (defaults without one).
    void LoadCard(TCounterDB &db, const PCounterData &meter);
    // Writes the card, only while there is something unsaved.
    void SaveCard();
    void ApplyTexts();

    // Picks a row of a reference list (OBSLORG, TEPLOORG, ISTOCHNIK) with its
    // dialog; none when the user chose nothing. Replaceable for tests.
    std::function<std::optional<TDatasData>(const QString &table, const QString &title, qint64 current)> OnPickReference;
    // Picks a report form of the card family with its dialog; answers the
    // chosen ID (the current one when cancelled). Replaceable for tests.
    std::function<qint64(qint64 current)> OnPickReport;

    // The three reference pickers in order, and the report form's.
    void PickReference(int which);
    void PickReport();

    QLineEdit *Potrebitel, *pAddress, *dogTSO, *kodUUTE, *tGraph;
    std::array<QLineEdit *, 3> FReferences;   // ObslOrg, TeploOrg, IstochnikTeplo
    QLineEdit *ReportForm;
    std::array<QLineEdit *, 6> FLoads;        // QOtop, QVent, QGVS, GOtop, GVent, GGVS
    QDateEdit *dogTSODate, *PoverkaUUTE;
    QPushButton *Button1;

private:
    QGroupBox *ConsumerGroup();
    QGroupBox *UnitGroup();
    QGroupBox *LoadGroup();
    QLineEdit *Edit();
    QLineEdit *Picked(const std::function<void()> &pick, QList<QPushButton *> &buttons);
    QDateEdit *DateEdit();
    void Changed();
    TZmv1Info Card() const;

    TCounterDB *FDataBase = nullptr;
    PCounterData FMeter;
    std::array<qint64, 3> FReferenceIds{};
    qint64 FReportId = 0;
    bool FLoading = false;
    QList<QPushButton *> FPickButtons;
    QGroupBox *FConsumer, *FUnit, *FLoadBox;
    QList<QLabel *> FLabels;
};
