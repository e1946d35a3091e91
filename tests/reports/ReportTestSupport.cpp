#include "ReportTestSupport.h"

#include "reports/DisplayFormat.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

QString Num(double v) { return QString::number(v, 'g', 12); }

// Attribute text as the template files write it: line breaks as character references.
QString AttributeText(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\r', QStringLiteral("&#13;")).replace(u'\n', QStringLiteral("&#10;"));
}

} // namespace

void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

QString Memo(const QString &name, double left, double top, double width, double height, const QString &text,
             const QString &extra)
{
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"%5\" %6 Text=\"%7\"/>\n")
        .arg(name, Num(left), Num(top), Num(width), Num(height), extra, AttributeText(text));
}

QString Band(const QString &className, const QString &name, double top, double height, const QString &content,
             const QString &extra)
{
    return QStringLiteral("<%1 Name=\"%2\" Left=\"0\" Top=\"%3\" Width=\"718\" Height=\"%4\" %5>\n%6</%1>\n")
        .arg(className, name, Num(top), Num(height), extra, content);
}

QByteArray Template(const QString &bands, double paperHeight, const QString &rootExtra, const QString &rootChildren)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"6.0\" %1>\n%4"
                          "<TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>\n"
                          "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"%2\" LeftMargin=\"10\" "
                          "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\n%3</TfrxReportPage>\n</TfrxReport>\n")
        .arg(rootExtra)
        .arg(paperHeight)
        .arg(bands, rootChildren)
        .toUtf8();
}

std::unique_ptr<TTableDataSet> Table(const QString &name, const QStringList &fields, const std::vector<QStringList> &rows)
{
    auto table = std::make_unique<TTableDataSet>(name, fields);
    for (const QStringList &row : rows) {
        std::vector<QVariant> values;
        for (const QString &text : row)
            values.push_back(GuessValue(text));
        table->AddRow(std::move(values));
    }
    return table;
}

QStringList PageTexts(const TPreparedPage &page)
{
    std::vector<const TPreparedObject *> memos;
    for (const TPreparedObject &o : page.Objects)
        if (o.View->Kind == TObjectKind::Memo)
            memos.push_back(&o);
    std::stable_sort(memos.begin(), memos.end(), [](const TPreparedObject *a, const TPreparedObject *b) {
        return a->Rect.top() != b->Rect.top() ? a->Rect.top() < b->Rect.top() : a->Rect.left() < b->Rect.left();
    });
    QStringList texts;
    for (const TPreparedObject *o : memos)
        texts << o->Text;
    return texts;
}

QStringList ReportTexts(const TPreparedReport &report)
{
    QStringList texts;
    for (const TPreparedPage &page : report.Pages)
        texts << PageTexts(page);
    return texts;
}

QString PdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray ZipPart(const QString &archive, const QString &part)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive, part});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

QString RtfText(const QByteArray &rtf)
{
    QString out;
    int depth = 0, skipDepth = -1;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            // Destinations that hold no body text.
            const QByteArray next = rtf.mid(i + 1, 10);
            if (skipDepth < 0 && (next.startsWith("\\fonttbl") || next.startsWith("\\colortbl") || next.startsWith("\\info")))
                skipDepth = depth;
            continue;
        }
        if (c == '}') {
            if (depth == skipDepth)
                skipDepth = -1;
            --depth;
            continue;
        }
        const bool skipping = skipDepth >= 0;
        if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            if (n == '\\' || n == '{' || n == '}') {
                if (!skipping)
                    out += QLatin1Char(n);
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && isalpha(static_cast<unsigned char>(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || isdigit(static_cast<unsigned char>(rtf[k])))) {
                ++k;
                while (k < rtf.size() && isdigit(static_cast<unsigned char>(rtf[k])))
                    ++k;
            }
            const int number = rtf.mid(j, k - j).toInt();
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            if (!skipping) {
                if (word == "u") {
                    out += QChar(char16_t(number < 0 ? number + 65536 : number));
                    if (k < rtf.size() && rtf[k] == '?')
                        ++k;
                } else if (word == "cell" || word == "row" || word == "par" || word == "line" || word == "page") {
                    out += u'\n';
                }
            } else if (word == "u" && k < rtf.size() && rtf[k] == '?') {
                ++k;
            }
            i = k - 1;
            continue;
        }
        if (!skipping && c != '\n' && c != '\r')
            out += QLatin1Char(c);
    }
    return out;
}

TTempDir::TTempDir()
    : FPath(QDir::temp().filePath(QStringLiteral("nivar-report-") + QUuid::createUuid().toString(QUuid::Id128)))
{
    QDir().mkpath(FPath);
}

TTempDir::~TTempDir()
{
    QDir(FPath).removeRecursively();
}

QString TTempDir::File(const QString &name) const
{
    return QDir(FPath).filePath(name);
}

std::vector<TXlsxCell> XlsxCells(const QString &path)
{
    QStringList shared;
    QXmlStreamReader strings(ZipPart(path, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    while (!strings.atEnd()) {
        strings.readNext();
        if (strings.isStartElement() && strings.name() == u"si")
            current.clear();
        else if (strings.isStartElement() && strings.name() == u"t")
            current += strings.readElementText();
        else if (strings.isEndElement() && strings.name() == u"si")
            shared << current;
    }
    std::vector<TXlsxCell> cells;
    QXmlStreamReader sheet(ZipPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (!sheet.isStartElement() || sheet.name() != u"c")
            continue;
        TXlsxCell cell;
        cell.Ref = sheet.attributes().value(QStringLiteral("r")).toString();
        cell.Style = sheet.attributes().value(QStringLiteral("s")).toInt();
        const bool isShared = sheet.attributes().value(QStringLiteral("t")) == u"s";
        while (!(sheet.isEndElement() && sheet.name() == u"c") && !sheet.atEnd()) {
            sheet.readNext();
            if (sheet.isStartElement() && sheet.name() == u"v") {
                const QString v = sheet.readElementText();
                cell.IsNumber = !isShared;
                cell.Value = isShared ? shared.value(v.toInt()) : v;
            } else if (sheet.isStartElement() && sheet.name() == u"t") {   // an inline string
                cell.Value += sheet.readElementText();
            }
        }
        if (!cell.Value.isEmpty())
            cells.push_back(cell);
    }
    return cells;
}
