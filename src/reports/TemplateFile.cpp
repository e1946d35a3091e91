#include "reports/TemplateFile.h"

#include "reports/TextCodec.h"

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

QString DeclaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])"));
    const auto m = re.match(QString::fromLatin1(bytes.left(200)));
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// Bytes as UTF-8 with the declaration saying so, decoded by the encoding
// the file declares. A file declared UTF-8 (or not declared) whose bytes are
// not UTF-8 was saved by an older program in the Windows Cyrillic code page.
bool AsUtf8(QByteArray bytes, QByteArray &utf8, QString *error)
{
    const QString bom = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")
                            ? GuessEncoding(bytes)
                            : QString();
    if (bom == u"utf-8")
        bytes.remove(0, 3);
    QString declared = bom.isEmpty() ? DeclaredEncoding(bytes) : bom;
    if (declared.isEmpty())
        declared = QStringLiteral("utf-8");
    QString text;
    if (!DecodeText(bytes, declared, text)) {
        if (!declared.startsWith(u"utf-8")) {
            if (error)
                *error = Tr("rpUnknownEncoding", "неизвестная кодировка «%1»").arg(declared);
            return false;
        }
        DecodeText(bytes, QStringLiteral("windows-1251"), text);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    static const QRegularExpression decl(QStringLiteral(R"(encoding\s*=\s*["'][^"']+["'])"));
    const qsizetype end = text.indexOf(QStringLiteral("?>"));
    if (text.trimmed().startsWith(QStringLiteral("<?xml")) && end > 0)
        text = text.left(end).replace(decl, QStringLiteral("encoding=\"utf-8\"")) + text.mid(end);
    utf8 = text.toUtf8();
    return true;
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

bool ReadTemplate(const QByteArray &bytes, TTemplateNode &root, QString *error)
{
    root = TTemplateNode();
    if (bytes.trimmed().isEmpty()) {
        if (error)
            *error = Tr("rpEmptyFile", "файл пуст");
        return false;
    }
    QByteArray utf8;
    if (!AsUtf8(bytes, utf8, error))
        return false;
    QXmlStreamReader xml(utf8);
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
