#include "storage/Schema.h"

#include "core/Settings.h"
#include "storage/CounterDB.h"
#include "storage/DatabaseError.h"
#include "storage/FbConnection.h"
#include "storage/glt2/Glt2Tables.h"
#include "storage/InterbaseDB.h"
#include "storage/SchemaDdl.h"
#include "storage/SqlText.h"

#include <QFileInfo>

namespace {

struct TBaseTable {
    const char *Name;
    QStringList Columns;
    bool Identity = false;   // ID filled from GEN_<name>_ID
};

const QString kId = QStringLiteral("ID     Bigint NOT NULL");
const QString kCid = QStringLiteral("CID    Bigint NOT NULL");

// CID, DT and the value columns of a GLT-2 family reading table. E4 came
// with a later version and is added by the upgrade.
QStringList ReadingColumns()
{
    QStringList columns{kCid, QStringLiteral("DT     Timestamp")};
    for (int n = 1; n < int(kGlt2FieldNames.size()); ++n) {
        const QString name = QString::fromLatin1(kGlt2FieldNames[n]);
        if (name != QLatin1String("E4"))
            columns << name + (n < kFirstIntegerField ? QStringLiteral(" Double precision")
                                                      : QStringLiteral(" Integer"));
    }
    return columns;
}

QList<TBaseTable> BaseTables()
{
    const QStringList reading = ReadingColumns();
    return {
        {"INFO", {"VER    VarChar(10)", "PS     VarChar(100)"}},
        {"OPT", {"ETYPE Smallint", "WTYPE Smallint", "TTYPE Smallint", "VWTYPE Smallint",
                 "FTRUNC Integer", "LANG VarChar(100)"}},
        {"GLT2INFO", {"READS Smallint", "COMPORT VarChar(255)", "PARITY Smallint", "DATABITS Smallint",
                      "STOPBITS Smallint", "BAUDRATE Smallint", "DTR Smallint", "RTS Smallint",
                      "DAYLIMIT Integer", "HOURLIMIT Integer"}},
        {"COUNTER", {kId, "NODE Bigint", "TYPE Smallint", "NAME VarChar(255)", "NUMBER VarChar(20)",
                     "ADDRESS Smallint", "PARITY Smallint", "DATABITS Smallint", "STOPBITS Smallint",
                     "BOUDRATE Smallint", "DTR Smallint", "RTS Smallint", "COMPORT VarChar(255)",
                     "RDLIST Bigint", "LASTREAD Timestamp", "READINTERVAL Integer", "LINETYPE Smallint",
                     "LINEID Bigint", "PHONE VarChar(40)", "IP4ADRES VarChar(255)", "IP4PORT Integer"},
         true},
        {"MODEMS", {kId, "NAME VarChar(255)", "BOUDRATE Smallint", "COMPORT VarChar(255)", "PULSE Smallint"},
         true},
        {"INTERVALS", {kCid, "PERIOD Integer", "PERIOD_H Integer", "PERIOD_M Integer"}},
        {"GLT2REALDATA", QStringList{"NPP    Bigint"} + reading},
        {"GLT2DAYSDATA", reading},
        {"GLT2HOURSDATA", reading},
        {"GLT2DATEERRORS", reading},
        {"GLT2HOURSERRORS", reading},
        {"BIGDATA", {kCid, "TYPE Smallint", "BID Bigint", "ALLINFO VarChar(255)", "BDATA Blob sub_type 0"}},
        {"CLINFO", {kCid, "BID Bigint", "ALLINFO VarChar(255)"}},
        {"FIELDINFO", {kCid, "FTYPE Bigint", "NAME VarChar(31)", "NUM Smallint", "WIDTH Integer",
                       "VISIBLE Smallint", "TABLETYPE Smallint", "RAZR Smallint"}},
        {"AUTOFIELDINFO", {kCid, "TABLETYPE Smallint", "FIELDTYPE Integer", "WIDTH Integer", "VISIBLE Smallint"}},
        {"LINESINFO", {"FID Bigint", "FTYPE Smallint", "COLOR Bigint", "WIDTH Integer"}},
        {"CPARAM", {kCid, "SH1 Smallint", "SH2 Smallint", "Q1 VarChar(100)", "Q2 VarChar(100)",
                    "Q3 VarChar(100)", "Q4 VarChar(100)", "Q5 VarChar(100)"}},
        {"REPORTS", {kId, "NAME VarChar(255)", "PATH VarChar(255)"}, true},
        {"REPORTSFORM2", {kCid, "ABONENT_NAME VarChar(255)", "ABONENT_ADRESS VarChar(255)",
                          "ABONENT_PHONE VarChar(100)", "RASHOD_DOGOVOR VarChar(100)", "RASHOD_MIN VarChar(100)",
                          "RASHOD_MAX VarChar(100)", "ONE_CANAL_NAME VarChar(100)",
                          "TWO_CANAL_NAME VarChar(100)", "REPORTTYPE Bigint"}},
        {"FTPS", {kId, "URL VarChar(255)", "FTPUSER VarChar(100)", "FTPPASSWORD VarChar(100)"}, true},
        {"USERLIST", {kId, "NAME VarChar(255)", "EMAIL VarChar(255)", "OWNKEY VarChar(100)", "FTP Bigint"}, true},
        {"USERSGLT", {"USERID Bigint", "COUNTERID Bigint", "RTYPE Smallint", "T5 VarChar(100)"}},
    };
}

// Indexes for the look-ups the program makes on every reading and view.
const char *const kIndexes[] = {
    "CREATE INDEX COUNTER_BY_NODE ON COUNTER (NODE);",
    "CREATE INDEX COUNTER_BY_NUMBER ON COUNTER (NUMBER);",
    "CREATE INDEX INTERVALS_BY_CID ON INTERVALS (CID);",
    "CREATE INDEX GLT2REALDATA_BY_CID ON GLT2REALDATA (CID, DT);",
    "CREATE INDEX GLT2DAYSDATA_BY_CID ON GLT2DAYSDATA (CID, DT);",
    "CREATE INDEX GLT2HOURSDATA_BY_CID ON GLT2HOURSDATA (CID, DT);",
    "CREATE INDEX GLT2DATEERRORS_BY_CID ON GLT2DATEERRORS (CID, DT);",
    "CREATE INDEX GLT2HOURSERRORS_BY_CID ON GLT2HOURSERRORS (CID, DT);",
    "CREATE INDEX BIGDATA_BY_CID ON BIGDATA (CID, TYPE);",
    "CREATE INDEX CLINFO_BY_CID ON CLINFO (CID);",
    "CREATE INDEX FIELDINFO_BY_CID ON FIELDINFO (CID);",
    "CREATE INDEX AUTOFIELDINFO_BY_CID ON AUTOFIELDINFO (CID);",
    "CREATE INDEX CPARAM_BY_CID ON CPARAM (CID);",
    "CREATE INDEX REPORTSFORM2_BY_CID ON REPORTSFORM2 (CID);",
    "CREATE INDEX USERSGLT_BY_USERID ON USERSGLT (USERID);",
};

// Chart line colours, as stored: 0x00BBGGRR.
constexpr quint32 kPalette[] = {
    0x0000C0, 0xC00000, 0x008000, 0x0080FF, 0x800080, 0x808000, 0x4080C0, 0x000080,
    0xFF8080, 0x40A040, 0x0040A0, 0xA000A0, 0x606060, 0x00A0A0, 0xA0A000, 0x2020E0,
};
constexpr int kChartQuantities = 31;

void SeedRows(TCounterDB &db)
{
    const TOpt opt;
    const TGLT2Opt glt2;
    db.UpdateIBQuery(QStringLiteral("INSERT INTO INFO (VER, PS) VALUES ('%1', '');").arg(kBaseSchemaVersion));
    db.UpdateIBQuery(QStringLiteral("INSERT INTO OPT (ETYPE, WTYPE, TTYPE, VWTYPE, FTRUNC, LANG) "
                                    "VALUES (%1, %2, %3, %4, %5, %6);")
                         .arg(opt.EType).arg(opt.WType).arg(opt.TType).arg(opt.VWType).arg(opt.fTruncall)
                         .arg(QuotedStr(opt.Lang)));
    db.UpdateIBQuery(QStringLiteral("INSERT INTO GLT2INFO (READS, COMPORT, PARITY, DATABITS, STOPBITS, BAUDRATE, "
                                    "DTR, RTS, DAYLIMIT, HOURLIMIT) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10);")
                         .arg(glt2.Reads).arg(QuotedStr(glt2.COMPort)).arg(glt2.parity).arg(glt2.DataBits)
                         .arg(glt2.StopBits).arg(glt2.BoudRate).arg(glt2.DTR).arg(glt2.RTS)
                         .arg(glt2.DayLimit).arg(glt2.HourLimit));
    db.UpdateIBQuery(QStringLiteral("INSERT INTO REPORTS (NAME, PATH) VALUES ('A1', 'glt2f2A1.fr3');"));

    // One line style per table field and per chart quantity, inserted in one
    // statement so a new file costs one commit for them.
    QStringList block{QStringLiteral("EXECUTE BLOCK AS"), QStringLiteral("BEGIN")};
    const auto line = [&](qint64 fid, int ftype, int n) {
        block << QStringLiteral("  INSERT INTO LINESINFO (FID, FTYPE, COLOR, WIDTH) VALUES (%1, %2, %3, 1);")
                     .arg(fid).arg(ftype).arg(kPalette[n % std::size(kPalette)]);
    };
    for (int n = 1; n < int(kGlt2FieldNames.size()); ++n)
        line(FieldBit(n), 0, n - 1);
    for (int n = 1; n <= kChartQuantities; ++n)
        line(n, 1, n - 1);
    block << QStringLiteral("END");
    db.UpdateListQuery(block);
}

} // namespace

void CreateBaseSchema(TCounterDB &db)
{
    for (const TBaseTable &table : BaseTables()) {
        const QString name = QString::fromLatin1(table.Name);
        db.UpdateListQuery(CreateTableLines(name, table.Columns, table.Identity));
        if (table.Identity || name == QLatin1String("GLT2REALDATA")) {
            db.UpdateIBQuery(CreateGeneratorStatement(name));
            db.UpdateListQuery(IdentityTriggerLines(name, table.Identity ? QStringLiteral("ID")
                                                                         : QStringLiteral("NPP")));
        }
        db.UpdateIBQuery(GrantStatement(name));
    }
    for (const char *index : kIndexes)
        db.UpdateIBQuery(QString::fromLatin1(index));
    SeedRows(db);
}

void CreateDatabaseFile(const TDatabaseLogin &login)
{
    if (login.IsLocal() && QFileInfo::exists(login.Location))
        throw EDatabaseError(QStringLiteral("Файл %1 уже существует").arg(login.Location));
    {
        auto attachment = CreateDatabase(login);
        fb::Status status;
        fb::Guarded([&] {
            attachment->detach(status.get());
            attachment.Forget();
        });
    }
    TInterbaseDB db(login);
    CreateBaseSchema(db);
}
