#include "reports/TemplateFile.h"

#include "core/LanguageManager.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

// Nesting in real templates stays below ten levels; a limit keeps a hostile
// file from exhausting the stack of the recursive readers.
constexpr int kMaxDepth = 64;

// 0x80..0xBF of code page 1251; 0xC0..0xFF are U+0410..U+044F in order.
constexpr char16_t kCp1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

QString DeclaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
    const auto m = re.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

bool IsValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Bytes as UTF-8 with the declaration saying so, whatever they came in.
QByteArray AsUtf8(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString declared = DeclaredEncoding(bytes);
    const bool cp1251 = declared == u"windows-1251" || declared == u"cp1251";
    if (!cp1251 && IsValidUtf8(bytes))
        return bytes;
    QByteArray utf8 = DecodeCp1251(bytes).toUtf8();
    static const QRegularExpression decl(QStringLiteral(R"(encoding\s*=\s*["'][^"']+["'])"));
    const qsizetype end = utf8.indexOf("?>");
    if (utf8.trimmed().startsWith("<?xml") && end > 0) {
        QString head = QString::fromUtf8(utf8.left(end));
        head.replace(decl, QStringLiteral("encoding=\"utf-8\""));
        utf8 = head.toUtf8() + utf8.mid(end);
    }
    return utf8;
}

bool ReadElement(QXmlStreamReader &xml, TTemplateNode &node, int depth)
{
    node.ClassName = xml.name().toString();
    for (const QXmlStreamAttribute &a : xml.attributes())
        node.Attrs.push_back({a.qualifiedName().toString(), a.value().toString()});
    while (xml.readNextStartElement()) {
        if (depth >= kMaxDepth) {
            xml.raiseError(Tr("rpTooDeep", "слишком глубокая вложенность элементов"));
            return false;
        }
        node.Children.emplace_back();
        if (!ReadElement(xml, node.Children.back(), depth + 1))
            return false;
    }
    return !xml.hasError();
}

void WriteElement(QXmlStreamWriter &xml, const TTemplateNode &node)
{
    xml.writeStartElement(node.ClassName);
    for (const TTemplateAttr &a : node.Attrs)
        xml.writeAttribute(a.Name, a.Value);
    for (const TTemplateNode &child : node.Children)
        WriteElement(xml, child);
    xml.writeEndElement();
}

} // namespace

QString DecodeCp1251(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        text += b < 0x80 ? QChar(b) : b < 0xC0 ? QChar(kCp1251High[b - 0x80]) : QChar(char16_t(0x0410 + b - 0xC0));
    }
    return text;
}

bool ReadTemplate(const QByteArray &bytes, TTemplateNode &root, QString *error)
{
    root = TTemplateNode();
    if (bytes.trimmed().isEmpty()) {
        if (error)
            *error = Tr("rpEmptyFile", "файл пуст");
        return false;
    }
    QXmlStreamReader xml(AsUtf8(bytes));
    TTemplateNode parsed;
    if (xml.readNextStartElement()) {
        if (xml.name() != u"TfrxReport") {
            if (error)
                *error = Tr("rpNotTemplate", "это не шаблон отчета (корневой элемент %1)").arg(xml.name());
            return false;
        }
        ReadElement(xml, parsed, 0);
        // Anything after the root must be well formed too (a truncated file
        // fails here).
        while (!xml.atEnd() && !xml.hasError())
            xml.readNext();
    }
    if (xml.hasError() || parsed.ClassName.isEmpty()) {
        if (error)
            *error = xml.hasError() ? Tr("rpXmlError", "ошибка XML в строке %1, позиция %2: %3")
                                          .arg(xml.lineNumber())
                                          .arg(xml.columnNumber())
                                          .arg(xml.errorString())
                                    : Tr("rpNotTemplate", "это не шаблон отчета (корневой элемент %1)").arg(QString());
        return false;
    }
    root = std::move(parsed);
    return true;
}

bool LoadTemplateFile(const QString &path, TTemplateNode &root, QString *error)
{
    root = TTemplateNode();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.exists() ? file.errorString() : Tr("rpNoFile", "файл не найден");
        return false;
    }
    return ReadTemplate(file.readAll(), root, error);
}

QByteArray WriteTemplate(const TTemplateNode &root)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument(QStringLiteral("1.0"), false);
    WriteElement(xml, root);
    xml.writeEndDocument();
    return bytes;
}

bool SaveTemplateFile(const QString &path, const TTemplateNode &root, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteTemplate(root)) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
