/*
 * Brings an existing database up to the newest schema by running versioned steps in order. Each
 * step is a function over TUpgrade, whose create and add helpers look the object up in the
 * Firebird system tables first and skip it when present, so a step can be repeated. kSteps lists
 * the steps in version order. RunSchemaUpgrade walks that list and runs a step only when the
 * database stands at the version of the step before it. RunStep logs the progress and writes the
 * step's version once its body completes, and after the walk TrimCaptures prunes the device
 * captures of one meter.
 */
#include "storage/SchemaUpgrade.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "storage/CounterDB.h"
#include "storage/glt2/Glt2Tables.h"
#include "storage/glt2v3/Glt2V3Tables.h"
#include "storage/Schema.h"
#include "storage/SchemaDdl.h"
#include "storage/SqlText.h"

#include <QList>
#include <QSet>

#include <span>

namespace {

// Runs the statements of the steps. Everything a step creates is first looked
// up in the system tables, so a step interrupted by a failure can run again
// from its first statement.
class TUpgrade {
public:
    // Holds a reference only: the database must outlive the object.
    explicit TUpgrade(TCounterDB &db) : FDataBase(db) {}

    void Run(const QString &sql) { FDataBase.UpdateIBQuery(sql); }
    void RunLines(const QStringList &lines) { FDataBase.UpdateListQuery(lines); }

    // True when the query yields at least one row; callers pass lookups that select a constant.
    bool Exists(const QString &query)
    {
        TSelect q(FDataBase, query);
        return !q->Eof();
    }

    // Collects the first column of every row as a 64-bit number, in the order the query returns
    // them.
    QList<qint64> Ids(const QString &query)
    {
        QList<qint64> ids;
        TSelect q(FDataBase, query);
        for (; !q->Eof(); q->Next())
            ids << q->Fields(0).AsInt64();
        return ids;
    }

    void AddColumn(const QString &table, const QString &column, const QString &type)
    {
        // The column name is upper-cased for the lookup because unquoted names are stored
        // upper-case; the table name is compared as given, so callers pass it upper-case.
        if (!Exists(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='%1' "
                                   "AND RDB$FIELD_NAME='%2';").arg(table, column.toUpper())))
            Run(QStringLiteral("ALTER TABLE %1 ADD %2 %3;").arg(table, column, type));
    }

    void CreateTable(const QString &table, const QStringList &columns, bool uniqueId = true)
    {
        // Only the table's existence is checked: a table already present keeps its columns as they
        // are.
        if (!Exists(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME='%1';").arg(table)))
            RunLines(CreateTableLines(table, columns, uniqueId));
    }

    void CreateGenerator(const QString &table)
    {
        if (!Exists(QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME='GEN_%1_ID';").arg(table)))
            Run(CreateGeneratorStatement(table));
    }

    void CreateTrigger(const QString &table)
    {
        if (!Exists(QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME='%1_BI';").arg(table)))
            RunLines(IdentityTriggerLines(table));
    }

    void CreateIndex(const QString &table, const QString &columns)
    {
        // The index is always named <table>_BY_CID whatever its columns, so GLT2V3DATA gets
        // GLT2V3DATA_BY_CID on (CID, DT), and a second index on the same table through this helper
        // is skipped.
        if (!Exists(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME='%1_BY_CID';").arg(table)))
            Run(QStringLiteral("CREATE INDEX %1_BY_CID ON %1 (%2);").arg(table, columns));
    }

    void Grant(const QString &table) { Run(GrantStatement(table)); }

    void InsertReport(const QString &name, const QString &path, int type = 0)
    {
        {
            // Reports are matched on PATH alone: the same file under another name inserts nothing.
            // The lookup has its own block so its cursor closes before the insert.
            TSelect q(FDataBase, QStringLiteral("SELECT 1 FROM REPORTS WHERE PATH=?;"), {path});
            if (!q->Eof())
                return;
        }
        // Steps before the one that adds REPORTTYPE insert without it.
        if (type)
            FDataBase.UpdateIBQueryValues(
                QStringLiteral("INSERT INTO REPORTS (NAME, PATH, REPORTTYPE) VALUES (?, ?, ?);"), {name, path, type});
        else
            FDataBase.UpdateIBQueryValues(QStringLiteral("INSERT INTO REPORTS (NAME, PATH) VALUES (?, ?);"),
                                          {name, path});
    }

private:
    TCounterDB &FDataBase;
};

void LogNewTables() { Log().Add(Tr("cnvNewTables", QStringLiteral("Создание новых таблиц..."))); }

// Appends the type to each name: Columns("Smallint", {"A", "B"}) gives "A Smallint" and "B
// Smallint".
QStringList Columns(const QString &type, const QStringList &names)
{
    QStringList columns;
    for (const QString &name : names)
        columns << name + u' ' + type;
    return columns;
}

// "P1".."Pn" and the like.
QStringList Numbered(const QString &prefix, int first, int last, const QString &suffix = {})
{
    // The last number is inclusive: Numbered("KANAL", 1, 6, "_NAME") gives KANAL1_NAME to
    // KANAL6_NAME, and first above last gives an empty list.
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << prefix + QString::number(i) + suffix;
    return names;
}

// --- the steps ---------------------------------------------------------------

void To010(TUpgrade &u) { u.AddColumn("COUNTER", "ETYPE", "Smallint"); }

void To011(TUpgrade &u)
{
    u.AddColumn("GLT2INFO", "CMBUS", "Smallint");
    // The UPDATE runs even when the column already existed, so a repeated step sets every row to 0
    // again.
    u.Run("UPDATE GLT2INFO SET GLT2INFO.CMBUS=0;");
}

void To012(TUpgrade &u)
{
    u.AddColumn("OPT", "SORTMODE", "Smallint");
    u.Run("UPDATE OPT SET OPT.SORTMODE=1;");
}

void To013(TUpgrade &u)
{
    u.AddColumn("OPT", "ETRUNC", "Integer");
    u.Run("UPDATE OPT SET OPT.ETRUNC=2;");
}

// E4 took bit 16: every field bit from E4 on moves up by one. The move and
// the new version are one statement, so it can never run twice.
void To014(TUpgrade &u)
{
    for (const char *table : {"GLT2DAYSDATA", "GLT2HOURSDATA", "GLT2REALDATA"})
        u.AddColumn(table, "E4", "Double precision");
    QStringList block{"EXECUTE BLOCK AS", "BEGIN"};
    // Descending order moves each row once. Going up, a row moved from bit 4 to bit 5 would be
    // matched again by the update for bit 5. Starting at 47, the highest bit written is
    // FieldBit(48).
    for (int n = 47; n >= 4; --n)
        block << QStringLiteral("  UPDATE FIELDINFO SET FIELDINFO.FTYPE=%1, FIELDINFO.NUM=FIELDINFO.NUM+1 "
                                "WHERE FIELDINFO.FTYPE=%2;").arg(FieldBit(n + 1)).arg(FieldBit(n));
    // The version write sits inside the same block, so the moves and the new version commit
    // together; snWritesVersion in kSteps keeps RunStep from writing it again.
    block << QStringLiteral("  ") + SetVersionStatement("014") << "END";
    u.RunLines(block);
}

void To015(TUpgrade &u)
{
    // Sets each field's FTYPE from its index in kGlt2FieldNames, matching rows by NAME; rows with
    // a name outside the list keep their type.
    for (int n = 0; n < int(kGlt2FieldNames.size()); ++n)
        u.Run(QStringLiteral("UPDATE FIELDINFO SET FIELDINFO.FTYPE=%1 WHERE FIELDINFO.NAME='%2';")
                  .arg(FieldBit(n)).arg(QLatin1String(kGlt2FieldNames[n])));
}

void To016(TUpgrade &u)
{
    // No REPORTTYPE is passed: that column only arrives with step 019.
    u.InsertReport("A1 Реверс", "glt2f2A1r.fr3");
    u.InsertReport("A1/A1 Реверс", "glt2f2A1rA1.fr3");
}

void To017(TUpgrade &u)
{
    u.AddColumn("OPT", "KELDPORT", "Integer");
    u.Run("UPDATE OPT SET OPT.KELDPORT=2060;");
    LogNewTables();
    u.CreateTable("ZMV1INFO",
                  QStringList{"ID Bigint NOT NULL", "CID Bigint", "POTREBITEL_NAME VarChar(100)",
                              "POTREBITEL_ADRESS VarChar(100)", "OBSORG_NAME VarChar(100)",
                              "SHEMA_PODKL VarChar(100)", "TEMP_GRAPH VarChar(30)"}
                      + Columns("Double precision", {"Q_OTOP", "Q_VENT", "Q_GVS", "G_OTOP", "G_VENT", "G_GVS"})
                      + QStringList{"UUTE_CODE VarChar(30)", "UUTE_Date Timestamp", "TSO_NAME VarChar(100)",
                                    "TSO_DOGOVOR VarChar(100)", "TSO_Date Timestamp", "ISTOCHNIK_TS VarChar(100)"});
    // Firebird 3 keeps its system tables read-only; COMMENT ON writes the
    // same RDB$DESCRIPTION.
    static const char *const descriptions[][2] = {
        {"POTREBITEL_NAME", "Потребитель"},
        {"POTREBITEL_ADRESS", "Адрес"},
        {"OBSORG_NAME", "Обслуживающая организация"},
        {"SHEMA_PODKL", "Схема подключения"},
        {"TEMP_GRAPH", "Температурный график"},
        {"Q_OTOP", "Отопление Гкал/час"},
        {"Q_VENT", "Вентиляция Гкал/час"},
        {"Q_GVS", "ГВС Гкал/час"},
        {"G_OTOP", "Отопление т/сут"},
        {"G_VENT", "Вентиляция т/сут"},
        {"G_GVS", "ГВС т/сут"},
        {"UUTE_CODE", "Код УУТЭ"},
        {"UUTE_DATE", "До какой даты поверены приборы УУТЭ"},
        {"TSO_NAME", "Теплоснабжающая организация"},
        {"TSO_DOGOVOR", "Договор с ТСО"},
        {"TSO_DATE", "Дата договора с ТСО"},
        {"ISTOCHNIK_TS", "Источник теплоснабжения"},
    };
    // Each description goes through QuotedStr, so apostrophes cannot end the literal; COMMENT ON
    // replaces the text, so a repeat writes the same description.
    for (const auto &[column, text] : descriptions)
        u.Run(QStringLiteral("COMMENT ON COLUMN ZMV1INFO.%1 IS %2;")
                  .arg(QLatin1String(column), QuotedStr(QString::fromUtf8(text))));
    // The generator is created before the trigger whose body names it.
    u.CreateGenerator("ZMV1INFO");
    u.CreateTrigger("ZMV1INFO");
    u.CreateIndex("ZMV1INFO", "CID");
    u.Grant("ZMV1INFO");
}

void To018(TUpgrade &u)
{
    // Both lists are read before any insert, so the set holds only meters that already had a
    // ZMV1INFO row, and a repeat skips them.
    const QList<qint64> meters = u.Ids("SELECT COUNTER.ID FROM COUNTER WHERE COUNTER.TYPE=6;");
    const QList<qint64> carded = u.Ids("SELECT ZMV1INFO.CID FROM ZMV1INFO;");
    const QSet<qint64> done(carded.begin(), carded.end());
    // Only CID is given; the ZMV1INFO trigger fills ID from its generator.
    for (qint64 id : meters)
        if (!done.contains(id))
            u.Run(QStringLiteral("INSERT INTO ZMV1INFO (CID) VALUES(%1)").arg(id));
}

void To019(TUpgrade &u)
{
    LogNewTables();
    // Three lookup tables of the same shape, ID and NAME, each with its generator, trigger and
    // grant.
    for (const char *table : {"OBSLORG", "TEPLOORG", "ISTOCHNIK"}) {
        u.CreateTable(table, {"ID     Bigint NOT NULL", "NAME   VarChar(100)"});
        u.CreateGenerator(table);
        u.CreateTrigger(table);
        u.Grant(table);
    }
    for (const char *column : {"OBSORG_NAME_ID", "TSO_NAME_ID", "ISTOCHNIK_TS_ID", "REPORT_ID"})
        u.AddColumn("ZMV1INFO", column, "Bigint");
    u.AddColumn("REPORTS", "REPORTTYPE", "SMALLINT");
    // Only the rows the new column found; the card templates below are type 2.
    u.Run("UPDATE REPORTS SET REPORTS.REPORTTYPE=1 WHERE REPORTS.REPORTTYPE IS NULL;");
    // Type 2 makes InsertReport write REPORTTYPE, which this step has just added.
    u.InsertReport("Шаблон Кордамир", "kordamir.fr3", 2);
    u.InsertReport("Шаблон Линдаваль", "lindaval.fr3", 2);
    u.InsertReport("Шаблон Орнесса", "ornessa.fr3", 2);
}

void To020(TUpgrade &u)
{
    u.Run("update ZMV1INFO set uute_date='01.01.2021' where uute_date is null;");
    u.Run("update ZMV1INFO set uute_date='01.01.2021' where uute_date='30.12.1899';");
    u.Run("update ZMV1INFO set tso_date = '01.01.2021' where tso_date is null;");
    u.Run("update ZMV1INFO set tso_date = '01.01.2021' where tso_date='30.12.1899'");
}

// Turns a span of C strings into a QStringList, so the name tables of Glt2V3Tables can be joined
// with +.
QStringList Names(std::span<const char *const> names)
{
    QStringList list;
    for (const char *name : names)
        list << QLatin1String(name);
    return list;
}

QStringList TimeCounters() { return Names(kGlt2V3TimeNames); }

// Energy names, then volume names: the column order of all three GLT2V3 tables follows this.
QStringList Glt2V3Counters() { return Names(kGlt2V3EnergyNames) + Names(kGlt2V3VolumeNames); }

void To021(TUpgrade &u)
{
    const QStringList head{"ID     Bigint NOT NULL", "CID    Bigint NOT NULL", "DT     TimeStamp"};
    QStringList flows;
    // Gives V1Flow, M1Flow, V2Flow, M2Flow and so on up to M6Flow, twelve columns in that
    // interleaved order.
    for (int i = 1; i <= 6; ++i)
        flows << QStringLiteral("V%1Flow").arg(i) << QStringLiteral("M%1Flow").arg(i);
    // The current table keeps instantaneous flows, T1 to T7 and P1 to P7. The archive tables keep
    // T1Avg to P7Avg instead, plus error counters and work times.
    const QStringList current = head + Columns("Double precision", Glt2V3Counters() + flows
                                                                       + Numbered("T", 1, 7) + Numbered("P", 1, 7))
                              + Columns("Integer", TimeCounters());
    const QStringList archive =
        head + Columns("Double precision", Glt2V3Counters() + Numbered("T", 1, 7, "Avg") + Numbered("P", 1, 7, "Avg"))
        + Columns("Integer", TimeCounters())
        + QStringList{"ErrorsHour integer", "ErrorsDay integer", "ErrorsDeltaT Smallint", "ErrorsDettaT Smallint"}
        + Columns("bigint", {"WorkTime", "WorkTimeNormal1", "WorkTimeNormal2", "IdleTime", "ErrorGTPHour",
                             "ErrorGTPDay"});
    LogNewTables();
    for (const char *table : {"GLT2V3DATA", "GLT2V3DATAHOUR", "GLT2V3DATADAY"}) {
        // GLT2V3DATA takes the current layout; the hour and day tables take the archive layout.
        u.CreateTable(table, QLatin1String(table) == QLatin1String("GLT2V3DATA") ? current : archive);
        u.CreateIndex(table, "CID, DT");
        u.CreateGenerator(table);
        u.CreateTrigger(table);
        u.Grant(table);
    }
}

void To022(TUpgrade &u) { u.Run("UPDATE OPT SET OPT.FTRUNC=2;"); }
void To023(TUpgrade &u) { u.AddColumn("OPT", "FULLLOG", "Smallint DEFAULT 0"); }
void To024(TUpgrade &u) { u.AddColumn("OPT", "REALCALC", "Smallint DEFAULT 0"); }

void To025(TUpgrade &u)
{
    // Per meter, six visibility flags KANAL1 to KANAL6 and six names KANAL1_NAME to KANAL6_NAME.
    u.CreateTable("KANALSVISIBLE", QStringList{"ID Bigint NOT NULL", "CID Bigint NOT NULL"}
                                       + Columns("Smallint", Numbered("KANAL", 1, 6))
                                       + Columns("VarChar(100)", Numbered("KANAL", 1, 6, "_NAME")));
    u.CreateIndex("KANALSVISIBLE", "CID");
    u.CreateGenerator("KANALSVISIBLE");
    u.CreateTrigger("KANALSVISIBLE");
    u.Grant("KANALSVISIBLE");
}

void To026(TUpgrade &u)
{
    // COLOR1 to COLOR6, each added only when missing.
    for (const QString &column : Numbered("COLOR", 1, 6))
        u.AddColumn("KANALSVISIBLE", column, "bigint");
}

// Where each archive of a meter is known complete: a reading that was cut
// short resumes from here, not from the newest row it happened to store.
// The archives read so far count as complete up to their newest row, as
// the readings before this step took them.
void To027(TUpgrade &u)
{
    // No ID column, so no UNIQUE line, generator or trigger: rows are found by CID and TABLETYPE.
    u.CreateTable("ARCHIVEMARK", {"CID Bigint NOT NULL", "TABLETYPE Smallint", "DT Timestamp"},
                  false);
    u.CreateIndex("ARCHIVEMARK", "CID, TABLETYPE");
    u.Grant("ARCHIVEMARK");
    const struct {
        int kind;
        const char *glt2, *glt2v3;
    } archives[] = {{2, "GLT2DAYSDATA", "GLT2V3DATADAY"}, {3, "GLT2HOURSDATA", "GLT2V3DATAHOUR"}};
    // A kind is seeded only when it has no mark yet, so a repeat inserts no duplicates. The newest
    // DT per meter is taken across the old and new table of that kind: days up to the 3rd in
    // GLT2DAYSDATA and the 5th in GLT2V3DATADAY give a kind 2 mark at the 5th.
    for (const auto &a : archives)
        if (!u.Exists(QStringLiteral("SELECT 1 FROM ARCHIVEMARK WHERE TABLETYPE=%1;").arg(a.kind)))   // not yet
            u.Run(QStringLiteral("INSERT INTO ARCHIVEMARK (CID, TABLETYPE, DT) SELECT t.CID, %1, MAX(t.DT) FROM "
                                 "(SELECT CID, DT FROM %2 UNION ALL SELECT CID, DT FROM %3) t GROUP BY t.CID;")
                      .arg(a.kind).arg(QLatin1String(a.glt2), QLatin1String(a.glt2v3)));
}

// Bit flags combined with |. The first three choose RunStep's log lines, and snWritesVersion tells
// it the body writes INFO.VER itself.
enum TStepNote { snNone = 0, snOldTables = 1, snUpdateData = 2, snSilentStart = 4, snWritesVersion = 8 };

struct TStep {
    const char *To;
    void (*Body)(TUpgrade &);
    int Notes;
};

// Must stay in ascending order. A step runs only when the database stands at the To of the entry
// before it, with 009 before the first. A version missing here is unknown and stops the upgrade.
const TStep kSteps[] = {
    {"010", To010, snOldTables}, {"011", To011, snOldTables},
    {"012", To012, snOldTables}, {"013", To013, snOldTables},
    {"014", To014, snOldTables | snWritesVersion}, {"015", To015, snOldTables},
    {"016", To016, snUpdateData}, {"017", To017, snNone},
    {"018", To018, snNone}, {"019", To019, snNone},
    {"020", To020, snNone}, {"021", To021, snNone},
    {"022", To022, snNone}, {"023", To023, snNone},
    {"024", To024, snNone}, {"025", To025, snNone},
    {"026", To026, snSilentStart},
    {"027", To027, snNone},
};

void RunStep(TUpgrade &u, const TStep &step)
{
    const QString to = QLatin1String(step.To);
    // Default text; Lang().Get looks up keys such as "cnv017" and "cnv017Stop" for the translated
    // lines.
    const QString start = QStringLiteral("Модификация базы данных до версии ") + to;
    if (!(step.Notes & snSilentStart))
        Log().Add(Lang().Get(QStringLiteral("cnv") + to, start));
    if (step.Notes & snOldTables)
        Log().Add(Tr("cnvOldTables", QStringLiteral("Дополнение таблиц...")));
    if (step.Notes & snUpdateData)
        Log().Add(Tr("cnvUpdateData", QStringLiteral("Обновление данных...")));
    step.Body(u);
    // The version is written only after the body returns. A body that throws leaves INFO.VER at
    // the previous step, and the next start repeats this step.
    if (!(step.Notes & snWritesVersion))
        u.Run(SetVersionStatement(to));
    Log().Add(Lang().Get(QStringLiteral("cnv") + to + QStringLiteral("Stop"), start + QStringLiteral(" завершена")));
}

// Keeps the device captures of the first meter holding more than 15 rows
// down to its newest ones: the nine of lowest number go.
void TrimCaptures(TCounterDB &db)
{
    // Only the first group in the query's order with more than 15 rows is trimmed; the loop stops
    // once meter is set.
    qint64 meter = -1;
    {
        TSelect q(db, "SELECT BIGDATA.CID, count(BIGDATA.CID) FROM BIGDATA group by BIGDATA.CID;");
        for (; !q->Eof() && meter < 0; q->Next())
            if (q->Fields(1).AsInt64() > 15)
                meter = q->Fields(0).AsInt64();
    }
    if (meter < 0)
        return;
    qint64 bid = 0;
    {
        TSelect q(db, QStringLiteral("SELECT BIGDATA.CID, BIGDATA.BID FROM BIGDATA WHERE BIGDATA.CID=%1 "
                                     "ORDER BY BIGDATA.BID;").arg(meter));
        // Steps over the nine lowest BIDs so the cursor stands on the tenth. With BIDs 1 to 16,
        // bid becomes 10, BIDs 1 to 9 go and 7 remain; more than 15 rows means that row exists.
        for (int i = 0; i < 9 && !q->Eof(); ++i)
            q->Next();
        bid = q->FieldByName("BID").AsInt64();
    }
    db.UpdateIBQuery(QStringLiteral("delete from bigdata where bigdata.cid=%1 and bigdata.bid<%2;").arg(meter).arg(bid));
    // The CLINFO segments of the removed captures go with them, under the same BID bound.
    db.UpdateIBQuery(QStringLiteral("delete from clinfo where clinfo.cid=%1 and clinfo.bid<%2;").arg(meter).arg(bid));
}

bool KnownVersion(const QString &version)
{
    // Known means the base version or the target of some step.
    if (version == kBaseSchemaVersion)
        return true;
    for (const TStep &step : kSteps)
        if (version == QLatin1String(step.To))
            return true;
    return false;
}

} // namespace

QString SchemaVersion(TCounterDB &db)
{
    TSelect q(db, "SELECT INFO.VER FROM INFO;");
    // Only the first row of INFO is read.
    return q->Eof() ? QString() : q->FieldByName("VER").AsTrimmed();
}

bool UpgradeNeeded(const QString &version)
{
    // The newest version is known but needs no step; any version outside kSteps gives false.
    return KnownVersion(version) && version != kSchemaVersion;
}

void RunSchemaUpgrade(TCounterDB &db)
{
    QString version = SchemaVersion(db);
    // Without a version, or at an unknown one, nothing is changed, not even the captures.
    if (version.isEmpty()) {
        Log().Add(Tr("cnvNoVersion", QStringLiteral("В базе данных не указана версия: обновление не выполняется")));
        return;
    }
    if (!KnownVersion(version)) {
        Log().Add(Tr("cnvUnknownVersion", QStringLiteral("Неизвестная версия базы данных: ")) + version);
        return;
    }
    TUpgrade upgrade(db);
    // from is the version each step starts at: 009 for the first, then the previous step's To.
    // From 012, steps 010 to 012 are passed over, 013 runs because version equals from, and each
    // later step follows in turn.
    QString from = kBaseSchemaVersion;
    for (const TStep &step : kSteps) {
        if (version == from) {
            RunStep(upgrade, step);
            version = QLatin1String(step.To);
        }
        from = QLatin1String(step.To);
    }
    // Runs after every completed walk, also when the database was already at the newest version.
    TrimCaptures(db);
}
