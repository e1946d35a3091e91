#pragma once

#include "views/glt2/Glt2WorkerForm.h"

class QCheckBox;
class TZmv1CardPanel;

// The view of a ZMV-1 heat meter: a GLT-2 by protocol, shown as one, with
// its subscriber card on a tab of its own before the data tabs.
class TZMV1WorkerForm : public TGLT2WorkerForm {
public:
    explicit TZMV1WorkerForm(QWidget *parent = nullptr);

    void FirstBuildTree() override;
    void ApplyTexts() override;

    TZmv1CardPanel *Card() const { return FCard; }
    QCheckBox *Hourly() const { return cbHourly; }

protected:
    // The report of the meter's card (its form chosen there), daily or hourly.
    TReportRequest ReportRequest() const override;
    QList<TInfoNode> InfoNodes(const TGLT2Config &config) const override;

private:
    TZmv1CardPanel *FCard;
    QCheckBox *cbHourly;
};

// The execution names a ZMV-1's parameter tree shows; empty for a code it
// has no name for.
QString Zmv1ExecutionName1(int modif);
QString Zmv1ExecutionName2(int modif);
