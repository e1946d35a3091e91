#pragma once

#include "reports/PreparedReport.h"
#include "reports/ReportFind.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class TPreviewPage;

// The preview of a prepared report: pages one at a time, zoom, page
// navigation, find, print through the system's print dialog and export to
// the formats of reports/Export.h.
class TReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit TReportPreview(const TPreparedReport &report, QWidget *parent = nullptr);

    int CurrentPage() const { return FPage; }
    int PageCount() const { return static_cast<int>(FReport.Pages.size()); }

public slots:
    void ShowPage(int page);
    void FirstPage() { ShowPage(0); }
    void PreviousPage() { ShowPage(FPage - 1); }
    void NextPage() { ShowPage(FPage + 1); }
    void LastPage() { ShowPage(PageCount() - 1); }
    // Zoom as a factor; zero fits the page width, a negative value the whole page.
    void SetZoom(double zoom);
    // Finds the next memo holding text and shows it; answers whether one was found.
    bool FindNext(const QString &text);
    void Print();
    void Export();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildToolBar();
    void ApplyZoom();

    const TPreparedReport &FReport;
    int FPage = -1;
    double FZoomSetting = 1;
    TReportPosition FFound;
    QScrollArea *FScroll = nullptr;
    TPreviewPage *FPageView = nullptr;
    QSpinBox *FPageBox = nullptr;
    QLabel *FPageCount = nullptr;
    QComboBox *FZoomBox = nullptr;
    QLineEdit *FFindEdit = nullptr;
};
