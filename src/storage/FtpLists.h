#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class TCounterDB;

// The lists of the FTP distribution: servers (FTPS), their subscribers
// (USERLIST) and what each subscriber receives (USERSGLT). Texts are kept
// as typed; every value is bound.

struct TFtpServerRow {
    qint64 ID = 0;
    QString URL, User, Password;   // blanks trimmed
};

struct TSubscriberRow {
    qint64 ID = 0;
    QString Name, EMail, OwnKey;   // blanks trimmed
    qint64 FTP = 0;
};

// A meter's subscription of one subscriber: the report type (0 none, 1
// channel 1, 2 channel 2, 3 both) and its T5 text.
struct TSubscriptionRow {
    int RTYPE = 0;
    QString T5;
};

// The most characters of a subscription's T5 text kept.
constexpr int kT5Chars = 20;

// Meters of the kinds given, by ID: their trimmed names.
QList<QPair<qint64, QString>> LoadMeterNames(TCounterDB &db, const QList<int> &kinds);

QList<TFtpServerRow> LoadFtpServers(TCounterDB &db);
qint64 InsertFtpServer(TCounterDB &db, const QString &url, const QString &user, const QString &password);
// column: 0 URL, 1 user, 2 password.
void SetFtpServerField(TCounterDB &db, qint64 id, int column, const QString &text);
// Deletes the server and its subscribers with their subscriptions;
// answers the subscribers deleted.
QList<qint64> DeleteFtpServer(TCounterDB &db, qint64 id);

QList<TSubscriberRow> LoadSubscribers(TCounterDB &db, qint64 server);
qint64 InsertSubscriber(TCounterDB &db, qint64 server, const QString &name, const QString &email, const QString &key);
// column: 0 name, 1 e-mail.
void SetSubscriberField(TCounterDB &db, qint64 id, int column, const QString &text);
void DeleteSubscriber(TCounterDB &db, qint64 id);

// The meters a subscriber receives.
QMap<qint64, TSubscriptionRow> LoadSubscriptions(TCounterDB &db, qint64 subscriber);
void Subscribe(TCounterDB &db, qint64 subscriber, qint64 meter);
void Unsubscribe(TCounterDB &db, qint64 subscriber, qint64 meter);
void SetSubscriptionType(TCounterDB &db, qint64 subscriber, qint64 meter, int type);
// Keeps at most kT5Chars of the text.
void SetSubscriptionT5(TCounterDB &db, qint64 subscriber, qint64 meter, const QString &t5);

// One subscription of the distribution, with its subscriber's folder and server.
struct TDistributionRow {
    qint64 CID = 0, UID = 0;
    int RTYPE = 0;
    QString T5, OwnKey;
    TFtpServerRow Server;
};
QList<TDistributionRow> LoadDistribution(TCounterDB &db);

// The scheme codes (CPARAM.SH1, SH2) of a meter; 0 and 0 without a row.
QPair<int, int> LoadSchemeCodes(TCounterDB &db, qint64 meter);
