#pragma once

#include <QSet>
#include <QString>

#include <vector>

// What went wrong in a report run. Failures make a strict run fail (the
// command-line renderer exits non-zero on them); warnings are only logged.
enum class TProblemKind {
    MissingDataSet,   // the template reads a data set that was not given
    UnknownField,     // the template reads a field its data set has not
    AggregateFailed,  // a total's expression failed on some line
    ExpressionFailed, // a memo's expression failed (the memo prints the error)
    Truncated,        // the report was cut short at a limit
    Script,           // a script statement that cannot run (warning)
};

struct TReportProblem {
    TProblemKind Kind;
    QString Message;
    bool IsFailure() const { return Kind != TProblemKind::Script; }
};

// The log lines and problems of one report run, each once however often
// it occurs and whichever pass of the engine meets it.
class TRunLog {
public:
    // Logs the message once per key.
    void Once(const QString &key, const QString &message);
    // Logs the message and records the problem, once per key.
    void Problem(TProblemKind kind, const QString &key, const QString &message);
    const std::vector<TReportProblem> &Problems() const { return FProblems; }

private:
    QSet<QString> FSeen;
    std::vector<TReportProblem> FProblems;
};
