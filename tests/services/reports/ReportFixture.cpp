/*
 * Sets up the report fixture's database and reads data sets back. AddMeter replaces all COUNTER
 * rows with the group "Район" (ID 3) and one meter kMeter under it, and keeps a matching
 * TCounterData for requests. AddRow writes one archive row for that meter, with the columns taken
 * from a map. Lines walks a data set from First until Eof and records the asked fields of each
 * line.
 */
#include "ReportFixture.h"

void TReportFixture::AddMeter(int kind)
{
    // Clearing COUNTER first lets a test call AddMeter again with another kind. FMeter then points
    // to a new object, and holders of the old pointer keep the old one.
    Db().UpdateIBQuery(QStringLiteral("DELETE FROM COUNTER;"));
    Db().UpdateIBQuery(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS) "
                                      "VALUES (3, 0, 0, 'Район', '0', 0);"));
    Db().UpdateIBQueryValues(QStringLiteral("INSERT INTO COUNTER (ID, NODE, TYPE, NAME, NUMBER, ADDRESS) "
                                            "VALUES (?, 3, ?, 'Котельная', '123456', 1);"),
                             {kMeter, kind});
    FMeter = std::make_shared<TCounterData>();
    FMeter->ID = kMeter;
    FMeter->node = 3;
    FMeter->ctype = std::uint8_t(kind);
    FMeter->name = QStringLiteral("Котельная");
    FMeter->number = QStringLiteral("123456");
}

void TReportFixture::AddRow(const QString &table, const QDateTime &dt, const QVariantMap &values)
{
    QStringList columns{QStringLiteral("CID"), QStringLiteral("DT")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    QVariantList bound{kMeter, dt};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        bound << it.value();
    }
    Db().UpdateIBQueryValues(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')), bound);
}

std::vector<QVariantMap> Lines(TReportDataSet &ds, const QStringList &fields)
{
    std::vector<QVariantMap> lines;
    ds.First();
    // The 10000-line cap ends the walk of a data set whose Eof never becomes true.
    while (!ds.Eof() && lines.size() < 10000) {
        QVariantMap line;
        for (const QString &field : fields) {
            QVariant value;
            // The value starts invalid, so a field that GetValue does not fill stays invalid in
            // the line.
            ds.GetValue(field, value);
            line.insert(field, value);
        }
        lines.push_back(line);
        ds.Next();
    }
    return lines;
}
