#pragma once

#include "core/CounterData.h"

#include <QDate>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class TCounterDB;
struct TDistributionRow;

// What the report of one subscription is made of.
struct TSubscriptionReport {
    PCounterData Meter;
    int Kind = 0;                    // the report kind: 0 channel 1, 1 channel 2, 2 both
    QString Scheme1, Scheme2;        // the meter's connection schemes ("-" when none)
    QDate From, To;
    QString T5;
};
// Builds the RTF report of a subscription: the file written, empty when
// none was (the reason is logged by the maker).
using TRtfMaker = std::function<QString(const TSubscriptionReport &report)>;

// The FTP distribution: one RTF report per subscription, sent into the
// subscriber's folder on its server ("glt2doc/<key>/"), with the pending
// subscriber changes (synhro.txt) and the folders of new subscribers. A
// subscription that fails (no report, a server that refuses the login or
// the folder, a broken transfer) is logged and the next goes on; its
// report stays in the exports folder and the changes stay queued.
class TBuildAllReports : public QThread {
public:
    TBuildAllReports(TCounterDB *dataBase, const QDate &from, const QDate &to, TRtfMaker makeReport,
                     const QString &syncFile);

    TCounterDB *FDataBase;
    const QDate FdtSA, FdtPO;

    // Ends the run before the next subscription.
    void Stop() { FStop = true; }
    // Reports sent, and subscriptions that failed, so far.
    int Sent() const { return FSent; }
    int Failed() const { return FFailed; }
    // Called in this thread after each subscription with a report: how
    // many of how many are done.
    std::function<void(int done, int total)> OnProgress;

protected:
    void run() override;

private:
    void Execute();
    bool Distribute(const TDistributionRow &row, int &done, int total);
    // Sends the report and the pending changes; false with the reason.
    bool Send(const TDistributionRow &row, const QString &report, QString &error);

    const TRtfMaker FMakeReport;
    const QString FSyncFile;
    std::atomic<bool> FStop{false};
    std::atomic<int> FSent{0};
    std::atomic<int> FFailed{0};
};

// The name of a connection scheme code of CPARAM.SH1 (first) or SH2; "-"
// for none and for a code outside the list.
QString SchemeName(int code, bool first);
