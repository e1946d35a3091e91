#pragma once

#include <QString>

class TCounterDB;

// The administrator password (INFO.PS), compared with blanks trimmed; an
// empty value means none is set. It is kept as a salted, slow hash (PBKDF2),
// never in clear. A value that is no such hash was kept in clear by an older
// version: it is accepted as it stands, once, and replaced by its hash then.

enum class TPassTest { NotSet, Wrong, Right };
enum class TPassChange { Changed, WrongOld, WrongNew };

bool AdminPasswordSet(TCounterDB &db);

// Whether entered is the stored password.
TPassTest TestAdminPassword(TCounterDB &db, const QString &entered);

// Sets newPassword when oldPassword is the stored one (blank when none is
// set) and newPassword is not blank and equals repeat.
TPassChange SetAdminPassword(TCounterDB &db, const QString &oldPassword, const QString &newPassword,
                             const QString &repeat);

// The stored form of a password (blanks trimmed first), and the check of
// an entry against a stored value of either form.
QString HashPassword(const QString &password);
bool PasswordMatches(const QString &stored, const QString &entered);
bool IsPasswordHash(const QString &stored);
