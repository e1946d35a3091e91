#include "reports/TextCodec.h"

#include <QStringDecoder>

namespace {

// 0x80..0xBF of code page 1251; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// 0x80..0x9F of code page 1252; the rest is ISO-8859-1. Unassigned bytes
// keep their own code, as the system's converter does.
constexpr char16_t kCp1252Low[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString Cp1251(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += b < 0x80 ? QChar(b) : b < 0xC0 ? QChar(kCp1251High[b - 0x80]) : QChar(char16_t(0x0410 + b - 0xC0));
    }
    return text;
}

QString Cp1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += b >= 0x80 && b < 0xA0 ? QChar(kCp1252Low[b - 0x80]) : QChar(b);
    }
    return text;
}

QString Normal(const QString &name)
{
    QString n = name.trimmed().toLower();
    n.remove(u'_');
    if (n.startsWith(u"cp"))
        n = QStringLiteral("windows-") + n.mid(2);
    return n;
}

bool Strict(QStringDecoder decoder, const QByteArray &bytes, QString &text)
{
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

bool DecodeText(const QByteArray &bytes, const QString &encoding, QString &text)
{
    const QString name = Normal(encoding);
    if (name == u"windows-1251") {
        text = Cp1251(bytes);
        return true;
    }
    if (name == u"windows-1252") {
        text = Cp1252(bytes);
        return true;
    }
    if (name == u"iso-8859-1" || name == u"latin1" || name == u"latin-1" || name == u"l1") {
        text = QString::fromLatin1(bytes);
        return true;
    }
    if (name == u"utf-8" || name == u"utf8")
        return Strict(QStringDecoder(QStringDecoder::Utf8), bytes, text);
    if (name == u"utf-16" || name == u"utf-16le" || name == u"unicode")
        return Strict(QStringDecoder(bytes.startsWith("\xFE\xFF") ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE), bytes, text);
    if (name == u"utf-16be")
        return Strict(QStringDecoder(QStringDecoder::Utf16BE), bytes, text);
    QStringDecoder other(name.toLatin1().constData());
    if (!other.isValid())
        return false;
    text = other.decode(bytes);
    return true;
}

QString GuessEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("utf-8");
    if (bytes.startsWith("\xFF\xFE"))
        return QStringLiteral("utf-16le");
    if (bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("utf-16be");
    // Latin text in UTF-16 has a zero in every other byte.
    const qsizetype probe = std::min<qsizetype>(bytes.size() & ~qsizetype(1), 512);
    int evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i < probe; i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    if (probe >= 4 && oddZeros > probe / 4 && evenZeros == 0)
        return QStringLiteral("utf-16le");
    if (probe >= 4 && evenZeros > probe / 4 && oddZeros == 0)
        return QStringLiteral("utf-16be");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = utf8.decode(bytes);
    return utf8.hasError() ? QStringLiteral("windows-1251") : QStringLiteral("utf-8");
}
