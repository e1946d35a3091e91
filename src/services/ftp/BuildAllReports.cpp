#include "services/ftp/BuildAllReports.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "services/ftp/FtpUpload.h"
#include "services/ftp/SyncCommands.h"
#include "storage/CounterRows.h"
#include "storage/FtpLists.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

namespace {

const QString kTopFolder = QStringLiteral("glt2doc");
const QString kSyncName = QStringLiteral("synhro.txt");

// A folder name that stays one folder on every server.
bool SafeKey(const QString &key)
{
    static const QRegularExpression letters(QStringLiteral("^[0-9A-Za-z]+$"));
    return letters.match(key).hasMatch();
}

QStringList ReadLines(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// The pending commands of the synchronisation file, which is rewritten in
// their folded form when any remain.
QList<TCommands> PendingCommands(const QString &file)
{
    const QList<TCommands> commands = CompactSyncLines(ReadLines(file));
    if (commands.isEmpty())
        return commands;
    QFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        for (const TCommands &command : commands)
            out.write((SyncLine(command) + u'\n').toUtf8());
    return commands;
}

PCounterData LoadMeter(TCounterDB &db, qint64 id)
{
    const QList<TCounterData> rows = LoadCounters(db, QStringLiteral(" where a.ID=?"), {id});
    return rows.isEmpty() ? nullptr : std::make_shared<TCounterData>(rows.first());
}

// The server as the log names it: a password typed into the address
// ("ftp://user:password@host") stays out of the log.
QString ServerName(const QString &url)
{
    return url.trimmed().section(u'@', -1);
}

void LogFailure(const QString &reason)
{
    Log().Add(Tr("cmFTPError", QStringLiteral("Ошибка передачи файла по FTP.")) + u' ' + reason);
}

} // namespace

QString SchemeName(int code, bool first)
{
    static const QStringList first_{"-", "U0", "U1", "U2", "A1", "A2", "A3", "A4", "A5", "A7", "R0", "A10", "A11", "A12"};
    static const QStringList second{"-", "U0", "U1", "U2", "A1", "A6", "A9", "U4", "A11", "A12", "A5"};
    return (first ? first_ : second).value(code, QStringLiteral("-"));
}

TBuildAllReports::TBuildAllReports(TCounterDB *dataBase, const QDate &from, const QDate &to, TRtfMaker makeReport,
                                   const QString &syncFile)
    : FDataBase(dataBase), FdtSA(from), FdtPO(to), FMakeReport(std::move(makeReport)), FSyncFile(syncFile)
{
}

void TBuildAllReports::run()
{
    try {
        Execute();
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
}

void TBuildAllReports::Execute()
{
    const QList<TDistributionRow> rows = LoadDistribution(*FDataBase);
    const int total = int(std::count_if(rows.begin(), rows.end(), [](const auto &row) { return row.RTYPE != 0; }));
    int done = 0;
    for (const TDistributionRow &row : rows) {
        if (FStop)
            return;
        if (row.RTYPE != 0 && !Distribute(row, done, total))
            ++FFailed;
    }
    Log().Add(Tr("cmReportsDone", QStringLiteral("Формирование отчетов закончено.")));
}

bool TBuildAllReports::Distribute(const TDistributionRow &row, int &done, int total)
{
    const PCounterData meter = LoadMeter(*FDataBase, row.CID);
    if (!meter)
        return true;   // the meter was deleted: nothing to send
    const auto [sh1, sh2] = LoadSchemeCodes(*FDataBase, row.CID);
    Log().Add(Tr("cmReportBuilding", QStringLiteral("Формирование отчета.")));
    const QString report = FMakeReport({meter, row.RTYPE - 1, SchemeName(sh1, true), SchemeName(sh2, false), FdtSA,
                                        FdtPO, row.T5});
    if (OnProgress)
        OnProgress(++done, total);
    if (report.isEmpty() || !QFileInfo(report).isFile()) {
        LogFailure(Tr("cmNoReportFor", QStringLiteral("Отчет по прибору %1 не сформирован.")).arg(meter->name));
        return false;
    }
    Log().Add(Tr("cmReportBuilt", QStringLiteral("Сформирован отчет ")) + report + u'.');
    Log().Add(Tr("cmReportSending", QStringLiteral("Отправка отчета %1 на сервер.")).arg(report));
    QString error;
    if (!Send(row, report, error)) {
        LogFailure(error);
        return false;
    }
    Log().Add(Tr("cmReportSent", QStringLiteral("Отчет %1 отправлен на сервер.")).arg(report));
    QFile::remove(report);
    ++FSent;
    return true;
}

bool TBuildAllReports::Send(const TDistributionRow &row, const QString &report, QString &error)
{
    if (!SafeKey(row.OwnKey)) {
        error = Tr("cmBadKey", QStringLiteral("Неверная папка получателя \"%1\".")).arg(row.OwnKey);
        return false;
    }
    const bool synchronising = QFileInfo::exists(FSyncFile);
    const QList<TCommands> commands = synchronising ? PendingCommands(FSyncFile) : QList<TCommands>();
    TFtpSession ftp({row.Server.URL, row.Server.User, row.Server.Password});
    bool sent = ftp.Connect() && (commands.isEmpty() || ftp.Upload(FSyncFile, {kTopFolder}, kSyncName));
    for (const TCommands &command : commands)
        if (sent && command.Command == TCommands::New && SafeKey(command.secret))
            sent = ftp.MakeDir({kTopFolder, command.secret});
    sent = sent && ftp.Upload(report, {kTopFolder, row.OwnKey}, QFileInfo(report).fileName());
    if (!sent) {
        error = QStringLiteral("%1: %2").arg(ServerName(row.Server.URL), ftp.Error());
        return false;
    }
    if (synchronising)
        QFile::remove(FSyncFile);
    return true;
}
