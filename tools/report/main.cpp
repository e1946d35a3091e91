// nivar-report TEMPLATE.fr3 --data NAME=FILE.csv [--data ...] [--var NAME=VALUE ...] --out FILE
// Prepares a report template against data sets read from CSV files and
// report variables, and writes it as PDF, XLSX, RTF or HTML by the output
// file's extension. Data sets the template names but is not given print
// empty. Problems go to standard error; the exit status is 0 only when the
// file was written.

#include "reports/CsvDataSet.h"
#include "reports/DisplayFormat.h"
#include "reports/Export.h"
#include "reports/Report.h"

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
    void AppendRow(const QString &text) override
    {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        std::fflush(stderr);
    }
};

int Usage(const char *problem = nullptr)
{
    if (problem)
        std::fprintf(stderr, "nivar-report: %s\n", problem);
    std::fprintf(stderr,
                 "usage: nivar-report TEMPLATE.fr3 --data NAME=FILE.csv [--data ...] [--var NAME=VALUE ...] "
                 "--out FILE.pdf|.xlsx|.rtf|.html\n");
    return 2;
}

int Fail(const QString &message)
{
    std::fprintf(stderr, "nivar-report: %s\n", message.toUtf8().constData());
    Log().Flush();
    return 1;
}

bool SplitPair(const QString &arg, QString &name, QString &value)
{
    const qsizetype eq = arg.indexOf(u'=');
    if (eq <= 0)
        return false;
    name = arg.left(eq).trimmed();
    value = arg.mid(eq + 1);
    return !name.isEmpty();
}

} // namespace

int main(int argc, char *argv[])
{
    // A renderer needs fonts, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TErrorLog console;
    Log().Create(&console);

    QString templatePath, outPath;
    std::vector<std::pair<QString, QString>> dataFiles, variables;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg == u"--data" || arg == u"--var" || arg == u"--out") {
            if (i + 1 >= args.size())
                return Usage("an option lacks its value");
            const QString value = args[++i];
            QString name, text;
            if (arg == u"--out") {
                outPath = value;
            } else if (!SplitPair(value, name, text)) {
                return Usage("--data and --var take NAME=VALUE");
            } else {
                (arg == u"--data" ? dataFiles : variables).emplace_back(name, text);
            }
        } else if (arg.startsWith(u'-') || !templatePath.isEmpty()) {
            return Usage("unexpected argument");
        } else {
            templatePath = arg;
        }
    }
    if (templatePath.isEmpty() || outPath.isEmpty())
        return Usage();
    TExportFormat format;
    if (!ExportFormatOf(outPath, format))
        return Usage("the output must end in .pdf, .xlsx, .rtf or .html");

    std::vector<std::unique_ptr<TTableDataSet>> dataSets;
    for (const auto &[name, file] : dataFiles) {
        QString error;
        auto dataSet = ReadCsvDataSet(file, name, &error);
        if (!dataSet)
            return Fail(QStringLiteral("%1: %2").arg(file, error));
        dataSets.push_back(std::move(dataSet));
    }

    TReport report;
    if (!report.LoadFromFile(templatePath))
        return Fail(QStringLiteral("%1: the template was not loaded").arg(templatePath));
    for (const auto &dataSet : dataSets)
        report.AddDataSet(dataSet.get());
    for (const auto &[name, value] : variables)
        report.SetVariable(name, GuessValue(value));
    if (!report.PrepareReport())
        return Fail(QStringLiteral("%1: the report was not prepared").arg(templatePath));
    QString error;
    if (!ExportReport(report.Prepared(), outPath, &error))
        return Fail(QStringLiteral("%1: %2").arg(outPath, error));
    Log().Flush();
    Log().Stop();
    return 0;
}
