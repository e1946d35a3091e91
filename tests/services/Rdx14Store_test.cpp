#include "services/rdx14/Rdx14Store.h"

#include "core/DateText.h"
#include "core/NumberText.h"
#include "protocols/rdx14/Rdx14.h"
#include "services/ReaderSetup.h"
#include "services/rdx14/Rdx14Defaults.h"
#include "services/rdx14/Rdx14HtmlReport.h"
#include "storage/BigData.h"
#include "storage/CounterDB.h"
#include "storage/Cursor.h"

#include "SimProcess.h"
#include "support/CounterRun.h"
#include "support/ReadingTest.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr qint64 kMeter = 9;

class Rdx14StoreTest : public TReadingTest {
protected:
    void SetUp() override
    {
        Settings(0xFF);
        Db().UpdateIBQueryValues(
            "INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS, PARITY, DATABITS, STOPBITS, BOUDRATE, DTR, RTS, "
            "LINETYPE) VALUES (?, 0, ?, 'ЦТП 4', '0', 1, 0, 3, 0, 7, 0, 0, ?)",
            {kMeter, int(mkRDX14), int(ltRS232)});
        FMeter = std::make_shared<TCounterData>();
        FMeter->ID = kMeter;
        FMeter->ctype = mkRDX14;
        FMeter->name = QStringLiteral("ЦТП 4");
        FMeter->number = QStringLiteral("0");
        FMeter->address = 1;
        FMeter->LineType = ltRS232;
        WriteBigData(Db(), *FMeter, MeterKind(mkRDX14).configType, Rdx14DefaultSettings());
    }
    TCounterDB &Db() { return FFile.Db(); }

    bool Read(const QString &port, int task = 0, const TRDX14ConfigData &work = {})
    {
        FMeter->comport = port;
        TReadingHooks hooks;
        hooks.prepare = [&](TAbstructCounter &reader) {
            auto &rdx = dynamic_cast<TRDX14 &>(reader);
            rdx.wConfData = std::uint8_t(task);
            LoadRdx14Settings(Db(), *FMeter, rdx.FConfigData);
            rdx.FWorkConfig = work;
            rdx.FmaxTimeOut = 1000;   // the simulator answers at once, or never
        };
        std::unique_ptr<TAbstructCounter> reader = PrepareReader(TReaderKind::Rdx14, FMeter, Db(), std::move(hooks));
        return reader && RunToEnd<TAbstructCounter>(reader.release(), [](TAbstructCounter &) {});
    }
    int Rows(const QString &table) { return FFile.Value("SELECT COUNT(*) FROM " + table + " WHERE CID=9").toInt(); }
    QStringList FieldRows(int kind)
    {
        QStringList rows;
        TSelect q(Db(), "SELECT NAME, FTYPE, NUM, WIDTH, VISIBLE, RAZR FROM FIELDINFO WHERE CID=9 AND TABLETYPE=? ORDER BY NUM",
                  {kind});
        for (; !q->Eof(); q->Next()) {
            QStringList fields;
            for (int i = 0; i < 6; ++i)
                fields << q->Fields(i).AsTrimmed();
            rows << fields.join(u':');
        }
        return rows;
    }

    TTestLog FLog;
    TTestDatabase FFile;
    PCounterData FMeter;
};

TEST_F(Rdx14StoreTest, ARecordIsStoredOnceInTheControllersOwnChannels)
{
    TRDX14Rec r;
    r.DandT = WallTime(QDateTime::fromString("02.03.2024 00:00", "dd.MM.yyyy HH:mm"));
    r.Number = QStringLiteral("0014012345");
    r.Address = 3;
    r.T1 = -7;
    r.T2 = 4550;
    r.V2 = -32767;
    const std::int64_t list = 1 | 2 | 64;
    const TRdx14Codes codes = {0x6D, 0x67, 0x59, 0, 0, 0, 0, 0x59};
    EXPECT_TRUE(StoreRdx14Record(r, 2, *FMeter, list, codes, Db()));
    EXPECT_TRUE(StoreRdx14Record(r, 2, *FMeter, list, codes, Db()));
    EXPECT_EQ(Rows("GLT2DAYSDATA"), 1);
    {
        TSelect q(Db(), "SELECT T1, T2, V2, T3 FROM GLT2DAYSDATA");
        EXPECT_EQ(std::tuple(q->Fields(0).AsDouble(), q->Fields(1).AsDouble(), q->Fields(2).AsDouble()),
                  std::tuple(-7.0, 4550.0, -32767.0))
            << "raw values, as the controller sent them";
        EXPECT_TRUE(q->Fields(3).IsNull());
    }
    EXPECT_EQ(FieldRows(2), (QStringList{"DT:0:1:70:1:109", "T1:1:2:70:1:103", "T2:2:3:70:1:89", "V2:64:8:70:1:89"}));
    EXPECT_EQ(FMeter->number, "0") << "an archive record tells no identity";

    r.T4 = 6000;
    EXPECT_TRUE(StoreRdx14Record(r, 1, *FMeter, list | 8, codes, Db()));
    EXPECT_EQ(FieldRows(1).size(), 5);
    EXPECT_EQ(FMeter->number, "0014012345");
    EXPECT_EQ(FMeter->address, 3);
    EXPECT_TRUE(FMeter->LastRead.isValid());
    EXPECT_EQ(FLog.Rows().last(), "Определение адреса и номера прибора: адрес = [3], номер = [0014012345].");

    r.DandT = {};
    EXPECT_FALSE(StoreRdx14Record(r, 3, *FMeter, list, codes, Db())) << "no date ends the archive loop";
}

TEST_F(Rdx14StoreTest, AReadingStoresEachRecordOnceAndKeepsTheSettings)
{
    const QStringList arguments = {"--model", "rdx14", "--now", "2024-02-28 14:23", "--days", "3", "--hours", "5"};
    TSimProcess sim(arguments);
    ASSERT_TRUE(sim.Running());
    ASSERT_TRUE(Read(sim.Line()));
    EXPECT_EQ(std::tuple(Rows("GLT2REALDATA"), Rows("GLT2DAYSDATA"), Rows("GLT2HOURSDATA")), std::tuple(1, 3, 5));
    TRDX14ConfigData stored;
    ASSERT_TRUE(LoadRdx14Settings(Db(), *FMeter, stored));
    EXPECT_EQ(stored.K[0].tso1, 85.5);
    EXPECT_EQ(stored.K[1].fKontur, 2);

    ASSERT_TRUE(Read(sim.Line()));
    EXPECT_EQ(std::tuple(Rows("GLT2DAYSDATA"), Rows("GLT2HOURSDATA")), std::tuple(3, 5)) << "nothing twice";
}

TEST_F(Rdx14StoreTest, AWriteKeepsWhatTheControllerAnsweredWith)
{
    TSimProcess sim({"--model", "rdx14", "--now", "2024-02-28 14:23"});
    ASSERT_TRUE(sim.Running());
    ASSERT_TRUE(Read(sim.Line(), 2));
    TRDX14ConfigData work;
    ASSERT_TRUE(LoadRdx14Settings(Db(), *FMeter, work));
    work.K[0].rReg = 1;
    work.K[0].kp = 40;
    ASSERT_TRUE(Read(sim.Line(), 1, work));
    TRDX14ConfigData stored;
    ASSERT_TRUE(LoadRdx14Settings(Db(), *FMeter, stored));
    EXPECT_EQ(std::tuple(stored.K[0].rReg, stored.K[0].kp), std::tuple(1, 40));
}

TEST_F(Rdx14StoreTest, AWriteCutShortKeepsTheBlockLastReadBack)
{
    // The controller takes the write, then falls silent: nothing is read back.
    TSimProcess sim({"--model", "rdx14", "--fault", "silence,after=2"});
    ASSERT_TRUE(sim.Running());
    TRDX14ConfigData work = Rdx14DefaultConfig();
    work.K[0].fKontur = 1;
    ASSERT_TRUE(Read(sim.Line(), 1, work));
    TRDX14ConfigData stored;
    ASSERT_TRUE(LoadRdx14Settings(Db(), *FMeter, stored));
    EXPECT_EQ(stored, Rdx14DefaultConfig());
    EXPECT_TRUE(FLog.Contains("Запись настроек не подтверждена"));
}

TEST_F(Rdx14StoreTest, TheHtmlPageListsTheGridAndTheNewestCurrentValues)
{
    TRDX14Rec r;
    r.DandT = WallTime(QDateTime::fromString("02.03.2024 10:15", "dd.MM.yyyy HH:mm"));
    r.Number = QStringLiteral("0014012345");
    r.T1 = -32767;
    r.T2 = 4550;
    ASSERT_TRUE(StoreRdx14Record(r, 1, *FMeter, 1 | 2, {0x6D, 0x65, 0x59}, Db()));
    TRdx14HtmlPage page;
    page.Name = QStringLiteral("ЦТП <4>");
    page.CID = kMeter;
    page.Captions = {"ДАТА", "Tн, C"};
    page.Positions = {1, 2};
    page.Rows = {{"02.03.2024 10:15:00", "--"}};
    const QStringList lines = Rdx14HtmlLines(page, Db());
    EXPECT_TRUE(lines.contains("Отчет по прибору ЦТП &lt;4&gt;"));
    EXPECT_FALSE(lines.join(u'\n').contains("Список данных за период")) << "no filter, no period line";
    EXPECT_TRUE(lines.contains("<tr><td class=\"noborder\">02.03.2024 10:15:00</td><td class=\"noborder\">--</td></tr>"));
    const int summary = int(lines.indexOf("<div class=\"info\">Накопленные данные</div>"));
    ASSERT_GT(summary, 0);
    EXPECT_TRUE(lines[summary + 2].contains(">Tc1, C</td>"));
    EXPECT_EQ(lines[summary + 4], "<tr><td class=\"noborder\">02.03.2024 10:15:00</td><td class=\"noborder\">--</td>"
                                  "<td class=\"noborder\">" + FormatF(45.5) + "</td></tr>");
    EXPECT_EQ(lines.last(), "</html>");
}

} // namespace
