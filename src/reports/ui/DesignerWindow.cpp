#include "reports/ui/DesignerWindow.h"

#include "reports/DataSet.h"
#include "reports/LayoutReader.h"
#include "reports/Report.h"
#include "reports/ReportFolders.h"
#include "reports/ui/DesignCanvas.h"
#include "reports/ui/PropertyPanel.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>


namespace {

// The bands the designer offers, with their captions.
struct TBandChoice {
    TBandKind Kind;
    const char *Key;
    const char *Caption;
};
constexpr TBandChoice kBandChoices[] = {
    {TBandKind::ReportTitle, "rpBandTitle", "Заголовок отчета"},
    {TBandKind::ReportSummary, "rpBandSummary", "Итоги отчета"},
    {TBandKind::PageHeader, "rpBandPageHeader", "Заголовок страницы"},
    {TBandKind::PageFooter, "rpBandPageFooter", "Подвал страницы"},
    {TBandKind::ColumnHeader, "rpBandColumnHeader", "Заголовок колонок"},
    {TBandKind::Header, "rpBandHeader", "Заголовок данных"},
    {TBandKind::MasterData, "rpBandMaster", "Данные 1 уровня"},
    {TBandKind::DetailData, "rpBandDetail", "Данные 2 уровня"},
    {TBandKind::SubdetailData, "rpBandSubdetail", "Данные 3 уровня"},
    {TBandKind::Footer, "rpBandFooter", "Подвал данных"},
    {TBandKind::GroupHeader, "rpBandGroupHeader", "Заголовок группы"},
    {TBandKind::GroupFooter, "rpBandGroupFooter", "Подвал группы"},
};

} // namespace

TReportDesigner::TReportDesigner(TReport &report, TDesignerSaveHook onSave, QWidget *parent)
    : QMainWindow(parent), FReport(report), FOnSave(std::move(onSave)), FEditor(report)
{
    setWindowTitle(Tr("rpDesigner", "Дизайнер отчета — %1").arg(report.Title()));
    resize(1280, 900);
    FCanvas = new TDesignCanvas(report, FEditor);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(FCanvas);
    scroll->setBackgroundRole(QPalette::Mid);
    setCentralWidget(scroll);

    FTree = new QTreeWidget(this);
    FTree->setHeaderLabel(Tr("rpStructure", "Структура"));
    auto *treeDock = new QDockWidget(Tr("rpStructure", "Структура"), this);
    treeDock->setObjectName(QStringLiteral("structure"));
    treeDock->setWidget(FTree);
    addDockWidget(Qt::LeftDockWidgetArea, treeDock);

    FPanel = new TPropertyPanel(report, FEditor);
    auto *panelScroll = new QScrollArea(this);
    panelScroll->setWidget(FPanel);
    panelScroll->setWidgetResizable(true);
    auto *panelDock = new QDockWidget(Tr("rpProperties", "Свойства"), this);
    panelDock->setObjectName(QStringLiteral("properties"));
    panelDock->setWidget(panelScroll);
    addDockWidget(Qt::RightDockWidgetArea, panelDock);

    BuildActions();
    connect(FCanvas, &TDesignCanvas::SelectionChanged, this, &TReportDesigner::Select);
    connect(FCanvas, &TDesignCanvas::Edited, this, &TReportDesigner::Changed);
    connect(FPanel, &TPropertyPanel::Edited, this, &TReportDesigner::Changed);
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !item->data(0, Qt::UserRole).toString().isEmpty())
            Select(item->data(0, Qt::UserRole).toString());
    });
    RefreshTree();
    FCanvas->SetPageIndex(0);
}

void TReportDesigner::BuildActions()
{
    QToolBar *bar = addToolBar(Tr("rpCommands", "Команды"));
    bar->setObjectName(QStringLiteral("commands"));
    bar->addAction(Tr("rpSave", "Сохранить"), this, &TReportDesigner::Save)->setShortcut(QKeySequence::Save);
    bar->addAction(Tr("rpSaveAs", "Сохранить как..."), this, &TReportDesigner::SaveAs)->setShortcut(QKeySequence::SaveAs);
    bar->addSeparator();
    bar->addAction(Tr("rpAddMemo", "Текст"), this, &TReportDesigner::AddMemo);
    bar->addAction(Tr("rpAddLine", "Линия"), this, &TReportDesigner::AddLine);
    auto *bands = new QMenu(this);
    for (const TBandChoice &choice : kBandChoices) {
        const TBandKind kind = choice.Kind;
        bands->addAction(Tr(choice.Key, QString::fromUtf8(choice.Caption)), this, [this, kind] { AddBand(kind); });
    }
    auto *bandButton = new QToolButton(bar);
    bandButton->setText(Tr("rpAddBand", "Бэнд"));
    bandButton->setMenu(bands);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);
    QAction *remove = bar->addAction(Tr("rpDelete", "Удалить"), this, &TReportDesigner::DeleteSelected);
    remove->setShortcut(QKeySequence::Delete);
    bar->addSeparator();
    FPageBox = new QComboBox(bar);
    for (size_t i = 0; i < FReport.Layout()->Pages.size(); ++i)
        FPageBox->addItem(Tr("rpPageN", "Страница %1").arg(i + 1));
    connect(FPageBox, &QComboBox::activated, FCanvas, &TDesignCanvas::SetPageIndex);
    bar->addWidget(FPageBox);
}

int TReportDesigner::Page() const
{
    return FCanvas->PageIndex();
}

void TReportDesigner::RefreshTree()
{
    const QSignalBlocker block(FTree);
    FTree->clear();
    const std::shared_ptr<const TReportLayout> layout = FReport.Layout();
    int index = 0;
    for (const TPageLayout &page : layout->Pages) {
        auto *pageItem = new QTreeWidgetItem(FTree, {Tr("rpPageN", "Страница %1").arg(++index)});
        for (const TBandLayout &band : page.Bands) {
            const QString caption = band.DataSetName.isEmpty() ? band.Name
                                                               : band.Name + QStringLiteral(" (") + band.DataSetName + u')';
            auto *bandItem = new QTreeWidgetItem(pageItem, {caption});
            bandItem->setData(0, Qt::UserRole, band.Name);
            for (const TViewLayout &view : band.Views) {
                auto *item = new QTreeWidgetItem(bandItem, {view.Name + QStringLiteral(": ") + view.Text.left(40).replace(u'\n', u' ')});
                item->setData(0, Qt::UserRole, view.Name);
            }
        }
        for (const TViewLayout &view : page.Views) {
            auto *item = new QTreeWidgetItem(pageItem, {view.Name});
            item->setData(0, Qt::UserRole, view.Name);
        }
    }
    FTree->expandAll();
    const QList<QTreeWidgetItem *> selected = FTree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : selected)
        if (item->data(0, Qt::UserRole).toString() == FCanvas->Selected())
            FTree->setCurrentItem(item);
}

void TReportDesigner::Select(const QString &name)
{
    FCanvas->Select(name);
    FPanel->ShowObject(name);
    const QSignalBlocker block(FTree);
    for (QTreeWidgetItem *item : FTree->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
        if (item->data(0, Qt::UserRole).toString() == name)
            FTree->setCurrentItem(item);
}

void TReportDesigner::Changed()
{
    FCanvas->Refresh();
    RefreshTree();
    if (sender() != FPanel)
        FPanel->ShowObject(FCanvas->Selected());
    setWindowModified(true);
}

QString TReportDesigner::TargetBand() const
{
    const std::shared_ptr<const TReportLayout> layout = FReport.Layout();
    const QString &selected = FCanvas->Selected();
    if (FindBand(*layout, selected))
        return selected;
    if (const TBandLayout *band = BandOfView(*layout, selected))
        return band->Name;
    const auto &pages = layout->Pages;
    if (Page() < static_cast<int>(pages.size()) && !pages[Page()].Bands.empty())
        return pages[Page()].Bands.front().Name;
    return {};
}

QString TReportDesigner::AddMemo()
{
    const QString band = TargetBand();
    if (band.isEmpty()) {
        statusBar()->showMessage(Tr("rpNeedBand", "Сначала добавьте бэнд"), 5000);
        return {};
    }
    const TBandLayout *layout = FindBand(*FReport.Layout(), band);
    const QString name = FEditor.AddMemo(band, QRectF(0, 0, 100, std::min(20.0, std::max(10.0, layout->Height))),
                                         Tr("rpNewMemo", "Текст"));
    Changed();
    Select(name);
    return name;
}

QString TReportDesigner::AddLine()
{
    const QString band = TargetBand();
    if (band.isEmpty()) {
        statusBar()->showMessage(Tr("rpNeedBand", "Сначала добавьте бэнд"), 5000);
        return {};
    }
    const QString name = FEditor.AddLine(band, QRectF(0, 0, 200, 0));
    Changed();
    Select(name);
    return name;
}

QString TReportDesigner::AddBand(TBandKind kind)
{
    const bool data = kind == TBandKind::MasterData || kind == TBandKind::DetailData || kind == TBandKind::SubdetailData;
    const QString dataSet = data && !FReport.DataSets().empty() ? FReport.DataSets().front()->UserName() : QString();
    const QString name = FEditor.AddBand(Page(), kind, dataSet);
    Changed();
    Select(name);
    return name;
}

void TReportDesigner::DeleteSelected()
{
    if (FEditor.Delete(FCanvas->Selected())) {
        Changed();
        Select(QString());
    }
}

bool TReportDesigner::SaveWith(bool saveAs)
{
    bool done = false;
    if (FOnSave) {
        done = FOnSave(FReport, saveAs);
    } else {
        QString path = FReport.FileName;
        if (saveAs || !path.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive)) {
            path = QFileDialog::getSaveFileName(this, Tr("rpSaveTemplate", "Сохранить шаблон"),
                                                path.isEmpty() ? TemplatesDir() : path,
                                                Tr("rpTemplateFilter", "Шаблоны отчетов (*.fr3)"));
            if (path.isEmpty())
                return false;
            if (!path.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive))
                path += QStringLiteral(".fr3");
        }
        done = FReport.SaveToFile(path);
        if (done)
            FReport.FileName = path;
    }
    if (done) {
        FSaved = true;
        FEditor.MarkSaved();
        setWindowModified(false);
        statusBar()->showMessage(Tr("rpSaved", "Шаблон сохранен"), 5000);
    }
    return done;
}

bool TReportDesigner::Save()
{
    return SaveWith(false);
}

bool TReportDesigner::SaveAs()
{
    return SaveWith(true);
}

void TReportDesigner::closeEvent(QCloseEvent *event)
{
    if (FEditor.Modified()) {
        const auto answer = QMessageBox::question(this, windowTitle(), Tr("rpAskSave", "Сохранить изменения шаблона?"),
                                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
    emit Closed();
}
