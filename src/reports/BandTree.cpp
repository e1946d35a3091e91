#include "reports/BandTree.h"

#include <algorithm>

namespace {

int LevelOf(TBandKind kind)
{
    return kind == TBandKind::MasterData ? 1 : kind == TBandKind::DetailData ? 2 : 3;
}

void Collect(const TDataNode &node, std::vector<const TDataNode *> &out)
{
    out.push_back(&node);
    for (const auto &detail : node.Details)
        Collect(*detail, out);
}

} // namespace

std::vector<const TDataNode *> TPageBands::AllNodes() const
{
    std::vector<const TDataNode *> nodes;
    for (const auto &master : Masters)
        Collect(*master, nodes);
    return nodes;
}

const TDataNode *TPageBands::OwnerOf(const TBandLayout *band) const
{
    for (const TDataNode *node : AllNodes()) {
        if (node->Band == band || node->Header == band || node->Footer == band)
            return node;
        if (std::find(node->Groups.begin(), node->Groups.end(), band) != node->Groups.end()
            || std::find(node->GroupFooters.begin(), node->GroupFooters.end(), band) != node->GroupFooters.end())
            return node;
    }
    return nullptr;
}

TPageBands BuildBandTree(const TPageLayout &page)
{
    std::vector<const TBandLayout *> bands;
    for (const TBandLayout &band : page.Bands)
        bands.push_back(&band);
    std::stable_sort(bands.begin(), bands.end(),
                     [](const TBandLayout *a, const TBandLayout *b) { return a->Top < b->Top; });

    TPageBands tree;
    const TBandLayout *pendingHeader = nullptr;
    std::vector<const TBandLayout *> pendingGroups;
    std::vector<TDataNode *> open;   // the data bands still open, outermost first
    for (const TBandLayout *band : bands) {
        switch (band->Kind) {
        case TBandKind::ReportTitle:
            tree.Title = tree.Title ? tree.Title : band;
            break;
        case TBandKind::ReportSummary:
            tree.Summary = tree.Summary ? tree.Summary : band;
            break;
        case TBandKind::PageHeader:
            tree.PageHeader = tree.PageHeader ? tree.PageHeader : band;
            break;
        case TBandKind::PageFooter:
            tree.PageFooter = tree.PageFooter ? tree.PageFooter : band;
            break;
        case TBandKind::ColumnHeader:
            tree.ColumnHeader = tree.ColumnHeader ? tree.ColumnHeader : band;
            break;
        case TBandKind::Header:
            pendingHeader = band;
            break;
        case TBandKind::GroupHeader:
            pendingGroups.push_back(band);
            break;
        case TBandKind::MasterData:
        case TBandKind::DetailData:
        case TBandKind::SubdetailData: {
            // A detail without an open master above it prints as a master.
            const int level = std::min<int>(LevelOf(band->Kind), static_cast<int>(open.size()) + 1);
            open.resize(level - 1);
            auto node = std::make_unique<TDataNode>();
            node->Band = band;
            node->Header = pendingHeader;
            node->Groups = pendingGroups;
            node->GroupFooters.assign(pendingGroups.size(), nullptr);
            pendingHeader = nullptr;
            pendingGroups.clear();
            TDataNode *raw = node.get();
            (open.empty() ? tree.Masters : open.back()->Details).push_back(std::move(node));
            open.push_back(raw);
            break;
        }
        case TBandKind::GroupFooter:
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                auto &footers = (*it)->GroupFooters;
                const auto free = std::find(footers.rbegin(), footers.rend(), nullptr);
                if (free != footers.rend()) {
                    *free = band;
                    break;
                }
            }
            break;
        case TBandKind::Child:
            break;   // printed below the band that names it
        case TBandKind::Footer:
            for (int i = static_cast<int>(open.size()) - 1; i >= 0; --i)
                if (!open[i]->Footer) {
                    open[i]->Footer = band;
                    open.resize(i);   // the footer closes its data band
                    break;
                }
            break;
        }
    }
    return tree;
}
