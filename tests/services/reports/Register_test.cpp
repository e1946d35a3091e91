// The register of all meters over a real database file: its lines in the
// order of the hierarchy, each meter's newest reading, and the workbook.

#include "ReportFixture.h"

#include "core/MeterKinds.h"
#include "protocols/glt2v3/Glt3Config.h"
#include "reports/ReportFolders.h"
#include "services/reports/Register.h"
#include "services/reports/RegisterDataSet.h"
#include "storage/BigData.h"

#include <QFile>

namespace {

// This SetUp does not call TReportFixture::SetUp. COUNTER starts empty, without the fixture's
// group and meter, and each test builds its own tree with Node.
class Register : public TReportFixture {
protected:
    void SetUp() override { Db().UpdateIBQuery(QStringLiteral("DELETE FROM COUNTER;")); }

    // Inserts one COUNTER row with ADDRESS 1 and NUMBER set to 1000 + id (id 12 gives "1012"). It
    // returns the id, so a child's parent can be created inside the call.
    qint64 Node(qint64 id, qint64 parent, int kind, const QString &name)
    {
        Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS) "
                                                "VALUES (?, ?, ?, ?, ?, 1);"),
                                 {id, parent, kind, name, QString::number(1000 + id)});
        return id;
    }
    // Writes one row for cid into table, stamped 5 March 2024 14:00. Column names come from the
    // map's keys in the map's order, and the values are bound in that same order.
    void Reading(qint64 cid, const QString &table, const QVariantMap &values)
    {
        QStringList columns{"CID", "DT"}, marks{"?", "?"};
        QVariantList bound{cid, Day(2024, 3, 5, 14)};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            columns << it.key();
            marks << "?";
            bound << it.value();
        }
        Db().UpdateIBQueryValues(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')), bound);
    }
    // Gives the meter a card that holds only a subscriber address.
    void Card(qint64 cid, const QString &address)
    {
        Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO REPORTSFORM2 (CID, ABONENT_ADRESS) VALUES (?, ?)"),
                                 {cid, address});
    }
    // Stores a GLT-3 configuration block for cid in which only the TCode byte is written. The
    // meter record passed along has kind mkGLT2v2, and the block is stored under the Glt2V3 reader
    // kind.
    void StoreConfig(qint64 cid, int tcode)
    {
        TGLT3Config config;
        for (const TGLT3ConfigField &f : Glt3ConfigFields())
            if (f.name == "TCode")
                config.Raw[f.offset] = std::uint8_t(tcode);
        TCounterData meter;
        meter.ID = cid;
        meter.ctype = mkGLT2v2;
        ASSERT_TRUE(StoreConfigBlock(Db(), meter, TReaderKind::Glt2V3,
                                     QByteArray(reinterpret_cast<const char *>(config.Raw.data()), TGLT3Config::kSize)));
    }
};

TEST_F(Register, MetersComeInTheOrderOfTheTreeGroupsSkipped)
{
    // Meter IDs are deliberately out of name order. The expected list 13, 12, 14, 11, 10 follows
    // names within each level, not IDs, and leaves out the three groups.
    const qint64 north = Node(1, 0, mkGroup, QStringLiteral("Север"));
    const qint64 south = Node(2, 0, mkGroup, QStringLiteral("Юг"));
    Node(10, south, mkGLT2, QStringLiteral("Баня"));
    Node(11, north, mkZMV1, QStringLiteral("Школа"));
    Node(12, north, mkGLT2, QStringLiteral("Аптека"));
    Node(13, 0, mkGLT2v2, QStringLiteral("Вокзал"));
    Node(14, Node(3, north, mkGroup, QStringLiteral("Больница")), mkGLT2, QStringLiteral("Корпус 2"));
    // Tree order: Вокзал, Север (Аптека, Больница (Корпус 2), Школа), Юг (Баня).
    EXPECT_EQ(TRegisterDataSet::MeterOrder(Db()), (QList<qint64>{13, 12, 14, 11, 10}));
}

TEST_F(Register, EachLineHasTheNewestReadingInReportUnits)
{
    // Meter 20 has a card, column descriptions and a real-data row. Meter 21 has nothing. Meter 22
    // has its own configuration. Meter 23 has V3 rows but no configuration.
    Node(20, 0, mkGLT2, QStringLiteral("Аптека"));
    Node(21, 0, mkGLT2, QStringLiteral("Баня"));   // no reading
    Node(22, 0, mkGLT2v2, QStringLiteral("Вокзал"));
    Node(23, 0, mkGLT2v2, QStringLiteral("Гараж"));   // no configuration of its own
    Card(20, QStringLiteral("ул. Мира, 1"));
    Card(22, QStringLiteral(""));
    DescribeColumns(Db(), 20, 1, {{1, 6}, {5, 20}, {19, 89}});   // E1 in kWh, V1 in litres, T1
    Reading(20, "GLT2REALDATA", {{"E1", 120500.0}, {"V1", 3400.0}, {"T1", 71.5}, {"P1", 6.2}, {"TRUN", 1200}});
    StoreConfig(22, 0);
    // The stored E1 of 5000000 is expected back as 5 in the register line, after conversion by the
    // TCode 0 configuration.
    Reading(22, "GLT2V3DATA", {{"E1", 5000000.0}, {"V1", 12.5}, {"V1FLOW", 1.75}, {"P1", 4.0}});
    Reading(23, "GLT2V3DATA", {{"E1", 5000000.0}, {"V1", 7.5}});

    TRegisterDataSet reestr(Db());
    // Lines starts the walk at First, so the register is read from its first meter.
    const std::vector<QVariantMap> lines = Lines(reestr, {"ADDRESS", "CDATE", "E1", "V1", "T1", "P1", "Q1", "PP1", "TRUN"});
    // There is one line per meter, and meter 21, which has no reading, still takes a line.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["ADDRESS"].toString(), QStringLiteral("ул. Мира, 1"));
    EXPECT_EQ(lines[0]["CDATE"].toDateTime(), Day(2024, 3, 5, 14));
    EXPECT_DOUBLE_EQ(lines[0]["P1"].toDouble(), 6.2);          // as stored
    EXPECT_DOUBLE_EQ(lines[0]["TRUN"].toDouble(), 1200);
    EXPECT_FALSE(lines[1]["ADDRESS"].isValid());              // no reading: an empty line
    EXPECT_FALSE(lines[1]["E1"].isValid());
    EXPECT_EQ(lines[2]["ADDRESS"].toString(), QStringLiteral("Вокзал"));   // empty card address: the name
    EXPECT_DOUBLE_EQ(lines[2]["E1"].toDouble(), 5);           // in GJ by its own configuration
    EXPECT_DOUBLE_EQ(lines[2]["Q1"].toDouble(), 1.75);        // the volume flow
    EXPECT_DOUBLE_EQ(lines[2]["PP1"].toDouble(), 4.0);        // the pressure
    EXPECT_DOUBLE_EQ(lines[3]["E1"].toDouble(), 0);           // never the configuration of the meter before
    EXPECT_DOUBLE_EQ(lines[3]["V1"].toDouble(), 7.5);
    // Walked once more, the register starts again from the first meter.
    EXPECT_EQ(Lines(reestr, {"ADDRESS"}).size(), 4u);
}

TEST_F(Register, TheWorkbookIsWrittenUnderTheTimeOfTheRun)
{
    // The run time names the file: 5 March 2024 14:07:09 becomes reestr20240305_140709.xlsx in the
    // reports folder.
    EXPECT_TRUE(RegisterFile(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))).endsWith("reports/reestr20240305_140709.xlsx"));
    Node(20, 0, mkGLT2, QStringLiteral("Аптека"));
    Card(20, QStringLiteral("ул. Мира, 1"));
    Reading(20, "GLT2REALDATA", {{"E1", 120.0}});
    QString file, error;
    // The path of the written workbook comes back in file; on failure, error carries the message
    // shown in the assertion.
    ASSERT_TRUE(BuildRegisterReport(Db(), file, &error)) << error.toStdString();
    QFile workbook(file);
    ASSERT_TRUE(workbook.open(QIODevice::ReadOnly));
    EXPECT_TRUE(workbook.read(2) == "PK");   // a workbook is a zip archive
    // The workbook is removed so a later run starts without it.
    workbook.remove();
}

} // namespace
