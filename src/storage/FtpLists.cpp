#include "storage/FtpLists.h"

#include "storage/CounterDB.h"
#include "storage/Generators.h"

namespace {

const char *const kServerColumns[] = {"URL", "FTPUSER", "FTPPASSWORD"};
const char *const kSubscriberColumns[] = {"NAME", "EMAIL"};

QString Trimmed(const TCursor &row, const char *column) { return row.FieldByName(QLatin1String(column)).AsTrimmed(); }

TFtpServerRow ReadServer(const TCursor &row)
{
    return {row.FieldByName(QStringLiteral("ID")).AsInt64(), Trimmed(row, "URL"), Trimmed(row, "FTPUSER"),
            Trimmed(row, "FTPPASSWORD")};
}

} // namespace

QList<QPair<qint64, QString>> LoadMeterNames(TCounterDB &db, const QList<int> &kinds)
{
    QStringList markers;
    QVariantList values;
    for (int kind : kinds) {
        markers << QStringLiteral("COUNTER.TYPE=?");
        values << kind;
    }
    QList<QPair<qint64, QString>> meters;
    if (kinds.isEmpty())
        return meters;
    TSelect q(db, QStringLiteral("SELECT COUNTER.ID, COUNTER.NAME FROM COUNTER WHERE ") + markers.join(" or ")
                      + QStringLiteral(" ORDER BY COUNTER.ID;"),
              values);
    for (; !q->Eof(); q->Next())
        meters.append({q->Fields(0).AsInt64(), q->Fields(1).AsTrimmed()});
    return meters;
}

QList<TFtpServerRow> LoadFtpServers(TCounterDB &db)
{
    QList<TFtpServerRow> servers;
    for (TSelect q(db, QStringLiteral("SELECT FTPS.ID, FTPS.URL, FTPS.FTPUSER, FTPS.FTPPASSWORD FROM FTPS "
                                      "ORDER BY FTPS.URL;"));
         !q->Eof(); q->Next())
        servers.append(ReadServer(*q));
    return servers;
}

qint64 InsertFtpServer(TCounterDB &db, const QString &url, const QString &user, const QString &password)
{
    const qint64 id = NextId(db, QStringLiteral("FTPS"));
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO FTPS (ID, URL, FTPUSER, FTPPASSWORD) VALUES(?, ?, ?, ?)"),
                           {id, url, user, password});
    return id;
}

void SetFtpServerField(TCounterDB &db, qint64 id, int column, const QString &text)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE FTPS SET %1=? WHERE FTPS.ID=?;")
                               .arg(QLatin1String(kServerColumns[qBound(0, column, 2)])),
                           {text, id});
}

QList<qint64> DeleteFtpServer(TCounterDB &db, qint64 id)
{
    QList<qint64> subscribers;
    for (const TSubscriberRow &row : LoadSubscribers(db, id)) {
        DeleteSubscriber(db, row.ID);
        subscribers.append(row.ID);
    }
    db.UpdateIBQueryValues(QStringLiteral("DELETE FROM FTPS WHERE FTPS.ID=?;"), {id});
    return subscribers;
}

QList<TSubscriberRow> LoadSubscribers(TCounterDB &db, qint64 server)
{
    QList<TSubscriberRow> rows;
    for (TSelect q(db, QStringLiteral("SELECT USERLIST.ID, USERLIST.NAME, USERLIST.EMAIL, USERLIST.OWNKEY, "
                                      "USERLIST.FTP FROM USERLIST WHERE USERLIST.FTP=? ORDER BY USERLIST.ID;"),
                   {server});
         !q->Eof(); q->Next())
        rows.append({q->Fields(0).AsInt64(), Trimmed(*q, "NAME"), Trimmed(*q, "EMAIL"), Trimmed(*q, "OWNKEY"),
                     q->Fields(4).AsInt64()});
    return rows;
}

qint64 InsertSubscriber(TCounterDB &db, qint64 server, const QString &name, const QString &email, const QString &key)
{
    const qint64 id = NextId(db, QStringLiteral("USERLIST"));
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO USERLIST (ID, NAME, EMAIL, OWNKEY, FTP) VALUES(?, ?, ?, ?, ?)"),
                           {id, name, email, key, server});
    return id;
}

void SetSubscriberField(TCounterDB &db, qint64 id, int column, const QString &text)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE USERLIST SET %1=? WHERE USERLIST.ID=?;")
                               .arg(QLatin1String(kSubscriberColumns[qBound(0, column, 1)])),
                           {text, id});
}

void DeleteSubscriber(TCounterDB &db, qint64 id)
{
    auto transaction = db.BeginTransaction();
    transaction->Execute(QStringLiteral("DELETE FROM USERLIST WHERE USERLIST.ID=?;"), {id});
    transaction->Execute(QStringLiteral("DELETE FROM USERSGLT WHERE USERSGLT.USERID=?;"), {id});
    transaction->Commit();
}

QMap<qint64, TSubscriptionRow> LoadSubscriptions(TCounterDB &db, qint64 subscriber)
{
    QMap<qint64, TSubscriptionRow> rows;
    for (TSelect q(db, QStringLiteral("SELECT USERSGLT.COUNTERID, USERSGLT.RTYPE, USERSGLT.T5 FROM USERSGLT "
                                      "WHERE USERSGLT.USERID=?;"),
                   {subscriber});
         !q->Eof(); q->Next())
        rows.insert(q->Fields(0).AsInt64(), {q->Fields(1).AsSmallInt(), q->Fields(2).AsTrimmed()});
    return rows;
}

void Subscribe(TCounterDB &db, qint64 subscriber, qint64 meter)
{
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO USERSGLT (USERID, COUNTERID, RTYPE) VALUES(?, ?, 0)"),
                           {subscriber, meter});
}

void Unsubscribe(TCounterDB &db, qint64 subscriber, qint64 meter)
{
    db.UpdateIBQueryValues(QStringLiteral("DELETE FROM USERSGLT WHERE USERSGLT.USERID=? AND USERSGLT.COUNTERID=?;"),
                           {subscriber, meter});
}

void SetSubscriptionType(TCounterDB &db, qint64 subscriber, qint64 meter, int type)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE USERSGLT SET RTYPE=? WHERE USERID=? AND COUNTERID=?;"),
                           {type, subscriber, meter});
}

void SetSubscriptionT5(TCounterDB &db, qint64 subscriber, qint64 meter, const QString &t5)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE USERSGLT SET T5=? WHERE USERID=? AND COUNTERID=?;"),
                           {t5.left(kT5Chars), subscriber, meter});
}

QList<TDistributionRow> LoadDistribution(TCounterDB &db)
{
    QList<TDistributionRow> rows;
    for (TSelect q(db, QStringLiteral(
                           "SELECT USERSGLT.USERID AS USERID, USERSGLT.COUNTERID AS COUNTERID, USERSGLT.RTYPE, "
                           "USERSGLT.T5, USERLIST.OWNKEY, FTPS.ID, FTPS.URL, FTPS.FTPUSER, FTPS.FTPPASSWORD "
                           "FROM USERSGLT, USERLIST, FTPS WHERE USERSGLT.USERID=USERLIST.ID AND USERLIST.FTP=FTPS.ID "
                           "ORDER BY USERSGLT.USERID, USERSGLT.COUNTERID;"));
         !q->Eof(); q->Next())
        rows.append({q->FieldByName(QStringLiteral("COUNTERID")).AsInt64(),
                     q->FieldByName(QStringLiteral("USERID")).AsInt64(), q->FieldByName(QStringLiteral("RTYPE")).AsSmallInt(),
                     Trimmed(*q, "T5").left(kT5Chars), Trimmed(*q, "OWNKEY"), ReadServer(*q)});
    return rows;
}

QPair<int, int> LoadSchemeCodes(TCounterDB &db, qint64 meter)
{
    TSelect q(db, QStringLiteral("SELECT CPARAM.SH1, CPARAM.SH2 FROM CPARAM WHERE CPARAM.CID=?;"), {meter});
    if (q->Eof())
        return {0, 0};
    return {q->Fields(0).AsSmallInt(), q->Fields(1).AsSmallInt()};
}
