#include "core/MeterKinds.h"
#include "shell/FtpList.h"
#include "storage/CounterRows.h"

#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class FtpListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FDialog.FSyncFile = FDir.filePath(QStringLiteral("reports/synhro.txt"));
        FDialog.FPrompt.Confirm = [this](const QString &text, const QString &) {
            FAsked << text;
            return true;
        };
        FDialog.FPrompt.Inform = [this](const QString &text, const QString &) { FTold << text; };
        FDialog.FPrompt.Warn = FDialog.FPrompt.Inform;
        FMeter = InsertMeter(FFile.Db(), QStringLiteral("Котельная"), 0, QStringLiteral("100200"), mkGLT2);
        InsertMeter(FFile.Db(), QStringLiteral("Регулятор"), 0, QStringLiteral("300400"), mkRDX14);
    }
    QStringList SyncLines()
    {
        QFile file(FDialog.FSyncFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
    QString Value(const QString &query) { return FFile.Value(query); }
    static void Edit(QTreeWidget *tree, int column, const QString &text)
    {
        tree->currentItem()->setText(column, text);   // as the cell's editor commits it
    }

    TTestLog FLog;
    TTestDatabase FFile;
    QTemporaryDir FDir;
    TcFTP FDialog{FFile.Db()};
    qint64 FMeter = 0;
    QStringList FAsked, FTold;
};

TEST_F(FtpListTest, ServersAreAddedEditedWithMaskedPasswordsAndDeletedWithTheirSubscribers)
{
    FDialog.Load();
    EXPECT_EQ(FDialog.counterView->topLevelItemCount(), 1);   // the RDX-14 receives nothing
    FDialog.AddFTPExecute();
    ASSERT_EQ(FDialog.ftpTree->topLevelItemCount(), 1);
    EXPECT_EQ(Value("SELECT URL || '|' || FTPUSER || '|' || FTPPASSWORD FROM FTPS"),
              QStringLiteral("ftp://127.0.0.1|ANONYMOUS|ANONYMOUS"));

    const QString hostile = QStringLiteral("ftp.example.ru'; DELETE FROM FTPS; --");
    Edit(FDialog.ftpTree, 0, hostile);
    Edit(FDialog.ftpTree, 1, QStringLiteral("nivar"));
    Edit(FDialog.ftpTree, 2, QStringLiteral("s3cr3t"));
    EXPECT_EQ(Value("SELECT URL || '|' || FTPUSER || '|' || FTPPASSWORD FROM FTPS"),
              hostile + QStringLiteral("|nivar|s3cr3t"));
    EXPECT_EQ(FDialog.ftpTree->currentItem()->text(2), TcFTP::Masked(QStringLiteral("s3cr3t")));
    FDialog.Load();
    EXPECT_FALSE(FDialog.ftpTree->topLevelItem(0)->text(2).contains(QStringLiteral("s3cr3t")));
    EXPECT_TRUE(FLog.Rows().filter(QStringLiteral("s3cr3t")).isEmpty());

    FDialog.AddUserExecute();
    FDialog.AddUserExecute();
    const QString server = Value("SELECT ID FROM FTPS");
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM USERLIST WHERE FTP=%1").arg(server)), QStringLiteral("2"));
    FDialog.DelFTPExecute();
    EXPECT_EQ(FAsked.value(0), QStringLiteral("Удалить FTP \"%1\"?").arg(hostile));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM FTPS"), QStringLiteral("0"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM USERLIST"), QStringLiteral("0"));
    EXPECT_EQ(SyncLines().filter(QStringLiteral("del:")).size(), 2);
    FDialog.DelFTPExecute();
    EXPECT_EQ(FTold, QStringList{QStringLiteral("Ничего не выбрано")});
}

TEST_F(FtpListTest, SubscriberChangesAreQueuedForTheServerSide)
{
    FDialog.Load();
    FDialog.AddFTPExecute();
    FDialog.AddUserExecute();
    const QString id = Value("SELECT ID FROM USERLIST");
    const QString key = Value("SELECT OWNKEY FROM USERLIST").trimmed();
    EXPECT_EQ(key.size(), 32);
    Edit(FDialog.userTree, 0, QStringLiteral("ТСЖ Мира"));
    Edit(FDialog.userTree, 1, QStringLiteral("tsj@mira.ru"));
    FDialog.DelUserExecute();
    EXPECT_EQ(SyncLines(), (QStringList{QStringLiteral("new:%1:NewUser:newuser@localhost:%2").arg(id, key),
                                        QStringLiteral("chn:%1:ТСЖ Мира").arg(id),
                                        QStringLiteral("che:%1:tsj@mira.ru").arg(id), QStringLiteral("del:%1").arg(id)}));
    EXPECT_EQ(FAsked.value(0), QStringLiteral("Удалить клиента \"ТСЖ Мира\"?"));
}

TEST_F(FtpListTest, AMeterIsSubscribedWithItsReportTypeAndT5)
{
    FDialog.Load();
    QTreeWidgetItem *meter = FDialog.counterView->topLevelItem(0);
    FDialog.counterView->setCurrentItem(meter);
    meter->setCheckState(0, Qt::Checked);   // nobody to receive it yet
    EXPECT_EQ(meter->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(FLog.Contains(QStringLiteral("Выберите получателя отчета, пожалуйста.")));
    EXPECT_FALSE(FDialog.cbSelRep->isEnabled());

    FDialog.AddFTPExecute();
    FDialog.AddUserExecute();
    FDialog.counterView->setCurrentItem(meter);
    meter->setCheckState(0, Qt::Checked);
    const QString rows = QStringLiteral("SELECT RTYPE || '|' || COALESCE(T5, '') FROM USERSGLT WHERE COUNTERID=%1").arg(FMeter);
    EXPECT_EQ(Value(rows), QStringLiteral("0|"));
    EXPECT_TRUE(FDialog.cbSelRep->isEnabled());
    FDialog.cbSelRepChange(3);
    FDialog.T5NumChange(QStringLiteral("0123456789abcdefghijXYZ"));
    EXPECT_EQ(Value(rows), QStringLiteral("3|0123456789abcdefghij"));

    FDialog.Load();   // reopened: the subscription shows as stored
    FDialog.counterView->setCurrentItem(FDialog.counterView->topLevelItem(0));
    EXPECT_EQ(FDialog.counterView->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(FDialog.cbSelRep->currentIndex(), 3);
    EXPECT_EQ(FDialog.T5Num->text(), QStringLiteral("0123456789abcdefghij"));

    FDialog.counterView->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM USERSGLT")), QStringLiteral("0"));
    EXPECT_EQ(FDialog.cbSelRep->currentIndex(), 0);
}

TEST_F(FtpListTest, StartingTheReportsHandsOverThePeriod)
{
    FDialog.Load();
    FDialog.dtSA->setDate(QDate(2024, 2, 1));
    FDialog.dtPO->setDate(QDate(2024, 2, 29));
    QDate from, to;
    FDialog.OnStartReports = [&](const QDate &f, const QDate &t) {
        from = f;
        to = t;
    };
    FDialog.StartReport->click();
    EXPECT_EQ(from, QDate(2024, 2, 1));
    EXPECT_EQ(to, QDate(2024, 2, 29));
}

} // namespace
