#pragma once

#include "views/glt2v3/Glt2V2Base.h"

class QCheckBox;
class TPeriodBox;
class TZmv1CardPanel;

// The view of a ZMV-1 v2: read, stored and configured as a GLT-2 v2, with
// the ZMV-1 subscriber card on a tab of its own, a date filter that may be
// switched off, and a grid of the stored rows as they are (the archive tabs
// show each row's growth since the row below it).
class TZMV1v2WorkerForm : public TGlt2V2Base {
public:
    explicit TZMV1v2WorkerForm(QWidget *parent = nullptr);

    void FirstBuildTree() override;
    void ApplyTexts() override;

    TPeriodBox *Filter() const { return FFilter; }
    TZmv1CardPanel *Card() const { return FCard; }

protected:
    TGlt2V3GridOptions GridOptions() const override;
    std::pair<QDate, QDate> PagePeriod() const override;
    void TabChanged(int index) override;

private:
    TPeriodBox *FFilter;
    QCheckBox *cbHourly;
    QPushButton *StartReport;
    TZmv1CardPanel *FCard;
};
