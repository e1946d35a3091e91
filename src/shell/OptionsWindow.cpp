#include "shell/OptionsWindow.h"

#include "core/LanguageManager.h"
#include "core/LineNames.h"
#include "core/LogThread.h"
#include "core/TableKinds.h"
#include "services/CounterOptions.h"
#include "shell/LineStylesPage.h"
#include "storage/SettingsStore.h"
#include "views/DialogSize.h"
#include "views/ViewHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The names of a list in the current language, its choice kept.
void Rename(QComboBox *box, const QStringList &names)
{
    for (int i = 0; i < names.size() && i < box->count(); ++i)
        box->setItemText(i, names[i]);
}

} // namespace

QLabel *TOption::Label(const char *key, const QString &def)
{
    auto *label = new QLabel;
    FTexts.Add(label, &QLabel::setText, key, def);
    return label;
}

QGroupBox *TOption::Group(const char *key, const QString &def)
{
    auto *group = new QGroupBox;
    FTexts.Add(group, &QGroupBox::setTitle, key, def);
    return group;
}

// A list whose names are looked up again at a language switch.
QComboBox *TOption::Choice(const std::function<QStringList()> &names)
{
    auto *box = new QComboBox;
    box->addItems(names());
    FTexts.Add([box, names] { Rename(box, names()); });
    return box;
}

// A number box followed by a word ("знаков", "записей").
QWidget *TOption::WithSuffix(QWidget *box, const char *key, const QString &def)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(Label(key, def));
    layout->addStretch();
    return row;
}

TOption::TOption(TCounterDB &db, QWidget *parent)
    : QDialog(parent), FDataBase(db), FPages(new QTreeWidget), FStack(new QStackedWidget), FApply(new QPushButton),
      FLines(new TLineStylesPage(db))
{
    FTexts.Add(this, &QWidget::setWindowTitle, "opCaption", QStringLiteral("Настройки "));
    FPages->setHeaderHidden(true);
    FPages->setRootIsDecorated(false);
    for (int page = 0; page < 4; ++page)
        FPages->addTopLevelItem(new QTreeWidgetItem);
    FTexts.Add([this] {
        const QStringList titles{Tr("opUnits", QStringLiteral("Единицы измерения, сортировка")),
                                 Tr("opParametrs", QStringLiteral("Параметры ГЛТ-2")),
                                 Tr("opValues", QStringLiteral("Значения поумолчанию")),
                                 Tr("opLineColors", QStringLiteral("Цвета линий графиков"))};
        for (int page = 0; page < titles.size(); ++page)
            FPages->topLevelItem(page)->setText(0, titles[page]);
        // The list is as wide as its longest title.
        const QAbstractItemView *list = FPages;   // the tree keeps the measure protected
        FPages->setFixedWidth(list->sizeHintForColumn(0) + 2 * FPages->frameWidth() + 8);
    });
    FStack->addWidget(UnitsPage());
    FStack->addWidget(ReadingPage());
    FStack->addWidget(DefaultsPage());
    FStack->addWidget(FLines);
    connect(FPages, &QTreeWidget::currentItemChanged, this, [this] {
        FStack->setCurrentIndex(FPages->indexOfTopLevelItem(FPages->currentItem()));
    });
    FPages->setCurrentItem(FPages->topLevelItem(0));

    auto *close = new QPushButton;
    FTexts.Add(FApply, &QAbstractButton::setText, "btApply", QStringLiteral("Применить"));
    FTexts.Add(close, &QAbstractButton::setText, "btClose", QStringLiteral("Закрыть"));
    connect(FApply, &QPushButton::clicked, this, &TOption::Apply);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { OpenHelp(QStringLiteral("settings.html")); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FApply);
    buttons->addWidget(close);
    auto *pages = new QHBoxLayout;
    pages->addWidget(FPages);
    pages->addWidget(FStack, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pages, 1);
    layout->addLayout(buttons);
    resize(760, 460);
    FitToContents(this);
}

void TOption::ApplyTexts()
{
    FTexts.Apply();
    FLines->ApplyTexts();
    FitToContents(this);
}

QWidget *TOption::UnitsPage()
{
    FEnergy = Choice(EnergyUnitNames);
    FEnergy->setObjectName(QStringLiteral("energy"));
    FTime = Choice(TimeUnitNames);
    FTime->setObjectName(QStringLiteral("time"));
    FRound = new QSpinBox;
    FRound->setObjectName(QStringLiteral("round"));
    FRound->setRange(0, 2);
    FRoundE = new QSpinBox;
    FRoundE->setObjectName(QStringLiteral("roundE"));
    FRoundE->setRange(0, 5);
    QGroupBox *units = Group("opUnitsGroup", QStringLiteral("Единицы измерения"));
    auto *unitsForm = new QFormLayout(units);
    unitsForm->addRow(Label("opEnergy", QStringLiteral("Энергия")), FEnergy);
    unitsForm->addRow(Label("opWorkTime", QStringLiteral("Расход воды")), FTime);
    unitsForm->addRow(Label("opRoundTo", QStringLiteral("Округлять до")), WithSuffix(FRound, "opRoundToSigns", QStringLiteral("знаков")));
    unitsForm->addRow(Label("opRoundToEVMP", QStringLiteral("Округлять E,V,M,P до")),
                      WithSuffix(FRoundE, "opRoundToSigns", QStringLiteral("знаков")));

    FNewestFirst = new QRadioButton(QStringLiteral("31 -> 1"));
    FNewestFirst->setObjectName(QStringLiteral("newestFirst"));
    FOldestFirst = new QRadioButton(QStringLiteral("1 -> 31"));
    FOldestFirst->setObjectName(QStringLiteral("oldestFirst"));
    FRealCalc = new QCheckBox;
    FRealCalc->setObjectName(QStringLiteral("realCalc"));
    FTexts.Add(FRealCalc, &QAbstractButton::setText, "opRealCalc", QStringLiteral("Расчет день в день"));
    QGroupBox *sorting = Group("opSortDates", QStringLiteral("Сортировка дат"));
    auto *sortingLayout = new QVBoxLayout(sorting);
    sortingLayout->addWidget(FNewestFirst);
    sortingLayout->addWidget(FOldestFirst);
    sortingLayout->addWidget(FRealCalc);

    FKeldPort = new QLineEdit;
    FKeldPort->setObjectName(QStringLiteral("keldPort"));
    QGroupBox *keld = Group("opKeld030", QStringLiteral("Настройки КЕЛД-030"));
    (new QFormLayout(keld))->addRow(Label("opKeldPort", QStringLiteral("IP порт ")), FKeldPort);

    FHttpPort = new QLineEdit;
    FHttpPort->setObjectName(QStringLiteral("httpPort"));
    QGroupBox *http = Group("opHttp", QStringLiteral("Страница отчетов (HTTP)"));
    (new QFormLayout(http))->addRow(Label("opHttpPort", QStringLiteral("Порт (после перезапуска) ")), FHttpPort);

    FFullLog = new QCheckBox;
    FFullLog->setObjectName(QStringLiteral("fullLog"));
    FTexts.Add(FFullLog, &QAbstractButton::setText, "opFullLog", QStringLiteral("Логировать протокол"));
    QGroupBox *logging = Group("opLogging", QStringLiteral("Логирование"));
    (new QVBoxLayout(logging))->addWidget(FFullLog);

    connect(FEnergy, &QComboBox::currentIndexChanged, this, [this](int i) { FOpt.EType = TEType(i); Changed(); });
    connect(FTime, &QComboBox::currentIndexChanged, this, [this](int i) { FOpt.TType = TTimeUnit(i); Changed(); });
    connect(FRound, &QSpinBox::valueChanged, this, [this](int v) { FOpt.fTruncall = std::uint8_t(v); Changed(); });
    connect(FRoundE, &QSpinBox::valueChanged, this, [this](int v) { FOpt.eTruncall = std::uint8_t(v); Changed(); });
    connect(FNewestFirst, &QRadioButton::toggled, this, [this](bool on) { FOpt.SortMode = on ? 1 : 2; Changed(); });
    connect(FRealCalc, &QCheckBox::toggled, this, [this](bool on) { FOpt.RealCalc = on; Changed(); });
    connect(FFullLog, &QCheckBox::toggled, this, [this](bool on) { FOpt.FullLog = on; Changed(); });
    connect(FKeldPort, &QLineEdit::textEdited, this, [this] { TakeNumber(FKeldPort, FOpt.KELDPort); Changed(); });
    connect(FHttpPort, &QLineEdit::textEdited, this, [this] { TakeNumber(FHttpPort, FOpt.HttpPort); Changed(); });

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    for (QGroupBox *group : {units, sorting, keld, http, logging})
        layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget *TOption::ReadingPage()
{
    QGroupBox *reading = Group("opReadData", QStringLiteral("Чтение данных"));
    auto *readingLayout = new QVBoxLayout(reading);
    for (int bit = 0; bit < 5; ++bit) {
        auto *box = new QCheckBox;
        FTexts.Add([box, bit] { box->setText(TableCaption(bit + 1)); });
        box->setObjectName(QStringLiteral("read%1").arg(bit + 1));
        readingLayout->addWidget(box);
        FReads << box;
        connect(box, &QCheckBox::toggled, this, [this, bit](bool on) {
            FGlt2.Reads = std::uint8_t(on ? FGlt2.Reads | (1 << bit) : FGlt2.Reads & ~(1 << bit));
            Changed();
        });
    }
    FReads[0]->setEnabled(false);   // current values are always read

    FDayLimit = new QLineEdit(QStringLiteral("1000"));
    FDayLimit->setObjectName(QStringLiteral("dayLimit"));
    FHourLimit = new QLineEdit(QStringLiteral("2400"));
    FHourLimit->setObjectName(QStringLiteral("hourLimit"));
    QGroupBox *limits = Group("opLimits", QStringLiteral("Ограничения"));
    auto *limitsForm = new QFormLayout(limits);
    limitsForm->addRow(Label("opDayLimit", QStringLiteral("Суточные данные")),
                       WithSuffix(FDayLimit, "opRecords", QStringLiteral("записей")));
    limitsForm->addRow(Label("opHourLimit", QStringLiteral("Почасовые данные")),
                       WithSuffix(FHourLimit, "opRecords", QStringLiteral("записей")));
    connect(FDayLimit, &QLineEdit::textEdited, this, [this] { TakeNumber(FDayLimit, FGlt2.DayLimit); Changed(); });
    connect(FHourLimit, &QLineEdit::textEdited, this, [this] { TakeNumber(FHourLimit, FGlt2.HourLimit); Changed(); });

    FMBus = new QCheckBox;
    FMBus->setObjectName(QStringLiteral("mbus"));
    FTexts.Add(FMBus, &QAbstractButton::setText, "opSwitchToMBus", QStringLiteral("Переключать на M-BUS"));
    QGroupBox *protocol = Group("opProtocol", QStringLiteral("Протокол"));
    (new QVBoxLayout(protocol))->addWidget(FMBus);
    connect(FMBus, &QCheckBox::toggled, this, [this](bool on) { FGlt2.cMBUS = on; Changed(); });

    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(reading);
    layout->addWidget(limits);
    layout->addWidget(protocol);
    layout->addStretch();
    return page;
}

QWidget *TOption::DefaultsPage()
{
    FPort = new QComboBox;
    FPort->setObjectName(QStringLiteral("port"));
    FParity = Choice(ParityNames);
    FParity->setObjectName(QStringLiteral("parity"));
    FDataBits = Choice(DataBitsNames);
    FDataBits->setObjectName(QStringLiteral("dataBits"));
    FStopBits = Choice(StopBitsNames);
    FStopBits->setObjectName(QStringLiteral("stopBits"));
    FBaudRate = Choice([] { return BaudRateNames().mid(1); });   // ordinals 1 to 15
    FBaudRate->setObjectName(QStringLiteral("baudRate"));
    FDtr = Choice([] { return DtrNames().mid(0, 2); });           // ordinals 0 and 1
    FDtr->setObjectName(QStringLiteral("dtr"));
    FRts = Choice([] { return RtsNames().mid(0, 2); });
    FRts->setObjectName(QStringLiteral("rts"));
    connect(FPort, &QComboBox::currentTextChanged, this, [this](const QString &port) { FGlt2.COMPort = port; Changed(); });
    connect(FParity, &QComboBox::currentIndexChanged, this, [this](int i) { FGlt2.parity = TParity(i); Changed(); });
    connect(FDataBits, &QComboBox::currentIndexChanged, this, [this](int i) { FGlt2.DataBits = TDataBits(i); Changed(); });
    connect(FStopBits, &QComboBox::currentIndexChanged, this, [this](int i) { FGlt2.StopBits = TStopBits(i); Changed(); });
    connect(FBaudRate, &QComboBox::currentIndexChanged, this, [this](int i) { FGlt2.BoudRate = TBaudRate(i + 1); Changed(); });
    connect(FDtr, &QComboBox::currentIndexChanged, this, [this](int i) { FGlt2.DTR = TDTRFlowControl(i); Changed(); });
    connect(FRts, &QComboBox::currentIndexChanged, this, [this](int i) { FGlt2.RTS = TRTSFlowControl(i); Changed(); });

    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    // Labelled as the option tree names the same settings of a meter.
    const std::pair<int, QComboBox *> rows[] = {{opCOMPort, FPort}, {opParity, FParity}, {opDataBits, FDataBits},
                                                {opStopBits, FStopBits}, {opBoudRate, FBaudRate}, {opDTR, FDtr},
                                                {opRTS, FRts}};
    for (const auto &[option, control] : rows) {
        auto *label = new QLabel;
        FTexts.Add([label, option = option] { label->setText(OptionName(option)); });
        form->addRow(label, control);
    }
    return page;
}

template <class T>
void TOption::TakeNumber(QLineEdit *box, T &value)
{
    const QString text = box->text().trimmed();
    bool ok = true;
    const qlonglong number = text.isEmpty() ? 0 : text.toLongLong(&ok);
    if (!ok || number < std::numeric_limits<T>::min() || number > std::numeric_limits<T>::max()) {
        Log().Add(Tr("opNotInteger", QStringLiteral("\"%1\" не является допустимым целым числом")).arg(text));
        return;
    }
    value = T(number);
}

void TOption::Changed()
{
    if (!FFilling)
        FApply->setEnabled(true);
}

void TOption::Load()
{
    LoadSettings(FDataBase);
    FOpt = Opt();
    FGlt2 = Glt2Opt();
    Fill();
    FLines->Load();
    FApply->setEnabled(false);
}

// Shows the working copies; the signals the controls send meanwhile change nothing.
void TOption::Fill()
{
    FFilling = true;
    const TOpt opt = FOpt;
    const TGLT2Opt glt2 = FGlt2;
    FEnergy->setCurrentIndex(opt.EType);
    FTime->setCurrentIndex(opt.TType);
    FRound->setValue(opt.fTruncall);
    FRoundE->setValue(opt.eTruncall);
    (opt.SortMode == 1 ? FNewestFirst : FOldestFirst)->setChecked(true);
    FRealCalc->setChecked(opt.RealCalc);
    FFullLog->setChecked(opt.FullLog);
    FKeldPort->setText(QString::number(opt.KELDPort));
    FHttpPort->setText(QString::number(opt.HttpPort));
    for (int bit = 0; bit < FReads.size(); ++bit)
        FReads[bit]->setChecked(bit == 0 || (glt2.Reads & (1 << bit)));
    FDayLimit->setText(QString::number(glt2.DayLimit));
    FHourLimit->setText(QString::number(glt2.HourLimit));
    FMBus->setChecked(glt2.cMBUS);
    FPort->clear();
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        FPort->addItem(port.portName());
    if (FPort->findText(glt2.COMPort) < 0)
        FPort->addItem(glt2.COMPort);
    FPort->setCurrentText(glt2.COMPort);
    FParity->setCurrentIndex(glt2.parity);
    FDataBits->setCurrentIndex(glt2.DataBits);
    FStopBits->setCurrentIndex(glt2.StopBits);
    FBaudRate->setCurrentIndex(glt2.BoudRate - 1);
    FDtr->setCurrentIndex(glt2.DTR);
    FRts->setCurrentIndex(glt2.RTS);
    // The controls cannot show every stored value (a handshake line, a
    // custom rate); the working copies keep those as they were loaded.
    FOpt = opt;
    FGlt2 = glt2;
    FFilling = false;
}

void TOption::Apply()
{
    SetGlt2Opt(FGlt2);
    SetOpt(FOpt);
    StoreSettings(FDataBase);
    Log().SetFullLog(FOpt.FullLog);
    FApply->setEnabled(false);
    if (OnApplied)
        OnApplied();
}

void TOption::Execute()
{
    Load();
    exec();
}
