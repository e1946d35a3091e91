#include "reports/EngineCore.h"

#include "core/LanguageManager.h"

qint64 TEngine::Run()
{
    if (FLayout->Pages.empty())
        FLog.Once(QStringLiteral("nopages"), Tr("rpNoPages", "Отчет «%1»: в шаблоне нет страниц").arg(FInput.Title));
    if (FScript)
        FScript->RunMain();
    Fire(FLayout->ReportEvents.BeforePrint, QVariant::fromValue(TObjectRef{TObjectRef::Kind::Report, nullptr, QString()}));
    for (size_t i = 0; i < FLayout->Pages.size() && !FStopped; ++i) {
        if (FLayout->Pages[i].IsSubreport)
            continue;
        FPageLayout = &FLayout->Pages[i];
        FTree = &FTrees[i];
        if (FPageOpen)
            EndPage(false);
        StartPage();
        RunPage(*FTree);
    }
    if (FPageOpen)
        EndPage(true);
    Fire(FLayout->ReportEvents.AfterPrint, QVariant::fromValue(TObjectRef{TObjectRef::Kind::Report, nullptr, QString()}));
    return FPageCount;
}

void TEngine::RunPage(const TPageBands &tree)
{
    if (tree.Title && FPageLayout->TitleBeforeHeader && &tree == FTree) {
        Show(tree.Title, TRole::Body);
        PageHeaders();
    } else {
        if (&tree == FTree)
            PageHeaders();
        Show(tree.Title, TRole::Body);
    }
    for (const auto &master : tree.Masters)
        RunData(*master, {});
    Show(tree.Summary, TRole::Body);
    FlushColumns();
}

void TEngine::Emit(TBandOutput &out, double x, double y)
{
    for (TPreparedObject &obj : out.Objects) {
        obj.Rect.translate(x, y);
        FPage.Objects.push_back(std::move(obj));
    }
}

bool TEngine::FooterPrints(bool last) const
{
    const TBandLayout *footer = FTree->PageFooter;
    return footer && footer->Visible && (FPageCount > 1 || footer->PrintOnFirstPage) && (!last || footer->PrintOnLastPage);
}

void TEngine::StartPage()
{
    FPage = TPreparedPage();
    FPage.Size = FPageLayout->PaperPx();
    FPage.Printable = FPageLayout->PrintablePx();
    FPage.Landscape = FPageLayout->Landscape;
    FPageOpen = true;
    ++FPageCount;
    FY = Printable().top();
    FHasBody = false;
    FColumns = TColumnRow();
    FLimit = Printable().bottom() - (FooterPrints(false) ? FTree->PageFooter->Height : 0);
    Fire(FPageLayout->Events.BeforePrint, QVariant::fromValue(TObjectRef{TObjectRef::Kind::Page, FPageLayout, QString()}));
    TCompiledBand &views = FPageViews.at(FPageLayout);
    if (!views.Views.empty()) {
        TBandOutput out = FBuilder.Build(views, 0);
        Emit(out, Printable().left(), Printable().top());
    }
}

void TEngine::PageHeaders()
{
    const TBandLayout *header = FTree->PageHeader;
    if (header && (FPageCount > 1 || header->PrintOnFirstPage))
        Show(header, TRole::PageBand);
    Show(FTree->ColumnHeader, TRole::PageBand);
    for (const TBandLayout *band : std::vector<const TBandLayout *>(FReprint))
        Show(band, TRole::PageBand);
}

void TEngine::EndPage(bool last)
{
    FlushColumns();
    const TBandLayout *footer = FTree->PageFooter;
    if (footer && FooterPrints(last) && BandVisible(footer)) {
        TBandOutput out = FBuilder.Build(FBands.at(footer), BandHeight(footer));
        Emit(out, Printable().left() + footer->Left, Printable().bottom() - out.Height);
    }
    if (footer)
        FAggregates.ResetOwnedBy(footer);
    FPageOpen = false;
    if (!FSinkFailed && !FSink.AddPage(FPage)) {
        FSinkFailed = true;
        FStopped = true;
    }
    FPage.Objects.clear();
}

void TEngine::Stop(const QString &message)
{
    if (!FStopped)
        FLog.Problem(TProblemKind::Truncated, QStringLiteral("stop"), message);
    FStopped = true;
}

bool TEngine::NewPage()
{
    if (FPageCount >= FInput.MaxPages) {
        Stop(Tr("rpTooManyPages", "Отчет «%1»: больше %2 страниц, подготовка остановлена; остальные строки, подвалы и "
                                  "итоги не напечатаны").arg(FInput.Title).arg(FInput.MaxPages));
        return false;
    }
    EndPage(false);
    if (FStopped)
        return false;
    StartPage();
    PageHeaders();
    return true;
}

bool TEngine::BandVisible(const TBandLayout *band)
{
    const auto it = FStates.find(band);
    return it == FStates.end() ? band->Visible : it->second.Visible;
}

double TEngine::BandHeight(const TBandLayout *band)
{
    const auto it = FStates.find(band);
    return it != FStates.end() && it->second.Height ? *it->second.Height : band->Height;
}

// A line of a multi-column band takes the next column; the row moves down
// once it is full or another band prints.
void TEngine::FlushColumns()
{
    if (FColumns.Band)
        FY = FColumns.Top + FColumns.Height;
    FColumns = TColumnRow();
}

bool TEngine::PlaceColumn(const TBandLayout *band, TBandOutput &out, TCompiledBand &cb)
{
    const double pitch = band->ColumnWidth > 0 ? band->ColumnWidth + band->ColumnGap : band->Width / band->Columns;
    if (FColumns.Band == band && FColumns.Top + out.Height > FLimit + 0.01) {
        FColumns = TColumnRow();
        if (!NewPage())
            return false;
        out = FBuilder.Build(cb, BandHeight(band), false);
    }
    if (FColumns.Band != band) {
        FlushColumns();
        if (FHasBody && (band->StartNewPage || FY + out.Height > FLimit + 0.01)) {
            if (!NewPage())
                return false;
            out = FBuilder.Build(cb, BandHeight(band), false);
        }
        FColumns = {band, 0, FY, 0};
    }
    Emit(out, FX + Printable().left() + band->Left + FColumns.Column * pitch, FColumns.Top);
    FColumns.Height = std::max(FColumns.Height, out.Height);
    FHasBody = true;
    if (++FColumns.Column >= band->Columns)
        FlushColumns();
    return true;
}

bool TEngine::Show(const TBandLayout *band, TRole role)
{
    if (!band || FStopped)
        return false;
    if (FNesting > 32) {
        Stop(Tr("rpNestedTooDeep", "Отчет «%1»: бэнд %2 вложен сам в себя").arg(FInput.Title, band->Name));
        return false;
    }
    ++FNesting;
    const bool shown = ShowBand(band, role);
    --FNesting;
    return shown;
}

bool TEngine::ShowBand(const TBandLayout *band, TRole role)
{
    if (role == TRole::Body && !(band->Columns > 1 && band->IsData()))
        FlushColumns();
    const QVariant sender = QVariant::fromValue(TObjectRef{TObjectRef::Kind::Band, band, QString()});
    Fire(band->Events.BeforePrint, sender);
    if (!BandVisible(band))
        return false;
    TCompiledBand &cb = FBands.at(band);
    TBandOutput out = FBuilder.Build(cb, BandHeight(band));
    double top = FY;
    if (role == TRole::Body && band->Columns > 1 && band->IsData()) {
        if (!PlaceColumn(band, out, cb))
            return false;
        top = FColumns.Band ? FColumns.Top : FY - out.Height;
    } else {
        if (role == TRole::Body && FHasBody && (band->StartNewPage || FY + out.Height > FLimit + 0.01)) {
            if (!NewPage())
                return false;
            out = FBuilder.Build(cb, BandHeight(band), false);   // page numbers have moved on
        }
        if (FY + out.Height > FLimit + 0.01 && role == TRole::Body)
            FLog.Once(QStringLiteral("tall:") + band->Name,
                      Tr("rpBandTooTall", "Отчет «%1»: бэнд %2 не помещается на странице").arg(FInput.Title, band->Name));
        top = FY;
        Emit(out, FX + Printable().left() + band->Left, FY);
        FY += out.Height;
        if (role == TRole::Body)
            FHasBody = true;
    }
    FAggregates.ResetOwnedBy(band);
    RunSubreports(band, top);
    AfterPrint(band, cb);
    if (!band->ChildName.isEmpty())
        for (const TBandLayout &child : FPageLayout->Bands)
            if (child.Name == band->ChildName && child.Kind == TBandKind::Child && &child != band)
                Show(&child, role);
    return true;
}

void TEngine::AfterPrint(const TBandLayout *band, const TCompiledBand &cb)
{
    for (const TCompiledView &cv : cb.Views)
        if (cv.Hooked) {
            Fire(cv.View->Events.AfterPrint, QVariant::fromValue(TObjectRef{TObjectRef::Kind::View, cv.View, QString()}));
            TRuntimeState &state = State(cv.View);
            state.Source.reset();
            state.Final.reset();
        }
    Fire(band->Events.AfterPrint, QVariant::fromValue(TObjectRef{TObjectRef::Kind::Band, band, QString()}));
}

// A subreport prints its page's bands where it stands in the band, moved
// right by its place; the flow goes on below the lower of the two.
void TEngine::RunSubreports(const TBandLayout *band, double top)
{
    const double bottom = FY;
    for (const TViewLayout &view : band->Views) {
        if (view.Kind != TObjectKind::Subreport || FStopped)
            continue;
        const auto sub = FSubreports.find(view.SubreportPage);
        if (sub == FSubreports.end()) {
            FLog.Once(QStringLiteral("sub:") + view.Name, Tr("rpNoSubreportPage", "Отчет «%1»: у подотчета %2 нет страницы «%3»")
                                                          .arg(FInput.Title, view.Name, view.SubreportPage));
            continue;
        }
        const double x = FX;
        FX += band->Left + view.Rect.left();
        FY = top + view.Rect.top();
        const bool hadBody = FHasBody;
        RunPage(*sub->second);
        FHasBody = hadBody || FHasBody;
        FX = x;
    }
    FY = std::max(FY, bottom);
}
