#include "reports/ExportSinks.h"
#include "reports/PageRenderer.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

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

// Pages are painted as they come; the writer sends each to the file when
// the next one starts.
class TPdfSink final : public TExportSink {
public:
    TPdfSink(std::unique_ptr<TOutputFile> file, const QString &title)
        : FFile(std::move(file)), FDevice(*FFile), FWriter(&FDevice), FTitle(title)
    {
        FWriter.setTitle(title);
        FWriter.setCreator(QStringLiteral("НИВАР УЧЁТ"));
        // One device unit is one template pixel.
        FWriter.setResolution(96);
        FRenderer.SetNotice([this](const TViewLayout &view, const QString &text) {
            FLogged.insert(view.Name);
            if (FLogged.size() <= 20)
                Log().Add(Tr("rpTextShrunk", "Отчет «%1», объект %2: «%3» шире своего места, напечатан сжатым или за его краем")
                              .arg(FTitle, view.Name, text));
        });
    }

    bool AddPage(const TPreparedPage &page) override
    {
        if (!FPainter.isActive()) {
            FWriter.setPageLayout(LayoutOf(page));
            if (!FPainter.begin(&FWriter))
                return false;
            FPainter.setRenderHint(QPainter::Antialiasing);
        } else {
            if (page.Size != FSize)
                FWriter.setPageLayout(LayoutOf(page));
            FWriter.newPage();
        }
        FSize = page.Size;
        FRenderer.PaintPage(FPainter, page);
        return !FFile->Failed();
    }

    bool Finish(QString *error) override
    {
        if (!FPainter.isActive()) {   // no pages: an empty document still has one
            FPainter.begin(&FWriter);
        }
        const bool ended = FPainter.end();
        if (!ended)
            FFile->Fail(0, Tr("rpCannotWrite", "файл не открывается для записи"));
        if (FFile->Commit())
            return true;
        if (error)
            *error = FFile->Error();
        return false;
    }

    void Abandon() override
    {
        if (FPainter.isActive())
            FPainter.end();
        FFile->Abandon();
    }

private:
    std::unique_ptr<TOutputFile> FFile;
    TOutputDevice FDevice;
    QPdfWriter FWriter;
    QPainter FPainter;
    TPageRenderer FRenderer;
    QSizeF FSize;
    QString FTitle;
    QSet<QString> FLogged;
};

} // namespace

std::unique_ptr<TExportSink> MakePdfSink(std::unique_ptr<TOutputFile> file, const QString &title)
{
    return std::make_unique<TPdfSink>(std::move(file), title);
}
