/*
 * Turns doubles and report values into text by FormatFloat-style masks, printf-like %-conversions
 * and a general shortest form. Fixed and FormatSection both round through RoundDecimal, which
 * works on the 15-significant-digit decimal form of the magnitude, and Fixed and FormatFloat add a
 * minus sign back only when a non-zero digit survives. FormatFloat splits a mask into sections and
 * formats one with FormatSection; FormatArgs parses each conversion with ParseConversion and
 * formats the chosen argument with FormatConversion, which uses Fixed, Scientific or
 * FormatGeneral. Separators and the currency symbol come from the TFormatSettings passed in; no
 * state is kept between calls.
 */
#include "reports/DisplayFormat.h"

#include <cmath>
#include <stdexcept>

// Numbers as Delphi's FormatFloat and Format write them.

namespace {

void RoundDecimal(double value, int decimals, QString &intPart, QString &fracPart)
{
    const QString e = QString::number(std::abs(value), 'e', 14);   // d.dddddddddddddde±XX
    QString digits = e.left(1) + e.mid(2, 14);
    int point = e.mid(e.indexOf(u'e') + 1).toInt() + 1;   // integer digits
    // Values below 1 get leading zeros so point becomes 0 and the digit string starts at the
    // decimal point.
    if (point <= 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    const int keep = point + decimals;
    if (keep < digits.size()) {
        const bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        // Carries left through 9s; a carry past the first digit prepends '1' and widens the
        // integer part, e.g. 9.96 with 1 place becomes "10" and "0".
        for (int i = keep - 1; up && i >= -1; --i) {
            if (i < 0) {
                digits.prepend(u'1');
                ++point;
                break;
            }
            if (digits[i] == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
    } else {
        // Digits run out before the requested places, so the fraction is padded with zeros.
        digits += QString(keep - digits.size(), u'0');
    }
    intPart = digits.left(point);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    fracPart = digits.mid(point);
}

// Tells a printed zero such as "0.00" from a non-zero result, so no "-0.00" is produced.
bool HasNonZeroDigit(const QString &text)
{
    for (const QChar c : text)
        if (c >= u'1' && c <= u'9')
            return true;
    return false;
}

// Inserts the separator before each full group of three counted from the right, e.g. "1234567"
// gives "1 234 567" with a blank separator.
QString Group(const QString &digits, const QString &separator)
{
    if (separator.isEmpty())
        return digits;
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString Fixed(double value, int decimals, bool grouped, const TFormatSettings &fs)
{
    QString intPart, fracPart;
    RoundDecimal(value, decimals, intPart, fracPart);
    QString text = grouped ? Group(intPart, fs.ThousandSeparator) : intPart;
    if (decimals > 0)
        text += fs.DecimalSeparator + fracPart;
    // The minus sign is added only when a non-zero digit remains, so -0.004 with 2 places prints
    // "0.00".
    const bool zero = !HasNonZeroDigit(intPart) && !HasNonZeroDigit(fracPart);
    return value < 0 && !zero ? u'-' + text : text;
}


// Precision is clamped to 1..18 significant digits, and the exponent always gets a sign and at
// least three digits: 1234.5 with 15 gives "1.23450000000000E+003".
QString Scientific(double value, int precision, const TFormatSettings &fs)
{
    QString text = QString::number(value, 'e', qBound(1, precision, 18) - 1);
    const qsizetype ePos = text.indexOf(u'e');
    const int exponent = text.mid(ePos + 1).toInt();
    text = text.left(ePos) + u'E' + (exponent < 0 ? u'-' : u'+')
         + QStringLiteral("%1").arg(std::abs(exponent), 3, 10, QLatin1Char('0'));
    text.replace(u'.', fs.DecimalSeparator);
    return text;
}

struct TConversion {
    // -1 means no explicit index, so the next argument in sequence is used.
    int Index = -1;
    bool Left = false;
    int Width = 0;
    // -1 means no precision was written, which lets callers pick their own default.
    int Precision = -1;
    QChar Type;
};

int ReadDigits(const QString &s, qsizetype &i)
{
    int n = 0;
    // Reading stops once n reaches 100000 so it cannot overflow; any digits left unread then fail
    // the type check.
    while (i < s.size() && s[i].isDigit() && n < 100000)
        n = n * 10 + s[i++].digitValue();
    return n;
}

// The end of the conversion at `percent`, or -1 when it is not one.
qsizetype ParseConversion(const QString &s, qsizetype percent, TConversion &conversion)
{
    // Syntax is %[index:][-][width][.precision]type, with "%%" for a literal percent; width is
    // capped at 1000 and precision at 30.
    qsizetype i = percent + 1;
    if (i < s.size() && s[i] == u'%') {
        conversion.Type = u'%';
        return i + 1;
    }
    qsizetype j = i;
    const int number = ReadDigits(s, j);
    // Digits not followed by ':' are not an index; i is unchanged, so they are read again as the
    // width.
    if (j > i && j < s.size() && s[j] == u':') {
        conversion.Index = number;
        i = j + 1;
    }
    if (i < s.size() && s[i] == u'-') {
        conversion.Left = true;
        ++i;
    }
    conversion.Width = qMin(ReadDigits(s, i), 1000);
    if (i < s.size() && s[i] == u'.') {
        ++i;
        conversion.Precision = qMin(ReadDigits(s, i), 30);
    }
    // An unknown or missing type letter such as "%5q" makes the whole conversion invalid.
    if (i >= s.size() || !QStringLiteral("dDuUeEfFgGnNmMpPsSxX").contains(s[i]))
        return -1;
    conversion.Type = s[i].toLower();
    return i + 1;
}

QString FormatConversion(const TConversion &conversion, const QVariant &value, const TFormatSettings &fs)
{
    const bool hasPrecision = conversion.Precision >= 0;
    const int precision = qMax(conversion.Precision, 0);
    double number = 0;
    const bool numeric = ValueToNumber(value, number);
    QString text;
    // The s type, and any type but x when the value is not numeric, prints the value as text;
    // precision then cuts it to that many characters.
    if (conversion.Type == u's' || (!numeric && conversion.Type != u'x')) {
        text = ValueToText(value, fs);
        if (hasPrecision)
            text.truncate(precision);
    } else if (conversion.Type == u'd' || conversion.Type == u'u' || conversion.Type == u'x') {
        const qint64 whole = std::llround(number);
        // Integers are rounded half away from zero; x prints the 64-bit two's complement, so -1
        // gives "FFFFFFFFFFFFFFFF", while d and u both keep the sign.
        text = conversion.Type == u'x' ? QString::number(static_cast<quint64>(whole), 16).toUpper() : QString::number(qAbs(whole));
        // Precision is a minimum digit count with the sign outside it: %.4d of -42 gives "-0042".
        while (text.size() < precision)
            text.prepend(u'0');
        if (whole < 0 && conversion.Type != u'x')
            text.prepend(u'-');
    } else if (conversion.Type == u'f') {
        text = Fixed(number, hasPrecision ? precision : 2, false, fs);
    } else if (conversion.Type == u'n') {
        text = Fixed(number, hasPrecision ? precision : 2, true, fs);
    } else if (conversion.Type == u'm') {
        text = Fixed(number, hasPrecision ? precision : 2, true, fs) + u' ' + fs.CurrencySymbol;
    } else if (conversion.Type == u'e') {
        text = Scientific(number, hasPrecision ? precision : 15, fs);
    } else {   // g, p
        text = FormatGeneral(number, hasPrecision && precision > 0 ? precision : 15, fs);
    }
    // Width only pads with blanks, right-aligned unless '-' was given; longer text is never cut.
    if (text.size() < conversion.Width)
        text = conversion.Left ? text.leftJustified(conversion.Width) : text.rightJustified(conversion.Width);
    return text;
}

// One section of a FormatFloat mask.
QString FormatSection(const QString &section, double value, const TFormatSettings &fs)
{
    QString prefix, suffix;
    // intZeros is the position of the first integer '0' placeholder and fracZeros that of the last
    // fraction '0'; these fix how many digits always print.
    int intPlaces = 0, intZeros = -1, fracPlaces = 0, fracZeros = 0, expDigits = 0;
    bool seenDigit = false, seenPoint = false, grouped = false, expSign = false;
    bool afterNumber = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = section.indexOf(c, i + 1);
            const QString literal = section.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenDigit || seenPoint ? suffix : prefix) += literal;
            afterNumber = seenDigit || seenPoint;
            i = end < 0 ? section.size() : end;
            continue;
        }
        // Once the number has ended, further '0' and '#' are plain suffix text.
        if (!afterNumber && (c == u'0' || c == u'#')) {
            seenDigit = true;
            if (seenPoint) {
                ++fracPlaces;
                if (c == u'0')
                    fracZeros = fracPlaces;
            } else {
                ++intPlaces;
                if (c == u'0' && intZeros < 0)
                    intZeros = intPlaces;
            }
        } else if (!afterNumber && c == u'.' && !seenPoint) {
            seenPoint = true;
        } else if (!afterNumber && c == u',' && seenDigit) {
            grouped = true;
        } else if (!afterNumber && seenDigit && (c == u'E' || c == u'e') && i + 1 < section.size()
                   && (section[i + 1] == u'+' || section[i + 1] == u'-')) {
            expSign = section[i + 1] == u'+';
            i += 2;
            while (i < section.size() && section[i] == u'0') {
                ++expDigits;
                ++i;
            }
            --i;
            afterNumber = true;
            expDigits = qMax(expDigits, 1);
        } else {
            if (seenDigit)
                afterNumber = true;
            (afterNumber ? suffix : prefix) += c;
        }
    }
    // Integer digits from the first '0' on always print: "#,##0.00" gives 1, "#.##" gives 0.
    const int minInt = intZeros < 0 ? 0 : intPlaces - intZeros + 1;
    QString number;
    if (expDigits > 0) {
        int exponent = value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::abs(value))));
        // Scales so the mantissa has intPlaces integer digits: "0.00E+00" with 12345 gives
        // exponent 4, mantissa 1.2345 and "1.23E+04".
        exponent -= qMax(1, intPlaces) - 1;
        double mantissa = std::abs(value) / std::pow(10.0, exponent);
        QString intPart, fracPart;
        RoundDecimal(mantissa, fracPlaces, intPart, fracPart);
        // E.g. 9.999 with "0.00E+00" rounds to "10.00", so it is redone as 0.9999 with exponent 1,
        // giving "1.00E+01".
        if (intPart.size() > qMax(1, intPlaces)) {   // rounding reached the next power of ten
            ++exponent;
            RoundDecimal(std::abs(value) / std::pow(10.0, exponent), fracPlaces, intPart, fracPart);
        }
        // Trailing zeros are dropped only past the last '0' placeholder: "0.0#" prints 1 as "1.0"
        // and 1.25 as "1.25".
        while (fracPart.size() > fracZeros && fracPart.endsWith(u'0'))
            fracPart.chop(1);
        number = intPart + (fracPart.isEmpty() ? QString() : fs.DecimalSeparator + fracPart) + u'E'
               + (exponent < 0 ? QStringLiteral("-") : expSign ? QStringLiteral("+") : QString())
               + QStringLiteral("%1").arg(std::abs(exponent), expDigits, 10, QLatin1Char('0'));
    } else {
        QString intPart, fracPart;
        RoundDecimal(value, fracPlaces, intPart, fracPart);
        while (fracPart.size() > fracZeros && fracPart.endsWith(u'0'))
            fracPart.chop(1);
        // With no required integer digit a zero integer part disappears: "#.##" prints 0.5 as
        // ".5".
        if (intPart == u"0" && minInt == 0)
            intPart.clear();
        while (intPart.size() < minInt)
            intPart.prepend(u'0');
        number = (grouped ? Group(intPart, fs.ThousandSeparator) : intPart)
               + (fracPart.isEmpty() ? QString() : fs.DecimalSeparator + fracPart);
    }
    return prefix + number + suffix;
}

// Splits on ';' outside quotes; quote characters stay in the sections for FormatSection, and at
// least one section is always returned.
QStringList SplitSections(const QString &mask)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

} // namespace

QString FormatGeneral(double value, int precision, const TFormatSettings &fs)
{
    // Non-finite values print as NAN, INF or -INF.
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(value, 'g', precision);
    const qsizetype ePos = text.indexOf(u'e');
    if (ePos >= 0) {
        const int exponent = text.mid(ePos + 1).toInt();
        // The exponent is rewritten with a capital E, an explicit sign and no leading zeros: 1e-7
        // gives "1E-7".
        text = text.left(ePos) + u'E' + (exponent < 0 ? u'-' : u'+') + QString::number(std::abs(exponent));
    }
    text.replace(u'.', fs.DecimalSeparator);
    return text;
}

QString FormatFloat(const QString &mask, double value, const TFormatSettings &fs)
{
    // An empty mask or a non-finite value falls back to the general form with 15 digits.
    if (mask.isEmpty() || !std::isfinite(value))
        return FormatGeneral(value, 15, fs);
    const QStringList sections = SplitSections(mask);
    // The second section formats negatives by their magnitude and the third formats zero; an empty
    // section falls back to the first.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return FormatSection(sections[1], -value, fs);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return FormatSection(sections[2], 0, fs);
    const QString text = FormatSection(sections[0], std::abs(value), fs);
    // The first section gets the magnitude; a minus is added only when a non-zero digit is
    // printed, so -0.001 with "0.00" gives "0.00".
    return value < 0 && HasNonZeroDigit(text) ? u'-' + text : text;
}

QString FormatArgs(const QString &pattern, const QVariantList &args, const TFormatSettings &fs)
{
    QString out;
    qsizetype pos = 0;
    int next = 0;
    bool converted = false;
    const auto bad = [&] {
        return std::invalid_argument(QStringLiteral("неверный формат «%1»").arg(pattern).toStdString());
    };
    while (pos < pattern.size()) {
        const qsizetype percent = pattern.indexOf(u'%', pos);
        if (percent < 0) {
            out += QStringView(pattern).mid(pos);
            break;
        }
        out += QStringView(pattern).mid(pos, percent - pos);
        TConversion conversion;
        const qsizetype end = ParseConversion(pattern, percent, conversion);
        if (end < 0)
            throw bad();
        pos = end;
        if (conversion.Type == u'%') {
            out += u'%';
            continue;
        }
        // Without an explicit index each conversion takes the argument after the last one used, so
        // "%1:s %s" takes arguments 1 and then 2.
        const int index = conversion.Index >= 0 ? conversion.Index : next;
        if (index >= args.size())
            throw std::invalid_argument(QStringLiteral("формату «%1» не хватает значений").arg(pattern).toStdString());
        next = index + 1;
        out += FormatConversion(conversion, args[index], fs);
        converted = true;
    }
    // A pattern that consumed no argument, such as plain text or only "%%", is rejected like a
    // malformed conversion.
    if (!converted)
        throw bad();
    return out;
}
