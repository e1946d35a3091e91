#include "core/MeterKinds.h"
#include "services/CounterOptions.h"
#include "shell/OptionTree.h"
#include "storage/CounterDB.h"
#include "storage/CounterRows.h"

#include "support/ModelCheck.h"
#include "support/TestDatabase.h"
#include "support/TestLog.h"
#include "support/TestWait.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The option tree on meter 3 of a database file of its own.
class OptionTreeTest : public ::testing::Test {
protected:
    void Show(int kind, int lineType)
    {
        FFile.Db().UpdateIBQuery(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS, PARITY, DATABITS, "
                                                "STOPBITS, BOUDRATE, DTR, RTS, COMPORT, LINETYPE, LINEID, IP4PORT) "
                                                "VALUES (3, 0, %1, 'Котельная', '0000000042', 5, 0, 3, 0, 7, 0, 0, "
                                                "'ttyS0', %2, 0, 0);")
                                     .arg(kind).arg(lineType));
        FRecord = std::make_shared<TCounterData>(LoadCounters(FFile.Db(), " where a.ID=3").first());
        FTree.FDataBase = &FFile.Db();
        FTree.FStopAutoReadTimer = &FPaused;
        FTree.Build(FRecord);
    }
    QList<int> Indexes() const
    {
        QList<int> indexes;
        for (int i = 0; i < FTree.List()->topLevelItemCount(); ++i)
            indexes << TOptionTree::IndexOf(FTree.List()->topLevelItem(i));
        return indexes;
    }
    QString Column(const char *column)
    {
        return FFile.Value(QStringLiteral("SELECT %1 FROM COUNTER WHERE ID=3;").arg(QLatin1String(column)));
    }
    void Accept(int index, const QString &text) { FTree.AcceptText(FTree.Row(index), text); }
    // The in-place editor of a parameter's value cell, as a click opens it.
    QWidget *Editor(int index)
    {
        const int row = FTree.List()->indexOfTopLevelItem(FTree.Row(index));
        FEditor.reset(FTree.List()->itemDelegate()->createEditor(FTree.List()->viewport(), QStyleOptionViewItem(),
                                                                 FTree.List()->model()->index(row, 1)));
        if (FEditor)
            FTree.List()->itemDelegate()->setEditorData(FEditor.get(), FTree.List()->model()->index(row, 1));
        return FEditor.get();
    }
    QStringList Choices(int index)
    {
        QStringList names;
        if (auto *list = qobject_cast<QComboBox *>(Editor(index)))
            for (int i = 0; i < list->count(); ++i)
                names << list->itemText(i);
        return names;
    }

    TTestLog FLog;
    TTestDatabase FFile;
    bool FPaused = false;
    PCounterData FRecord;
    TOptionTree FTree;
    const std::unique_ptr<QAbstractItemModelTester> FModelCheck = WatchModel(FTree.List()->model());
    std::unique_ptr<QWidget> FEditor;
};

TEST_F(OptionTreeTest, RowsFollowTheKindAndTheLineType)
{
    struct {
        int kind, lineType;
        QList<int> rows;
    } const cases[] = {
        {mkGLT2, ltRS232, {opLineType, opCOMPort, opNumber, opAddress, opParity, opDataBits, opStopBits, opBoudRate, opDTR, opRTS, opInterval}},
        {mkCalcReader, ltRS232, {opCOMPort}},
        {mkCalcReader, ltTCPIP, {}},
        {mkZMV1, ltModem, {opLineType, opLineID, opPhone, opNumber, opAddress, opInterval}},
        {mkGLT2v2, ltKELD030, {opLineType, opLineID, opPhone, opNumber, opAddress, opInterval}},
        {mkGLT2, ltTCPIP, {opLineType, opNumber, opTCPIP, opTCPIPPort, opAddress, opInterval}},
        {mkGLT2, ltKELD030IP, {opLineType, opNumber, opAddress, opInterval}},
    };
    for (const auto &c : cases) {
        TCounterData meter;
        meter.ctype = std::uint8_t(c.kind);
        meter.LineType = std::int16_t(c.lineType);
        EXPECT_EQ(OptionRows(meter), c.rows) << c.kind << " on " << c.lineType;
    }
    Show(mkGLT2, ltRS232);
    EXPECT_EQ(FTree.Label(), QStringLiteral("[ГЛТ-2]   Котельная"));
    EXPECT_EQ(FTree.Row(opParity)->text(0), QStringLiteral("Четность"));
    EXPECT_EQ(FTree.Row(opBoudRate)->text(1), QStringLiteral("9600"));
    EXPECT_EQ(FTree.Row(opNumber)->text(1), QStringLiteral("0000000042"));
    FTree.Build(nullptr);
    EXPECT_EQ(FTree.List()->topLevelItemCount(), 0);
    EXPECT_TRUE(FTree.Label().isEmpty());
}

TEST_F(OptionTreeTest, AnAcceptedTextIsWrittenToTheRowAndTheRecord)
{
    Show(mkGLT2, ltRS232);
    struct {
        int index;
        QString text;
        const char *column;
        QString stored;
    } const cases[] = {
        {opNumber, "123", "NUMBER", "0000000123"},
        {opAddress, "17", "ADDRESS", "17"},
        {opParity, "ЧЕТНЫЙ", "PARITY", "2"},
        {opDataBits, "7", "DATABITS", "2"},
        {opStopBits, "2", "STOPBITS", "2"},
        {opBoudRate, "115200", "BOUDRATE", "13"},
        {opDTR, "Включена", "DTR", "1"},
        {opRTS, "unknown", "RTS", "0"},
        {opCOMPort, "ttyUSB1", "COMPORT", "ttyUSB1"},
    };
    for (const auto &c : cases) {
        Accept(c.index, c.text);
        EXPECT_EQ(Column(c.column), c.stored) << c.column;
    }
    EXPECT_EQ(FTree.Row(opNumber)->text(1), QStringLiteral("0000000123"));
    EXPECT_EQ(FRecord->number, QStringLiteral("0000000123"));
    EXPECT_EQ(FRecord->address, 17);
    EXPECT_EQ(FRecord->parity, prEven);
    EXPECT_EQ(FRecord->boudrate, br115200);
    EXPECT_EQ(FRecord->dtr, dtrEnable);
    EXPECT_EQ(FRecord->comport, QStringLiteral("ttyUSB1"));

    Accept(opLineType, QStringLiteral("IP Адрес"));
    EXPECT_EQ(Column("LINETYPE"), QStringLiteral("3"));
    EXPECT_TRUE(WaitFor([&] { return FTree.Row(opTCPIP) != nullptr; })) << "the rows follow the new line type";
    EXPECT_EQ(FTree.Row(opCOMPort), nullptr);
    Accept(opTCPIP, QStringLiteral("192.168.100.200"));
    Accept(opTCPIPPort, QStringLiteral("4001"));
    EXPECT_EQ(Column("IP4ADRES"), QStringLiteral("192.168.100.200"));
    EXPECT_EQ(Column("IP4PORT"), QStringLiteral("4001"));
    EXPECT_EQ(FRecord->TCPIPPort, 4001);
}

TEST_F(OptionTreeTest, AnAddressOrPortThatIsNotANumberIsRefused)
{
    Show(mkGLT2, ltTCPIP);
    for (const QString &text : {QStringLiteral("12a"), QStringLiteral("1; DELETE FROM COUNTER"), QStringLiteral("70000")}) {
        Accept(opAddress, text);
        Accept(opTCPIPPort, text);
        EXPECT_EQ(FTree.Row(opAddress)->text(1), text);
        EXPECT_EQ(Column("ADDRESS"), QStringLiteral("5"));
        EXPECT_EQ(Column("IP4PORT"), QStringLiteral("0"));
        EXPECT_EQ(FRecord->address, 5);
        EXPECT_EQ(FRecord->TCPIPPort, 0);
        EXPECT_TRUE(FLog.Contains(QStringLiteral("\"%1\" не является числом от 0 до 255").arg(text)));
        EXPECT_TRUE(FLog.Contains(QStringLiteral("\"%1\" не является числом от 0 до 65535").arg(text)));
    }
}

TEST_F(OptionTreeTest, TheDeviceListOffersNoModemAndTheModemsAndWritesAtOnce)
{
    FFile.Db().UpdateIBQuery("INSERT INTO MODEMS (ID, NAME, BOUDRATE, COMPORT) VALUES (4, ' Siemens MC35 ', 7, 'ttyS1');");
    FFile.Db().UpdateIBQuery("INSERT INTO MODEMS (ID, NAME, BOUDRATE, COMPORT) VALUES (2, 'Teleofis', 7, 'ttyS2');");
    Show(mkGLT2, ltModem);
    EXPECT_EQ(FTree.Row(opLineID)->text(1), QStringLiteral("Отсутствует"));
    auto *list = qobject_cast<QComboBox *>(Editor(opLineID));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Choices(opLineID), (QStringList{"Отсутствует", "Teleofis", "Siemens MC35"}));
    list = qobject_cast<QComboBox *>(FEditor.get());
    emit list->activated(2);
    EXPECT_EQ(Column("LINEID"), QStringLiteral("4"));
    EXPECT_EQ(FRecord->LineID, 4);
    EXPECT_EQ(FTree.Row(opLineID)->text(1), QStringLiteral("Siemens MC35"));
    emit list->activated(0);
    EXPECT_EQ(Column("LINEID"), QStringLiteral("0"));
    EXPECT_EQ(FRecord->LineID, 0);
}

TEST_F(OptionTreeTest, EditorsByParameter)
{
    Show(mkGLT2, ltKELD030IP);
    EXPECT_EQ(FTree.Row(opLineType)->text(1), QStringLiteral("КЕЛД-030-IP"));
    EXPECT_EQ(Choices(opLineType), (QStringList{"RS232", "Модем", "IP Адрес", "КЕЛД-030"}));
    FTree.Build(FRecord);
    FRecord->LineType = ltRS232;
    FTree.Build(FRecord);
    EXPECT_EQ(Choices(opBoudRate).size(), 15);
    EXPECT_EQ(Choices(opBoudRate).first(), QStringLiteral("110"));
    EXPECT_EQ(Choices(opDTR), (QStringList{"Выключена", "Включена"}));
    EXPECT_EQ(Choices(opParity).size(), 5);
    EXPECT_TRUE(Choices(opCOMPort).contains(QStringLiteral("ttyS0")));
    EXPECT_EQ(qobject_cast<QLineEdit *>(Editor(opNumber))->text(), QStringLiteral("0000000042"));
    EXPECT_EQ(FTree.List()->itemDelegate()->createEditor(FTree.List()->viewport(), QStyleOptionViewItem(),
                                                         FTree.List()->model()->index(0, 0)),
              nullptr) << "names are not edited";

    FFile.Db().UpdateIBQuery("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (3, 0, 8, 0);");
    QWidget *schedule = Editor(opInterval);
    ASSERT_NE(schedule, nullptr);
    EXPECT_EQ(schedule->findChild<QLineEdit *>()->text(), QStringLiteral("Ежедневно в 08:00"));
    auto *more = schedule->findChild<QToolButton *>();
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->text(), QStringLiteral("..."));
    EXPECT_EQ(more->maximumWidth(), 21);
}

TEST_F(OptionTreeTest, TheScheduleRowIsBlankWhileTheClockIsPaused)
{
    Show(mkGLT2, ltRS232);
    EXPECT_EQ(FTree.ScheduleText(), QStringLiteral("Отсутствует"));
    FFile.Db().UpdateIBQuery("INSERT INTO INTERVALS (CID, PERIOD, PERIOD_H, PERIOD_M) VALUES (3, 1, 0, 15);");
    EXPECT_EQ(FTree.ScheduleText(), QStringLiteral("Каждые 15 минут"));
    FPaused = true;
    EXPECT_TRUE(FTree.ScheduleText().isEmpty());
}

TEST_F(OptionTreeTest, UpAndDownMoveTheEditorAndEnterAccepts)
{
    Show(mkGLT2, ltTCPIP);
    FTree.show();
    QTreeWidget *list = FTree.List();
    const int number = list->indexOfTopLevelItem(FTree.Row(opNumber));
    list->setCurrentIndex(list->model()->index(number, 1));
    list->edit(list->model()->index(number, 1));
    auto editorAt = [&](int row) { return qobject_cast<QLineEdit *>(list->indexWidget(list->model()->index(row, 1))); };
    ASSERT_TRUE(WaitFor([&] { return editorAt(number) != nullptr; }));
    QLineEdit *box = editorAt(number);
    box->setText(QStringLiteral("77"));
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(box, &down);
    EXPECT_EQ(Column("NUMBER"), QStringLiteral("0000000077")) << "leaving the row accepts its text";
    ASSERT_TRUE(WaitFor([&] { return editorAt(number + 1) != nullptr; }));   // the address
    box = editorAt(number + 1);
    box->setText(QStringLiteral("10.0.0.9"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    EXPECT_TRUE(Column("IP4ADRES").isEmpty()) << "Escape cancels";
}

} // namespace
