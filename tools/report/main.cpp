// nivar-report TEMPLATE.fr3 --data NAME=FILE.csv ... --out FILE (see Usage)
// Prepares a report template against data sets read from CSV files and
// report variables, and writes it page by page as PDF, XLSX, RTF or HTML by
// the output file's extension. With --database it makes a meter's report
// from a database instead (DatabaseRun.cpp). Problems go to standard error
// in the language chosen; the exit status is 0 only when the file was written and
// nothing went wrong on the way (or --lenient let it pass).

#include "ReportTool.h"

#include "reports/CsvDataSet.h"
#include "reports/DisplayFormat.h"
#include "reports/Export.h"
#include "reports/Report.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/LogView.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Log rows go to standard error, so that standard output stays clean.
class TErrorLog : public TLogView {
public:
    QObject *Context() override { return nullptr; }
    // Flushing each row keeps log rows in order with the Say messages written to the same stream.
    void AppendRow(const QString &text) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::fflush(stderr);
    }
};

// Data holds name and file pairs, Variables holds name and text pairs, and Relations holds
// relations already merged by AddRelation. Template is the single positional argument.
struct TOptions {
    QString Template, Out, Encoding, Language;
    std::vector<std::pair<QString, QString>> Data, Variables;
    std::vector<TDataRelation> Relations;
    bool Lenient = false;
    bool Help = false;
};

// One line of the language file: its line breaks are written "\\n".
QString UsageText()
{
    // The Russian text is the fallback for key rpToolUsage. The literal "\n" sequences become real
    // line breaks only after translation, so the language file can keep the text on one line.
    return Tr("rpToolUsage",
              "вызов: nivar-report ШАБЛОН.fr3 --data ИМЯ=ФАЙЛ.csv [--data ...] [--var ИМЯ=ЗНАЧЕНИЕ ...]\\n"
              "       [--relation ГЛАВНЫЙ.ПОЛЕ=ПОДЧИНЕННЫЙ.ПОЛЕ ...] [--encoding КОДИРОВКА] [--lenient]\\n"
              "       [--language ЯЗЫК] --out ФАЙЛ.pdf|.xlsx|.rtf|.html\\n"
              "  --data      набор данных из файла CSV (первая строка — имена полей)\\n"
              "  --var       переменная отчета\\n"
              "  --relation  строки подчиненного набора, относящиеся к строке главного\\n"
              "  --encoding  кодировка файлов CSV (иначе определяется сама)\\n"
              "  --lenient   не считать ошибкой недостающие или лишние наборы данных, неверные строки CSV,\\n"
              "              ошибки итогов и выражений и обрезанный отчет\\n"
              "  --language  язык сообщений (имя языкового файла)\\n"
              "       nivar-report --database ФАЙЛ --meter ID --kind ВИД --from ДАТА --to ДАТА [--hourly] --out ФАЙЛ\\n"
              "              отчет прибора по данным базы (подробнее: nivar-report --database)\\n"
              "Код выхода: 0 — файл записан без ошибок, 1 — ошибка, 2 — неверный вызов.")
        .replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

// Returns 2 so ParseOptions and main can hand it straight back as the exit status of a mistaken
// call.
int Usage(const QString &problem = QString())
{
    if (!problem.isEmpty())
        std::fprintf(stderr, "nivar-report: %s\n", problem.toUtf8().constData());
    std::fprintf(stderr, "%s\n", UsageText().toUtf8().constData());
    return 2;
}

bool SplitPair(const QString &arg, QString &name, QString &value)
{
    // Splits at the first '=' only. A missing '=' or one at the start is rejected. The name is
    // trimmed, and the value keeps its spaces and any further '=': "a = b=c" gives "a" and " b=c".
    const qsizetype eq = arg.indexOf(u'=');
    if (eq <= 0)
        return false;
    name = arg.left(eq).trimmed();
    value = arg.mid(eq + 1);
    return !name.isEmpty();
}

// MASTER.FIELD=DETAIL.FIELD; pairs of the same two data sets join one relation.
bool AddRelation(const QString &arg, std::vector<TDataRelation> &relations)
{
    QString left, right;
    if (!SplitPair(arg, left, right))
        return false;
    // The last dot splits set from field, so a set name may itself contain dots. A dot at the
    // start or the end of either side is rejected.
    const qsizetype a = left.lastIndexOf(u'.'), b = right.lastIndexOf(u'.');
    if (a <= 0 || b <= 0 || a + 1 >= left.size() || b + 1 >= right.size())
        return false;
    const QString master = left.left(a), detail = right.left(b).trimmed();
    // A second pair for the same master and detail appends to that relation's field lists, in
    // order, which builds a key of several fields.
    for (TDataRelation &r : relations)
        if (r.Master == master && r.Detail == detail) {
            r.MasterFields << left.mid(a + 1);
            r.DetailFields << right.mid(b + 1).trimmed();
            return true;
        }
    relations.push_back({master, {left.mid(a + 1)}, detail, {right.mid(b + 1).trimmed()}});
    return true;
}

// The language is chosen before anything is said, by the name its file
// shows ("English") or the file's own name.
void SelectLanguage(const QStringList &args)
{
    // Scans the raw arguments before ParseOptions so its own messages come out in the chosen
    // language. A missing value is ignored here and reported later by ParseOptions, and an unknown
    // name keeps the default language.
    const qsizetype at = args.indexOf(QStringLiteral("--language"));
    if (at < 0 || at + 1 >= args.size())
        return;
    Lang().Create();
    ChooseLanguage(args[at + 1]);
}

// Answers the exit status of a mistake in the call, or -1.
int ParseOptions(const QStringList &args, TOptions &o)
{
    static const QStringList withValue = {QStringLiteral("--data"), QStringLiteral("--var"), QStringLiteral("--out"),
                                          QStringLiteral("--relation"), QStringLiteral("--encoding"), QStringLiteral("--language")};
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // --help only sets a flag and parsing goes on, so a mistake later in the call still
        // returns 2.
        if (arg == u"--help" || arg == u"-h") {
            o.Help = true;
        } else if (arg == u"--lenient") {
            o.Lenient = true;
        } else if (withValue.contains(arg)) {
            if (i + 1 >= args.size())
                return Usage(Tr("rpToolNoValue", "у параметра %1 нет значения").arg(arg));
            const QString value = args[++i];
            QString name, text;
            if (arg == u"--out") {
                o.Out = value;
            } else if (arg == u"--encoding") {
                o.Encoding = value;
            } else if (arg == u"--language") {
                o.Language = value;
            } else if (arg == u"--relation") {
                if (!AddRelation(value, o.Relations))
                    return Usage(Tr("rpToolRelation", "--relation ожидает ГЛАВНЫЙ.ПОЛЕ=ПОДЧИНЕННЫЙ.ПОЛЕ"));
            } else if (!SplitPair(value, name, text)) {
                return Usage(Tr("rpToolPair", "--data и --var ожидают ИМЯ=ЗНАЧЕНИЕ"));
            } else {
                (arg == u"--data" ? o.Data : o.Variables).emplace_back(name, text);
            }
        } else if (arg.startsWith(u'-') || !o.Template.isEmpty()) {
            return Usage(Tr("rpToolUnexpected", "лишний параметр %1").arg(arg));
        } else {
            o.Template = arg;
        }
    }
    return -1;
}

// Reads every data file; answers how many of its lines were malformed.
int ReadData(const TOptions &o, std::vector<std::unique_ptr<TTableDataSet>> &dataSets, QString &error)
{
    // The first unreadable file stops the whole run, returning -1 with the file named in the
    // error. Malformed lines are only reported and counted.
    int malformed = 0;
    for (const auto &[name, file] : o.Data) {
        std::vector<TCsvIssue> issues;
        auto dataSet = ReadCsvDataSet(file, name, &error, &issues, o.Encoding);
        if (!dataSet) {
            error = QStringLiteral("%1: %2").arg(file, error);
            return -1;
        }
        for (const TCsvIssue &issue : issues)
            Say(Tr("rpToolCsvLine", "%1, строка %2: %3").arg(file).arg(issue.Line).arg(issue.Message));
        malformed += static_cast<int>(issues.size());
        dataSets.push_back(std::move(dataSet));
    }
    return malformed;
}

} // namespace

void Say(const QString &message)
{
    std::fprintf(stderr, "nivar-report: %s\n", message.toUtf8().constData());
}

int Fail(const QString &message)
{
    // Flushes the log so pending rows reach standard error before the process exits. The log
    // itself keeps running.
    Say(message);
    Log().Flush();
    return 1;
}

bool ChooseLanguage(const QString &wanted)
{
    // FileList and PathList are read by the same index. The first case-insensitive match on either
    // the shown name or the file's base name is loaded.
    for (int i = 0; i < Lang().FileList().size(); ++i)
        if (Lang().FileList()[i].compare(wanted, Qt::CaseInsensitive) == 0
            || QFileInfo(Lang().PathList()[i]).completeBaseName().compare(wanted, Qt::CaseInsensitive) == 0) {
            Lang().LoadLanguage(i);
            return true;
        }
    return false;
}

int main(int argc, char *argv[])
{
    // A renderer needs fonts, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TErrorLog console;
    Log().Create(&console);
    const QStringList args = app.arguments().mid(1);
    // --database anywhere in the call hands the whole run to RunFromDatabase. None of the template
    // options are parsed then.
    if (args.contains(QStringLiteral("--database"))) {
        const int status = RunFromDatabase(args);
        Log().Stop();
        return status;
    }
    SelectLanguage(args);

    TOptions o;
    if (const int status = ParseOptions(args, o); status >= 0)
        return status;
    if (o.Help) {
        std::printf("%s\n", UsageText().toUtf8().constData());
        return 0;
    }
    if (o.Template.isEmpty() || o.Out.isEmpty())
        return Usage();
    TExportFormat format;
    // The extension is checked before any CSV is read, so a wrong output name fails fast with
    // status 2.
    if (!ExportFormatOf(o.Out, format))
        return Usage(Tr("rpToolOutKind", "выходной файл должен оканчиваться на .pdf, .xlsx, .rtf или .html"));

    // The data sets own the tables, and the report is given raw pointers. Declaring this vector
    // before the report makes it outlive the report.
    std::vector<std::unique_ptr<TTableDataSet>> dataSets;
    QString error;
    const int malformed = ReadData(o, dataSets, error);
    if (malformed < 0)
        return Fail(error);

    TReport report;
    if (!report.LoadFromFile(o.Template))
        return Fail(Tr("rpToolNoTemplate", "%1: шаблон не загружен").arg(o.Template));
    for (const auto &dataSet : dataSets)
        report.AddDataSet(dataSet.get());
    for (const auto &[name, value] : o.Variables)
        report.SetVariable(name, GuessValue(value));
    for (const TDataRelation &relation : o.Relations)
        report.AddRelation(relation);
    // A failed export ends with 1 and skips counting problems.
    if (!report.ExportToFile(o.Out, &error))
        return Fail(QStringLiteral("%1: %2").arg(o.Out, error));

    // Failures add malformed CSV lines, each unused data set, and each problem whose IsFailure is
    // true.
    int failures = malformed;
    for (const QString &name : report.UnusedDataSets()) {
        Say(Tr("rpToolUnusedData", "набор данных «%1» шаблоном не используется").arg(name));
        ++failures;
    }
    for (const TReportProblem &problem : report.Problems())
        failures += problem.IsFailure();
    Log().Flush();
    // The output file exists even when this returns 1. --lenient turns those failures into status
    // 0.
    if (failures > 0 && !o.Lenient) {
        Say(Tr("rpToolFailures", "%1 записан, но с ошибками (%2); --lenient принимает их").arg(o.Out).arg(failures));
        Log().Stop();
        return 1;
    }
    Log().Stop();
    return 0;
}
