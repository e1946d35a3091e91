#include "views/calcreader/CalcReaderForm.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/ReadingActive.h"
#include "services/calcreader/CollectorReading.h"
#include "storage/calcreader/Captures.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>

namespace {

constexpr int kMaxDepth = 9999;
constexpr int kCaptureRole = Qt::UserRole;   // a capture's number on its node

} // namespace

TcReader::TcReader(QWidget *parent) : TAbstructCounterForm(parent), FReading(nullptr)
{
    Panel1 = new QWidget;
    Label1 = new QLabel;
    Label2 = new QLabel;
    cbClear = new QCheckBox;
    cDays = new QLineEdit;
    cDays->setValidator(new QIntValidator(0, kMaxDepth, cDays));
    cDays->setMaximumWidth(80);
    auto *panel = new QGridLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(cbClear, 0, 0, Qt::AlignRight);
    panel->addWidget(Label1, 0, 1);
    panel->addWidget(cDays, 1, 0);
    panel->addWidget(Label2, 1, 1);
    panel->addWidget(read, 0, 3, 2, 1, Qt::AlignTop | Qt::AlignRight);
    panel->setColumnStretch(2, 1);

    crTree = new QTreeWidget;
    crTree->setColumnCount(1);
    crTree->header()->hide();
    crTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(crTree, &QTreeWidget::customContextMenuRequested, this, &TcReader::TreeMenu);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(crTree, 1);
    ApplyTexts();
}

TcReader::~TcReader()
{
    if (Reading())
        ReadingActive = false;
}

void TcReader::ApplyTexts()
{
    TAbstructCounterForm::ApplyTexts();
    Label1->setText(Tr("crClearLabel", QStringLiteral("Стереть данные в приборе")));
    Label2->setText(Tr("crDaysLabel", QStringLiteral("Задать глубину чтения в записях")));
}

bool TcReader::Reading() const { return FReading && FReading->Running(); }

void TcReader::FirstBuildTree()
{
    crTree->clear();
    if (!FDataBase || !FData)
        return;
    if (!FReading) {
        FReading = new TCollectorReading(*FDataBase, this);
        FReading->OnCaptureStored = [this] { FirstBuildTree(); };
        FReading->OnFinished = [this](bool metersCreated) { Finished(metersCreated); };
    }
    QList<TCaptureNode> captures;
    try {
        captures = LoadCaptureTree(*FDataBase, FData->ID);
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
    for (const TCaptureNode &capture : captures) {
        auto *node = new QTreeWidgetItem(crTree, {capture.info});
        node->setData(0, kCaptureRole, QVariant::fromValue<qlonglong>(capture.bid));
        for (const QString &segment : capture.segments)
            new QTreeWidgetItem(node, {segment});
    }
    crTree->expandAll();
}

bool TcReader::Begin(int blink, const std::function<bool()> &start)
{
    if (!FReading)
        FirstBuildTree();
    if (!FReading)
        return false;
    if (ReadingActive) {
        Log().Add(Tr("cwReadOther", QStringLiteral("Идет чтение другого счетчика.")));
        return false;
    }
    if (!start())
        return false;
    ReadingActive = true;
    StartBlink(blink);
    return true;
}

void TcReader::ReadData()
{
    Begin(2, [this] { return FReading->ReadAll(FData); });
}

void TcReader::WriteConfig()
{
    if (cDays->text().isEmpty())
        cDays->setText(QStringLiteral("0"));
    const int depth = cDays->text().toInt();
    const bool clear = cbClear->isChecked();
    Begin(3, [this, depth, clear] { return FReading->Write(FData, depth, clear); });
}

void TcReader::StopRead()
{
    if (FReading)
        FReading->Stop();
}

void TcReader::Finished(bool metersCreated)
{
    ReadingActive = false;
    StopBlink();
    FirstBuildTree();
    if (metersCreated && OnHierarchyChanged)
        OnHierarchyChanged();
}

void TcReader::TreeMenu(const QPoint &at)
{
    QTreeWidgetItem *node = crTree->itemAt(at);
    if (!node || node->parent() || Reading())
        return;
    const qlonglong bid = node->data(0, kCaptureRole).toLongLong();
    QMenu menu;
    menu.addAction(Tr("crReplayAgain", QStringLiteral("Обработать данные снова")), this, [this, bid] {
        Begin(2, [this, bid] { return FReading->Replay(FData, bid); });
    });
    menu.exec(crTree->viewport()->mapToGlobal(at));
}
