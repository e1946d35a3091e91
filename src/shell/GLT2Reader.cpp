#include "shell/GLT2Reader.h"

#include "core/AppPaths.h"
#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"
#include "shell/DelData.h"
#include "shell/HierarchyTree.h"
#include "services/PushServer.h"
#include "services/ftp/BuildAllReports.h"
#include "services/http/HttpReport.h"
#include "services/http/HttpServer.h"
#include "shell/LanguageMenu.h"
#include "shell/LogListView.h"
#include "shell/MainActions.h"
#include "services/IntervalTimer.h"
#include "shell/OptionTree.h"
#include "shell/OptionsWindow.h"
#include "shell/QtTranslations.h"
#include "shell/UnitChoice.h"
#include "storage/DatabaseOpen.h"
#include "storage/SettingsStore.h"
#include "views/CounterForm.h"
#include "views/SetPass.h"
#include "views/ViewHelp.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

TProgramSettings WithLogin(const TDatabaseLogin &login)
{
    TProgramSettings settings;
    settings.Login = login;
    return settings;
}

QAction *NewAction(QObject *owner, QStyle::StandardPixmap icon)
{
    return new QAction(qApp->style()->standardIcon(icon), QString(), owner);
}

} // namespace

TGLT2Reader::TGLT2Reader(const TDatabaseLogin &login, QWidget *parent)
    : TGLT2Reader(WithLogin(login), parent)
{
}

TGLT2Reader::TGLT2Reader(const TProgramSettings &settings, QWidget *parent)
    : QMainWindow(parent), FTree(new THierarchyTree), FOptionTree(new TOptionTree), FTabs(new QTabWidget), FLogTree(new TLogListView),
      FClock(new QLabel), FStatusTimer(new QTimer(this)), FMinuteTimer(new QTimer(this)),
      FTreeReload(new QTimer(this)), FActions(std::make_unique<TMainActions>()), FLanguageMenu(new QMenu(this)), FLanguageButton(new QToolButton)
{
    FConfirm = [this](const QString &text, const QString &title) {
        return QMessageBox::question(this, title, text, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    };
    FChooseUnits = [this] { return ChooseReportUnits(this); };
    FAskDelDate = [this](const QString &meters, QDateTime &date) {
        TdelData dialog(this);
        dialog.SetMeters(meters);
        return dialog.Execute(date);
    };
    FInform = [this](const QString &text, const QString &title) { QMessageBox::warning(this, title, text); };
    FAskPassword = [this] { return AskAdminPassword(*FDataBase, this); };
    FOpenFile = [](const QString &file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
    CreateActions();
    CreateLayout();
    setMinimumSize(1000, 600);

    connect(FStatusTimer, &QTimer::timeout, this, [this] { FClock->setText(NowStamp(true)); });
    FStatusTimer->start(100);
    connect(FMinuteTimer, &QTimer::timeout, this, &TGLT2Reader::MinuteClock);
    FMinuteTimer->start(1000);
    FTreeReload->setSingleShot(true);
    FTreeReload->setInterval(500);
    connect(FTreeReload, &QTimer::timeout, this, &TGLT2Reader::ReloadTree);

    Log().Create(FLogTree);
    StartUp(settings);
    ApplyTexts();
}

TGLT2Reader::~TGLT2Reader()
{
    // Background and pushed readings still store into the database: they end first.
    FIntervalThread.reset();
    if (FDistribution) {
        FDistribution->Stop();
        FDistribution->wait();
    }
    FHttpServer.reset();
    sServer.reset();
    // The views go first: they may still use the database on their way out.
    while (FTabs->count() > 0)
        delete FTabs->widget(0);
    FDataBase.reset();
    Log().Stop();
}

void TGLT2Reader::StartUp(const TProgramSettings &settings)
{
    try {
        FLogin = settings.Login;
        FDataBase = OpenDatabase(FLogin);
        LoadTree();
        LoadSettings(*FDataBase);
        Log().SetFullLog(Opt().FullLog);
        SelectLanguage(Opt().Lang);
        FOption = new TOption(*FDataBase, this);
        FOption->OnApplied = [this] { SettingsApplied(); };
        FOptionTree->FDataBase = FDataBase.get();
        FIntervalThread = std::make_unique<TIntervalTimer>(FDataBase.get());
        FIntervalThread->FScheduled = settings.Collector;
        FIntervalThread->start();
        FIntervalTimer = FIntervalThread.get();
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
        return;
    }
    // The two servers do not depend on each other: a port in use stops one only.
    StartService([this] { StartHttpServer(); });
    if (!settings.Collector) {
        // Another workstation of the same database reads the meters on
        // schedule and serves the adapters; this one reads on request.
        Log().Add(Tr("opNoCollector", QStringLiteral("Чтение по расписанию и сервер КЕЛД-030 работают на другом "
                                                     "рабочем месте ([Collector] Enabled=0)")));
        return;
    }
    StartService([this] { StartPushServer(); });
}

void TGLT2Reader::StartService(const std::function<void()> &start)
{
    try {
        start();
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
}

void TGLT2Reader::StartHttpServer()
{
    FHttpServer = std::make_unique<THttpServer>(FDataBase.get(), AppFile(QStringLiteral("htdocs")),
                                                 HttpReport(*FDataBase));
    // An empty setting means the default port, not whichever is free.
    FHttpServer->Listen(Opt().HttpPort ? Opt().HttpPort : kHttpPort);
}

void TGLT2Reader::StartPushServer()
{
    sServer = std::make_unique<TPushServer>(FDataBase.get());
    // A burst of new adapters reloads the tree once.
    sServer->OnMeterCreated = [this] { FTreeReload->start(); };
    if (sServer->Listen(Opt().KELDPort ? Opt().KELDPort : TOpt{}.KELDPort))
        sServer->start();
}

void TGLT2Reader::ReloadTree()
{
    const PCounterData focused = FTree->FocusedRecord();
    QList<qint64> checked;
    for (const PCounterData &meter : FTree->Meters(true))
        checked << meter->ID;
    LoadTree();
    FTree->CheckMeters(checked);
    if (focused)
        FTree->FocusNode(focused->ID);
}

void TGLT2Reader::LoadTree()
{
    FTree->Load(*FDataBase);
    FTree->Sort();
}

void TGLT2Reader::CreateActions()
{
    TMainActions &a = *FActions;
    a.EditCounter = NewAction(this, QStyle::SP_FileDialogDetailedView);
    a.DelPer = NewAction(this, QStyle::SP_TrashIcon);
    a.StartReport = NewAction(this, QStyle::SP_FileDialogContentsView);
    a.ExcelStartReport = NewAction(this, QStyle::SP_FileDialogListView);
    a.ExcelFormEdit = new QAction(this);
    a.Password = NewAction(this, QStyle::SP_DialogYesButton);
    a.ReadCounter = NewAction(this, QStyle::SP_MediaPlay);
    a.ReadAllCounters = NewAction(this, QStyle::SP_MediaSeekForward);
    a.SetAllTime = NewAction(this, QStyle::SP_BrowserReload);
    a.WriteCounter = NewAction(this, QStyle::SP_DialogSaveButton);
    a.StopRead = NewAction(this, QStyle::SP_MediaStop);
    a.ModemOpt = NewAction(this, QStyle::SP_DriveNetIcon);
    a.FTPConfig = NewAction(this, QStyle::SP_DirLinkIcon);
    a.StartOptions = NewAction(this, QStyle::SP_FileDialogInfoView);
    a.StartHelp = new QAction(HelpIcon(), QString(), this);
    a.AboutProgramm = new QAction(this);
    a.ObslOrg = new QAction(this);
    a.TeploOrg = new QAction(this);
    a.Istochnik = new QAction(this);
    a.Backup = NewAction(this, QStyle::SP_DriveHDIcon);
    a.ClearLog = new QPushButton(qApp->style()->standardIcon(QStyle::SP_DialogResetButton), QString());
    a.SaveLog = new QPushButton(qApp->style()->standardIcon(QStyle::SP_DialogSaveButton), QString());

    a.DelPer->setEnabled(false);   // until a meter is focused

    connect(a.EditCounter, &QAction::triggered, this, &TGLT2Reader::EditCounter);
    connect(a.DelPer, &QAction::triggered, this, &TGLT2Reader::DelPer);
    connect(a.Password, &QAction::triggered, this, &TGLT2Reader::SetPassword);
    connect(a.ModemOpt, &QAction::triggered, this, &TGLT2Reader::ModemOpt);
    connect(a.FTPConfig, &QAction::triggered, this, &TGLT2Reader::FTPConfig);
    connect(a.ExcelStartReport, &QAction::triggered, this, &TGLT2Reader::ExcelStartReport);
    connect(a.ExcelFormEdit, &QAction::triggered, this, &TGLT2Reader::ExcelFormEdit);
    connect(a.AboutProgramm, &QAction::triggered, this, &TGLT2Reader::AboutProgramm);
    connect(a.Backup, &QAction::triggered, this, &TGLT2Reader::BackupCopy);
    const auto reference = [this](QAction *action, const char *table) {
        connect(action, &QAction::triggered, this,
                [this, action, table] { SelectReference(QLatin1String(table), action->text()); });
    };
    reference(a.ObslOrg, "OBSLORG");
    reference(a.TeploOrg, "TEPLOORG");
    reference(a.Istochnik, "ISTOCHNIK");

    connect(a.ReadCounter, &QAction::triggered, this, &TGLT2Reader::ReadCounter);
    connect(a.StopRead, &QAction::triggered, this, &TGLT2Reader::StopRead);
    connect(a.StartReport, &QAction::triggered, this, &TGLT2Reader::StartReport);
    connect(a.WriteCounter, &QAction::triggered, this, &TGLT2Reader::WriteCounter);
    connect(a.ReadAllCounters, &QAction::triggered, this, &TGLT2Reader::ReadAllCounters);
    connect(a.SetAllTime, &QAction::triggered, this, &TGLT2Reader::SetAllTime);
    connect(a.StartOptions, &QAction::triggered, this, &TGLT2Reader::StartOptions);
    connect(a.StartHelp, &QAction::triggered, this, &TGLT2Reader::StartHelp);
    connect(a.ClearLog, &QPushButton::clicked, this, &TGLT2Reader::ClearLog);
    connect(a.SaveLog, &QPushButton::clicked, this, &TGLT2Reader::SaveLog);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [] { OpenHelp(QStringLiteral("main-window.html")); });
}

void TGLT2Reader::CreateLayout()
{
    TMainActions &a = *FActions;
    auto *bar = addToolBar(QString());
    bar->setMovable(false);
    bar->setIconSize(QSize(24, 24));
    auto addWithMenu = [&](QAction *main, QList<QAction *> dropDown) {
        auto *button = new QToolButton;
        button->setDefaultAction(main);
        auto *menu = new QMenu(button);
        menu->addActions(dropDown);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        bar->addWidget(button);
    };
    addWithMenu(a.EditCounter, {a.ObslOrg, a.TeploOrg, a.Istochnik, a.Backup});
    bar->addAction(a.DelPer);
    bar->addAction(a.StartReport);
    addWithMenu(a.ExcelStartReport, {a.ExcelFormEdit});
    bar->addAction(a.Password);
    bar->addSeparator();
    bar->addAction(a.ReadCounter);
    bar->addAction(a.ReadAllCounters);
    bar->addAction(a.SetAllTime);
    bar->addAction(a.WriteCounter);
    bar->addAction(a.StopRead);
    bar->addSeparator();
    bar->addAction(a.ModemOpt);
    bar->addAction(a.FTPConfig);
    bar->addAction(a.StartOptions);
    FLanguageButton->setIcon(qApp->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    FLanguageButton->setMenu(FLanguageMenu);
    FLanguageButton->setPopupMode(QToolButton::MenuButtonPopup);
    connect(FLanguageButton, &QToolButton::clicked, this, [this] { SelectLanguage(QStringLiteral("Русский")); });
    bar->addWidget(FLanguageButton);
    addWithMenu(a.StartHelp, {a.AboutProgramm});

    FTree->setMinimumWidth(320);
    connect(FTree, &QTreeView::doubleClicked, this, [this] { OpenTab(FTree->FocusedRecord()); });
    connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TGLT2Reader::NodeFocused);

    FTabs->setDocumentMode(true);
    FTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTabs, &QTabWidget::currentChanged, this, &TGLT2Reader::TabActivated);
    connect(FTabs->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // The tab right-clicked, which need not be the active one.
        const int tab = FTabs->tabBar()->tabAt(at);
        if (tab < 0)
            return;
        QMenu menu;
        connect(menu.addAction(Tr("mfCloseTab", QStringLiteral("Закрыть"))), &QAction::triggered, this,
                [this, tab] { CloseTab(tab); });
        menu.exec(FTabs->tabBar()->mapToGlobal(at));
    });

    auto *logArea = new QWidget;
    auto *logLayout = new QHBoxLayout(logArea);
    logLayout->setContentsMargins(0, 0, 0, 0);
    logLayout->addWidget(FLogTree, 1);
    auto *logButtons = new QVBoxLayout;
    logButtons->addWidget(a.ClearLog);
    logButtons->addWidget(a.SaveLog);
    logButtons->addStretch();
    logLayout->addLayout(logButtons);

    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(FTabs);
    right->addWidget(logArea);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    right->setSizes({560, 160});
    FOptionTree->FStopAutoReadTimer = &FStopAutoReadTimer;
    FOptionTree->OnRecordChanged = [this] {
        if (const PCounterData &record = FOptionTree->Record())
            FTree->RefreshNode(*record);
    };
    auto *left = new QSplitter(Qt::Vertical);
    left->addWidget(FTree);
    left->addWidget(FOptionTree);
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 2);
    auto *main = new QSplitter(Qt::Horizontal);
    main->addWidget(left);
    main->addWidget(right);
    main->setStretchFactor(1, 1);
    main->setSizes({320, 960});
    setCentralWidget(main);

    auto *first = new QLabel;
    first->setFixedWidth(200);
    FClock->setFixedWidth(150);
    FClock->setAlignment(Qt::AlignCenter);
    auto *third = new QLabel;
    third->setFixedWidth(50);
    statusBar()->addWidget(first);
    statusBar()->addWidget(FClock);
    statusBar()->addWidget(third);
}

namespace {

void SetHint(QAction *action, const QString &text)
{
    action->setText(text);
    action->setToolTip(text);
}

} // namespace

void TGLT2Reader::ApplyTexts()
{
    InstallQtTranslations(InterfaceLanguageCode());   // Qt's own buttons and dialogs
    setWindowTitle(Tr("mfCaption", QStringLiteral("Программа сбора и обработки показаний счётчиков НИВАР УЧЁТ")));
    TMainActions &a = *FActions;
    SetHint(a.EditCounter, Tr("htEditCounter", QStringLiteral("Редактировать список приборов")));
    SetHint(a.DelPer, Tr("htDelPer", QStringLiteral("Удалить данные до даты")));
    SetHint(a.StartReport, Tr("htStartReport", QStringLiteral("Сформировать отчет")));
    SetHint(a.ExcelStartReport, Tr("htExcelReport", QStringLiteral("Формировать отчет Excel по всем приборам")));
    SetHint(a.ExcelFormEdit, Tr("htExcelFormEdit", QStringLiteral("Редактировать форму отчета")));
    SetHint(a.Password, Tr("htAdminPassword", QStringLiteral("Установка пароля администратора")));
    SetHint(a.ReadCounter, Tr("htReadCounter", QStringLiteral("Получить данные по текущему прибору")));
    SetHint(a.ReadAllCounters, Tr("htReadCounters", QStringLiteral("Получить данные по всем приборам")));
    SetHint(a.SetAllTime, Tr("htSetAllTime", QStringLiteral("Установить интервал чтения для всех приборов")));
    SetHint(a.WriteCounter, Tr("htWriteConfig", QStringLiteral("Запись конфигурации")));
    SetHint(a.StopRead, Tr("htStopRead", QStringLiteral("Остановить чтение прибора")));
    SetHint(a.ModemOpt, Tr("htModemOpt", QStringLiteral("Настройка модемов")));
    SetHint(a.FTPConfig, Tr("htFTPConfig", QStringLiteral("Рассылка отчетов по FTP")));
    SetHint(a.StartOptions, Tr("htStartOptions", QStringLiteral("Настройки")));
    SetHint(a.StartHelp, Tr("htHelp", QStringLiteral("Помощь")));
    SetHint(a.AboutProgramm, Tr("htAbout", QStringLiteral("О программе")));
    SetHint(a.ObslOrg, Tr("htObslOrg", QStringLiteral("Обслуживающие организации")));
    SetHint(a.TeploOrg, Tr("htTeploOrg", QStringLiteral("Теплоснабжающие организации")));
    SetHint(a.Istochnik, Tr("htIstochnik", QStringLiteral("Источники теплоснабжения")));
    SetHint(a.Backup, Tr("htBackup", QStringLiteral("Резервная копия базы данных")));
    FLanguageButton->setToolTip(Tr("htLan", QStringLiteral("Установить язык интерфейса")));
    a.ClearLog->setToolTip(Tr("htClearLog", QStringLiteral("Очистить лог")));
    a.SaveLog->setToolTip(Tr("htSaveLog", QStringLiteral("Сохранить лог о сеансе работы")));
    FOptionTree->ApplyTexts();
    if (FOption)
        FOption->ApplyTexts();
    for (int i = 0; i < FTabs->count(); ++i)
        if (auto *view = dynamic_cast<TAbstructCounterForm *>(FTabs->widget(i)))
            view->ApplyTexts();
}
