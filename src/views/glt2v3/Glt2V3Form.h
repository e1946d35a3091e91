#pragma once

#include "views/glt2v3/Glt2V2Base.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class TPeriodBox;

// The view of a GLT-2 v2 (read with the GLT-2 V3 protocol): the period of
// its grid with the printed forms, and the water-meter reports by day,
// month and year.
class TGLT2V3 : public TGlt2V2Base {
public:
    explicit TGLT2V3(QWidget *parent = nullptr);

    void ApplyTexts() override;
    void RenameColumns() override;

    // "Отчет", "День", "Месяц", "Год".
    void StartReportClick();
    void DayReportClick();
    void MonthReportClick();
    void YearReportClick();

    TPeriodBox *Period() const { return FFilter; }
    QDateEdit *CurDate() const { return curDate; }
    QCheckBox *NarItog() const { return narItog; }
    QGroupBox *WaterReports() const { return FWater; }

protected:
    TGlt2V3GridOptions GridOptions() const override;
    std::pair<QDate, QDate> PagePeriod() const override;

private:
    QWidget *WaterGroup();
    // The water-meter reports work on the accumulated figures only.
    void EnableWaterReports();
    void NarItogClick(bool checked);
    // The system names with their algorithms, as the water-meter reports head
    // them; "-" without a configuration.
    std::pair<QString, QString> SystemTexts() const;

    TPeriodBox *FFilter;
    QComboBox *cbSelRep;
    QPushButton *StartReport;
    QGroupBox *FWater;
    QDateEdit *curDate;
    QPushButton *byDayReport, *byMonthReport, *byYearReport, *kanals;
    QCheckBox *narItog;
};
