#include "reports/CsvDataSet.h"

#include "reports/DisplayFormat.h"
#include "reports/TextCodec.h"

#include "core/LanguageManager.h"

#include <QFile>
#include <QRegularExpression>

namespace {

struct TRecord {
    int Line = 0;
    QString Text;
};

QChar DetectSeparator(const QString &firstLine)
{
    const qsizetype commas = firstLine.count(u','), semicolons = firstLine.count(u';'), tabs = firstLine.count(u'\t');
    return tabs > commas && tabs > semicolons ? u'\t' : semicolons > commas ? u';' : u',';
}

// Lines joined into records: a line whose quotes do not balance goes on in
// the next ones. A quote that never closes ends at the end of its line.
std::vector<TRecord> Records(const QString &text, std::vector<TCsvIssue> &issues)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    std::vector<TRecord> records;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TRecord record{static_cast<int>(i) + 1, lines[i]};
        qsizetype end = i;
        bool open = lines[i].count(u'"') % 2 != 0;
        while (open && end + 1 < lines.size()) {
            record.Text += u'\n' + lines[++end];
            open = (lines[end].count(u'"') % 2 != 0) != open;
        }
        if (open) {
            issues.push_back({record.Line, Tr("rpCsvQuote", "кавычка не закрыта; значение кончается с концом строки")});
            record.Text = lines[i] + u'"';
            end = i;
        }
        i = end;
        if (!record.Text.trimmed().isEmpty())
            records.push_back(std::move(record));
    }
    return records;
}

QStringList Fields(const QString &record, QChar separator)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < record.size(); ++i) {
        const QChar c = record[i];
        if (quoted && c == u'"' && i + 1 < record.size() && record[i + 1] == u'"') {
            field += u'"';
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == separator && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

} // namespace

QVariant CsvValue(const QString &text)
{
    // Groups of three digits apart by blanks, or by points before a
    // decimal comma ("1.234" alone stays a decimal point).
    static const QRegularExpression blanks(QStringLiteral(R"(^[+-]?\d{1,3}([ \x{00A0}\x{202F}]\d{3})+(,\d+)?$)"));
    static const QRegularExpression points(QStringLiteral(R"(^[+-]?\d{1,3}(\.\d{3})+,\d+$|^[+-]?\d{1,3}(\.\d{3}){2,}$)"));
    const QString t = text.trimmed();
    if (blanks.match(t).hasMatch() || points.match(t).hasMatch()) {
        QString digits = t;
        digits.remove(QRegularExpression(QStringLiteral(R"([ .\x{00A0}\x{202F}])")));
        digits.replace(u',', u'.');
        bool ok = false;
        const double value = digits.toDouble(&ok);
        if (ok)
            return value;
    }
    return GuessValue(text);
}

std::unique_ptr<TTableDataSet> ParseCsvDataSet(const QByteArray &bytes, const QString &name, QString *error,
                                               std::vector<TCsvIssue> *issues, const QString &encoding)
{
    QString text;
    const QString used = encoding.isEmpty() ? GuessEncoding(bytes) : encoding;
    if (!DecodeText(bytes, used, text)) {
        if (error)
            *error = encoding.isEmpty() ? Tr("rpCsvBadText", "текст не читается в кодировке %1").arg(used)
                                        : Tr("rpUnknownEncoding", "неизвестная кодировка «%1»").arg(used);
        return nullptr;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    std::vector<TCsvIssue> found;
    const std::vector<TRecord> records = Records(text, found);
    if (records.empty()) {
        if (error)
            *error = Tr("rpCsvEmpty", "в файле нет строки с именами полей");
        return nullptr;
    }
    const QChar separator = DetectSeparator(records.front().Text);
    QStringList fields;
    for (const QString &field : Fields(records.front().Text, separator))
        fields << field.trimmed();
    auto dataSet = std::make_unique<TTableDataSet>(name, fields);
    for (size_t r = 1; r < records.size(); ++r) {
        const QStringList values = Fields(records[r].Text, separator);
        if (values.size() != fields.size())
            found.push_back({records[r].Line, Tr("rpCsvCount", "%1 значений, а полей %2").arg(values.size()).arg(fields.size())});
        std::vector<QVariant> row;
        row.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i)
            row.push_back(CsvValue(values[i]));
        dataSet->AddRow(std::move(row));
    }
    std::sort(found.begin(), found.end(), [](const TCsvIssue &a, const TCsvIssue &b) { return a.Line < b.Line; });
    if (issues)
        *issues = std::move(found);
    return dataSet;
}

std::unique_ptr<TTableDataSet> ReadCsvDataSet(const QString &path, const QString &name, QString *error,
                                              std::vector<TCsvIssue> *issues, const QString &encoding)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.exists() ? file.errorString() : Tr("rpNoFile", "файл не найден");
        return nullptr;
    }
    return ParseCsvDataSet(file.readAll(), name, error, issues, encoding);
}
