/*
 * Builds the Firebird statement texts for tables, identity triggers, generators, grants and the
 * version row. Both the creation of a database file and the upgrade use them. Each identity column
 * draws from a generator named GEN_<table>_ID, and the generator statement and the trigger lines
 * share that name.
 */
#include "storage/SchemaDdl.h"

namespace {

QString Generator(const QString &table) { return QStringLiteral("GEN_") + table + QStringLiteral("_ID"); }

} // namespace

QStringList CreateTableLines(const QString &table, const QStringList &columns, bool uniqueId)
{
    QStringList lines{QStringLiteral("CREATE TABLE ") + table, QStringLiteral("(")};
    for (qsizetype i = 0; i < columns.size(); ++i)
        lines << QStringLiteral("  ") + columns[i] + (i + 1 < columns.size() || uniqueId ? QStringLiteral(",") : QString());
    if (uniqueId)
        lines << QStringLiteral("  UNIQUE (ID)");
    lines << QStringLiteral(");");
    return lines;
}

QStringList IdentityTriggerLines(const QString &table, const QString &column)
{
    const QString gen = Generator(table);
    // A null column takes the next generator value. An explicit value above the generator moves it
    // up by the difference: with the generator at 5, inserting 12 runs GEN_ID(gen, 7), the
    // generator reads 12, and the next null insert gets 13.
    return {
        QStringLiteral("CREATE TRIGGER ") + table + QStringLiteral("_BI FOR ") + table + QStringLiteral(" ACTIVE"),
        QStringLiteral("BEFORE INSERT POSITION 0"),
        QStringLiteral("AS"),
        QStringLiteral("DECLARE VARIABLE tmp DECIMAL(18,0);"),
        QStringLiteral("BEGIN"),
        QStringLiteral("  IF (NEW.%1 IS NULL) THEN").arg(column),
        QStringLiteral("    NEW.%1 = GEN_ID(%2, 1);").arg(column, gen),
        QStringLiteral("  ELSE"),
        QStringLiteral("  BEGIN"),
        QStringLiteral("    tmp = GEN_ID(%1, 0);").arg(gen),
        QStringLiteral("    if (tmp < new.%1) then").arg(column),
        QStringLiteral("      tmp = GEN_ID(%1, new.%2-tmp);").arg(gen, column),
        QStringLiteral("  END"),
        QStringLiteral("END"),
    };
}

QString CreateGeneratorStatement(const QString &table)
{
    return QStringLiteral("CREATE GENERATOR ") + Generator(table) + u';';
}

QString GrantStatement(const QString &table)
{
    return QStringLiteral("GRANT DELETE, INSERT, REFERENCES, SELECT, UPDATE ON ") + table
         + QStringLiteral(" TO  SYSDBA WITH GRANT OPTION;");
}

QString SetVersionStatement(const QString &version)
{
    return QStringLiteral("UPDATE INFO SET INFO.VER='") + version + QStringLiteral("';");
}
