#include "services/AdminPassword.h"

#include "storage/CounterDB.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {

// "pbkdf2-sha256$<iterations>$<salt>$<key>", salt and key in base64: 79
// characters, within the 100 of the column.
const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray DeriveKey(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.trimmed().toUtf8(), salt,
                                              iterations, kKeyBytes);
}

// Compares in a time that does not tell how many leading bytes agree.
bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

QString StoredPassword(TCounterDB &db)
{
    TSelect q(db, QStringLiteral("SELECT INFO.PS FROM INFO;"));
    return q->Eof() ? QString() : q->Fields(0).AsTrimmed();
}

void StorePassword(TCounterDB &db, const QString &password)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE INFO SET INFO.PS=?;"), {HashPassword(password)});
}

// Whether entered is the stored password; a password kept in clear that
// matches is replaced by its hash.
bool Accepted(TCounterDB &db, const QString &stored, const QString &entered)
{
    if (!PasswordMatches(stored, entered))
        return false;
    if (!IsPasswordHash(stored))
        StorePassword(db, entered);
    return true;
}

} // namespace

QString HashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const auto base64 = [](const QByteArray &bytes) {
        return QString::fromLatin1(bytes.toBase64(QByteArray::OmitTrailingEquals));
    };
    return QStringList{kScheme, QString::number(kIterations), base64(salt), base64(DeriveKey(password, salt, kIterations))}
        .join(u'$');
}

bool IsPasswordHash(const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    return parts.size() == 4 && parts[0] == kScheme && parts[1].toInt() > 0;
}

bool PasswordMatches(const QString &stored, const QString &entered)
{
    if (!IsPasswordHash(stored))
        return stored.trimmed() == entered.trimmed();
    const QStringList parts = stored.split(u'$');
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    return SameBytes(DeriveKey(entered, salt, parts[1].toInt()), QByteArray::fromBase64(parts[3].toLatin1()));
}

bool AdminPasswordSet(TCounterDB &db)
{
    return !StoredPassword(db).isEmpty();
}

TPassTest TestAdminPassword(TCounterDB &db, const QString &entered)
{
    const QString stored = StoredPassword(db);
    if (stored.isEmpty())
        return TPassTest::NotSet;
    return Accepted(db, stored, entered) ? TPassTest::Right : TPassTest::Wrong;
}

TPassChange SetAdminPassword(TCounterDB &db, const QString &oldPassword, const QString &newPassword,
                             const QString &repeat)
{
    const QString stored = StoredPassword(db);
    const bool oldRight = stored.isEmpty() ? oldPassword.trimmed().isEmpty() : Accepted(db, stored, oldPassword);
    if (!oldRight)
        return TPassChange::WrongOld;
    if (newPassword.trimmed().isEmpty() || newPassword.trimmed() != repeat.trimmed())
        return TPassChange::WrongNew;
    StorePassword(db, newPassword);
    return TPassChange::Changed;
}
