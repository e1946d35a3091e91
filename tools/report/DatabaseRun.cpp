// The report run of nivar-report on a database: the report a meter's view
// would show, written to a file, for scheduled jobs on a collector that
// has no window. The program's settings and language come from the
// database and the language files beside the tool.

#include "ReportTool.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "core/Settings.h"
#include "reports/Export.h"
#include "services/reports/Reports.h"
#include "storage/CounterRows.h"
#include "storage/InterbaseDB.h"
#include "storage/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

struct TDatabaseOptions {
    QString Database, Out;
    qint64 Meter = -1;
    int Kind = 0;
    QDate From, To;
    bool Hourly = false;
};

QString UsageText()
{
    return Tr("rpToolDbUsage",
              "вызов: nivar-report --database ФАЙЛ --meter ID --kind ВИД --from ДАТА --to ДАТА [--hourly]\\n"
              "       --out ФАЙЛ.pdf|.xlsx|.rtf|.html\\n"
              "  отчет прибора по данным базы, как его строит программа; даты ГГГГ-ММ-ДД или ДД.ММ.ГГГГ")
        .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

int Usage(const QString &problem)
{
    Say(problem);
    std::fprintf(stderr, "%s\n", UsageText().toUtf8().constData());
    return 2;
}

QDate ParseDate(const QString &text)
{
    const QDate iso = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    return iso.isValid() ? iso : QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
}

// Answers the exit status of a mistake in the call, or -1.
int ParseOptions(const QStringList &args, TDatabaseOptions &o)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--hourly") {
            o.Hourly = true;
            continue;
        }
        if (i + 1 >= args.size())
            return Usage(Tr("rpToolNoValue", "у параметра %1 нет значения").arg(arg));
        const QString value = args[++i];
        bool number = true;
        if (arg == u"--database")
            o.Database = value;
        else if (arg == u"--out")
            o.Out = value;
        else if (arg == u"--meter")
            o.Meter = value.toLongLong(&number);
        else if (arg == u"--kind")
            o.Kind = value.toInt(&number);
        else if (arg == u"--from" || arg == u"--to") {
            (arg == u"--from" ? o.From : o.To) = ParseDate(value);
            number = ParseDate(value).isValid();
        } else
            return Usage(Tr("rpToolUnexpected", "лишний параметр %1").arg(arg));
        if (!number)
            return Usage(Tr("rpToolBadValue", "неверное значение %1 у параметра %2").arg(value, arg));
    }
    if (o.Database.isEmpty() || o.Out.isEmpty() || o.Meter < 0 || !o.From.isValid() || !o.To.isValid())
        return Usage(Tr("rpToolDbMissing", "нужны --database, --meter, --from, --to и --out"));
    TExportFormat format;
    if (!ExportFormatOf(o.Out, format))
        return Usage(Tr("rpToolOutKind", "выходной файл должен оканчиваться на .pdf, .xlsx, .rtf или .html"));
    return -1;
}

// The settings the runs read (RealCalc, units, number patterns) and the
// language the program shows.
void LoadProgramSettings(TCounterDB &db)
{
    LoadSettings(db);
    Lang().Create();
    ChooseLanguage(Opt().Lang);
}

} // namespace

int RunFromDatabase(const QStringList &args)
{
    TDatabaseOptions o;
    if (const int status = ParseOptions(args, o); status >= 0)
        return status;
    // Attaching would make a missing file a new question of the server's.
    if (!QFileInfo(o.Database).isFile())
        return Fail(Tr("rpToolNoDatabase", "нет файла базы данных %1").arg(o.Database));
    try {
        TDatabaseLogin login;
        login.Location = QDir(o.Database).absolutePath();
        TInterbaseDB db(login);
        LoadProgramSettings(db);
        const QList<TCounterData> rows = LoadCounters(db, QStringLiteral(" where a.ID=?"), {o.Meter});
        if (rows.isEmpty() || IsGroup(rows.first().ctype))
            return Fail(Tr("rpToolNoMeter", "в базе %1 нет прибора с ID %2").arg(o.Database).arg(o.Meter));
        TReportRequest request;
        request.Meter = std::make_shared<TCounterData>(rows.first());
        request.DataBase = &db;
        request.Kind = o.Kind;
        request.From = o.From;
        request.To = o.To;
        request.Hourly = o.Hourly;
        request.Mode = rmPrepare;
        request.OutFile = QDir(o.Out).absolutePath();
        QString fileName;
        // The reason of a refusal is in the log already, on standard error.
        const bool done = MeterKind(request.Meter->ctype).report.glt2kRun
            ? Reports().BuildGlt2KReport(request, fileName)
            : Reports().BuildCounterReport(request, fileName);
        Log().Flush();
        return done ? 0 : 1;
    } catch (const std::exception &e) {
        // The server's message comes in lines; a job's log keeps it as one.
        return Fail(QString::fromUtf8(e.what()).split(u'\n', Qt::SkipEmptyParts).join(QStringLiteral(" ")));
    }
}
