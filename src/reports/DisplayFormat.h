#pragma once

#include "reports/ReportLayout.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// How values become text in a report: the number and date conventions of
// the templates (Delphi's Format, FormatFloat and FormatDateTime patterns)
// with Russian separators and names.
struct TFormatSettings {
    QChar DecimalSeparator = u',';
    QString ThousandSeparator = QStringLiteral("\u00A0");
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QString CurrencySymbol = QStringLiteral("₽");
};

const TFormatSettings &DefaultFormatSettings();

// A value as plain text: numbers with up to 15 significant digits, dates
// with the short date (and the time unless it is midnight), booleans as
// True/False, null as nothing.
QString ValueToText(const QVariant &value, const TFormatSettings &fs = DefaultFormatSettings());

// A value through a memo's display format. Text that reads as a number (or
// a date) is formatted as one.
QString FormatValue(const QVariant &value, const TDisplayFormat &format,
                    const TFormatSettings &fs = DefaultFormatSettings());

// Shortest text with `precision` significant digits; scientific outside the
// fixed range, the exponent written as E-5 / E+20.
QString FormatGeneral(double value, int precision, const TFormatSettings &fs = DefaultFormatSettings());

// Delphi's FormatFloat: "#,##0.00", "0.###", "0.00E+00", sections for
// positive;negative;zero, quoted literals.
QString FormatFloat(const QString &mask, double value, const TFormatSettings &fs = DefaultFormatSettings());

// Delphi's Format: "%2.2n", "%.3f", "%g", "%d", "%e", "%m", "%s", "%x",
// "%1:s", with literal text around; each conversion takes the next value.
// Throws std::invalid_argument for a pattern without a conversion or with
// more conversions than values.
QString FormatArgs(const QString &pattern, const QVariantList &args, const TFormatSettings &fs = DefaultFormatSettings());

// Delphi's FormatDateTime: d dd ddd dddd ddddd m mm mmm mmmm yy yyyy h hh
// n nn s ss z zzz am/pm c t tt, "/" and ":" as the separators, quoted
// literals; "m" after an hour means minutes.
QString FormatDateTime(const QString &pattern, const QDateTime &value, const TFormatSettings &fs = DefaultFormatSettings());

// Numbers and dates written as text, in the forms users type: "12,5",
// "12.5", "-3", "05.03.2024", "2024-03-05 14:00". Answers false for
// anything else (and for numbers with leading zeros, which are codes).
bool TextToNumber(const QString &text, double &number);
bool TextToDateTime(const QString &text, QDateTime &dateTime);
// Text read from outside (a CSV cell, a command-line value) as the value
// it reads as: a number, a date, True or False, or the text itself (also a
// whole number of 16 digits or more, which no double holds: a code); empty
// text is null.
QVariant GuessValue(const QString &text);

// Whether a value is a number (integer or floating point).
bool IsNumber(const QVariant &value);
// A value as a number or a date when it is one or text that reads as one
// (a date also from a day number counted from 30 December 1899).
bool ValueToNumber(const QVariant &value, double &number);
bool ValueToDateTime(const QVariant &value, QDateTime &dateTime);
