#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"
#include "services/PushServer.h"
#include "services/http/HttpServer.h"
#include "shell/GLT2Reader.h"
#include "storage/SchemaUpgrade.h"

#include "ShellFixture.h"
#include "support/TestDatabase.h"
#include "support/TestWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

bool HasRow(const TGLT2Reader &window, const QString &text)
{
    return WaitFor([&] {
        for (const QString &row : window.LogRows())
            if (row.contains(text))
                return true;
        return false;
    });
}

TEST(StartUp, AMissingDatabaseIsLoggedAndTheWindowStillOpens)
{
    QTemporaryDir dir;
    TDatabaseLogin login;
    login.Location = dir.filePath(QStringLiteral("HMETER.HDB"));
    TGLT2Reader window(login);
    window.show();
    EXPECT_TRUE(HasRow(window, login.Location));
    EXPECT_EQ(window.DataBase(), nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Программа сбора и обработки показаний счётчиков НИВАР УЧЁТ"));
}

TEST(StartUp, AnOldFileIsUpgradedAndTheStoredSettingsAndLanguageApply)
{
    TTestDatabase file(QStringLiteral("009"));
    file.Close();
    {
        TGLT2Reader window(file.Login());
        ASSERT_NE(window.DataBase(), nullptr);
        EXPECT_TRUE(HasRow(window, QStringLiteral("Модификация базы данных до версии 027 завершена")));
        EXPECT_TRUE(HasRow(window, QStringLiteral("Язык интерфейса Русский")));
        EXPECT_EQ(SchemaVersion(*window.DataBase()), QStringLiteral("027"));
        EXPECT_FALSE(Log().FullLog());
        window.DataBase()->UpdateIBQuery("UPDATE OPT SET FULLLOG=1, LANG='English';");
    }
    TGLT2Reader window(file.Login());
    EXPECT_TRUE(HasRow(window, QStringLiteral("Interface language English")));
    EXPECT_TRUE(Log().FullLog());
    EXPECT_EQ(Tr("cnvNewTables", QStringLiteral("Создание новых таблиц...")), QStringLiteral("Creating new tables..."));
    window.SelectLanguage(QStringLiteral("Русский"));
    Log().SetFullLog(false);
}

TEST(StartUp, ClearLogEmptiesTheView)
{
    TTestDatabase file;
    file.Close();
    TGLT2Reader window(file.Login());
    ASSERT_TRUE(HasRow(window, QStringLiteral("Язык интерфейса")));
    ShownLog(window);   // nothing of the start-up is still on its way
    window.ClearLog();
    EXPECT_TRUE(window.LogRows().isEmpty());
}

// An object whose event handler fails, as a faulty command would.
class TFailing : public QObject {
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Ошибка обработчика");
        return QObject::event(e);
    }
};

TEST(StartUp, AnExceptionEscapingAnEventHandlerGoesToTheLog)
{
    QTemporaryDir dir;
    TDatabaseLogin login;
    login.Location = dir.filePath(QStringLiteral("none.hdb"));
    TGLT2Reader window(login);
    TFailing failing;
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    EXPECT_TRUE(HasRow(window, QStringLiteral("Ошибка обработчика")));
    // The program goes on: the next event is delivered as usual.
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    EXPECT_TRUE(WaitFor([&] { return window.LogRows().size() >= 3; }));
}

} // namespace

namespace {

// A port nobody listens on now.
std::uint16_t FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    return probe.serverPort();
}

TEST(StartUp, TheTwoServersStartWhateverBecomesOfTheOther)
{
    TTestDatabase file;
    const std::uint16_t keldPort = FreePort();
    file.Db().UpdateIBQuery(QStringLiteral("UPDATE OPT SET KELDPORT=%1;").arg(keldPort));
    file.Close();
    {
        // The report page's port is taken (by this test, or by whoever had it).
        QTcpServer holder;
        holder.listen(QHostAddress::Any, kHttpPort);
        TGLT2Reader window(file.Login());
        EXPECT_TRUE(HasRow(window, QStringLiteral("HTTP сервер не запущен: порт %1").arg(kHttpPort)));
        ASSERT_NE(window.PushServer(), nullptr);
        EXPECT_EQ(window.PushServer()->Port(), keldPort);
    }
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, keldPort));
    TGLT2Reader window(file.Login());
    ASSERT_NE(window.HttpServer(), nullptr);
    EXPECT_TRUE(HasRow(window, QStringLiteral("HTTP сервер")));   // tried, whether 8000 was free or not
    EXPECT_EQ(window.PushServer()->Port(), 0);
}

} // namespace
