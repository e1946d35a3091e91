#include "storage/CounterDB.h"
#include "views/SelectData.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class SelectDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FPicker.FDataBase = &FFile.Db();
        FPicker.FTable = QStringLiteral("TEPLOORG");
        FPicker.SetTitle(QStringLiteral("Теплоснабжающие организации"));
        FPicker.FPrompt.Confirm = [this](const QString &text, const QString &title) {
            FAsked << text << title;
            return FAnswer;
        };
        FPicker.FPrompt.Inform = [this](const QString &text, const QString &) { FTold << text; };
        FPicker.FPrompt.Warn = FPicker.FPrompt.Inform;
    }
    void Row(qint64 id, const QString &name)
    {
        FFile.Db().UpdateIBQueryValues("INSERT INTO TEPLOORG (ID, NAME) VALUES (?, ?);", {id, name});
    }
    QStringList Names()
    {
        QStringList names;
        TSelect q(FFile.Db(), "SELECT NAME FROM TEPLOORG ORDER BY ID;");
        for (; !q->Eof(); q->Next())
            names << q->Fields(0).AsString();
        return names;
    }
    QTreeWidgetItem *ItemAt(int row) { return FPicker.List->topLevelItem(row); }

    TTestLog FLog;
    TTestDatabase FFile;
    TSelectData FPicker;
    bool FAnswer = true;
    QStringList FAsked, FTold;
};

TEST_F(SelectDataTest, OpensOnTheRowAskedForAndAnswersTheRowChosen)
{
    Row(3, QStringLiteral("  Теплосеть  "));
    Row(5, QStringLiteral("ТГК"));
    FPicker.FRetvalue = 5;
    FPicker.LoadList();
    EXPECT_EQ(FPicker.windowTitle(), QStringLiteral("Теплоснабжающие организации"));
    EXPECT_EQ(FPicker.List->columnWidth(0), 600);
    EXPECT_EQ(FPicker.List->currentItem(), ItemAt(1));
    EXPECT_TRUE(FPicker.List->alternatingRowColors());
    EXPECT_EQ(FPicker.List->palette().color(QPalette::AlternateBase), QColor(218, 239, 249));

    // Cancel after moving keeps the value it came with.
    FPicker.List->setCurrentItem(ItemAt(0));
    FPicker.reject();
    EXPECT_EQ(FPicker.FRetvalue, 5);
    EXPECT_EQ(FPicker.FNodeData, nullptr);

    FPicker.Choose();
    EXPECT_EQ(FPicker.FRetvalue, 3);
    ASSERT_NE(FPicker.FNodeData, nullptr);
    EXPECT_EQ(FPicker.FNodeData->Name, QStringLiteral("  Теплосеть  "));

    // An unknown ID focuses the first row; an empty list chooses nothing.
    FPicker.FRetvalue = 99;
    FPicker.LoadList();
    EXPECT_EQ(FPicker.List->currentItem(), ItemAt(0));
    FFile.Db().UpdateIBQuery("DELETE FROM TEPLOORG;");
    FPicker.FRetvalue = 0;
    FPicker.FNodeData = nullptr;
    FPicker.LoadList();
    FPicker.Choose();
    EXPECT_EQ(FPicker.FRetvalue, 0);
    EXPECT_EQ(FPicker.FNodeData, nullptr);
}

TEST_F(SelectDataTest, RowsAreAddedRenamedAndDeleted)
{
    FPicker.LoadList();
    FPicker.AddRow();
    FPicker.AddRow();
    EXPECT_EQ(Names(), (QStringList{"", ""})) << "a new row is named when its editor closes";

    ItemAt(0)->setText(0, QStringLiteral("O'Brien & \"Сыновья\"; DROP TABLE TEPLOORG"));
    EXPECT_EQ(Names().value(0), QStringLiteral("O'Brien & \"Сыновья\"; DROP TABLE TEPLOORG"));
    ItemAt(1)->setText(0, QString(150, u'я'));
    EXPECT_EQ(Names().value(1), QString(100, u'я'));
    EXPECT_EQ(FTold, QStringList{"Название длиннее 100 знаков и сокращено."});
    ItemAt(1)->setText(0, QStringLiteral(" "));
    EXPECT_EQ(Names().value(1), QString(100, u'я')) << "a blank name is refused";
    EXPECT_EQ(ItemAt(1)->text(0), QString(100, u'я'));

    FPicker.List->setCurrentItem(ItemAt(0));
    FAnswer = false;
    FPicker.DeleteRow();
    EXPECT_EQ(FAsked, (QStringList{"Удалить \"O'Brien & \"Сыновья\"; DROP TABLE TEPLOORG\"?", "Удаление"}));
    EXPECT_EQ(Names().size(), 2);
    FAnswer = true;
    FPicker.DeleteRow();
    EXPECT_EQ(Names(), QStringList{QString(100, u'я')});
    EXPECT_EQ(FPicker.List->topLevelItemCount(), 1);

    FPicker.List->setCurrentItem(nullptr);
    FPicker.DeleteRow();
    EXPECT_EQ(FTold.last(), QStringLiteral("Ничего не выбрано"));
}

} // namespace
