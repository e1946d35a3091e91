#include "services/AdminPassword.h"
#include "storage/CounterDB.h"
#include "views/SetPass.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The password dialog, its message boxes and its modal show replaced.
class SetPassTest : public ::testing::Test {
protected:
    void Prepare(TSetPass &dialog)
    {
        dialog.FPrompt.Warn = [this](const QString &text, const QString &title) { FBoxes << title + u':' + text; };
        dialog.FPrompt.Inform = dialog.FPrompt.Warn;
    }
    // Fills the boxes and presses "Задать пароль"; whether it closed.
    bool Set(TSetPass &dialog, const QString &old, const QString &fresh, const QString &repeat)
    {
        dialog.eOld->setText(old);
        dialog.eNew->setText(fresh);
        dialog.eRepeat->setText(repeat);
        dialog.setResult(QDialog::Rejected);
        dialog.bSet->click();
        return dialog.result() == QDialog::Accepted;
    }
    bool Ask(const QString &entry)
    {
        TSetPass dialog(FFile.Db());
        Prepare(dialog);
        bool shown = false;
        dialog.FShow = [&] {
            shown = true;
            EXPECT_EQ(dialog.lOld->text(), QStringLiteral("Введите пароль"));
            EXPECT_EQ(dialog.bSet->text(), QStringLiteral("OK"));
            EXPECT_TRUE(dialog.eNew->isHidden());
            EXPECT_TRUE(dialog.bClose->isHidden());
            dialog.eOld->setText(entry);
        };
        const bool right = dialog.TestPass();
        FShown = shown;
        return right;
    }

    TTestLog FLog;
    TTestDatabase FFile;
    QStringList FBoxes;
    bool FShown = false;
};

TEST_F(SetPassTest, SettingAndChangingTellsWhatWentWrong)
{
    TSetPass dialog(FFile.Db());
    Prepare(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Установка пароля администратора"));
    EXPECT_EQ(dialog.eOld->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(Set(dialog, QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("a")));
    EXPECT_FALSE(Set(dialog, QString(), QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_TRUE(Set(dialog, QString(), QStringLiteral("secret"), QStringLiteral("secret ")));
    EXPECT_EQ(FBoxes, (QStringList{"Ошибка:Старый пароль задан неверно!", "Ошибка:Новый пароль задан неверно!",
                                   "Информация:Новый пароль установлен!"}));
    for (const QString &box : FBoxes)
        EXPECT_TRUE(FLog.Rows().contains(box.section(u':', 1))) << box.toStdString();
    EXPECT_TRUE(IsPasswordHash(FFile.Value("SELECT PS FROM INFO;")));
}

TEST_F(SetPassTest, CheckingAsksOnlyWhenAPasswordIsSet)
{
    EXPECT_FALSE(Ask(QStringLiteral("anything")));
    EXPECT_FALSE(FShown);
    EXPECT_EQ(FBoxes, QStringList{"Ошибка:Необходимо задать пароль администратора!"});
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Необходимо задать пароль администратора!")));

    FFile.Db().UpdateIBQuery("UPDATE INFO SET PS=' plain ';");   // kept in clear by an older version
    FBoxes.clear();
    EXPECT_FALSE(Ask(QStringLiteral("wrong")));
    EXPECT_TRUE(FShown);
    EXPECT_TRUE(FBoxes.isEmpty()) << "a wrong entry is only logged";
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Неверный пароль!")));
    EXPECT_TRUE(Ask(QStringLiteral("plain  ")));
    EXPECT_TRUE(IsPasswordHash(FFile.Value("SELECT PS FROM INFO;")));
    EXPECT_TRUE(Ask(QStringLiteral("plain")));
    EXPECT_FALSE(Ask(QString()));
}

} // namespace
