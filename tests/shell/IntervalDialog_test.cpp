#include "services/IntervalSchedule.h"
#include "shell/IntervalDialog.h"
#include "storage/CounterDB.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Types text at the end of a box, as a person would.
void Type(QLineEdit *box, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

class IntervalDialogTest : public ::testing::Test {
protected:
    TTestLog FLog;
    TTestDatabase FFile;
};

TEST_F(IntervalDialogTest, OpensWithTheFirstMetersScheduleOrSwitchedOff)
{
    FFile.Db().UpdateIBQuery("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (2, 5, 3, 30);");
    TotInterval stored(FFile.Db(), {2, 1});
    EXPECT_EQ(stored.windowTitle(), QStringLiteral("Задать интервал чтения прибора"));
    EXPECT_TRUE(stored.cbEnabled->isChecked());
    EXPECT_EQ(stored.cbPeriod->currentText(), QStringLiteral("4-го числа"));
    EXPECT_EQ(stored.eHour->text(), QStringLiteral("3"));
    EXPECT_EQ(stored.eMinute->text(), QStringLiteral("30"));
    EXPECT_TRUE(stored.eHour->isEnabled());

    TotInterval none(FFile.Db(), {1, 2});
    EXPECT_EQ(none.cbPeriod->count(), 33);
    EXPECT_EQ(none.cbPeriod->itemText(32), QStringLiteral("31-го числа"));
    EXPECT_FALSE(none.cbEnabled->isChecked());
    EXPECT_FALSE(none.cbPeriod->isEnabled());
    EXPECT_FALSE(none.eMinute->isEnabled());
    EXPECT_EQ(none.eHour->text(), QStringLiteral("8"));
    EXPECT_EQ(none.eMinute->text(), QStringLiteral("0"));
}

TEST_F(IntervalDialogTest, ControlsFollowTheChoicesAndBoxesStayInRange)
{
    FFile.Db().UpdateIBQuery("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (1, 7, 3, 30);");
    TotInterval dialog(FFile.Db(), {1});
    dialog.cbEnabled->click();   // off
    EXPECT_FALSE(dialog.cbPeriod->isEnabled());
    EXPECT_EQ(dialog.cbPeriod->currentIndex(), 0);
    dialog.cbEnabled->click();   // on again
    EXPECT_TRUE(dialog.cbPeriod->isEnabled());

    dialog.cbPeriod->setCurrentIndex(1);   // "Каждые": minutes only
    EXPECT_TRUE(dialog.eHour->isHidden());
    EXPECT_TRUE(dialog.lAt->isHidden());
    EXPECT_TRUE(dialog.lHour->isHidden());
    dialog.cbPeriod->setCurrentIndex(2);
    EXPECT_FALSE(dialog.eHour->isHidden());

    struct {
        QLineEdit *box;
        QString start, typed, shown;
    } const cases[] = {
        {dialog.eHour, "", "99", "23"}, {dialog.eHour, "1", "5", "15"},  {dialog.eHour, "", "-3", "0"},
        {dialog.eMinute, "", "75", "59"}, {dialog.eMinute, "", "", ""}, {dialog.eMinute, "", "-", "-"},
    };
    for (const auto &c : cases) {
        c.box->setText(c.start);
        Type(c.box, c.typed);
        EXPECT_EQ(c.box->text(), c.shown) << c.typed.toStdString();
    }
}

TEST_F(IntervalDialogTest, OkStoresTheScheduleForEveryMeterAndCancelNothing)
{
    {
        TotInterval dialog(FFile.Db(), {1, 2});
        dialog.cbEnabled->click();
        dialog.cbPeriod->setCurrentIndex(2);   // "1-го числа"
        dialog.eHour->setText(QStringLiteral("3"));
        dialog.eMinute->setText(QStringLiteral("30"));
        dialog.bCancel->click();
        EXPECT_FALSE(LoadInterval(FFile.Db(), 1).exists);
        dialog.bOk->click();
    }
    for (qint64 id : {1, 2}) {
        const TInterval stored = LoadInterval(FFile.Db(), id);
        EXPECT_TRUE(stored.exists);
        EXPECT_EQ((QList<int>{stored.period, stored.hour, stored.minute}), (QList<int>{2, 3, 30}));
    }
    TotInterval off(FFile.Db(), {2});
    off.cbEnabled->click();
    off.bOk->click();
    EXPECT_FALSE(LoadInterval(FFile.Db(), 2).exists);
    EXPECT_TRUE(LoadInterval(FFile.Db(), 1).exists);
}

} // namespace
