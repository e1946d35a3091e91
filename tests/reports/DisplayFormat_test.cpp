#include "reports/DisplayFormat.h"

#include <gtest/gtest.h>

namespace {

// Thousands are separated by no-break spaces, written "_" here.
QString Nb(const char *text)
{
    return QString::fromUtf8(text).replace(u'_', QChar(0xA0));
}

TDisplayFormat Fmt(TFormatKind kind, const QString &pattern, const QString &decimal = QString())
{
    TDisplayFormat f;
    f.Kind = kind;
    f.FormatStr = pattern;
    f.DecimalSeparator = decimal;
    return f;
}

TEST(DisplayFormat, ValuesShowAsTheirDisplayFormatsSay)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const struct {
        TDisplayFormat Format;
        QVariant Value;
        QString Expected;
    } cases[] = {
        {Fmt(TFormatKind::Numeric, QStringLiteral("%2.2n")), 1234.567, Nb("1_234,57")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%2.2f")), 1234.567, QStringLiteral("1234,57")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%2.2f")), 2.675, QStringLiteral("2,68")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%2.2f")), -0.001, QStringLiteral("0,00")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%d")), 3.7, QStringLiteral("4")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%g")), 0.1 + 0.2, QStringLiteral("0,3")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%e")), 1234.5, QStringLiteral("1,23450000000000E+003")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%5.1f")), 3.14159, QStringLiteral("  3,1")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%2.3f Гкал")), 2, QStringLiteral("2,000 Гкал")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("#,##0.00")), 1234.5, Nb("1_234,50")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("#,##0")), -1234567, Nb("-1_234_567")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("0.###")), 1.5, QStringLiteral("1,5")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("0.###")), 2, QStringLiteral("2")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("#.##")), 0.5, QStringLiteral(",5")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("#")), 0, QString()},
        {Fmt(TFormatKind::Numeric, QStringLiteral("000")), 7, QStringLiteral("007")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("0.00;(0.00);ноль")), -1.5, QStringLiteral("(1,50)")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("0.00;(0.00);ноль")), 0, QStringLiteral("ноль")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("0.00E+00")), 12345, QStringLiteral("1,23E+04")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("0 'кВт'")), 5, QStringLiteral("5 кВт")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("0.00")), 9.995, QStringLiteral("10,00")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%2.2f")), QStringLiteral("12,5"), QStringLiteral("12,50")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%2.2f")), QStringLiteral("abc"), QStringLiteral("abc")},
        {Fmt(TFormatKind::Numeric, QStringLiteral("%2.2f"), QStringLiteral(".")), 1234.567, QStringLiteral("1234.57")},
        {Fmt(TFormatKind::DateTime, QStringLiteral("dd.mm.yyyy")), when, QStringLiteral("05.03.2024")},
        {Fmt(TFormatKind::DateTime, QStringLiteral("dd.mm.yyyy hh:nn")), when, QStringLiteral("05.03.2024 14:07")},
        {Fmt(TFormatKind::DateTime, QStringLiteral("hh:mm")), when, QStringLiteral("14:07")},
        {Fmt(TFormatKind::DateTime, QStringLiteral("mmmm yyyy")), when, QStringLiteral("Март 2024")},
        {Fmt(TFormatKind::DateTime, QStringLiteral("dddd, d mmm")), when, QStringLiteral("вторник, 5 мар")},
        {Fmt(TFormatKind::DateTime, QStringLiteral("d/m/yy")), when, QStringLiteral("5.3.24")},
        {Fmt(TFormatKind::DateTime, QStringLiteral("'День' d")), when, QStringLiteral("День 5")},
        {Fmt(TFormatKind::DateTime, QString()), when, QStringLiteral("05.03.2024 14:07:09")},
        {Fmt(TFormatKind::DateTime, QStringLiteral("dd.mm.yyyy")), QStringLiteral("2024-03-05"), QStringLiteral("05.03.2024")},
        {Fmt(TFormatKind::DateTime, QStringLiteral("dd.mm.yyyy")), 45356.0, QStringLiteral("05.03.2024")},
        {Fmt(TFormatKind::Boolean, QStringLiteral("Нет,Да")), true, QStringLiteral("Да")},
        {Fmt(TFormatKind::Boolean, QStringLiteral("Нет,Да")), 0, QStringLiteral("Нет")},
        {Fmt(TFormatKind::Text, QString()), 1.5, QStringLiteral("1,5")},
        {Fmt(TFormatKind::Text, QString()), 1e20, QStringLiteral("1E+20")},
        {Fmt(TFormatKind::Text, QString()), qint64(42), QStringLiteral("42")},
        {Fmt(TFormatKind::Text, QString()), QDate(2024, 3, 5), QStringLiteral("05.03.2024")},
        {Fmt(TFormatKind::Text, QString()), QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QStringLiteral("05.03.2024")},
        {Fmt(TFormatKind::Text, QString()), QVariant(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Format.FormatStr.toStdString() + " / " + c.Value.toString().toStdString());
        EXPECT_EQ(FormatValue(c.Value, c.Format), c.Expected);
    }
}

TEST(DisplayFormat, ABadFormatPatternThrows)
{
    EXPECT_THROW(FormatValue(1.0, Fmt(TFormatKind::Numeric, QStringLiteral("%q"))), std::invalid_argument);
    EXPECT_THROW(FormatArgs(QStringLiteral("%s %s"), {1}), std::invalid_argument);
}

TEST(DisplayFormat, OutsideTextReadsAsNumbersDatesOrText)
{
    const struct {
        const char *Text;
        QVariant Expected;
    } cases[] = {
        {"12,5", 12.5},
        {"12.5", 12.5},
        {"-3", qint64(-3)},
        {"1e3", 1000.0},
        {"0,5", 0.5},
        {"0", qint64(0)},
        {"007", QStringLiteral("007")},
        {"05.03.2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05 14:00", QDateTime(QDate(2024, 3, 5), QTime(14, 0))},
        {"05-06.03.2024", QStringLiteral("05-06.03.2024")},
        {"Ромашка", QStringLiteral("Ромашка")},
        {"", QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const QVariant v = GuessValue(QString::fromUtf8(c.Text));
        EXPECT_EQ(v.typeId(), c.Expected.typeId());
        EXPECT_EQ(v, c.Expected);
    }
}

} // namespace
