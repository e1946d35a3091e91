#pragma once

#include <QString>
#include <QStringList>

// Statement texts shared by the creation of a new database and the upgrade.

// "CREATE TABLE T (" / the column lines / "  UNIQUE (ID)" when unique / ");"
QStringList CreateTableLines(const QString &table, const QStringList &columns, bool uniqueId = true);

// The BEFORE INSERT trigger that fills `column` (ID unless told) from the
// generator GEN_<generatorTable>_ID, and moves the generator up to an
// explicit larger value.
QStringList IdentityTriggerLines(const QString &table, const QString &column = QStringLiteral("ID"));

QString CreateGeneratorStatement(const QString &table);
QString GrantStatement(const QString &table);
QString SetVersionStatement(const QString &version);
