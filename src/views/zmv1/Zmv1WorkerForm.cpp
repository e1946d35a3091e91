/*
 * Adapts the GLT-2 worker form to ZMV-1 meters: pressures with resolution code 104 get a кг/см2
 * caption, a card panel becomes the leading page, and the report request is forced to the card
 * report kind with an hourly switch in place of the form list. The info tree names the execution
 * from one of two tables by modification number.
 */
#include "views/zmv1/Zmv1WorkerForm.h"

#include "core/ColumnCaption.h"
#include "core/LanguageManager.h"
#include "core/TableKinds.h"
#include "services/reports/Reports.h"
#include "views/glt2/Glt2DataPane.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/glt2/Glt2InfoTree.h"
#include "views/PeriodBox.h"
#include "views/zmv1/Zmv1CardPanel.h"

#include <QCheckBox>
#include <QComboBox>

namespace {

// A ZMV-1 gives its pressures (resolution code 104) in kgf/cm².
QString Zmv1Caption(const TFieldInfo &field, int kind, const TGridStyle &style)
{
    // Other resolution codes keep the family caption.
    if (field.FRazr != 104)
        return TGlt2GridModel::FamilyCaption(field, kind, style);
    return GetColumnCaption(field.FRazr, field.FName, kind, true, field.fType) + QStringLiteral(", ")
         + Tr("cwKgfCm2", QStringLiteral("кг/см2"));
}

QString ExecutionLine(const QString &name)
{
    // No name, no line: an empty or unknown execution adds nothing.
    return name.isEmpty() ? QString() : Tr("cwExecution", QStringLiteral("Исполнение ")) + name;
}

// A ZMV-1 is given the same time for each answer on every line, a
// modem's included.
constexpr int kAnswerBudgetMs = 5000;

} // namespace

QString Zmv1ExecutionName1(int modif)
{
    static const char *const names[] = {"U0", "U1", "U2", "U3", "A1", "A2", "A3",
                                        "A4", "A5", "A7", "R0", "A10", "A11", "A12"};
    // Out-of-range numbers, negative ones included, give an empty name.
    return modif >= 0 && modif < int(std::size(names)) ? QLatin1String(names[modif]) : QString();
}

QString Zmv1ExecutionName2(int modif)
{
    // Modification 8 has an empty name, so ExecutionLine shows no line for it.
    static const char *const names[] = {"U0", "U1", "U2", "A1", "A6", "A9", "U4", "A11", "", "A5"};
    return modif >= 0 && modif < int(std::size(names)) ? QLatin1String(names[modif]) : QString();
}

TZMV1WorkerForm::TZMV1WorkerForm(QWidget *parent)
    : TGLT2WorkerForm(parent), FCard(new TZmv1CardPanel), cbHourly(new QCheckBox)
{
    // The card's report takes its form from the card: the hourly switch
    // stands where the form list stood.
    ReportForms()->hide();
    AccumPeriod()->AddWidget(cbHourly);
    // The previous handler is kept and called first, so the base behaviour stays.
    const std::function<void()> enable = AccumPeriod()->OnChanged;
    AccumPeriod()->OnChanged = [this, enable] {
        enable();
        // The hourly switch is usable only while the accumulation period is checked.
        cbHourly->setEnabled(AccumPeriod()->Checked());
    };
    // Run once so the switch starts in the right state.
    AccumPeriod()->OnChanged();
    FHooks.answerBudget = kAnswerBudgetMs;
    Model()->CaptionOf = &Zmv1Caption;
    Pane()->AddLeadingPage(FCard, QString());
    ApplyTexts();
}

void TZMV1WorkerForm::FirstBuildTree()
{
    TGLT2WorkerForm::FirstBuildTree();
    // The card is bound after the base tree build, to this form's database and meter.
    FCard->LoadCard(*FDataBase, FData);
}

void TZMV1WorkerForm::ApplyTexts()
{
    TGLT2WorkerForm::ApplyTexts();
    Pane()->SetLeadingText(Tr("cwTAB0", QStringLiteral("Информация о приборе")));
    FCard->ApplyTexts();
    cbHourly->setText(Tr("cwHourlyData", QStringLiteral("Почасовые данные")));
}

TReportRequest TZMV1WorkerForm::ReportRequest() const
{
    TReportRequest request = TGLT2WorkerForm::ReportRequest();
    // Whatever the base request chose, the kind becomes the card report.
    request.Kind = kZmv1CardReport;
    request.Hourly = cbHourly->isChecked();
    return request;
}

QList<TInfoNode> TZMV1WorkerForm::InfoNodes(const TGLT2Config &config) const
{
    return Glt2InfoTree(config, {[](int modif) { return ExecutionLine(Zmv1ExecutionName1(modif)); },
                                 [](int modif) { return ExecutionLine(Zmv1ExecutionName2(modif)); }});
}
