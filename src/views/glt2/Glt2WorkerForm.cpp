#include "views/glt2/Glt2WorkerForm.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/ReadingActive.h"
#include "core/TableKinds.h"
#include "protocols/glt2/Glt2.h"
#include "services/FieldsInfo.h"
#include "services/glt2/Glt2Store.h"
#include "storage/BigData.h"
#include "storage/CounterDB.h"
#include "storage/CounterLookups.h"
#include "storage/MeterLookups.h"
#include "storage/SqlText.h"
#include "views/glt2/Glt2InfoTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kConfigType = 3;   // BIGDATA.TYPE of a GLT-2 configuration

QDateTimeEdit *DatePicker(const QDateTime &value)
{
    auto *picker = new QDateTimeEdit(value);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    picker->setMinimumWidth(picker->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 36);
    return picker;
}

void AddNodes(QTreeWidgetItem *parent, const QList<TInfoNode> &nodes)
{
    for (const TInfoNode &node : nodes) {
        auto *item = new QTreeWidgetItem(parent, QStringList{node.Text});
        AddNodes(item, node.Children);
    }
}

} // namespace

TGLT2WorkerForm::TGLT2WorkerForm(QWidget *parent) : TAbstructCounterForm(parent)
{
    CreateLayout();
    ApplyTexts();
}

TGLT2WorkerForm::~TGLT2WorkerForm()
{
    if (FSchetchik)
        StopRead();
}

QWidget *TGLT2WorkerForm::TopArea()
{
    const QDateTime now = QDateTime::currentDateTime();
    GroupBox1 = new QGroupBox;
    cbFilter = new QCheckBox;
    dtS = DatePicker(now.addMonths(-1));
    dtPO = DatePicker(now);
    Label1 = new QLabel;
    Label2 = new QLabel;
    auto *filter = new QHBoxLayout(GroupBox1);
    for (QWidget *w : std::initializer_list<QWidget *>{cbFilter, Label1, dtS, Label2, dtPO})
        filter->addWidget(w);
    connect(cbFilter, &QCheckBox::toggled, this, [this](bool on) {
        dtS->setEnabled(on);
        dtPO->setEnabled(on);
        LoadGridData();
    });
    for (QDateTimeEdit *picker : {dtS, dtPO})
        connect(picker, &QDateTimeEdit::dateTimeChanged, this, [this] { LoadGridData(); });

    RadioGroup1 = new QGroupBox;
    rbTable = new QRadioButton;
    rbChart = new QRadioButton;
    rbTable->setChecked(true);
    connect(rbChart, &QRadioButton::toggled, this, &TGLT2WorkerForm::ShowChartOrGrid);
    auto *mode = new QVBoxLayout(RadioGroup1);
    mode->addWidget(rbTable);
    mode->addWidget(rbChart);

    acum = new QGroupBox;
    cbAccum = new QCheckBox;
    dtSAccum = DatePicker(now.addDays(-7));
    dtPOAccum = DatePicker(now);
    Label10 = new QLabel;
    Label11 = new QLabel;
    cbSelRep = new QComboBox;
    cbSelRep->addItems({QStringLiteral("Форма 1. 1-й канал"), QStringLiteral("Форма 1. 2-й канал"),
                        QStringLiteral("Форма 1. 1,2-й канал"), QStringLiteral("Форма 2")});
    StartReport = new QPushButton(QStringLiteral("Отчет"));
    auto *report = new QHBoxLayout(acum);
    for (QWidget *w : std::initializer_list<QWidget *>{cbAccum, Label10, dtSAccum, Label11, dtPOAccum, cbSelRep, StartReport})
        report->addWidget(w);
    // The period serves the HTML page's summary; the printed reports plug
    // into the list and the button, which stay disabled until they do.
    for (QWidget *w : std::initializer_list<QWidget *>{dtSAccum, dtPOAccum, cbSelRep, StartReport})
        w->setEnabled(false);
    connect(cbAccum, &QCheckBox::toggled, this, [this](bool on) {
        dtSAccum->setEnabled(on);
        dtPOAccum->setEnabled(on);
    });

    auto *top = new QWidget;
    auto *layout = new QGridLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupBox1, 0, 0);
    layout->addWidget(RadioGroup1, 0, 1);
    layout->addWidget(read, 0, 2, Qt::AlignTop | Qt::AlignRight);
    layout->addWidget(acum, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    return top;
}

QWidget *TGLT2WorkerForm::InformationStrip()
{
    t1t2 = new QLabel;
    T3T4 = new QLabel;
    V1V2 = new QLabel;
    V3V4 = new QLabel;
    Label3 = new QLabel;
    schemaInfo = new QLabel;
    eSystems = new QCheckBox;
    Image1 = new QPushButton(QStringLiteral("A+"));
    Image2 = new QPushButton(QStringLiteral("A−"));
    for (QPushButton *button : {Image1, Image2})
        button->setFixedWidth(36);
    connect(Image1, &QPushButton::clicked, this, [this] { ChangeGridFont(+1); });
    connect(Image2, &QPushButton::clicked, this, [this] { ChangeGridFont(-1); });
    connect(eSystems, &QCheckBox::toggled, this, &TGLT2WorkerForm::eSystemsClick);

    auto *strip = new QWidget;
    auto *grid = new QGridLayout(strip);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(t1t2, 0, 0);
    grid->addWidget(T3T4, 0, 1);
    grid->addWidget(V1V2, 0, 2);
    grid->addWidget(V3V4, 0, 3);
    grid->addWidget(Image1, 0, 4);
    grid->addWidget(Image2, 0, 5);
    grid->addWidget(Label3, 1, 0, 1, 4);
    grid->addWidget(schemaInfo, 2, 0, 1, 4);
    auto *systems = new QHBoxLayout;
    systems->addWidget(eSystems);
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(QStringLiteral("Q%1").arg(i + 1));
        auto *edit = new QLineEdit;
        FSystemCaptions << caption;
        FSystems << edit;
        systems->addWidget(caption);
        systems->addWidget(edit);
        connect(edit, &QLineEdit::textEdited, this, [this, i](const QString &text) { SaveSystem(i, text); });
    }
    grid->addLayout(systems, 3, 0, 1, 6);
    return strip;
}

void TGLT2WorkerForm::CreateLayout()
{
    FInfoTree = new QTreeWidget;
    FInfoTree->setColumnCount(1);
    auto *split = new QSplitter(Qt::Horizontal);
    split->addWidget(DataArea());
    split->addWidget(FInfoTree);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({620, 300});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TopArea());
    layout->addWidget(split, 1);
    resize(833, 540);
}

void TGLT2WorkerForm::ApplyTexts()
{
    GroupBox1->setTitle(Tr("cwFilter", QStringLiteral("Выборка по дате")));
    Label1->setText(Tr("cwFilterS", QStringLiteral("Выборка с:")));
    Label10->setText(Tr("cwFilterS", QStringLiteral("Выборка с:")));
    Label2->setText(Tr("cwFilterPO", QStringLiteral("по")));
    Label11->setText(Tr("cwFilterPO", QStringLiteral("по")));
    RadioGroup1->setTitle(Tr("cwReflection", QStringLiteral("Способ отображения")));
    rbTable->setText(Tr("cwByWay", QStringLiteral("В виде таблицы")));
    rbChart->setText(Tr("cwByChart", QStringLiteral("В виде графиков")));
    for (int kind = tkReal; kind <= tkHourErrors; ++kind)
        tsDataChange->setTabText(kind - 1, TableCaption(kind));
    Label3->setText(Tr("lblSystem", QStringLiteral("Схема1 / Схема 2")));
    acum->setTitle(Tr("gbAccum", QStringLiteral("Отчет по накопленным данным за период")));
    FInfoTree->setHeaderLabels({QStringLiteral("Параметры прибора")});
    eSystemsClick();
}

void TGLT2WorkerForm::FirstBuildTree()
{
    for (int kind = tkReal; kind <= tkHourErrors; ++kind)
        LoadFieldsInfo(*FDataBase, FData->ID, kind, Fields(kind));
    SetTable(tkReal);
    if (cbFilter->isChecked())
        LoadGridData();
    else
        cbFilter->setChecked(true);
    LoadConfig();
    LoadSystems();
    ShowScheme();
    eSystemsClick();
    GenerateInfoTree();
}

void TGLT2WorkerForm::ReadData()
{
    if (FSchetchik || !FData || !FDataBase)
        return;
    ShowPicture(pOn);
    ReadingActive = true;
    auto *reader = new TGlt2(TransportCode(FData->LineType));
    reader->FCData = FData;
    reader->FRealAddress = GetSubscriberAddress(*FDataBase, FData->ID);
    if (FData->LineType == ltModem || FData->LineType == ltKELD030)
        reader->FMData = LoadModemConfig(*FDataBase, FData->LineID);
    reader->SetAddDataCallBack(
        [this](const TGLT2RealRec &r, std::int64_t list, std::uint16_t kind, const TRazrb &razrb) {
            OnGlt2AddRealData(r, list, kind, razrb);
        },
        this);
    reader->SetTerminateCallBack([this](TAbstructCounter &) { TerminateRead(); }, this);
    reader->FLastDate = GetLastDate(*FDataBase, FData->ID);
    FSchetchik = reader;
    StartBlink(2);
    reader->ReadAllData();
}

void TGLT2WorkerForm::StopRead()
{
    if (FSchetchik)
        FSchetchik->StopRead();
    Log().Add(Tr("cwStopRead", QStringLiteral("Чтение остановлено принудительно.")));
}

void TGLT2WorkerForm::OnGlt2AddRealData(const TGLT2RealRec &newData, std::int64_t list, std::uint16_t TableType,
                                        const TRazrb &razrb)
{
    if (!rConfig && FSchetchik) {
        SaveConfig(FSchetchik->FConfigData);
        ShowScheme();
    }
    if (!StoreGlt2Record(newData, TableType, *FData, list, razrb, *FDataBase) && FSchetchik)
        FSchetchik->FStopLoop = true;
    const int kind = TableType >= tkDays && TableType <= tkHourErrors ? TableType : tkReal;
    if (Fields(kind).Count() == 0)
        LoadFieldsInfo(*FDataBase, FData->ID, kind, Fields(kind));
    if (kind == tkReal)
        LoadGridData();
}

void TGLT2WorkerForm::TerminateRead()
{
    if (FSchetchik) {
        const TGLT2Config block = FSchetchik->FConfigData;
        SaveConfig(block);
        const qint64 rdList = block.DSAR() + 256 * block.TSAR() + 65536 * block.SSAR();
        FDataBase->UpdateIBQuery(QStringLiteral("UPDATE COUNTER SET COUNTER.RDLIST=%1 WHERE COUNTER.ID=%2;")
                                     .arg(rdList).arg(FData->ID));
        FData->rdList = rdList;
    }
    ReadingActive = false;
    FSchetchik = nullptr;
    StopBlink();
    if (OnDataChanged)
        OnDataChanged();
}

// Keeps the block of the first reading that delivered one; an all-zero block
// (a reading that ended before the configuration came) is not a block.
void TGLT2WorkerForm::SaveConfig(const TGLT2Config &block)
{
    if (rConfig || std::all_of(block.Raw.begin(), block.Raw.end(), [](std::uint8_t b) { return b == 0; }))
        return;
    rConfig = block;
    WriteBigData(*FDataBase, *FData, kConfigType,
                 QByteArray(reinterpret_cast<const char *>(block.Raw.data()), TGLT2Config::kSize));
    GenerateInfoTree();
}

void TGLT2WorkerForm::LoadConfig()
{
    TSelect q(*FDataBase, QStringLiteral("SELECT * FROM BIGDATA WHERE BIGDATA.CID=%1 and BIGDATA.TYPE=%2;")
                              .arg(FData->ID).arg(kConfigType));
    if (q->Eof())
        return;
    const QByteArray bytes = q->FieldByName("BDATA").AsBytes();
    TGLT2Config block;
    std::copy_n(bytes.constData(), std::min<qsizetype>(bytes.size(), TGLT2Config::kSize), block.Raw.begin());
    rConfig = block;
}

void TGLT2WorkerForm::ShowScheme()
{
    schemaInfo->setText(rConfig ? SchemeText(*rConfig) : QString());
}

QString TGLT2WorkerForm::SchemeLine() const { return schemaInfo->text(); }

QString TGLT2WorkerForm::SystemsLine() const { return Label3->text(); }

void TGLT2WorkerForm::LoadSystems()
{
    QStringList texts;
    {
        TSelect q(*FDataBase, QStringLiteral("SELECT CPARAM.Q1, CPARAM.Q2, CPARAM.Q3, CPARAM.Q4, CPARAM.Q5 FROM CPARAM "
                                             "WHERE CPARAM.CID=%1;").arg(FData->ID));
        if (!q->Eof())
            for (int i = 0; i < 5; ++i)
                texts << q->Fields(i).AsString();
    }
    if (texts.isEmpty())
        FDataBase->UpdateIBQuery(QStringLiteral("INSERT INTO CPARAM (CID, SH1, SH2) VALUES (%1, 0, 0);").arg(FData->ID));
    for (int i = 0; i < 5; ++i)
        FSystems[i]->setText(texts.value(i));
}

void TGLT2WorkerForm::SaveSystem(int column, const QString &text)
{
    FSystems[column]->setText(text);
    FDataBase->UpdateIBQuery(QStringLiteral("UPDATE CPARAM SET CPARAM.Q%1=%2 WHERE CPARAM.CID=%3;")
                                 .arg(column + 1).arg(QuotedStr(text)).arg(FData->ID));
}

void TGLT2WorkerForm::SetSystemsShown(bool shown)
{
    eSystems->setChecked(shown);
}

// The Q edits while the box is ticked; otherwise their texts in the systems
// line, rebuilt from the label's own caption each time.
void TGLT2WorkerForm::eSystemsClick()
{
    const bool shown = eSystems->isChecked();
    for (int i = 0; i < 5; ++i) {
        FSystemCaptions[i]->setVisible(shown);
        FSystems[i]->setVisible(shown);
    }
    QString line = Tr("lblSystem", QStringLiteral("Схема1 / Схема 2"));
    if (!shown)
        for (int i = 0; i < 5; ++i)
            if (!FSystems[i]->text().trimmed().isEmpty())
                line += QStringLiteral("    Q%1(%2)").arg(i + 1).arg(FSystems[i]->text());
    Label3->setText(line);
}

void TGLT2WorkerForm::GenerateInfoTree()
{
    FInfoTree->clear();
    if (!rConfig)
        return;
    AddNodes(FInfoTree->invisibleRootItem(), Glt2InfoTree(*rConfig));
    FInfoTree->expandAll();
}

void TGLT2WorkerForm::ChangeGridFont(int step)
{
    QFont font = cTree->font();
    const int size = font.pointSize();
    if ((step > 0 && size > 15) || (step < 0 && size < 7))
        return;
    font.setPointSize(size + step);
    cTree->setFont(font);
    cTree->horizontalHeader()->setFont(font);
    cTree->horizontalHeader()->setMinimumHeight(cTree->horizontalHeader()->minimumHeight() + step);
}
