// The stored tables of the GLT-2 view: the data pane and the row labels
// above its grid.
#include "views/glt2/Glt2WorkerForm.h"

#include "core/DateText.h"
#include "core/NumberText.h"
#include "core/TableKinds.h"
#include "views/glt2/Glt2DataPane.h"
#include "views/glt2/Glt2GridModel.h"
#include "views/PeriodBox.h"

#include <QLabel>
#include <QRadioButton>

QWidget *TGLT2WorkerForm::DataArea()
{
    FPane = new TGlt2DataPane(*this, tkHourErrors, kGlt2Style, kGlt2Numbering);
    FPane->Period = [this] { return FFilter->Period(); };
    FPane->OnRowChanged = [this](int row) { ShowRowLabels(row); };
    FPane->AddStrip(InformationStrip());
    return FPane;
}

void TGLT2WorkerForm::SetTable(int kind) { FPane->SetTable(kind); }
void TGLT2WorkerForm::LoadGridData() { FPane->LoadGridData(); }
void TGLT2WorkerForm::ChangeVisibility() { FPane->ChangeVisibility(); }
void TGLT2WorkerForm::SaveVisibility() { FPane->SaveVisibility(); }
TFieldInfoCollection &TGLT2WorkerForm::Fields(int kind) { return FPane->Fields(kind); }
TGlt2GridModel *TGLT2WorkerForm::Model() const { return FPane->Model(); }
TGlt2Chart *TGLT2WorkerForm::Chart() const { return FPane->Chart(); }
QTableView *TGLT2WorkerForm::Grid() const { return FPane->Grid(); }

// Units, decimals and the order of the rows may all have changed: the grid
// is loaded again, so that the differences follow the new order.
void TGLT2WorkerForm::RenameColumns()
{
    LoadGridData();
}

void TGLT2WorkerForm::DelData(const QDateTime &delDate)
{
    TAbstructCounterForm::DelData(delDate);
    LoadGridData();
}

void TGLT2WorkerForm::ShowRowLabels(int row)
{
    if (row < 0 || row >= Model()->rowCount())
        return;
    const TGLT2RealRec &r = Model()->Row(row);
    const TGridCodes &codes = Model()->Codes();
    const QString day = DayText(r.DandT.date()) + QStringLiteral("    ");
    t1t2->setText(day + QStringLiteral("T1 - T2 = ") +
                  FormatF(r.T1 / codes.Coef(codes.T1) - r.T2 / codes.Coef(codes.T2)));
    T3T4->setText(day + QStringLiteral("T3 - T4 = ") +
                  FormatF(r.T3 / codes.Coef(codes.T3) - r.T4 / codes.Coef(codes.T4)));
    V1V2->setText(QStringLiteral("V1 - V2 = ") + FormatE(V1MinusV2(r, codes)));
    V3V4->setText(QStringLiteral("V3 - V4 = ") +
                  FormatE(r.V3 / codes.Coef(codes.V3) - r.V4 / codes.Coef(codes.V4)));
}
