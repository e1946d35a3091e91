#include "reports/ReportEngine.h"

#include "reports/EngineCore.h"

namespace {

// The pass that only counts pages keeps none of them.
class TCountingSink final : public TPageSink {
public:
    bool AddPage(const TPreparedPage &) override { return true; }
};

class TKeepingSink final : public TPageSink {
public:
    explicit TKeepingSink(std::vector<TPreparedPage> &pages) : FPages(pages) {}
    bool AddPage(const TPreparedPage &page) override
    {
        FPages.push_back(page);
        return true;
    }

private:
    std::vector<TPreparedPage> &FPages;
};

} // namespace

TEngineResult RunEngine(const std::shared_ptr<const TReportLayout> &layout, const TEngineInput &input, TPageSink &sink)
{
    TEngineInput fixed = input;
    if (!fixed.Now.isValid())
        fixed.Now = QDateTime::currentDateTime();
    TRunLog log;
    TEngineResult result;
    qint64 total = -1;
    {
        TCountingSink counter;
        TEngine probe(layout, fixed, -1, log, counter);
        if (probe.UsesTotalPages())
            total = probe.Run();
    }
    TEngine engine(layout, fixed, qMax<qint64>(total, 0), log, sink);
    result.Pages = engine.Run();
    result.SinkFailed = engine.SinkFailed();
    result.Styles = engine.Styles();
    result.UnusedDataSets = engine.UnusedDataSets();
    result.Problems = log.Problems();
    return result;
}

std::vector<TReportProblem> CheckLayout(const std::shared_ptr<const TReportLayout> &layout, const TEngineInput &input)
{
    TRunLog log;
    TCountingSink none;
    const TEngine compiled(layout, input, -1, log, none);
    return log.Problems();
}

TPreparedReport PrepareLayout(const std::shared_ptr<const TReportLayout> &layout, const TEngineInput &input,
                              std::vector<TReportProblem> *problems, QStringList *unused)
{
    TPreparedReport report;
    report.Title = input.Title;
    report.Layout = layout;
    TKeepingSink sink(report.Pages);
    TEngineResult result = RunEngine(layout, input, sink);
    report.Styles = result.Styles;
    if (problems)
        *problems = std::move(result.Problems);
    if (unused)
        *unused = std::move(result.UnusedDataSets);
    return report;
}
