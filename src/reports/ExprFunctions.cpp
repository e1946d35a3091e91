#include "reports/ExprFunctions.h"

#include "core/LanguageManager.h"

#include <QHash>
#include <QMutex>

#include <cmath>
#include <deque>

namespace {

QString Text(const QVariant &v) { return ValueToText(v); }

QDateTime DateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.typeId() == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    QDateTime dt;
    if (v.typeId() == QMetaType::QString && TextToDateTime(v.toString(), dt))
        return dt;
    return QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(std::llround(NumberOf(v) * 86400000.0));
}

qint64 Whole(const QVariant &v)
{
    const double d = NumberOf(v);
    if (!std::isfinite(d) || std::abs(d) > 9e18)
        throw TExprError(Tr("rpExprRange", "число вне допустимых пределов"));
    return static_cast<qint64>(std::trunc(d));
}

QVariant FnFormatFloat(const QVariantList &a, TEvalContext &c) { return FormatFloat(Text(a[0]), NumberOf(a[1]), c.Format()); }
QVariant FnFormatDateTime(const QVariantList &a, TEvalContext &c) { return FormatDateTime(Text(a[0]), DateOf(a[1]), c.Format()); }
QVariant FnFormat(const QVariantList &a, TEvalContext &c)
{
    const QVariantList values = a[1].typeId() == QMetaType::QVariantList ? a[1].toList() : QVariantList{a[1]};
    try {
        return FormatArgs(Text(a[0]), values, c.Format());
    } catch (const std::invalid_argument &e) {
        throw TExprError(QString::fromStdString(e.what()));
    }
}

// Copy(S, Index, Count) counts from 1 and forgives ranges past the end.
QVariant FnCopy(const QVariantList &a, TEvalContext &)
{
    const QString s = Text(a[0]);
    const qint64 index = qMax<qint64>(1, Whole(a[1]));
    const qint64 count = a.size() > 2 ? Whole(a[2]) : s.size();
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, qMin<qint64>(count, s.size()));
}
QVariant FnTrim(const QVariantList &a, TEvalContext &) { return Text(a[0]).trimmed(); }
QVariant FnTrimLeft(const QVariantList &a, TEvalContext &)
{
    QString s = Text(a[0]);
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    return s.mid(i);
}
QVariant FnTrimRight(const QVariantList &a, TEvalContext &)
{
    QString s = Text(a[0]);
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}
QVariant FnUpper(const QVariantList &a, TEvalContext &) { return Text(a[0]).toUpper(); }
QVariant FnLower(const QVariantList &a, TEvalContext &) { return Text(a[0]).toLower(); }
QVariant FnLength(const QVariantList &a, TEvalContext &) { return qint64(Text(a[0]).size()); }
QVariant FnPos(const QVariantList &a, TEvalContext &) { return qint64(Text(a[1]).indexOf(Text(a[0])) + 1); }
QVariant FnIntToStr(const QVariantList &a, TEvalContext &) { return QString::number(Whole(a[0])); }
QVariant FnFloatToStr(const QVariantList &a, TEvalContext &c) { return ValueToText(NumberOf(a[0]), c.Format()); }
QVariant FnStrToFloat(const QVariantList &a, TEvalContext &) { return NumberOf(a[0]); }
QVariant FnStrToInt(const QVariantList &a, TEvalContext &)
{
    bool ok = false;
    const qint64 value = Text(a[0]).trimmed().toLongLong(&ok);
    if (!ok)
        throw TExprError(Tr("rpExprNotInteger", "«%1» не целое число").arg(Text(a[0])));
    return value;
}
QVariant FnDateToStr(const QVariantList &a, TEvalContext &c) { return FormatDateTime(c.Format().ShortDateFormat, DateOf(a[0]), c.Format()); }
QVariant FnTimeToStr(const QVariantList &a, TEvalContext &c) { return FormatDateTime(c.Format().LongTimeFormat, DateOf(a[0]), c.Format()); }
QVariant FnDateTimeToStr(const QVariantList &a, TEvalContext &c) { return ValueToText(DateOf(a[0]), c.Format()); }
QVariant FnStrToDate(const QVariantList &a, TEvalContext &)
{
    QDateTime dt;
    if (!TextToDateTime(Text(a[0]), dt))
        throw TExprError(Tr("rpExprNotDate", "«%1» не дата").arg(Text(a[0])));
    return dt;
}
// Round halves to even, as the templates' language does.
QVariant FnRound(const QVariantList &a, TEvalContext &)
{
    const double d = NumberOf(a[0]);
    if (!std::isfinite(d) || std::abs(d) > 9e18)
        throw TExprError(Tr("rpExprRange", "число вне допустимых пределов"));
    return static_cast<qint64>(std::nearbyint(d));
}
QVariant FnTrunc(const QVariantList &a, TEvalContext &) { return Whole(a[0]); }
QVariant FnInt(const QVariantList &a, TEvalContext &) { return std::trunc(NumberOf(a[0])); }
QVariant FnFrac(const QVariantList &a, TEvalContext &)
{
    const double d = NumberOf(a[0]);
    return d - std::trunc(d);
}
QVariant FnAbs(const QVariantList &a, TEvalContext &)
{
    if (a[0].typeId() == QMetaType::LongLong && a[0].toLongLong() != std::numeric_limits<qint64>::min())
        return qAbs(a[0].toLongLong());
    return std::abs(NumberOf(a[0]));
}
QVariant FnSqrt(const QVariantList &a, TEvalContext &)
{
    const double d = NumberOf(a[0]);
    if (d < 0)
        throw TExprError(Tr("rpExprRange", "число вне допустимых пределов"));
    return std::sqrt(d);
}
QVariant FnNow(const QVariantList &, TEvalContext &c) { return c.SystemVariable(TSysVar::Now); }
QVariant FnDate(const QVariantList &, TEvalContext &c) { return c.SystemVariable(TSysVar::Date); }
QVariant FnTime(const QVariantList &, TEvalContext &c) { return c.SystemVariable(TSysVar::Time); }
QVariant FnYearOf(const QVariantList &a, TEvalContext &) { return qint64(DateOf(a[0]).date().year()); }
QVariant FnMonthOf(const QVariantList &a, TEvalContext &) { return qint64(DateOf(a[0]).date().month()); }
QVariant FnDayOf(const QVariantList &a, TEvalContext &) { return qint64(DateOf(a[0]).date().day()); }
QVariant FnVarToStr(const QVariantList &a, TEvalContext &c) { return ValueToText(a[0], c.Format()); }

struct TBuiltIn {
    const char *Name;
    int MinArgs;
    int MaxArgs;
    QVariant (*Body)(const QVariantList &args, TEvalContext &context);
};

constexpr TBuiltIn kFunctions[] = {
    {"FormatFloat", 2, 2, FnFormatFloat},   {"FormatDateTime", 2, 2, FnFormatDateTime},
    {"Format", 2, 2, FnFormat},             {"Copy", 2, 3, FnCopy},
    {"Trim", 1, 1, FnTrim},                 {"TrimLeft", 1, 1, FnTrimLeft},
    {"TrimRight", 1, 1, FnTrimRight},       {"UpperCase", 1, 1, FnUpper},
    {"LowerCase", 1, 1, FnLower},           {"AnsiUpperCase", 1, 1, FnUpper},
    {"AnsiLowerCase", 1, 1, FnLower},       {"Length", 1, 1, FnLength},
    {"Pos", 2, 2, FnPos},                   {"IntToStr", 1, 1, FnIntToStr},
    {"FloatToStr", 1, 1, FnFloatToStr},     {"StrToFloat", 1, 1, FnStrToFloat},
    {"StrToInt", 1, 1, FnStrToInt},         {"DateToStr", 1, 1, FnDateToStr},
    {"TimeToStr", 1, 1, FnTimeToStr},       {"DateTimeToStr", 1, 1, FnDateTimeToStr},
    {"StrToDate", 1, 1, FnStrToDate},       {"Round", 1, 1, FnRound},
    {"Trunc", 1, 1, FnTrunc},               {"Int", 1, 1, FnInt},
    {"Frac", 1, 1, FnFrac},                 {"Abs", 1, 1, FnAbs},
    {"Sqrt", 1, 1, FnSqrt},                 {"Now", 0, 0, FnNow},
    {"Date", 0, 0, FnDate},                 {"Time", 0, 0, FnTime},
    {"YearOf", 1, 1, FnYearOf},             {"MonthOf", 1, 1, FnMonthOf},
    {"DayOf", 1, 1, FnDayOf},               {"VarToStr", 1, 1, FnVarToStr},
};

// Parsed expressions point at the definitions, so they never move.
class TRegistry {
public:
    TRegistry()
    {
        for (const TBuiltIn &f : kFunctions)
            Add({QString::fromLatin1(f.Name), f.MinArgs, f.MaxArgs, f.Body});
    }

    void Add(TFunctionDef function)
    {
        QMutexLocker lock(&FLock);
        const QString key = function.Name.toLower();
        if (const auto it = FIndex.find(key); it != FIndex.end())
            *it.value() = std::move(function);
        else
            FIndex.insert(key, &FDefs.emplace_back(std::move(function)));
    }

    const TFunctionDef *Find(const QString &name)
    {
        QMutexLocker lock(&FLock);
        return FIndex.value(name.toLower(), nullptr);
    }

private:
    QMutex FLock;
    std::deque<TFunctionDef> FDefs;
    QHash<QString, TFunctionDef *> FIndex;
};

TRegistry &Registry()
{
    static TRegistry registry;
    return registry;
}

} // namespace

const TFunctionDef *FindFunction(const QString &name)
{
    return Registry().Find(name);
}

void RegisterReportFunction(TFunctionDef function)
{
    Registry().Add(std::move(function));
}
