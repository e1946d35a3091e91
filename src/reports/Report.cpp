#include "reports/Report.h"

#include "reports/DataSet.h"
#include "reports/Export.h"
#include "reports/LayoutReader.h"
#include "reports/ReportEngine.h"
#include "reports/TemplateFile.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QFileInfo>

#include <algorithm>

namespace {

TTemplateNode EmptyTemplate()
{
    TTemplateNode root;
    root.ClassName = QStringLiteral("TfrxReport");
    root.Attrs = {{QStringLiteral("Version"), QStringLiteral("6.0")},
                  {QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript")}};
    TTemplateNode data;
    data.ClassName = QStringLiteral("TfrxDataPage");
    data.Attrs = {{QStringLiteral("Name"), QStringLiteral("Data")},
                  {QStringLiteral("Height"), QStringLiteral("1000")},
                  {QStringLiteral("Width"), QStringLiteral("1000")}};
    TTemplateNode page;
    page.ClassName = QStringLiteral("TfrxReportPage");
    page.Attrs = {{QStringLiteral("Name"), QStringLiteral("Page1")},    {QStringLiteral("PaperWidth"), QStringLiteral("210")},
                  {QStringLiteral("PaperHeight"), QStringLiteral("297")}, {QStringLiteral("PaperSize"), QStringLiteral("9")},
                  {QStringLiteral("LeftMargin"), QStringLiteral("10")},  {QStringLiteral("RightMargin"), QStringLiteral("10")},
                  {QStringLiteral("TopMargin"), QStringLiteral("10")},   {QStringLiteral("BottomMargin"), QStringLiteral("10")}};
    root.Children = {data, page};
    return root;
}

} // namespace

TReport::TReport()
{
    Clear();
}

TReport::~TReport() = default;

void TReport::Clear()
{
    FTemplate = EmptyTemplate();
    TemplateChanged();
}

void TReport::TemplateChanged()
{
    FLayout = std::make_shared<const TReportLayout>(ReadLayout(FTemplate, FTemplateDir));
}

bool TReport::LoadFromFile(const QString &path)
{
    FileName = path;
    FTemplateDir = QFileInfo(path).absolutePath();
    QString error;
    TTemplateNode root;
    if (!LoadTemplateFile(path, root, &error)) {
        Log().Add(Tr("rpLoadFailed", "Шаблон «%1» не загружен: %2").arg(path, error));
        FTemplate = EmptyTemplate();
        FTemplate.Children.pop_back();   // no page: the report prepares empty
        TemplateChanged();
        return false;
    }
    FTemplate = std::move(root);
    TemplateChanged();
    return true;
}

bool TReport::LoadFromData(const QByteArray &bytes, const QString &fileName)
{
    FileName = fileName;
    FTemplateDir.clear();
    QString error;
    TTemplateNode root;
    if (!ReadTemplate(bytes, root, &error)) {
        Log().Add(Tr("rpLoadFailed", "Шаблон «%1» не загружен: %2").arg(fileName, error));
        FTemplate = EmptyTemplate();
        FTemplate.Children.pop_back();
        TemplateChanged();
        return false;
    }
    FTemplate = std::move(root);
    TemplateChanged();
    return true;
}

bool TReport::SaveToFile(const QString &path)
{
    QString error;
    if (!SaveTemplateFile(path, FTemplate, &error)) {
        Log().Add(Tr("rpSaveFailed", "Шаблон «%1» не сохранен: %2").arg(path, error));
        return false;
    }
    return true;
}

void TReport::AddDataSet(TReportDataSet *dataSet)
{
    std::erase_if(FDataSets, [&](TReportDataSet *ds) {
        return ds == dataSet || ds->UserName().compare(dataSet->UserName(), Qt::CaseInsensitive) == 0;
    });
    FDataSets.push_back(dataSet);
}

void TReport::RemoveDataSet(TReportDataSet *dataSet)
{
    std::erase(FDataSets, dataSet);
}

void TReport::SetVariable(const QString &name, const QVariant &value)
{
    FVariables.insert(name.toLower(), value);
}

QString TReport::Title() const
{
    return FileName.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive) ? QFileInfo(FileName).completeBaseName()
                                                                          : FileName;
}

TEngineInput TReport::EngineInput() const
{
    TEngineInput input;
    input.DataSets = FDataSets;
    input.Variables = FVariables;
    input.Relations = FRelations;
    input.Format = FFormat;
    input.Title = Title();
    return input;
}

std::vector<TReportProblem> TReport::Check() const
{
    return CheckLayout(FLayout, EngineInput());
}

bool TReport::PrepareReport()
{
    const TEngineInput input = EngineInput();
    FProblems.clear();
    try {
        FPrepared = PrepareLayout(FLayout, input, &FProblems, &FUnused);
        return true;
    } catch (const std::exception &e) {
        Log().Add(Tr("rpPrepareFailed", "Отчет «%1» не подготовлен: %2").arg(input.Title, QString::fromUtf8(e.what())));
        FPrepared = TPreparedReport{input.Title, FLayout, {}, {}};
        return false;
    }
}

bool TReport::ExportToFile(const QString &path, QString *error)
{
    const TEngineInput input = EngineInput();
    FProblems.clear();
    FPrepared = TPreparedReport{input.Title, FLayout, {}, {}};
    QString reason;
    std::unique_ptr<TExportSink> sink = OpenExport(path, input.Title, FLayout, &reason);
    bool done = false;
    if (sink) {
        try {
            const TEngineResult result = RunEngine(FLayout, input, *sink);
            FProblems = result.Problems;
            FUnused = result.UnusedDataSets;
            done = sink->Finish(&reason);
        } catch (const std::exception &e) {
            reason = Tr("rpPrepareFailed", "Отчет «%1» не подготовлен: %2").arg(input.Title, QString::fromUtf8(e.what()));
            sink->Abandon();
        }
    }
    if (!done) {
        Log().Add(Tr("rpExportFailed", "Отчет «%1» не выгружен в «%2»: %3").arg(input.Title, path, reason));
        if (error)
            *error = reason;
    }
    return done;
}
