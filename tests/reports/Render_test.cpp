#include "ReportTestSupport.h"

#include "reports/PageRenderer.h"
#include "reports/Report.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The first and last columns of a row band that hold ink.
std::pair<int, int> InkColumns(const QImage &image, int top, int bottom)
{
    int first = image.width(), last = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// A right-aligned number wider than its memo keeps every digit: it runs
// into free space beside it, or is drawn narrower where a neighbour stands,
// and either is told once.
TEST(Render, ANumberTooWideForItsMemoKeepsItsDigits)
{
    const QString number = QStringLiteral("[138317892.44 #n%2.2n]");
    const QString memo = QStringLiteral("HAlign=\"haRight\" WordWrap=\"False\"");
    for (const bool neighbour : {false, true}) {
        SCOPED_TRACE(neighbour);
        QString views = Memo(QStringLiteral("N"), 200, 0, 40, 20, number, memo);
        if (neighbour)
            views += Memo(QStringLiteral("L"), 100, 0, 100, 20, QStringLiteral("Итого"));
        TReport report;
        ASSERT_TRUE(report.LoadFromData(Template(Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("T"), 0, 20, views))));
        ASSERT_TRUE(report.PrepareReport());
        const TPreparedPage &page = report.Prepared().Pages.at(0);
        QImage image(page.Size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QStringList told;
        TPageRenderer renderer;
        renderer.SetNotice([&](const TViewLayout &view, const QString &text) { told << view.Name + u':' + text; });
        {
            QPainter painter(&image);
            renderer.PaintPage(painter, page);
        }
        const QRectF rect = page.Objects.front().Rect;
        const auto [first, last] = InkColumns(image, static_cast<int>(rect.top()), static_cast<int>(rect.bottom()));
        EXPECT_EQ(told, QStringList{QStringLiteral("N:138\u00A0317\u00A0892,44")});
        EXPECT_LE(last, rect.right() + 1);
        if (neighbour) {
            // Narrower and inside its memo: the neighbour's text is not overdrawn.
            const QImage own = image.copy(rect.toRect().adjusted(0, 0, 1, 0));
            const auto [ownFirst, ownLast] = InkColumns(own, 0, own.height());
            EXPECT_LE(ownFirst, 4);
            EXPECT_GT(ownLast - ownFirst, rect.width() * 0.7);
        } else {
            EXPECT_LT(first, rect.left() - 20);   // out into the free space
        }
    }
}

} // namespace
