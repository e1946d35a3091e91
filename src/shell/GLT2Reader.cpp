#include "shell/GLT2Reader.h"

#include "core/LanguageManager.h"
#include "core/LogFile.h"
#include "core/LogThread.h"
#include "core/Settings.h"
#include "shell/LogListView.h"
#include "storage/DatabaseError.h"
#include "storage/InterbaseDB.h"
#include "storage/SchemaUpgrade.h"
#include "storage/SettingsStore.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QToolBar>

TGLT2Reader::TGLT2Reader(const TDatabaseLogin &login, QWidget *parent)
    : QMainWindow(parent), FLogTree(new TLogListView(this))
{
    setWindowTitle(QStringLiteral("Программа сбора и обработки показаний счётчиков НИВАР УЧЁТ"));
    setCentralWidget(FLogTree);
    resize(1000, 600);

    FLogTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *clear = new QAction(Tr("mfClearLog", QStringLiteral("Очистить")), FLogTree);
    connect(clear, &QAction::triggered, this, &TGLT2Reader::ClearLog);
    auto *save = new QAction(Tr("mfSaveLog", QStringLiteral("Сохранить в файл")), FLogTree);
    connect(save, &QAction::triggered, this, &TGLT2Reader::SaveLog);
    FLogTree->addActions({clear, save});

    Log().Create(FLogTree);
    StartUp(login);
}

TGLT2Reader::~TGLT2Reader()
{
    FDataBase.reset();
    Log().Stop();
}

void TGLT2Reader::StartUp(const TDatabaseLogin &login)
{
    try {
        FDataBase = std::make_unique<TInterbaseDB>(login);
        RunSchemaUpgrade(*FDataBase);
        LoadSettings(*FDataBase);
        Log().SetFullLog(Opt().FullLog);
        Lang().SelectByName(Opt().Lang);
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
}

QStringList TGLT2Reader::LogRows() const
{
    return FLogTree->Rows();
}

void TGLT2Reader::ClearLog()
{
    FLogTree->clear();
}

void TGLT2Reader::SaveLog()
{
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                      QStringLiteral("*.log;;*.*"));
    if (name.isEmpty())
        return;
    try {
        SaveLogFile(name, LogRows());
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
}
