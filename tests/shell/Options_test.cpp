#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"
#include "shell/HierarchyTree.h"
#include "shell/LineStylesPage.h"
#include "shell/OptionsWindow.h"
#include "storage/CounterDB.h"
#include "storage/LineStyles.h"
#include "views/CounterForm.h"
#include "views/StoredColor.h"

#include "ShellFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

class OptionsTest : public ShellFixture, public ::testing::Test {
protected:
    void TearDown() override { Close(); }
    TOption &Options()
    {
        Open();
        TOption *options = FWindow->Options();
        EXPECT_NE(options, nullptr);
        options->Load();
        return *options;
    }
    template <class T>
    T *Control(TOption &options, const char *name)
    {
        T *control = options.findChild<T *>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

TEST_F(OptionsTest, ChangesStayInTheWindowUntilApplied)
{
    TOption &options = Options();
    QComboBox *energy = Control<QComboBox>(options, "energy");
    ASSERT_EQ(energy->currentIndex(), etGk);
    energy->setCurrentIndex(etGj);
    EXPECT_EQ(options.WorkingOpt().EType, etGj);
    EXPECT_EQ(Opt().EType, etGk);
    EXPECT_EQ(FFile.Value("SELECT ETYPE FROM OPT;"), QStringLiteral("1"));

    options.Load();   // closing without applying: the next opening starts from the database
    EXPECT_EQ(options.WorkingOpt().EType, etGk);
    EXPECT_EQ(energy->currentIndex(), etGk);

    energy->setCurrentIndex(etGj);
    QSpinBox *round = Control<QSpinBox>(options, "round");
    round->setValue(9);   // clamped to the range
    EXPECT_EQ(options.WorkingOpt().fTruncall, 2);
    round->setValue(1);
    options.Apply();
    EXPECT_EQ(Opt().EType, etGj);
    EXPECT_EQ(Opt().fTruncall, 1);
    TSelect q(*FWindow->DataBase(), "SELECT ETYPE, FTRUNC FROM OPT;");
    EXPECT_EQ(q->Fields(0).AsInteger(), etGj);
    EXPECT_EQ(q->Fields(1).AsInteger(), 1);
}

TEST_F(OptionsTest, NumbersTypedIntoBoxes)
{
    TOption &options = Options();
    QLineEdit *port = Control<QLineEdit>(options, "keldPort");
    QLineEdit *dayLimit = Control<QLineEdit>(options, "dayLimit");
    ASSERT_EQ(port->text(), QStringLiteral("2060"));
    const struct {
        QLineEdit *box;
        const char *text;
        int port, days;
    } cases[] = {
        {port, "4001", 4001, 1000},
        {port, "40x1", 4001, 1000},    // not a number: logged, the value stays
        {port, "", 0, 1000},           // empty gives 0
        {port, "70000", 0, 1000},      // no port of 16 bits
        {dayLimit, "15", 0, 15},
        {dayLimit, "many", 0, 15},
    };
    for (const auto &c : cases) {
        c.box->setText(QString::fromLatin1(c.text));
        emit c.box->textEdited(c.box->text());
        EXPECT_EQ(options.WorkingOpt().KELDPort, c.port) << c.text;
        EXPECT_EQ(options.WorkingGlt2Opt().DayLimit, c.days) << c.text;
    }
    EXPECT_TRUE(Logged(QStringLiteral("\"40x1\"")));
    EXPECT_TRUE(Logged(QStringLiteral("\"many\"")));
}

TEST_F(OptionsTest, ReadingKindsAndDefaultsRoundTrip)
{
    TOption &options = Options();
    QCheckBox *current = Control<QCheckBox>(options, "read1");
    QCheckBox *dailyErrors = Control<QCheckBox>(options, "read4");
    EXPECT_TRUE(current->isChecked());
    EXPECT_FALSE(current->isEnabled());
    dailyErrors->setChecked(true);
    QComboBox *parity = Control<QComboBox>(options, "parity");
    parity->setCurrentIndex(prEven);
    options.Apply();
    EXPECT_EQ(FFile.Value("SELECT READS || ':' || PARITY FROM GLT2INFO;"), QStringLiteral("15:2"));
}

TEST_F(OptionsTest, ChartLinesAreStoredAtOnce)
{
    TOption &options = Options();
    TLineStylesPage *page = options.LineStyles();
    ASSERT_NE(page, nullptr);
    QTableWidget *table = page->Table();
    const auto check = WatchModel(table->model());
    ASSERT_EQ(table->rowCount(), 48 + 31);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("E1"));
    EXPECT_EQ(table->item(48, 0)->text(), QStringLiteral("E1 + E2"));
    page->SetWidth(0, 1);
    page->SetColor(48, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(FFile.Value("SELECT WIDTH FROM LINESINFO WHERE FTYPE=0 AND FID=2;"), QStringLiteral("0"));
    EXPECT_EQ(FFile.Value("SELECT COLOR FROM LINESINFO WHERE FTYPE=1 AND FID=1;"), QString::number(0x332211));
    EXPECT_EQ(ColorFromStored(0x332211), QColor(0x11, 0x22, 0x33));
}

// Two language files of their own, one name shared by two of them.
class LanguageTest : public OptionsTest {
protected:
    void SetUp() override
    {
        Write("a.lng", "language=Тест\nhtReadCounter=Read meter\nmfCaption=Meter reader\nk=first\n");
        Write("b.lng", "language=Тест\nhtReadCounter=Read meter\nmfCaption=Meter reader\nk=second\n");
        Write("c.lng", "language=Другой\nk=other\n");
        Lang().Create(FDir.path());
        FGlt2View = RegisterCounterForm(TViewKind::Glt2, [this](QWidget *parent) {
            auto *view = new TTextsView(parent);
            FView = view;
            return view;
        });
    }
    void TearDown() override
    {
        Close();
        RegisterCounterForm(TViewKind::Glt2, FGlt2View);
        Lang().Create(QStringLiteral(NIVAR_SOURCE_DIR "/resources/language"));
        Lang().LoadLanguage(int(Lang().FileList().indexOf(QStringLiteral("Русский"))));
    }
    TCounterFormCreator FGlt2View;   // the program's own, back after the test
    void Write(const char *name, const char *text)
    {
        QFile file(FDir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    class TTextsView : public TAbstructCounterForm {
    public:
        using TAbstructCounterForm::TAbstructCounterForm;
        void FirstBuildTree() override {}
        void ReadData() override {}
        void StopRead() override {}
        void ApplyTexts() override { ++Applied; }
        int Applied = 0;
    };
    QTemporaryDir FDir;
    TTextsView *FView = nullptr;
};

TEST_F(LanguageTest, SelectingALanguageAppliesItsTextsAndStoresIt)
{
    AddNode(1, 0, 1, QStringLiteral("m"));
    Open();
    FWindow->OpenTab(FWindow->Tree()->Record(1));
    ASSERT_NE(FView, nullptr);

    FWindow->SelectLanguage(QStringLiteral("Тест"));
    EXPECT_EQ(FWindow->windowTitle(), QStringLiteral("Meter reader"));
    QStringList tips;
    for (QAction *action : FWindow->findChildren<QAction *>())
        tips << action->toolTip();
    EXPECT_TRUE(tips.contains(QStringLiteral("Read meter")));
    EXPECT_GE(FView->Applied, 1);
    EXPECT_EQ(FFile.Value("SELECT LANG FROM OPT;"), QStringLiteral("Тест"));

    // Both files of that name are ticked; the later one's lines stay loaded.
    QStringList ticked;
    for (QAction *entry : FWindow->LanguageMenu()->actions())
        if (entry->isChecked())
            ticked << entry->text();
    EXPECT_EQ(ticked, (QStringList{QStringLiteral("Тест"), QStringLiteral("Тест")}));
    EXPECT_EQ(Tr("k", QString()), QStringLiteral("second"));

    // A name no file carries: nothing ticked, lines and setting unchanged.
    FWindow->SelectLanguage(QStringLiteral("Klingon"));
    for (QAction *entry : FWindow->LanguageMenu()->actions())
        EXPECT_FALSE(entry->isChecked());
    EXPECT_EQ(Tr("k", QString()), QStringLiteral("second"));
    EXPECT_EQ(FFile.Value("SELECT LANG FROM OPT;"), QStringLiteral("Тест"));

    // Picking an entry from the menu selects it by its caption.
    FWindow->LanguageMenu()->actions().value(2)->trigger();
    EXPECT_EQ(Tr("k", QString()), QStringLiteral("other"));
    EXPECT_EQ(Opt().Lang, QStringLiteral("Другой"));
}

} // namespace
