#include "reports/Export.h"
#include "reports/PageRenderer.h"

#include "core/LanguageManager.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace {

QPageLayout LayoutOf(const TPreparedPage &page)
{
    const QSizeF mm(page.Size.width() / kPxPerMm, page.Size.height() / kPxPerMm);
    // The size is given as oriented; a landscape page is a wide portrait one.
    return QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
}

} // namespace

bool ExportPdf(const TPreparedReport &report, const QString &path, QString *error)
{
    QPdfWriter writer(path);
    writer.setTitle(report.Title);
    writer.setCreator(QStringLiteral("НИВАР УЧЁТ"));
    // One device unit is one template pixel.
    writer.setResolution(96);
    if (!report.Pages.empty())
        writer.setPageLayout(LayoutOf(report.Pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = Tr("rpCannotWrite", "файл не открывается для записи");
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    TPageRenderer renderer;
    for (size_t i = 0; i < report.Pages.size(); ++i) {
        const TPreparedPage &page = report.Pages[i];
        if (i > 0) {
            if (page.Size != report.Pages[i - 1].Size)
                writer.setPageLayout(LayoutOf(page));
            writer.newPage();
        }
        renderer.PaintPage(painter, page);
    }
    if (!painter.end()) {
        if (error)
            *error = Tr("rpCannotWrite", "файл не открывается для записи");
        return false;
    }
    return true;
}
