/*
 * Makes one report of one meter. A request is validated and turned into a plan. Run then fills the
 * shared FState, fits the period to the archive, picks and loads a template, and prepares or
 * exports the report. These steps run in that order under the module lock, and the data sets
 * registered with the report read FState while its pages are made. The running counter covers the
 * whole run, including the card dialog and the preview.
 */
#include "services/reports/Reports.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "core/Settings.h"
#include "core/TableKinds.h"
#include "reports/ReportFolders.h"
#include "services/reports/ArchiveRows.h"
#include "services/reports/ReportKinds.h"
#include "services/reports/SubscriberCards.h"
#include "storage/BigData.h"
#include "storage/Hierarchy.h"
#include "storage/MeterLookups.h"
#include "storage/ReadingTables.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

// Counts a run from its start to its end, the preview included.
class TRunning {
public:
    // Counts up on construction and down on destruction, so the count drops on every return and on
    // an exception alike.
    explicit TRunning(std::atomic<int> &count) : FCount(count) { ++FCount; }
    ~TRunning() { --FCount; }

private:
    std::atomic<int> &FCount;
};

// A title as a file name in the exports folder: nothing in it leads elsewhere.
QString FileTitle(const QString &title)
{
    QString name = title;
    // Path separators, the drive colon, wildcards, quotes, angle brackets, the pipe and control
    // characters each become an underscore: "a/b:c" gives "a_b_c".
    for (QChar &c : name)
        if (QStringLiteral("\\/:*?\"<>|").contains(c) || c.unicode() < 32)
            c = u'_';
    return name;
}

QString Extension(int mode)
{
    switch (mode) {
    case rmWorkbook: return QStringLiteral(".xlsx");
    case rmRtf: return QStringLiteral(".rtf");
    case rmPdf: return QStringLiteral(".pdf");
    // Preview and prepare-only modes get no extension, which makes Output prepare without
    // exporting.
    default: return {};
    }
}

QString Ddmmyyyy(const QDate &d) { return d.toString(QStringLiteral("ddMMyyyy")); }

} // namespace

std::optional<TGLT3Config> StoredV3Config(TCounterDB &db, const TCounterData &meter)
{
    // Only GLT-2 V3 meters are read. A block shorter than kSize gives none, and any bytes past
    // kSize are ignored.
    if (MeterKind(meter.ctype).data != TDataFamily::Glt2V3)
        return std::nullopt;
    const QByteArray block = LoadConfigBlock(db, meter, TReaderKind::Glt2V3);
    if (block.size() < TGLT3Config::kSize)
        return std::nullopt;
    TGLT3Config config;
    std::memcpy(config.Raw.data(), block.constData(), TGLT3Config::kSize);
    return config;
}

// What differs between the runs of the report kinds and the GLT-2K run.
struct TReports::TPlan {
    const TReportKind *Kind = nullptr;   // none: the GLT-2K run
    int Config = rcSystem1;
    bool Hourly = false;
    QString Suffix;                      // of the preview's title
};

// Members are built in declaration order, so FState and FYearFigures exist before the data sets
// that take them. The report exists before the body registers each data set with it.
TReports::TReports()
    : shapka(FState), kanal1(FState), errors(FState), FYearFigures(FState),
      yearData(FYearFigures, TYearDataSet::Figures), yearDataErrors(FYearFigures, TYearDataSet::Errors)
{
    for (TReportDataSet *dataSet : DataSets())
        frxReport1.AddDataSet(dataSet);
}

std::vector<TReportDataSet *> TReports::DataSets() { return {&shapka, &kanal1, &errors, &yearData, &yearDataErrors}; }

bool TReports::Fail(const QString &reason, QString *error)
{
    Log().Add(reason);
    if (error)
        *error = reason;
    return false;
}

bool TReports::Validate(const TReportRequest &request, QString *error)
{
    // The checks run in a fixed order: no meter or database, then a kind with no archive reports,
    // then an invalid or reversed period. The first failure is the reason given.
    if (!request.Meter || !request.DataBase)
        return Fail(Tr("hmSelect", QStringLiteral("Выберите прибор, пожалуйста.")), error);
    if (MeterKind(request.Meter->ctype).data == TDataFamily::None)
        return Fail(Tr("rpNoMeterReports", QStringLiteral("У прибора «%1» нет отчетов по архивам"))
                        .arg(request.Meter->name.trimmed()),
                    error);
    if (!request.From.isValid() || !request.To.isValid() || request.To < request.From)
        return Fail(Tr("rpBadPeriod", QStringLiteral("Конец периода отчета (%2) раньше его начала (%1)"))
                        .arg(request.From.toString(QStringLiteral("dd.MM.yyyy")),
                             request.To.toString(QStringLiteral("dd.MM.yyyy"))),
                    error);
    return true;
}

bool TReports::BuildCounterReport(const TReportRequest &request, QString &FileName, QString *error)
{
    if (!request.PeriodValid)
        return Fail(Tr("hmRepNakl", QStringLiteral("Установите период накопленных данных")), error);
    const TReportKind *kind = ReportKind(request.Kind);
    if (!kind)
        return Fail(Tr("rpUnknownKind", QStringLiteral("Отчета вида %1 нет")).arg(request.Kind), error);
    if (!Validate(request, error))
        return false;
    TPlan plan{kind, kind->Config, request.Hourly, TitleSuffix(*kind)};
    // Only a Form 2 preview with a card hook asks the user, and the answer replaces the request's
    // Hourly. Runs that write files keep the request's value.
    if (kind->Choice == TTemplateChoice::Form2Card && request.Mode == rmPreview && OnCard) {
        // The card dialog counts as a running report, so the minute clock stays paused while the
        // user answers.
        TRunning running(FRunning);
        const std::optional<bool> hourly = OnCard(request.Meter, *request.DataBase);
        if (!hourly) {
            Log().Add(Tr("rpCardCancelled", QStringLiteral("Отчет по прибору «%1» отменен"))
                          .arg(request.Meter->name.trimmed()));
            // A cancel leaves error empty, which tells the caller there is no failure to show.
            if (error)
                error->clear();
            return false;
        }
        plan.Hourly = *hourly;
    }
    return Run(request, plan, FileName, error);
}

bool TReports::BuildGlt2KReport(const TReportRequest &request, QString &FileName, QString *error)
{
    if (!request.PeriodValid)
        return Fail(Tr("hmRepNakl", QStringLiteral("Установите период накопленных данных")), error);
    if (!Validate(request, error))
        return false;
    // GLT-2K has no kind row: config rcSystem1, daily steps and the first-contour suffix.
    return Run(request, TPlan{nullptr, rcSystem1, false, Tr("rpContour1", QStringLiteral(" контур 1"))}, FileName,
               error);
}

bool TReports::Run(const TReportRequest &request, const TPlan &plan, QString &FileName, QString *error)
{
    TRunning running(FRunning);
    // Runs from the main and distribution threads all write the one FState and report, so they
    // take turns here.
    QMutexLocker lock(&FLock);
    // Cleared first, so that after an early failure TemplateFile() never names a previous run's
    // template.
    FTemplateFile.clear();
    bool done = false;
    try {
        StartState(request, plan);
        const bool preview = request.Mode == rmPreview;
        // A preview title names the meter by its path. A file run's title is the meter number,
        // "_", and the two dates as ddMMyyyy joined by "-".
        const QString title = preview
            ? Tr("rpTitle", QStringLiteral("Отчетная ведомость за потребленное тепло по прибору ")) + FState.Path
            : FState.FData->number.trimmed() + u'_' + Ddmmyyyy(request.From) + u'-' + Ddmmyyyy(request.To);
        QString file;
        // The steps short-circuit: a period without rows skips template choice, and a missing
        // template skips loading and output.
        done = FitPeriod(request, plan, error) && ChooseTemplate(plan, file, error)
            && LoadTemplate(file, preview ? title + plan.Suffix : title, error);
        if (done) {
            // FileName starts as the title, and Output replaces it with the written path when it
            // exports.
            FileName = title;
            done = Output(request, title, FileName, error);
        }
    } catch (const std::exception &e) {
        done = Fail(QString::fromUtf8(e.what()), error);
    }
    // Reset after every run, failed or not, so that State() never shows hourly steps left over
    // from a finished run.
    FState.FHour = false;
    if (!done || request.Mode != rmPreview)
        return done;
    const TPreparedReport pages = frxReport1.Prepared();
    // The pages are taken before this unlock, so no later run can reach the report before they are
    // in hand.
    lock.unlock();   // the preview reads only the pages: other runs may go on
    if (OnPreview)
        OnPreview(pages);
    // True even without a preview hook, since the report has been prepared.
    return true;
}

void TReports::StartState(const TReportRequest &request, const TPlan &plan)
{
    FState.FDataBase = request.DataBase;
    FState.FData = request.Meter;
    // A configuration in the request is used first; otherwise the stored block is read, which
    // gives none for other meters.
    FState.FrConfig = request.Config ? request.Config : StoredV3Config(*request.DataBase, *request.Meter);
    FState.Path = CounterPath(*request.DataBase, request.Meter->ID).join(QStringLiteral(", "));
    FState.sh1 = request.Scheme1;
    FState.sh2 = request.Scheme2;
    FState.t5Value = request.T5;
    FState.FHour = plan.Hourly;
    FState.config = plan.Config;
    // A meter without a card prints empty card values, never another's.
    FState.fr2Data = {};
    FState.tvs2Data = {};
    // The year figures start empty in each run, for both year data sets.
    FYearFigures.Reset();
}

// The period's archive days: from the first row at or after its start to
// the day before its last row.
bool TReports::FitPeriod(const TReportRequest &request, const TPlan &plan, QString *error)
{
    // The GLT-2K run counts as kind 0 and never uses RealCalc.
    const int kind = plan.Kind ? plan.Kind->Kind : 0;
    const TReportPeriod p = ReportPeriod(kind, request.From, request.To, plan.Kind && Opt().RealCalc);
    FState.dtSAccum = p.dtSAccum;
    FState.dtPOAccum = p.dtPOAccum;
    FState.dtSAccumReal = p.dtSAccumReal;
    FState.dtPOAccumReal = p.dtPOAccumReal;
    FState.dtCalcBegin = p.dtCalcBegin;
    FState.dtCalcEnd = p.dtCalcEnd;
    const QString table = ArchiveTable(MeterKind(FState.FData->ctype).data, FState.FHour ? tkHours : tkDays);
    // The search reaches a day past dtPOAccum, so that the row closing the last day can be found.
    const auto span = ArchiveSpan(*FState.FDataBase, table, FState.FData->ID, FState.dtSAccum, FState.dtPOAccum.addDays(1));
    if (!span)
        return Fail(Tr("rpNoRows", QStringLiteral("У прибора «%1» нет данных за период с %2 по %3"))
                        .arg(FState.FData->name.trimmed(), request.From.toString(QStringLiteral("dd.MM.yyyy")),
                             request.To.toString(QStringLiteral("dd.MM.yyyy"))),
                    error);
    FState.dtSAccum = span->first;
    // Rows from the 1st to the 31st make dtPOAccum the 30th. A single row makes both ends that
    // row's day, so the span is never reversed.
    FState.dtPOAccum = std::max(span->second.addDays(-1), FState.dtSAccum);
    if (!plan.Kind)
        FState.dtCalcEnd = span->second;
    return true;
}

bool TReports::ChooseTemplate(const TPlan &plan, QString &file, QString *error)
{
    TCounterDB &db = *FState.FDataBase;
    const qint64 id = FState.FData->ID;
    if (!plan.Kind) {
        file = QStringLiteral("glt2k_1.fr3");
        return true;
    }
    const TReportKind &kind = *plan.Kind;
    switch (kind.Choice) {
    case TTemplateChoice::Fixed: file = KindTemplate(kind, false); return true;
    // The t5 file is chosen by whether the meter has a T5 field.
    case TTemplateChoice::T5Choice: file = KindTemplate(kind, HasT5Field(db, id)); return true;
    case TTemplateChoice::Form2Card: {
        const std::optional<TForm2Card> card = LoadForm2Card(db, id);
        if (card)
            std::copy(card->Fields.begin(), card->Fields.end(), FState.fr2Data.begin());
        file = card ? GetReportPath(db, card->ReportId) : QString();
        if (file.isEmpty())
            file = KindTemplate(kind, false);
        return true;
    }
    case TTemplateChoice::Zmv1Card: {
        const std::optional<TZmv1Card> card = LoadZmv1Card(db, id);
        if (card)
            FState.tvs2Data = card->Fields;
        file = card ? GetReportPath(db, card->ReportId) : QString();
        // Unlike Form 2, a ZMV-1 kind has no file to fall back to, so a missing card or template
        // ends the run.
        if (file.isEmpty())
            return Fail(Tr("rpNoCardTemplate", QStringLiteral("В карточке прибора «%1» не выбран шаблон отчета"))
                            .arg(FState.FData->name.trimmed()),
                        error);
        return true;
    }
    }
    return true;
}

bool TReports::LoadTemplate(const QString &file, const QString &title, QString *error)
{
    // Set before the checks, so TemplateFile() names the file even when it is missing or
    // unreadable.
    FTemplateFile = file;
    const QString path = TemplatePath(file);
    // A directory with the template's name counts as missing.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return Fail(Tr("rpNoTemplate", QStringLiteral("Шаблон отчета «%1» не найден в папке %2"))
                        .arg(file, QDir::toNativeSeparators(TemplatesDir())),
                    error);
    if (!frxReport1.LoadFromFile(path))
        return Fail(Tr("rpBrokenTemplate", QStringLiteral("Шаблон отчета «%1» не читается")).arg(file), error);
    frxReport1.FileName = title;
    // A template that reads what the module has not is refused before any
    // page is made; each of its problems is in the log already.
    QStringList problems;
    // Only failures refuse the template; other problems only stay in the log.
    for (const TReportProblem &problem : frxReport1.Check())
        if (problem.IsFailure())
            problems << problem.Message;
    if (problems.isEmpty())
        return true;
    if (error)
        *error = problems.join(u'\n');
    return false;
}

bool TReports::Output(const TReportRequest &request, const QString &title, QString &FileName, QString *error)
{
    const QString extension = Extension(request.Mode);
    // No output file and no extension (preview or rmPrepare) means prepare only; the preview then
    // reads the prepared pages.
    if (request.OutFile.isEmpty() && extension.isEmpty()) {
        if (!frxReport1.PrepareReport())
            return Fail(Tr("rpNotPrepared", QStringLiteral("Отчет «%1» не подготовлен")).arg(title), error);
        return true;
    }
    QString path = request.OutFile;
    // Without an output file, the exports folder is created if needed and the title becomes the
    // file name: "12/3" with rmPdf gives "12_3.pdf".
    if (path.isEmpty()) {
        QDir().mkpath(ExportsDir());
        path = QDir(ExportsDir()).filePath(FileTitle(title) + extension);
    }
    QString reason;
    if (!frxReport1.ExportToFile(path, &reason)) {   // logged with its reason
        if (error)
            *error = reason;
        return false;
    }
    FileName = path;
    return true;
}

TReports &Reports()
{
    // A function-local static is built on the first call, once even if several threads make that
    // call, so all callers share one module.
    static TReports module;
    return module;
}
