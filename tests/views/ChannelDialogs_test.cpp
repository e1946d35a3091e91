#include "storage/CounterDB.h"
#include "storage/glt2/Glt2Tables.h"
#include "views/CbVisibles.h"
#include "views/ColorButton.h"
#include "views/KanalInfo.h"
#include "views/ViewHelp.h"

#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// n descriptions of the channels from E1 on, in channel order; V1 with a
// volume code.
TFieldInfoCollection Fields(int n)
{
    TFieldInfoCollection fields;
    for (int i = 0; i < n; ++i) {
        TFieldInfo &f = fields.Add();
        f.fType = FieldBit(i + 1);
        f.FName = QString::fromLatin1(kGlt2FieldNames[i + 1]);
        f.FRazr = f.FName == QLatin1String("V1") ? 20 : 0;
    }
    return fields;
}

// Row and column of a description's box in the dialog's grid.
std::pair<int, int> Cell(TcbVisibles &dialog, int index)
{
    auto *grid = dialog.findChild<QGridLayout *>();
    int row = -1, column = -1, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(dialog.Box(index)), &row, &column, &rows, &columns);
    return {row, column};
}

TEST(CbVisibles, TenBoxesARowEachShowingItsWholeCaption)
{
    TFieldInfoCollection fields = Fields(23);
    TcbVisibles dialog;
    dialog.FTType = 2;
    dialog.Build(fields);
    // Rows of ten: 0–9, 10–19, 20–22.
    for (const auto &[index, row, column] : {std::tuple{0, 0, 0}, {9, 0, 9}, {10, 1, 0}, {19, 1, 9}, {22, 2, 2}}) {
        ASSERT_NE(dialog.Box(index), nullptr) << index;
        EXPECT_EQ(Cell(dialog, index), std::pair(row, column)) << index;
    }
    EXPECT_EQ(dialog.Box(23), nullptr);
    for (int i = 0; i < 23; ++i) {
        QCheckBox *box = dialog.Box(i);
        EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
        EXPECT_LE(box->geometry().right(), dialog.width()) << box->text().toStdString();
    }
    // V1 (index 4): the short caption, the unit in the tooltip.
    EXPECT_EQ(dialog.Box(4)->text(), QStringLiteral("V1 под.к1"));
    EXPECT_EQ(dialog.Box(4)->toolTip(), QStringLiteral("V1 под.к1, m3"));
}

TEST(CbVisibles, TheCurrentTableHasNoTrun2BoxAndKeepsItsPlace)
{
    TFieldInfoCollection fields = Fields(3);
    TFieldInfo &trun2 = fields.Insert(1);
    trun2.fType = FieldBit(35);
    trun2.FName = QStringLiteral("TRUN2");
    trun2.FVisible = 0;
    TcbVisibles dialog;
    dialog.FTType = 1;
    dialog.Build(fields);
    EXPECT_EQ(dialog.Box(1), nullptr);
    EXPECT_EQ(dialog.findChildren<QCheckBox *>().size(), 3);
    EXPECT_EQ(Cell(dialog, 2), std::pair(0, 2));   // box 1's place stays empty
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        box->click();
    EXPECT_EQ(fields.Items(1).FVisible, 0);

    // In an archive table TRUN2 is a column like any other.
    dialog.FTType = 2;
    dialog.Build(fields);
    EXPECT_NE(dialog.Box(1), nullptr);
}

TEST(CbVisibles, AClickChangesTheCallersDescriptionAtOnce)
{
    TFieldInfoCollection fields = Fields(3);
    fields.Items(2).FVisible = 0;
    TcbVisibles dialog;
    dialog.FTType = 2;
    dialog.Build(fields);
    EXPECT_TRUE(dialog.Box(0)->isChecked());
    EXPECT_FALSE(dialog.Box(2)->isChecked());
    dialog.Box(0)->click();
    EXPECT_EQ(fields.Items(0).FVisible, 0);
    dialog.Box(0)->click();
    EXPECT_EQ(fields.Items(0).FVisible, 1);
    dialog.Box(2)->click();
    EXPECT_EQ(fields.Items(2).FVisible, 1);
}

TEST(CbVisibles, F1OnTheDialogOrABoxOpensTheHelp)
{
    QStringList opened;
    const THelpOpener before = SetHelpOpener([&](const QString &page) { opened << page; });
    TFieldInfoCollection fields = Fields(2);
    TcbVisibles dialog;
    dialog.Build(fields);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &f1);
    QApplication::sendEvent(dialog.Box(1), &f1);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &other);
    SetHelpOpener(before);
    EXPECT_EQ(opened, QStringList(2, QStringLiteral("meter-view.html#columns")));
}

// The channel dialog on meter 7 of a database file of its own.
class KanalInfoTest : public ::testing::Test {
protected:
    // Runs the dialog on meter 7; once shown, checks channel 1 and presses a button.
    void ExecuteAndPress(const QString &button)
    {
        QTimer::singleShot(0, [&] {
            FDialog.Kanal(0)->setChecked(true);
            for (QPushButton *b : FDialog.findChildren<QPushButton *>())
                if (b->text() == button)
                    b->click();
        });
        FDialog.Execute(FFile.Db(), 7);
    }
    QString Value(const QString &column)
    {
        return FFile.Value(QStringLiteral("SELECT %1 FROM KANALSVISIBLE WHERE CID=7;").arg(column));
    }

    TTestDatabase FFile;
    TkanalInfo FDialog;
};

TEST_F(KanalInfoTest, AHiddenChannelLoadsDisabledAndIsWrittenBackAsItStands)
{
    FFile.Db().UpdateIBQuery(
        "INSERT INTO KANALSVISIBLE (CID, KANAL1, KANAL2, KANAL3, KANAL4, KANAL5, KANAL6, KANAL1_NAME, KANAL3_NAME, "
        "COLOR1, COLOR3) VALUES (7, 1, 1, 0, 1, 1, 1, '  Подача  ', 'Обратка', 255, 65280);");
    FDialog.Load(FFile.Db(), 7);
    EXPECT_TRUE(FDialog.Kanal(0)->isChecked());
    EXPECT_EQ(FDialog.KanalName(0)->text(), QStringLiteral("Подача"));
    EXPECT_EQ(FDialog.KanalColor(0)->Color(), QColor(255, 0, 0));
    EXPECT_FALSE(FDialog.Kanal(2)->isChecked());
    EXPECT_FALSE(FDialog.KanalName(2)->isEnabled());
    EXPECT_FALSE(FDialog.KanalColor(2)->isEnabled());
    EXPECT_TRUE(FDialog.KanalName(3)->isEnabled());

    FDialog.Save();
    EXPECT_EQ(Value("KANAL3"), "0");
    EXPECT_EQ(Value("KANAL3_NAME"), QStringLiteral("Обратка"));
    EXPECT_EQ(Value("COLOR3"), "65280");
    EXPECT_EQ(Value("KANAL1_NAME"), QStringLiteral("Подача"));

    // Checking the box enables its caption and colour.
    FDialog.Kanal(2)->setChecked(true);
    EXPECT_TRUE(FDialog.KanalName(2)->isEnabled());
    EXPECT_TRUE(FDialog.KanalColor(2)->isEnabled());
}

TEST_F(KanalInfoTest, OkInsertsTheFirstTimeAndUpdatesAfterwardsCaptionsWithApostrophesIncluded)
{
    FDialog.Load(FFile.Db(), 7);
    for (int n = 0; n < TkanalInfo::kChannels; ++n) {
        EXPECT_FALSE(FDialog.Kanal(n)->isChecked());
        EXPECT_TRUE(FDialog.KanalName(n)->text().isEmpty());
        EXPECT_EQ(FDialog.KanalColor(n)->Value(), 0x00FFFFFFu);
    }
    FDialog.Kanal(1)->setChecked(true);
    FDialog.KanalName(1)->setText(QStringLiteral("Котельная O'Brien"));
    FDialog.Save();
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM KANALSVISIBLE WHERE CID=7;"), "1");
    EXPECT_EQ(Value("KANAL2"), "1");
    EXPECT_EQ(Value("COLOR2"), QString::number(0x00FFFFFF));

    FDialog.KanalColor(1)->SetValue(0x00123456);
    FDialog.Kanal(5)->setChecked(true);
    FDialog.Save();
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM KANALSVISIBLE WHERE CID=7;"), "1");
    EXPECT_EQ(Value("KANAL6"), "1");
    EXPECT_EQ(Value("COLOR2"), QString::number(0x00123456));

    TkanalInfo again;
    again.Load(FFile.Db(), 7);
    EXPECT_EQ(again.KanalName(1)->text(), QStringLiteral("Котельная O'Brien"));
    EXPECT_EQ(again.KanalColor(1)->Value(), 0x00123456u);
    EXPECT_TRUE(again.Kanal(5)->isChecked());
}

TEST_F(KanalInfoTest, OnlyOkStoresWhatTheDialogShows)
{
    ExecuteAndPress(QStringLiteral("Отмена"));
    EXPECT_EQ(FFile.Value("SELECT COUNT(*) FROM KANALSVISIBLE WHERE CID=7;"), "0");
    ExecuteAndPress(QStringLiteral("Ok"));
    EXPECT_EQ(Value("KANAL1"), "1");
}

} // namespace
