#include "ReportTestSupport.h"

#include "reports/Report.h"
#include "reports/ui/DesignCanvas.h"
#include "reports/ui/DesignerWindow.h"
#include "reports/ui/PreviewPage.h"
#include "reports/ui/PreviewWindow.h"
#include "reports/ui/PropertyPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray ListTemplate()
{
    return Template(Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title"), 20, 30,
                         Memo(QStringLiteral("Memo1"), 10, 5, 200, 20, QStringLiteral("Ведомость")))
                        + Band(QStringLiteral("TfrxMasterData"), QStringLiteral("MasterData1"), 70, 20,
                               Memo(QStringLiteral("Memo2"), 0, 0, 300, 20, QStringLiteral("[kanal1.\"TEXT\"]")),
                               QStringLiteral("DataSetName=\"kanal1\"")),
                    100);
}

std::unique_ptr<TTableDataSet> Lines(int n)
{
    std::vector<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back({QStringLiteral("Строка %1").arg(i)});
    return Table(QStringLiteral("kanal1"), {QStringLiteral("TEXT")}, rows);
}

TEST(Preview, PagesTurnAndFindShowsWhereTheTextIs)
{
    auto data = Lines(40);
    TReport report;
    ASSERT_TRUE(report.LoadFromData(ListTemplate(), QStringLiteral("list.fr3")));
    report.AddDataSet(data.get());
    ASSERT_TRUE(report.PrepareReport());
    ASSERT_EQ(report.Prepared().Pages.size(), 3u);

    TReportPreview preview(report.Prepared());
    EXPECT_EQ(preview.CurrentPage(), 0);
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage(), 1);
    preview.LastPage();
    preview.NextPage();
    EXPECT_EQ(preview.CurrentPage(), 2);
    preview.FirstPage();
    preview.PreviousPage();
    EXPECT_EQ(preview.CurrentPage(), 0);

    const int lastLine = PageTexts(report.Prepared().Pages[2]).filter(QStringLiteral("Строка")).size();
    ASSERT_GT(lastLine, 0);
    EXPECT_TRUE(preview.FindNext(QStringLiteral("строка 40")));
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_TRUE(preview.FindNext(QStringLiteral("Ведомость")));
    EXPECT_EQ(preview.CurrentPage(), 0);
    EXPECT_FALSE(preview.FindNext(QStringLiteral("нет такого текста")));

    // The page shows: something other than white paper is drawn on it.
    auto *page = preview.findChild<TPreviewPage *>();
    ASSERT_TRUE(page);
    page->SetZoom(1);
    const QImage image = page->grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(dark, 20);
}

class DesignerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FReport.LoadFromData(ListTemplate(), FDir.File(QStringLiteral("list.fr3")))); }

    TTempDir FDir;
    std::unique_ptr<TTableDataSet> FData = Lines(3);
    TReport FReport;
};

TEST_F(DesignerTest, DraggingAMemoMovesItInTheTemplate)
{
    TReportDesigner designer(FReport, {});
    TDesignCanvas *canvas = designer.Canvas();
    canvas->resize(canvas->sizeHint());
    const QPoint start = canvas->CanvasRect(QStringLiteral("Memo1")).center().toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, start);
    EXPECT_EQ(canvas->Selected(), QStringLiteral("Memo1"));
    QMouseEvent move(QEvent::MouseMove, start + QPoint(30, 4), canvas->mapToGlobal(start + QPoint(30, 4)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 4));
    EXPECT_EQ(FindView(*FReport.Layout(), QStringLiteral("Memo1"))->Rect, QRectF(40, 9, 200, 20));
    EXPECT_TRUE(designer.Editor().Modified());
}

TEST_F(DesignerTest, ThePropertyPanelEditsTheSelection)
{
    TReportDesigner designer(FReport, {});
    designer.Select(QStringLiteral("Memo2"));
    TPropertyPanel *panel = designer.Panel();
    EXPECT_EQ(panel->Shown(), QStringLiteral("Memo2"));
    panel->LeftBox()->setValue(20.0);
    EXPECT_NEAR(FindView(*FReport.Layout(), QStringLiteral("Memo2"))->Rect.left(), 20 * kPxPerMm, 0.01);

    designer.Select(QStringLiteral("MasterData1"));
    panel->DataSetBox()->setCurrentText(QStringLiteral("errors"));
    emit panel->DataSetBox()->activated(0);
    EXPECT_EQ(FindBand(*FReport.Layout(), QStringLiteral("MasterData1"))->DataSetName, QStringLiteral("errors"));
}

TEST_F(DesignerTest, AddedBandsAndMemosPrintAndDeletedOnesGo)
{
    FReport.AddDataSet(FData.get());
    TReportDesigner designer(FReport, {});
    const QString band = designer.AddBand(TBandKind::Footer);
    EXPECT_EQ(designer.Canvas()->Selected(), band);
    const QString memo = designer.AddMemo();
    ASSERT_FALSE(memo.isEmpty());
    EXPECT_EQ(BandOfView(*FReport.Layout(), memo)->Name, band);
    const QString data = designer.AddBand(TBandKind::MasterData);
    EXPECT_EQ(FindBand(*FReport.Layout(), data)->DataSetName, QStringLiteral("kanal1"));
    designer.DeleteSelected();
    EXPECT_FALSE(FindBand(*FReport.Layout(), data));
    ASSERT_TRUE(FReport.PrepareReport());
    EXPECT_EQ(ReportTexts(FReport.Prepared()).last(), QStringLiteral("Текст"));
}

TEST_F(DesignerTest, SavingGoesThroughTheHook)
{
    std::vector<bool> calls;
    bool answer = true;
    TReportDesigner designer(FReport, [&](TReport &report, bool saveAs) {
        EXPECT_EQ(&report, &FReport);
        calls.push_back(saveAs);
        return answer;
    });
    designer.AddMemo();
    EXPECT_TRUE(designer.Editor().Modified());
    answer = false;
    EXPECT_FALSE(designer.Save());
    EXPECT_FALSE(designer.Saved());
    EXPECT_TRUE(designer.Editor().Modified());
    answer = true;
    EXPECT_TRUE(designer.Save());
    EXPECT_TRUE(designer.SaveAs());
    EXPECT_EQ(calls, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(designer.Saved());
    EXPECT_FALSE(designer.Editor().Modified());
}

TEST_F(DesignerTest, WithoutAHookTheTemplateIsSavedToItsFile)
{
    TReportDesigner designer(FReport, {});
    designer.Select(QStringLiteral("Memo1"));
    ASSERT_TRUE(designer.Editor().SetText(QStringLiteral("Memo1"), QStringLiteral("Новый заголовок")));
    EXPECT_TRUE(designer.Save());
    TReport again;
    ASSERT_TRUE(again.LoadFromFile(FDir.File(QStringLiteral("list.fr3"))));
    EXPECT_EQ(FindView(*again.Layout(), QStringLiteral("Memo1"))->Text, QStringLiteral("Новый заголовок"));
}

} // namespace
