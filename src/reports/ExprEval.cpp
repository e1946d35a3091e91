#include "reports/DataSet.h"
#include "reports/ExprFunctions.h"
#include "reports/Expression.h"

#include "core/LanguageManager.h"

#include <cmath>
#include <limits>

namespace {

bool IsText(const QVariant &v) { return v.typeId() == QMetaType::QString; }
bool IsInteger(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::Short
        || t == QMetaType::UShort || t == QMetaType::Bool;
}
bool IsDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QTime;
}

const QDateTime &DayZero()
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

// Dates take part in arithmetic as day numbers, as in the templates' own language.
double DayNumber(const QVariant &v)
{
    QDateTime dt = v.typeId() == QMetaType::QDate   ? v.toDate().startOfDay()
                 : v.typeId() == QMetaType::QTime   ? QDateTime(DayZero().date(), v.toTime())
                                                    : v.toDateTime();
    return DayZero().msecsTo(dt) / 86400000.0;
}

QDateTime FromDayNumber(double days)
{
    return DayZero().addMSecs(std::llround(days * 86400000.0));
}

qint64 IntegerOf(const QVariant &v)
{
    if (IsInteger(v))
        return v.toLongLong();
    const double d = NumberOf(v);
    if (!std::isfinite(d) || std::abs(d) > 9e18)
        throw TExprError(Tr("rpExprRange", "число вне допустимых пределов"));
    return static_cast<qint64>(std::trunc(d));
}

QVariant Arithmetic(TOp op, const QVariant &a, const QVariant &b)
{
    const bool integers = IsInteger(a) && IsInteger(b) && a.typeId() != QMetaType::Bool
                       && b.typeId() != QMetaType::Bool;
    if (integers && op != TOp::Div) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        qint64 r = 0;
        switch (op) {
        case TOp::Add:
            if (!__builtin_add_overflow(x, y, &r))
                return r;
            break;
        case TOp::Sub:
            if (!__builtin_sub_overflow(x, y, &r))
                return r;
            break;
        case TOp::Mul:
            if (!__builtin_mul_overflow(x, y, &r))
                return r;
            break;
        default:
            break;
        }
    }
    const double x = NumberOf(a), y = NumberOf(b);
    switch (op) {
    case TOp::Add:
        return x + y;
    case TOp::Sub:
        return x - y;
    case TOp::Mul:
        return x * y;
    case TOp::Div:
        if (y == 0)
            throw TExprError(Tr("rpExprZero", "деление на ноль"));
        return x / y;
    default:
        return {};
    }
}

QVariant IntegerOp(TOp op, const QVariant &a, const QVariant &b)
{
    const qint64 x = IntegerOf(a), y = IntegerOf(b);
    switch (op) {
    case TOp::IntDiv:
    case TOp::Mod:
        if (y == 0)
            throw TExprError(Tr("rpExprZero", "деление на ноль"));
        if (x == std::numeric_limits<qint64>::min() && y == -1)
            throw TExprError(Tr("rpExprRange", "число вне допустимых пределов"));
        return op == TOp::IntDiv ? x / y : x % y;
    case TOp::Shl:
        return y < 0 || y > 63 ? qint64(0) : static_cast<qint64>(static_cast<quint64>(x) << y);
    case TOp::Shr:
        return y < 0 || y > 63 ? qint64(0) : static_cast<qint64>(static_cast<quint64>(x) >> y);
    default:
        return {};
    }
}

QVariant Logical(TOp op, const QVariant &a, const QVariant &b)
{
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        const bool x = a.toBool(), y = b.toBool();
        return op == TOp::And ? x && y : op == TOp::Or ? x || y : x != y;
    }
    const qint64 x = IntegerOf(a), y = IntegerOf(b);
    return op == TOp::And ? x & y : op == TOp::Or ? x | y : x ^ y;
}

QVariant Add(const QVariant &a, const QVariant &b)
{
    // Text joins text; text that reads as a number adds to a number, other
    // text is joined with the number's own text.
    if (IsText(a) || IsText(b)) {
        const QVariant &text = IsText(a) ? a : b;
        const QVariant &other = IsText(a) ? b : a;
        double number = 0;
        const bool numeric = (IsNumber(other) || IsDate(other)) && TextToNumber(text.toString(), number);
        if (!numeric)
            return ValueToText(a) + ValueToText(b);
    }
    if (IsDate(a) && !IsDate(b))
        return FromDayNumber(DayNumber(a) + NumberOf(b));
    if (IsDate(b) && !IsDate(a))
        return FromDayNumber(DayNumber(b) + NumberOf(a));
    return Arithmetic(TOp::Add, a, b);
}

QVariant EvaluateChain(const TExprNode &node, TEvalContext &context);

} // namespace

const TObjectRef *ObjectOf(const QVariant &value)
{
    return value.typeId() == qMetaTypeId<TObjectRef>() ? static_cast<const TObjectRef *>(value.constData()) : nullptr;
}

QVariant TEvalContext::Member(const QVariant &, const QString &name, const QVariant &)
{
    throw TExprError(Tr("rpExprNoMember", "нет свойства «%1»").arg(name));
}

void TEvalContext::SetMember(const QVariant &, const QString &name, const QVariant &, const QVariant &)
{
    throw TExprError(Tr("rpExprNoMember", "нет свойства «%1»").arg(name));
}

QVariant TEvalContext::CallScript(int, const QVariantList &)
{
    throw TExprError(Tr("rpExprNoScript", "функции сценария здесь не вызываются"));
}

double NumberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    if (IsNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (IsDate(value))
        return DayNumber(value);
    if (IsText(value)) {
        double number = 0;
        if (value.toString().trimmed().isEmpty())
            return 0;
        if (TextToNumber(value.toString(), number))
            return number;
        bool ok = false;
        number = QString(value.toString()).replace(u',', u'.').trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    throw TExprError(Tr("rpExprNotNumber", "«%1» не число").arg(ValueToText(value)));
}

int CompareValues(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull(), bNull = !b.isValid() || b.isNull();
    if (aNull || bNull) {
        if (aNull && bNull)
            return 0;
        // Null is the empty text and the number 0.
        const QVariant &other = aNull ? b : a;
        const int sign = aNull ? -1 : 1;
        if (IsText(other))
            return other.toString().isEmpty() ? 0 : sign;
        const double n = NumberOf(other);
        return n == 0 ? 0 : (n > 0 ? sign : -sign);
    }
    if (IsText(a) && IsText(b))
        return a.toString().compare(b.toString());
    if (IsText(a) || IsText(b)) {
        double dummy = 0;
        if (!TextToNumber((IsText(a) ? a : b).toString(), dummy))
            return ValueToText(a).compare(ValueToText(b));
    }
    if (IsInteger(a) && IsInteger(b)) {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    const double x = NumberOf(a), y = NumberOf(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

QVariant ApplyBinary(TOp op, const QVariant &a, const QVariant &b)
{
    switch (op) {
    case TOp::Add:
        return Add(a, b);
    case TOp::Sub:
        if (IsDate(a) && IsDate(b))
            return DayNumber(a) - DayNumber(b);
        if (IsDate(a))
            return FromDayNumber(DayNumber(a) - NumberOf(b));
        return Arithmetic(op, a, b);
    case TOp::Mul:
    case TOp::Div:
        return Arithmetic(op, a, b);
    case TOp::IntDiv:
    case TOp::Mod:
    case TOp::Shl:
    case TOp::Shr:
        return IntegerOp(op, a, b);
    case TOp::And:
    case TOp::Or:
    case TOp::Xor:
        return Logical(op, a, b);
    case TOp::Eq:
        return CompareValues(a, b) == 0;
    case TOp::Ne:
        return CompareValues(a, b) != 0;
    case TOp::Lt:
        return CompareValues(a, b) < 0;
    case TOp::Gt:
        return CompareValues(a, b) > 0;
    case TOp::Le:
        return CompareValues(a, b) <= 0;
    case TOp::Ge:
        return CompareValues(a, b) >= 0;
    default:
        return {};
    }
}

QVariant Evaluate(const TExprNode &node, TEvalContext &context)
{
    switch (node.NodeKind) {
    case TExprNode::Kind::Const:
        return node.Value;
    case TExprNode::Kind::Field: {
        QVariant value;
        if (node.DataSet)
            node.DataSet->GetValue(node.Field, value);
        return value;
    }
    case TExprNode::Kind::Variable:
        return context.Variable(node.Name);
    case TExprNode::Kind::SysVar:
        return context.SystemVariable(node.Sys);
    case TExprNode::Kind::Aggregate:
        return context.AggregateValue(node.Slot);
    case TExprNode::Kind::Unary: {
        const QVariant v = Evaluate(*node.Args[0], context);
        if (node.Op == TOp::Not)
            return v.typeId() == QMetaType::Bool ? QVariant(!v.toBool()) : QVariant(~IntegerOf(v));
        if (node.Op == TOp::Neg)
            return IsInteger(v) && v.typeId() != QMetaType::Bool && v.toLongLong() != std::numeric_limits<qint64>::min()
                     ? QVariant(-v.toLongLong())
                     : QVariant(-NumberOf(v));
        return IsNumber(v) ? v : QVariant(NumberOf(v));
    }
    case TExprNode::Kind::Binary:
        return EvaluateChain(node, context);
    case TExprNode::Kind::Iif: {
        const QVariant condition = Evaluate(*node.Args[0], context);
        const bool yes = condition.typeId() == QMetaType::Bool ? condition.toBool() : NumberOf(condition) != 0;
        return Evaluate(*node.Args[yes ? 1 : 2], context);
    }
    case TExprNode::Kind::Array: {
        QVariantList items;
        for (const TExprPtr &arg : node.Args)
            items << Evaluate(*arg, context);
        return items;
    }
    case TExprNode::Kind::Call:
    case TExprNode::Kind::ScriptCall: {
        QVariantList args;
        for (const TExprPtr &arg : node.Args)
            args << Evaluate(*arg, context);
        return node.NodeKind == TExprNode::Kind::Call ? node.Function->Body(args, context)
                                                       : context.CallScript(node.Slot, args);
    }
    case TExprNode::Kind::Member:
        return context.Member(Evaluate(*node.Args[0], context), node.Name,
                              node.Args.size() > 1 ? Evaluate(*node.Args[1], context) : QVariant());
    }
    return {};
}

namespace {

// Left to right over the chain. Text that keeps growing by joins is held
// apart from the variant, so that thousands of joins append rather than
// copy the whole text each time.
QVariant EvaluateChain(const TExprNode &node, TEvalContext &context)
{
    QVariant acc = Evaluate(*node.Args[0], context);
    QString text;
    bool joining = false;
    for (size_t i = 1; i < node.Args.size(); ++i) {
        const QVariant next = Evaluate(*node.Args[i], context);
        const TOp op = node.Ops[i - 1];
        const bool joins = op == TOp::Add && !IsNumber(next) && !IsDate(next);
        if (joins && (joining || IsText(acc))) {
            if (!joining) {
                text = acc.toString();
                acc.clear();
                joining = true;
            }
            text += ValueToText(next);
            continue;
        }
        if (joining) {
            acc = std::move(text);
            text = QString();
            joining = false;
        }
        acc = ApplyBinary(op, acc, next);
    }
    return joining ? QVariant(std::move(text)) : acc;
}

} // namespace
