#pragma once

#include "reports/ReportLayout.h"

#include <memory>
#include <vector>

// A data band with the bands that belong to it: the header above it, the
// group headers between (outermost first) with their footers, its detail
// data bands and its footer.
struct TDataNode {
    const TBandLayout *Band = nullptr;
    const TBandLayout *Header = nullptr;
    const TBandLayout *Footer = nullptr;
    std::vector<const TBandLayout *> Groups;
    std::vector<const TBandLayout *> GroupFooters;   // one per group, null when it has none
    std::vector<std::unique_ptr<TDataNode>> Details;
};

// The bands of one report page as the engine prints them.
struct TPageBands {
    const TBandLayout *Title = nullptr;
    const TBandLayout *Summary = nullptr;
    const TBandLayout *PageHeader = nullptr;
    const TBandLayout *PageFooter = nullptr;
    const TBandLayout *ColumnHeader = nullptr;
    std::vector<std::unique_ptr<TDataNode>> Masters;

    // The data node a band belongs to (as the band, its header, footer or a
    // group band), or null.
    const TDataNode *OwnerOf(const TBandLayout *band) const;
    // Every data node, masters before their details.
    std::vector<const TDataNode *> AllNodes() const;
};

// Bands are matched by their position on the design page: a header, group
// headers, the data band, its details, group footers and the footer, top to
// bottom. A footer belongs to the innermost data band that is still open.
TPageBands BuildBandTree(const TPageLayout &page);
