#include "shell/LogListView.h"

#include <gtest/gtest.h>

namespace {

// A collector's log grows for months: the view keeps the newest rows only,
// and the newest is the one focused.
TEST(LogListView, KeepsTheNewestRows)
{
    constexpr int kRows = 5;
    TLogListView view(nullptr, kRows);
    QStringList all;
    for (int i = 0; i < kRows + 3; ++i) {
        all << QStringLiteral("row %1").arg(i);
        view.AppendRow(all.last());
    }
    EXPECT_EQ(view.Rows(), all.mid(3));
    EXPECT_EQ(view.currentRow(), kRows - 1);
}

} // namespace
