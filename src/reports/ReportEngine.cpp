#include "reports/ReportEngine.h"

#include "reports/Aggregates.h"
#include "reports/BandBuilder.h"
#include "reports/BandTree.h"
#include "reports/DataSet.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <QSet>

#include <algorithm>
#include <unordered_map>

namespace {

// Limits that stop a runaway data set or template instead of hanging.
constexpr qsizetype kMaxPages = 20000;
constexpr qint64 kMaxLines = 1'000'000;
constexpr int kMaxVariableDepth = 32;

// What a memo that prints the page count alone shows until the count is
// known; the pages are patched when the report ends. Only expressions that
// compute with the count need a second pass.
const QString kTotalPagesMark = QStringLiteral("\uE000TotalPages\uE000");

enum class TRole { Body, PageBand };

class TEngine final : public TEvalContext, public TExprScope {
public:
    TEngine(std::shared_ptr<const TReportLayout> layout, const TEngineInput &input, qint64 totalPages)
        : FLayout(std::move(layout)), FInput(input), FTotalPages(totalPages),
          FNow(input.Now.isValid() ? input.Now : QDateTime::currentDateTime()),
          FBuilder(*this, *this, input.Format, input.Title,
                   [this](const QString &key, const QString &message) { LogOnce(key, message); })
    {
        Compile();
    }

    // Whether the page count takes part in a computation, so that the
    // report must be prepared again once the count is known.
    bool NeedsSecondPass() const { return FBuilder.TotalPagesComputed() && FTotalPages < 0; }

    TPreparedReport Run()
    {
        FOut.Title = FInput.Title;
        FOut.Layout = FLayout;
        if (FLayout->Pages.empty())
            Log().Add(Tr("rpNoPages", "Отчет «%1»: в шаблоне нет страниц").arg(FInput.Title));
        for (size_t i = 0; i < FLayout->Pages.size() && !FStopped; ++i) {
            FPageLayout = &FLayout->Pages[i];
            FTree = &FTrees[i];
            if (i > 0)
                EndPage(false);
            StartPage();
            if (FTree->Title && FPageLayout->TitleBeforeHeader) {
                Show(FTree->Title, TRole::Body);
                PageHeaders();
            } else {
                PageHeaders();
                Show(FTree->Title, TRole::Body);
            }
            for (const auto &master : FTree->Masters)
                RunData(*master);
            Show(FTree->Summary, TRole::Body);
        }
        if (!FLayout->Pages.empty())
            EndPage(true);
        if (FTotalPages < 0 && !FBuilder.TotalPagesComputed())
            PatchTotalPages();
        return std::move(FOut);
    }

    // TExprScope
    TReportDataSet *FindDataSet(const QString &name) override
    {
        for (TReportDataSet *ds : FInput.DataSets)
            if (ds->UserName().compare(name, Qt::CaseInsensitive) == 0)
                return ds;
        LogOnce(QStringLiteral("ds:") + name.toLower(),
                Tr("rpNoDataSet", "Отчет «%1»: набора данных «%2» нет, его поля печатаются пустыми").arg(FInput.Title, name));
        return nullptr;
    }

    bool IsVariable(const QString &name) override
    {
        const QString key = name.toLower();
        return FInput.Variables.contains(key) || FTemplateVars.contains(key);
    }

    int AddAggregate(TAggKind kind, TExprPtr expr, const QString &bandName, int flags) override
    {
        if (!FCompilingTree)
            throw TExprError(Tr("rpExprAggPlace", "итог можно напечатать только в бэнде"));
        TAggregates::TSlot slot;
        slot.Kind = kind;
        slot.Expr = std::move(expr);
        slot.Owner = FCompiling;
        slot.Running = flags & 2;
        if (!bandName.isEmpty()) {
            for (const TBandLayout &band : FCompilingPage->Bands)
                if (band.Name.compare(bandName, Qt::CaseInsensitive) == 0 && band.IsData())
                    slot.DataBand = &band;
            if (!slot.DataBand)
                throw TExprError(Tr("rpExprNoBand", "нет бэнда данных «%1»").arg(bandName));
        } else if (const TDataNode *node = FCompilingTree->OwnerOf(FCompiling)) {
            slot.DataBand = node->Band;
        } else if (!FCompilingTree->Masters.empty()) {
            slot.DataBand = FCompilingTree->Masters.front()->Band;
        }
        return FAggregates.Add(std::move(slot));
    }

    // TEvalContext
    QVariant Variable(const QString &name) override
    {
        const QString key = name.toLower();
        const auto given = FInput.Variables.constFind(key);
        if (given != FInput.Variables.cend())
            return *given;
        const auto own = FTemplateVars.find(key);
        if (own == FTemplateVars.end())
            throw TExprError(Tr("rpExprUnknownName", "неизвестное имя «%1»").arg(name));
        if (!own->second.Expr)
            return own->second.Text;
        if (FVariableDepth >= kMaxVariableDepth)
            throw TExprError(Tr("rpExprLoop", "переменная «%1» ссылается на себя").arg(name));
        ++FVariableDepth;
        try {
            QVariant value = Evaluate(*own->second.Expr, *this);
            --FVariableDepth;
            return value;
        } catch (...) {
            --FVariableDepth;
            throw;
        }
    }

    QVariant SystemVariable(TSysVar var) override
    {
        switch (var) {
        case TSysVar::Date:
            return FNow.date();
        case TSysVar::Time:
            return FNow.time();
        case TSysVar::Now:
            return FNow;
        case TSysVar::Page:
            return static_cast<qint64>(FOut.Pages.size());
        case TSysVar::TotalPages:
            if (FTotalPages >= 0)
                return FTotalPages;
            return FBuilder.TotalPagesComputed() ? QVariant(qint64(0)) : QVariant(kTotalPagesMark);
        case TSysVar::Line:
            return FLines.empty() ? qint64(0) : FLines.back();
        }
        return {};
    }

    QVariant AggregateValue(int slot) override { return FAggregates.Value(slot); }
    const TFormatSettings &Format() override { return FInput.Format; }

private:
    struct TTemplateVar {
        QString Text;
        TExprPtr Expr;   // null: the text is the value
    };

    void LogOnce(const QString &key, const QString &message)
    {
        if (!FLogged.contains(key)) {
            FLogged.insert(key);
            Log().Add(message);
        }
    }

    void Compile()
    {
        FCompilingPage = nullptr;
        for (const TVariableDef &def : FLayout->Variables) {
            const QString key = def.Name.toLower();
            if (FInput.Variables.contains(key) || FTemplateVars.count(key))
                continue;
            FTemplateVars[key].Text = def.Expression;
        }
        FTrees.reserve(FLayout->Pages.size());
        for (const TPageLayout &page : FLayout->Pages)
            FTrees.push_back(BuildBandTree(page));
        // Variables are parsed once every name is known.
        for (auto &[key, var] : FTemplateVars) {
            try {
                var.Expr = ParseExpression(var.Text, *this);
                FBuilder.NoteTotalPagesComputed(var.Expr->UsesTotalPages());
            } catch (const TExprError &) {
                var.Expr.reset();   // plain text
            }
        }
        for (size_t i = 0; i < FLayout->Pages.size(); ++i) {
            FCompilingPage = &FLayout->Pages[i];
            FCompilingTree = &FTrees[i];
            for (const TBandLayout &band : FCompilingPage->Bands) {
                FCompiling = &band;
                FBands.emplace(&band, FBuilder.Compile(band.Views, &band));
            }
            FCompiling = nullptr;
            FPageViews.emplace(FCompilingPage, FBuilder.Compile(FCompilingPage->Views, nullptr));
        }
    }

    void PatchTotalPages()
    {
        const qint64 total = static_cast<qint64>(FOut.Pages.size());
        const QString text = QString::number(total);
        for (TPreparedPage &page : FOut.Pages)
            for (TPreparedObject &o : page.Objects) {
                if (o.Text.contains(kTotalPagesMark))
                    o.Text.replace(kTotalPagesMark, text);
                if (o.Value.typeId() == QMetaType::QString && o.Value.toString() == kTotalPagesMark)
                    o.Value = total;
            }
    }

    void Emit(TBandOutput &out, double x, double y)
    {
        std::vector<TPreparedObject> &objects = FOut.Pages.back().Objects;
        for (TPreparedObject &obj : out.Objects) {
            obj.Rect.translate(x, y);
            objects.push_back(std::move(obj));
        }
    }

    QRectF Printable() const { return FPageLayout->PrintablePx(); }

    bool FooterPrints(bool last) const
    {
        const TBandLayout *footer = FTree->PageFooter;
        return footer && footer->Visible && (FOut.Pages.size() > 1 || footer->PrintOnFirstPage)
            && (!last || footer->PrintOnLastPage);
    }

    void StartPage()
    {
        TPreparedPage page;
        page.Size = FPageLayout->PaperPx();
        page.Printable = FPageLayout->PrintablePx();
        page.Landscape = FPageLayout->Landscape;
        FOut.Pages.push_back(std::move(page));
        FY = Printable().top();
        FHasBody = false;
        FLimit = Printable().bottom() - (FooterPrints(false) ? FTree->PageFooter->Height : 0);
        TCompiledBand &views = FPageViews.at(FPageLayout);
        if (!views.Views.empty()) {
            TBandOutput out = FBuilder.Build(views, 0);
            Emit(out, Printable().left(), Printable().top());
        }
    }

    void PageHeaders()
    {
        const TBandLayout *header = FTree->PageHeader;
        if (header && (FOut.Pages.size() > 1 || header->PrintOnFirstPage))
            Show(header, TRole::PageBand);
        Show(FTree->ColumnHeader, TRole::PageBand);
        for (const TBandLayout *band : std::vector<const TBandLayout *>(FReprint))
            Show(band, TRole::PageBand);
    }

    void EndPage(bool last)
    {
        const TBandLayout *footer = FTree->PageFooter;
        if (!footer)
            return;
        if (FooterPrints(last)) {
            TBandOutput out = FBuilder.Build(FBands.at(footer), footer->Height);
            Emit(out, Printable().left() + footer->Left, Printable().bottom() - out.Height);
        }
        FAggregates.ResetOwnedBy(footer);
    }

    void NewPage()
    {
        if (static_cast<qsizetype>(FOut.Pages.size()) >= kMaxPages) {
            Log().Add(Tr("rpTooManyPages", "Отчет «%1»: больше %2 страниц, подготовка остановлена")
                          .arg(FInput.Title).arg(kMaxPages));
            FStopped = true;
            return;
        }
        EndPage(false);
        StartPage();
        PageHeaders();
    }

    bool Show(const TBandLayout *band, TRole role)
    {
        if (!band || !band->Visible || FStopped)
            return false;
        TCompiledBand &cb = FBands.at(band);
        TBandOutput out = FBuilder.Build(cb, band->Height);
        if (role == TRole::Body && FHasBody && (band->StartNewPage || FY + out.Height > FLimit + 0.01)) {
            NewPage();
            if (FStopped)
                return false;
            out = FBuilder.Build(cb, band->Height);   // page numbers have moved on
        }
        if (FY + out.Height > FLimit + 0.01 && role == TRole::Body)
            LogOnce(QStringLiteral("tall:") + band->Name, Tr("rpBandTooTall", "Отчет «%1»: бэнд %2 не помещается на странице")
                                                 .arg(FInput.Title, band->Name));
        Emit(out, Printable().left() + band->Left, FY);
        FY += out.Height;
        if (role == TRole::Body)
            FHasBody = true;
        FAggregates.ResetOwnedBy(band);
        return true;
    }

    QVariant GroupValue(const TBandLayout *group)
    {
        const TCompiledBand &cb = FBands.at(group);
        if (!cb.Condition)
            return {};
        try {
            return Evaluate(*cb.Condition, *this);
        } catch (const TExprError &e) {
            LogOnce(QStringLiteral("group:") + group->Name, Tr("rpBadCondition", "Отчет «%1»: условие группы %2: %3")
                                                 .arg(FInput.Title, group->Name, e.Message()));
            return {};
        }
    }

    void OpenGroups(const TDataNode &node, size_t from, std::vector<QVariant> &values)
    {
        for (size_t j = from; j < node.Groups.size(); ++j) {
            values[j] = GroupValue(node.Groups[j]);
            Show(node.Groups[j], TRole::Body);
            if (node.Groups[j]->ReprintOnNewPage)
                FReprint.push_back(node.Groups[j]);
        }
    }

    void CloseGroups(const TDataNode &node, size_t from)
    {
        for (size_t j = node.Groups.size(); j-- > from;) {
            std::erase(FReprint, node.Groups[j]);
            Show(node.GroupFooters[j], TRole::Body);
        }
    }

    void AccumulateLine(const TBandLayout *band)
    {
        FAggregates.Accumulate(band, *this, [&](const TExprError &e) {
            LogOnce(QStringLiteral("agg:") + band->Name + e.Message(),
                    Tr("rpAggError", "Отчет «%1», итог по бэнду %2: %3").arg(FInput.Title, band->Name, e.Message()));
        });
    }

    void RunData(const TDataNode &node)
    {
        const TBandLayout *band = node.Band;
        if (FStopped || !band->Visible)
            return;
        TReportDataSet *ds = nullptr;
        if (!band->DataSetName.isEmpty()) {
            ds = FindDataSet(band->DataSetName);
            if (!ds)
                return;
        } else if (band->RowCount <= 0) {
            return;
        }
        qint64 line = 0;
        const auto atEnd = [&] { return ds ? ds->Eof() : line >= band->RowCount; };
        if (ds)
            ds->First();
        if (atEnd())
            return;
        FLines.push_back(0);
        Show(node.Header, TRole::Body);
        if (node.Header && node.Header->ReprintOnNewPage)
            FReprint.push_back(node.Header);
        std::vector<QVariant> groupValues(node.Groups.size());
        OpenGroups(node, 0, groupValues);
        while (!FStopped) {
            FLines.back() = ++line;
            if (Show(band, TRole::Body))
                AccumulateLine(band);
            for (const auto &detail : node.Details)
                RunData(*detail);
            if (ds)
                ds->Next();
            if (atEnd())
                break;
            if (line >= kMaxLines) {
                Log().Add(Tr("rpTooManyLines", "Отчет «%1»: в бэнде %2 больше %3 строк, вывод остановлен")
                              .arg(FInput.Title, band->Name).arg(kMaxLines));
                break;
            }
            for (size_t i = 0; i < node.Groups.size(); ++i) {
                const QVariant value = GroupValue(node.Groups[i]);
                if (value.typeId() != groupValues[i].typeId() || CompareValues(value, groupValues[i]) != 0) {
                    CloseGroups(node, i);
                    OpenGroups(node, i, groupValues);
                    break;
                }
            }
        }
        CloseGroups(node, 0);
        if (node.Header)
            std::erase(FReprint, node.Header);
        Show(node.Footer, TRole::Body);
        FLines.pop_back();
    }

    std::shared_ptr<const TReportLayout> FLayout;
    const TEngineInput &FInput;
    const qint64 FTotalPages;   // negative until known
    const QDateTime FNow;
    std::vector<TPageBands> FTrees;
    std::unordered_map<const TBandLayout *, TCompiledBand> FBands;
    std::unordered_map<const TPageLayout *, TCompiledBand> FPageViews;
    std::unordered_map<QString, TTemplateVar> FTemplateVars;
    TAggregates FAggregates;
    TBandBuilder FBuilder;
    QSet<QString> FLogged;
    int FVariableDepth = 0;

    // While compiling: the page and band whose expressions are parsed.
    const TPageLayout *FCompilingPage = nullptr;
    const TPageBands *FCompilingTree = nullptr;
    const TBandLayout *FCompiling = nullptr;

    // While printing.
    TPreparedReport FOut;
    const TPageLayout *FPageLayout = nullptr;
    const TPageBands *FTree = nullptr;
    double FY = 0;
    double FLimit = 0;
    bool FHasBody = false;
    bool FStopped = false;
    std::vector<qint64> FLines;
    std::vector<const TBandLayout *> FReprint;
};

} // namespace

TPreparedReport PrepareLayout(const std::shared_ptr<const TReportLayout> &layout, const TEngineInput &input)
{
    TEngineInput fixed = input;
    if (!fixed.Now.isValid())
        fixed.Now = QDateTime::currentDateTime();
    TEngine first(layout, fixed, -1);
    TPreparedReport report = first.Run();
    if (!first.NeedsSecondPass())
        return report;
    TEngine second(layout, fixed, static_cast<qint64>(report.Pages.size()));
    return second.Run();
}
