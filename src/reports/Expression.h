#pragma once

#include "reports/DisplayFormat.h"

#include <QString>
#include <QMetaType>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TReportDataSet;
struct TFunctionDef;

// A failed parse or evaluation; the message is what the memo prints.
class TExprError : public std::runtime_error {
public:
    explicit TExprError(const QString &message) : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

enum class TSysVar { Date, Time, Now, Page, TotalPages, Line };
enum class TAggKind { Sum, Min, Max, Avg, Count };

enum class TOp {
    Add, Sub, Mul, Div, IntDiv, Mod, And, Or, Xor, Shl, Shr,
    Eq, Ne, Lt, Gt, Le, Ge, Neg, Not, Plus
};

// One node of a parsed expression. Operators of one precedence level form
// one Binary node with all their operands, evaluated left to right: a long
// sum is a wide node rather than a deep one, so that neither evaluation nor
// destruction recurses once per operator.
struct TExprNode {
    enum class Kind { Const, Field, Variable, SysVar, Unary, Binary, Call, Iif, Aggregate, Array, Member, ScriptCall };
    Kind NodeKind = Kind::Const;
    QVariant Value;                       // Const
    QString Name;                         // Field: data set; Variable; Call: function
    QString Field;                        // Field
    TReportDataSet *DataSet = nullptr;    // Field, resolved while parsing (null: unknown, prints nothing)
    TSysVar Sys = TSysVar::Date;
    TOp Op = TOp::Add;                    // Unary
    std::vector<TOp> Ops;                 // Binary: Args[0] Ops[0] Args[1] Ops[1] Args[2] ...
    const TFunctionDef *Function = nullptr;
    int Slot = -1;                        // Aggregate; ScriptCall: the script's function
    // Member: Args[0] is the object, Name the property, Args[1] the index
    // of an indexed property (Report.Variables['x']).
    std::vector<std::unique_ptr<TExprNode>> Args;

    // Whether this node or one below it reads the total page count.
    bool UsesTotalPages() const;
};
using TExprPtr = std::unique_ptr<TExprNode>;

// A report object as a value of scripts and expressions: a memo, a band,
// a data set, the report or its engine, or a part of one of them (a memo's
// font, the report's variables).
struct TObjectRef {
    enum class Kind { None, View, Band, Page, DataSet, Report, Engine };
    Kind Type = Kind::None;
    const void *Target = nullptr;
    QString Part;   // "Font", "Frame", "Fill", "Memo", "Variables"; empty: the object itself
    bool operator==(const TObjectRef &) const = default;
};
Q_DECLARE_METATYPE(TObjectRef)

// The object a value refers to, or null.
const TObjectRef *ObjectOf(const QVariant &value);

// What names mean while an expression is parsed.
class TExprScope {
public:
    virtual ~TExprScope() = default;
    // Null when the template names a data set the report does not have.
    virtual TReportDataSet *FindDataSet(const QString &name) = 0;
    // The data set of a field the template reads ("kanal1"."E1"); null
    // as FindDataSet.
    virtual TReportDataSet *FindField(const QString &dataSet, const QString &) { return FindDataSet(dataSet); }
    virtual bool IsVariable(const QString &name) = 0;
    // Registers an aggregate and answers its slot. expr is null for COUNT;
    // bandName may be empty. Throws TExprError for an unknown band.
    virtual int AddAggregate(TAggKind kind, TExprPtr expr, const QString &bandName, int flags) = 0;
    // A report object by name (a memo, a band, Report, Engine, a data set).
    virtual bool FindObject(const QString &, QVariant &) { return false; }
    // A function of the template's script, or -1.
    virtual int FindScriptFunction(const QString &) { return -1; }
};

// What an expression reads while it is evaluated.
class TEvalContext {
public:
    virtual ~TEvalContext() = default;
    virtual QVariant Variable(const QString &name) = 0;
    virtual QVariant SystemVariable(TSysVar var) = 0;
    virtual QVariant AggregateValue(int slot) = 0;
    virtual const TFormatSettings &Format() { return DefaultFormatSettings(); }
    // Properties of report objects. Throw TExprError for what they lack.
    virtual QVariant Member(const QVariant &object, const QString &name, const QVariant &index);
    virtual void SetMember(const QVariant &object, const QString &name, const QVariant &index, const QVariant &value);
    virtual QVariant CallScript(int function, const QVariantList &args);
};

// Parses an expression in the templates' Pascal-like syntax: numbers,
// 'strings' (with #13 character codes), <data set."field">, data
// set."field", <variable>, variable, Date, Time, Page#, TotalPages#, Line#,
// arithmetic (+ - * / div mod), comparison, and/or/xor/not, function calls
// and the aggregates SUM, MIN, MAX, AVG, COUNT. Throws TExprError.
TExprPtr ParseExpression(const QString &text, TExprScope &scope);

// Evaluates a parsed expression. Throws TExprError.
QVariant Evaluate(const TExprNode &node, TEvalContext &context);

// Parses one expression from text at pos and moves pos past it, stopping
// before the first text that cannot continue it (a script's "then", ";").
TExprPtr ParseExpressionAt(const QString &text, int &pos, TExprScope &scope);

// Calls f for node and every node below it.
void VisitNodes(const TExprNode &node, const std::function<void(const TExprNode &)> &f);

// The operators on values, shared with the aggregates.
QVariant ApplyBinary(TOp op, const QVariant &a, const QVariant &b);
// Compares two values: negative, zero or positive.
int CompareValues(const QVariant &a, const QVariant &b);
// A value as a number, as the operators read it (null is 0). Throws TExprError.
double NumberOf(const QVariant &value);
