#include "ReportTestSupport.h"

#include "reports/LayoutReader.h"
#include "reports/Report.h"
#include "reports/TemplateEditor.h"
#include "reports/TemplateFile.h"

#include <gtest/gtest.h>

namespace {

class TemplateEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FReport.LoadFromData(
            Template(Band(QStringLiteral("TfrxReportTitle"), QStringLiteral("Title"), 20, 40,
                          Memo(QStringLiteral("Memo1"), 10, 5, 200, 20, QStringLiteral("Ведомость"),
                               QStringLiteral("Highlight.Font.Color=\"255\" Frame.Typ=\"0\"")))),
            QStringLiteral("edit.fr3")));
    }

    // Saves, loads again and answers the layout the saved file gives.
    TReportLayout Reloaded()
    {
        TTemplateNode root;
        EXPECT_TRUE(ReadTemplate(WriteTemplate(FReport.Template()), root, nullptr));
        return ReadLayout(root);
    }

    TReport FReport;
    TTemplateEditor FEditor{FReport};
};

TEST_F(TemplateEditorTest, EditsOfAMemoAreSavedAndReadBack)
{
    EXPECT_FALSE(FEditor.Modified());
    TReportFont font;
    font.Family = QStringLiteral("Times New Roman");
    font.PixelHeight = 16;
    font.Bold = true;
    font.Color = QColor(0, 0, 255);
    TReportFrame frame;
    frame.Sides = fsTop | fsBottom;
    frame.Width = 1.5;
    frame.Style = TLineStyle::Dash;
    TDisplayFormat format;
    format.Kind = TFormatKind::Numeric;
    format.FormatStr = QStringLiteral("%2.3f");
    ASSERT_TRUE(FEditor.SetGeometry(QStringLiteral("Memo1"), QRectF(12.5, 6, 300, 24)));
    ASSERT_TRUE(FEditor.SetText(QStringLiteral("Memo1"), QStringLiteral("Итого:\n[SUM(<kanal1.\"E1\">)]")));
    ASSERT_TRUE(FEditor.SetFont(QStringLiteral("Memo1"), font));
    ASSERT_TRUE(FEditor.SetFrame(QStringLiteral("Memo1"), frame));
    ASSERT_TRUE(FEditor.SetAlignment(QStringLiteral("Memo1"), THAlign::Right, TVAlign::Center));
    ASSERT_TRUE(FEditor.SetWordWrap(QStringLiteral("Memo1"), false));
    ASSERT_TRUE(FEditor.SetDisplayFormat(QStringLiteral("Memo1"), format));
    EXPECT_TRUE(FEditor.Modified());

    for (const TReportLayout &layout : {*FReport.Layout(), Reloaded()}) {
        const TViewLayout *memo = FindView(layout, QStringLiteral("Memo1"));
        ASSERT_TRUE(memo);
        EXPECT_EQ(memo->Rect, QRectF(12.5, 6, 300, 24));
        EXPECT_EQ(memo->Text, QStringLiteral("Итого:\n[SUM(<kanal1.\"E1\">)]"));
        EXPECT_EQ(memo->Font, font);
        EXPECT_EQ(memo->Frame, frame);
        EXPECT_EQ(memo->HAlign, THAlign::Right);
        EXPECT_EQ(memo->VAlign, TVAlign::Center);
        EXPECT_FALSE(memo->WordWrap);
        EXPECT_EQ(memo->Format, format);
    }
    // What the editor does not know stays.
    EXPECT_EQ(FReport.Template().Find(QStringLiteral("Memo1"))->Attr(QStringLiteral("Highlight.Font.Color")), QStringLiteral("255"));
}

TEST_F(TemplateEditorTest, MemosLinesAndBandsAreAddedAndDeleted)
{
    const QString band = FEditor.AddBand(0, TBandKind::MasterData, QStringLiteral("kanal1"));
    EXPECT_EQ(band, QStringLiteral("MasterData1"));
    const QString memo = FEditor.AddMemo(band, QRectF(0, 0, 100, 20), QStringLiteral("[kanal1.\"DT\"]"));
    EXPECT_EQ(memo, QStringLiteral("Memo2"));
    const QString line = FEditor.AddLine(band, QRectF(0, 19, 100, 0));
    EXPECT_EQ(line, QStringLiteral("Line1"));
    const QString footer = FEditor.AddBand(0, TBandKind::Footer);
    EXPECT_TRUE(FEditor.AddMemo(footer, QRectF(0, 0, 100, 20), QStringLiteral("[COUNT(MasterData1)]")).size() > 0);

    const TReportLayout layout = Reloaded();
    const TBandLayout *data = FindBand(layout, band);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Kind, TBandKind::MasterData);
    EXPECT_EQ(data->DataSetName, QStringLiteral("kanal1"));
    EXPECT_GT(data->Top, FindBand(layout, QStringLiteral("Title"))->Top);
    EXPECT_GT(FindBand(layout, footer)->Top, data->Top);
    EXPECT_EQ(data->Views.size(), 2u);

    auto table = Table(QStringLiteral("kanal1"), {QStringLiteral("DT")}, {{QStringLiteral("01.03")}, {QStringLiteral("02.03")}});
    FReport.AddDataSet(table.get());
    ASSERT_TRUE(FReport.PrepareReport());
    EXPECT_EQ(ReportTexts(FReport.Prepared()),
              (QStringList{QStringLiteral("Ведомость"), QStringLiteral("01.03"), QStringLiteral("02.03"), QStringLiteral("2")}));

    EXPECT_TRUE(FEditor.Delete(line));
    EXPECT_TRUE(FEditor.Delete(band));
    EXPECT_FALSE(FindBand(*FReport.Layout(), band));
    EXPECT_FALSE(FReport.Template().Find(memo));
    EXPECT_FALSE(FEditor.Delete(QStringLiteral("Page1")));
    EXPECT_FALSE(FEditor.Delete(QStringLiteral("NoSuchName")));
}

TEST_F(TemplateEditorTest, EditsOfWhatIsNotThereDoNothing)
{
    EXPECT_FALSE(FEditor.SetText(QStringLiteral("Nothing"), QStringLiteral("x")));
    EXPECT_FALSE(FEditor.SetText(QStringLiteral("Title"), QStringLiteral("x")));
    EXPECT_FALSE(FEditor.SetBandDataSet(QStringLiteral("Title"), QStringLiteral("kanal1")));
    EXPECT_FALSE(FEditor.SetBandHeight(QStringLiteral("Memo1"), 10));
    EXPECT_TRUE(FEditor.AddMemo(QStringLiteral("Memo1"), QRectF(0, 0, 1, 1), QString()).isEmpty());
    EXPECT_TRUE(FEditor.AddBand(5, TBandKind::Header).isEmpty());
    EXPECT_FALSE(FEditor.Modified());
}

} // namespace
