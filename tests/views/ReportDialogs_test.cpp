// The dialogs around the report templates on a database file of their own:
// the subscriber card "Ввод данных", the template list "Выбор отчета" and
// the name of a new template.

#include "reports/ReportFolders.h"
#include "services/reports/SubscriberCards.h"
#include "storage/CounterDB.h"
#include "views/reports/Form2Card.h"
#include "views/reports/SaveReport.h"
#include "views/reports/SelectReport.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs act on the dialog that opens modally next, once it shows.
void WhenShown(const std::function<void(QWidget *)> &act)
{
    QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
}

class ReportDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS) VALUES (3, 0, 0, 'Район', '0', 0);");
        Db().UpdateIBQuery("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS) VALUES (9, 3, 1, 'Котельная', '1', 1);");
        FMeter = std::make_shared<TCounterData>();
        FMeter->ID = 9;
        FMeter->name = QStringLiteral("Котельная");
    }
    TCounterDB &Db() { return FFile.Db(); }
    QString CardCount() { return FFile.Value("SELECT COUNT(*) FROM REPORTSFORM2 WHERE CID=9;"); }
    qint64 ReportId(const QString &path)
    {
        return FFile.Value(QStringLiteral("SELECT ID FROM REPORTS WHERE PATH='%1'").arg(path)).toLongLong();
    }

    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
};

// A meter without a card: its path as the address, the first Form 2
// template; "Далее" without a change stores nothing.
TEST_F(ReportDialogs, ANewCardShowsTheMetersPathAndStoresNothingUnchanged)
{
    TrForm2 card(Db(), FMeter);
    WhenShown([&](QWidget *) {
        EXPECT_EQ(card.Edits[1]->text(), QStringLiteral("Район, Котельная"));
        EXPECT_TRUE(card.Edits[0]->text().isEmpty());
        EXPECT_EQ(card.lReport->text(), QStringLiteral("Отчет: A1"));
        card.cbHour->setChecked(true);
        card.bNext->click();
    });
    EXPECT_EQ(card.Execute(), 1);
    EXPECT_TRUE(card.FHour);
    EXPECT_EQ(CardCount(), "0");

    WhenShown([&](QWidget *) { card.bCancel->click(); });
    EXPECT_EQ(card.Execute(), 0);
    EXPECT_FALSE(card.FHour);
}

// Typed texts are stored as typed, quotes and all, and the card opens
// with them.
TEST_F(ReportDialogs, ACardKeepsWhatIsTyped)
{
    TrForm2 card(Db(), FMeter);
    WhenShown([&](QWidget *) {
        card.Edits[0]->setText(QStringLiteral("O'Brien"));
        card.Edits[0]->textEdited(card.Edits[0]->text());
        card.bNext->click();
    });
    ASSERT_EQ(card.Execute(), 1);
    EXPECT_EQ(FFile.Value("SELECT ABONENT_NAME FROM REPORTSFORM2 WHERE CID=9;"), QStringLiteral("O'Brien"));
    EXPECT_EQ(FFile.Value("SELECT ABONENT_ADRESS FROM REPORTSFORM2 WHERE CID=9;"), QStringLiteral("Район, Котельная"));
    WhenShown([&](QWidget *) {
        EXPECT_EQ(card.Edits[0]->text(), QStringLiteral("O'Brien"));
        card.bCancel->click();
    });
    card.Execute();
}

// "..." picks the card's template; the card is stored even with no text.
TEST_F(ReportDialogs, ChoosingTheTemplateStoresTheCard)
{
    TrForm2 card(Db(), FMeter);
    const qint64 reverse = ReportId("glt2f2A1r.fr3");
    WhenShown([&](QWidget *) {
        WhenShown([&](QWidget *shown) {
            auto *select = dynamic_cast<TSelectReport *>(shown);
            ASSERT_NE(select, nullptr);
            for (int i = 0; i < select->List->topLevelItemCount(); ++i)
                if (select->List->topLevelItem(i)->text(0) == QStringLiteral("A1 Реверс"))
                    select->List->setCurrentItem(select->List->topLevelItem(i));
            select->bChoose->click();
        });
        card.bSelect->click();
        EXPECT_EQ(card.lReport->text(), QStringLiteral("Отчет: A1 Реверс"));
        card.bNext->click();
    });
    ASSERT_EQ(card.Execute(), 1);
    EXPECT_EQ(LoadForm2Card(Db(), 9)->ReportId, reverse);
}

class SelectReportTest : public ReportDialogs {
protected:
    void SetUp() override
    {
        ReportDialogs::SetUp();
        FSelect.FDataBase = &Db();
        FSelect.FReportType = 2;
        FSelect.FPrompt.Confirm = [this](const QString &text, const QString &title) {
            FAsked << text << title;
            return true;
        };
        FSelect.FPrompt.Inform = [this](const QString &text, const QString &) { FAsked << text; };
    }
    QStringList Shown() const
    {
        QStringList names;
        for (int i = 0; i < FSelect.List->topLevelItemCount(); ++i)
            names << FSelect.List->topLevelItem(i)->text(0);
        return names;
    }

    TSelectReport FSelect;
    QStringList FAsked;
};

TEST_F(SelectReportTest, ListsOneFamilyAndKeepsTheTemplateGivenOnCancel)
{
    FSelect.FRetvalue = ReportId("lindaval.fr3");
    FSelect.LoadList();
    EXPECT_EQ(Shown(), (QStringList{"Шаблон Кордамир", "Шаблон Линдаваль", "Шаблон Орнесса"}));
    EXPECT_EQ(FSelect.List->currentItem()->text(0), QStringLiteral("Шаблон Линдаваль"));
    EXPECT_EQ(FSelect.List->columnWidth(0), 600);

    FSelect.FRetvalue = 999;   // not of the family: the first row
    WhenShown([&](QWidget *) {
        EXPECT_EQ(FSelect.List->currentItem()->text(0), QStringLiteral("Шаблон Кордамир"));
        FSelect.bCancel->click();
    });
    EXPECT_EQ(FSelect.Execute(), 999);
    WhenShown([&](QWidget *) { FSelect.bChoose->click(); });
    EXPECT_EQ(FSelect.Execute(), ReportId("kordamir.fr3"));
}

// Deleting removes the row and its file in the templates folder; a row
// whose file is gone goes alone.
TEST_F(SelectReportTest, DeletingATemplateRemovesItsFile)
{
    const QString file = QStringLiteral("delete-me-%1.fr3").arg(QCoreApplication::applicationPid());
    QDir().mkpath(TemplatesDir());
    QFile(TemplatePath(file)).open(QIODevice::WriteOnly);
    AddReportRow(Db(), QStringLiteral("Удаляемый"), file, 2);
    AddReportRow(Db(), QStringLiteral("Без файла"), QStringLiteral("gone.fr3"), 2);
    FSelect.LoadList();
    for (const QString &name : {QStringLiteral("Удаляемый"), QStringLiteral("Без файла")}) {
        FSelect.List->setCurrentItem(FSelect.List->findItems(name, Qt::MatchExactly).first());
        FSelect.DeleteTemplate();
        EXPECT_EQ(FAsked.at(FAsked.size() - 2), QStringLiteral("Удалить отчет \"") + name + QStringLiteral("\"?"));
        EXPECT_EQ(FAsked.last(), QStringLiteral("Удаление отчета"));
    }
    EXPECT_FALSE(QFile::exists(TemplatePath(file)));
    EXPECT_EQ(Shown(), (QStringList{"Шаблон Кордамир", "Шаблон Линдаваль", "Шаблон Орнесса"}));

    // With no row focused: a notice, a line in the log, nothing removed.
    FSelect.List->setCurrentItem(nullptr);
    FSelect.DeleteTemplate();
    EXPECT_EQ(FAsked.last(), QStringLiteral("Ничего не выбрано"));
    FSelect.EditTemplate();
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Выберите отчет, пожалуйста.")));
    EXPECT_EQ(Shown().size(), 3);
}

TEST(SaveReportTest, TheNameTypedOrNone)
{
    TSaveRreport ask;
    WhenShown([&](QWidget *) {
        ask.eName->setText(QStringLiteral("a/b.c"));
        ask.bOk->click();
    });
    ask.Execute();
    EXPECT_EQ(ask.FFileName, QStringLiteral("a/b.c"));
    WhenShown([&](QWidget *) {
        ask.eName->setText(QStringLiteral("x"));
        ask.bCancel->click();
    });
    ask.Execute();
    EXPECT_TRUE(ask.FFileName.isEmpty());
}

} // namespace
