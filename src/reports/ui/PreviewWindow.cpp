/*
 * Shows a prepared report one page at a time in a scroll area, with a toolbar for paging, zoom,
 * find, print and export. Every page change, whether from buttons, keys, the spin box or a search
 * hit, goes through ShowPage, which updates the page widget and the spin box, reapplies zoom and
 * scrolls to the top. FZoomSetting keeps the chosen factor or fit mode, and ApplyZoom turns it
 * into a real factor for the current page and viewport. FFound remembers the last search hit so
 * the next search continues after it.
 */
#include "reports/ui/PreviewWindow.h"

#include "reports/Export.h"
#include "reports/PageRenderer.h"
#include "reports/ReportFolders.h"
#include "reports/ui/PreviewPage.h"

#include "core/LanguageManager.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Fixed factors for the zoom box; the item at index 2, 1.0, is selected at start to match the
// default FZoomSetting.
constexpr double kZoomSteps[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};

// Builds a borderless printer layout the size of the page. The page size is given in portrait, so
// a wider-than-tall page is transposed and marked landscape: a page 297 mm wide and 210 mm tall
// becomes a 210 by 297 mm size in landscape.
QPageLayout PrinterLayout(const TPreparedPage &page)
{
    const QSizeF mm(page.Size.width() / kPxPerMm, page.Size.height() / kPxPerMm);
    const bool wide = mm.width() > mm.height();
    const QSizeF portrait = wide ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), wide ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF());
}

} // namespace

TReportPreview::TReportPreview(const TPreparedReport &report, QWidget *parent) : QDialog(parent), FReport(report)
{
    setWindowTitle(report.Title.isEmpty() ? Tr("rpPreview", "Просмотр отчета") : report.Title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(900, 1000);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    BuildToolBar();
    FScroll = new QScrollArea(this);
    FScroll->setAlignment(Qt::AlignHCenter);
    FScroll->setBackgroundRole(QPalette::Dark);
    FPageView = new TPreviewPage;
    FScroll->setWidget(FPageView);
    layout->addWidget(FScroll);
    // This runs last because it needs the page box, scroll area and page view built above. FPage
    // starts at -1, so page 0 is not skipped as already shown.
    ShowPage(0);
}

void TReportPreview::BuildToolBar()
{
    auto *bar = new QToolBar(this);
    layout()->addWidget(bar);
    bar->addAction(Tr("rpPrint", "Печать"), this, &TReportPreview::Print)->setShortcut(QKeySequence::Print);
    bar->addAction(Tr("rpExport", "Экспорт"), this, &TReportPreview::Export);
    bar->addSeparator();
    bar->addAction(QStringLiteral("|◀"), this, &TReportPreview::FirstPage)->setToolTip(Tr("rpFirstPage", "Первая страница"));
    bar->addAction(QStringLiteral("◀"), this, &TReportPreview::PreviousPage)->setToolTip(Tr("rpPrevPage", "Предыдущая страница"));
    FPageBox = new QSpinBox(bar);
    // An empty report gets the range 0 to 1 rather than an empty range.
    FPageBox->setRange(PageCount() > 0 ? 1 : 0, qMax(1, PageCount()));
    bar->addWidget(FPageBox);
    FPageCount = new QLabel(Tr("rpOfPages", "из %1").arg(PageCount()), bar);
    FPageCount->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(FPageCount);
    connect(FPageBox, &QSpinBox::valueChanged, this, [this](int value) { ShowPage(value - 1); });
    bar->addAction(QStringLiteral("▶"), this, &TReportPreview::NextPage)->setToolTip(Tr("rpNextPage", "Следующая страница"));
    bar->addAction(QStringLiteral("▶|"), this, &TReportPreview::LastPage)->setToolTip(Tr("rpLastPage", "Последняя страница"));
    bar->addSeparator();
    FZoomBox = new QComboBox(bar);
    for (double z : kZoomSteps)
        FZoomBox->addItem(QStringLiteral("%1%").arg(qRound(z * 100)), z);
    FZoomBox->addItem(Tr("rpZoomWidth", "По ширине"), 0.0);
    FZoomBox->addItem(Tr("rpZoomPage", "Страница целиком"), -1.0);
    // activated fires only on a user's choice, so this selection does not call SetZoom; the items
    // with data 0 and -1 are the two fit modes of SetZoom.
    FZoomBox->setCurrentIndex(2);
    connect(FZoomBox, &QComboBox::activated, this, [this](int index) { SetZoom(FZoomBox->itemData(index).toDouble()); });
    bar->addWidget(FZoomBox);
    bar->addSeparator();
    FFindEdit = new QLineEdit(bar);
    FFindEdit->setPlaceholderText(Tr("rpFindText", "Найти текст"));
    FFindEdit->setMaximumWidth(220);
    bar->addWidget(FFindEdit);
    // A failed search tints the field. Editing the text clears the tint and resets FFound, so the
    // next search does not continue from the old hit.
    const auto find = [this] {
        if (!FindNext(FFindEdit->text()))
            FFindEdit->setStyleSheet(QStringLiteral("background:#ffd0d0"));
    };
    connect(FFindEdit, &QLineEdit::returnPressed, this, find);
    connect(FFindEdit, &QLineEdit::textEdited, this, [this] {
        FFindEdit->setStyleSheet(QString());
        FFound = {};
    });
    bar->addAction(Tr("rpFindNext", "Найти далее"), this, find)->setShortcut(QKeySequence::FindNext);
}

void TReportPreview::ShowPage(int page)
{
    if (PageCount() == 0) {
        FPage = -1;
        FPageView->SetPage(nullptr);
        return;
    }
    // Requests out of range are clamped, so Next on the last page and Previous on the first return
    // at the equal-page check.
    page = qBound(0, page, PageCount() - 1);
    if (page == FPage)
        return;
    FPage = page;
    FPageView->SetPage(&FReport.Pages[page]);
    // Blocks valueChanged so that setting the box does not call ShowPage again.
    const QSignalBlocker block(FPageBox);
    FPageBox->setValue(page + 1);
    ApplyZoom();
    FScroll->verticalScrollBar()->setValue(0);
}

void TReportPreview::SetZoom(double zoom)
{
    FZoomSetting = zoom;
    ApplyZoom();
}

void TReportPreview::ApplyZoom()
{
    if (FPage < 0)
        return;
    const QSizeF page = FReport.Pages[FPage].Size;
    // Leaves 32 pixels of slack around the page. Zero fits the width: a viewport 832 wide gives
    // room 800 and, for a page 400 wide, zoom 2. A negative setting takes the smaller of the width
    // and height fits.
    const QSize room = FScroll->viewport()->size() - QSize(32, 32);
    double zoom = FZoomSetting;
    if (zoom == 0)
        zoom = room.width() / page.width();
    else if (zoom < 0)
        zoom = qMin(room.width() / page.width(), room.height() / page.height());
    FPageView->SetZoom(zoom);
}

bool TReportPreview::FindNext(const QString &text)
{
    // The search starts from the last hit, which is replaced only on success.
    const TReportPosition found = FindText(FReport, text, FFound);
    if (!found.IsValid())
        return false;
    FFound = found;
    ShowPage(found.Page);
    const QRectF rect = FReport.Pages[found.Page].Objects[found.Object].Rect;
    FPageView->SetMark(rect);
    const double zoom = FPageView->Zoom();
    // The hit's centre is converted from page pixels to widget pixels by the zoom, keeping 50 and
    // 100 pixels of margin around it.
    FScroll->ensureVisible(qRound(rect.center().x() * zoom), qRound(rect.center().y() * zoom), 50, 100);
    return true;
}

void TReportPreview::Print()
{
    if (PageCount() == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(FReport.Title);
    printer.setPageLayout(PrinterLayout(FReport.Pages.front()));
    printer.setFromTo(1, PageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, PageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Dialog pages count from 1 and report pages from 0; a typed range is clamped to the report.
    int from = 0, to = PageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange) {
        from = qMax(0, printer.fromPage() - 1);
        to = qMin(PageCount() - 1, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = FPage;
    }
    QPainter painter;
    TPageRenderer renderer;
    for (int p = from; p <= to; ++p) {
        const QPageLayout layout = PrinterLayout(FReport.Pages[p]);
        // The first page's layout is set before painter.begin starts the job; each later page
        // changes the layout before newPage.
        if (p == from) {
            printer.setPageLayout(layout);
            if (!painter.begin(&printer))
                return;
        } else {
            printer.setPageLayout(layout);
            printer.newPage();
        }
        // The paper, not the printable area, is where the page's pixels lie.
        const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
        const QRectF printable = printer.pageRect(QPrinter::DevicePixel);
        painter.resetTransform();
        // Moves the origin from the printable area's corner to the paper's corner. It then scales
        // page pixels, taken at 96 per inch, to the printer's resolution: at 600 dpi each page
        // pixel becomes 6.25 device pixels.
        painter.translate(paper.left() - printable.left(), paper.top() - printable.top());
        painter.scale(printer.resolution() / 96.0, printer.resolution() / 96.0);
        renderer.PaintPage(painter, FReport.Pages[p]);
    }
    painter.end();
}

void TReportPreview::Export()
{
    const QString pdf = Tr("rpFilterPdf", "Документ PDF (*.pdf)");
    const QString xlsx = Tr("rpFilterXlsx", "Книга Excel (*.xlsx)");
    const QString rtf = Tr("rpFilterRtf", "Документ RTF (*.rtf)");
    const QString html = Tr("rpFilterHtml", "Страница HTML (*.html)");
    QString filter = pdf;
    // Creates the exports folder so the dialog can open in it, proposing the report title as the
    // file name.
    QDir().mkpath(ExportsDir());
    QString path = QFileDialog::getSaveFileName(this, Tr("rpExportTitle", "Экспорт отчета"),
                                                QDir(ExportsDir()).filePath(FReport.Title),
                                                QStringList{pdf, xlsx, rtf, html}.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return;
    TExportFormat format;
    // A name without a recognised extension gets the one of the chosen filter, and PDF if none
    // matches.
    if (!ExportFormatOf(path, format))
        path += filter == xlsx ? QStringLiteral(".xlsx") : filter == rtf ? QStringLiteral(".rtf")
              : filter == html ? QStringLiteral(".html") : QStringLiteral(".pdf");
    QString error;
    if (!ExportReport(FReport, path, &error))
        QMessageBox::warning(this, windowTitle(), Tr("rpExportError", "Отчет не выгружен: %1").arg(error));
}

void TReportPreview::keyPressEvent(QKeyEvent *event)
{
    // Home and End change page only with Ctrl; without it they are swallowed, not passed on. Other
    // keys go to QDialog.
    switch (event->key()) {
    case Qt::Key_PageDown:
        NextPage();
        break;
    case Qt::Key_PageUp:
        PreviousPage();
        break;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier)
            FirstPage();
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier)
            LastPage();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TReportPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only the fit modes depend on the viewport size.
    if (FZoomSetting <= 0)
        ApplyZoom();
}
