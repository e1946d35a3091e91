#include "reports/CsvDataSet.h"

#include "reports/DisplayFormat.h"

#include "core/LanguageManager.h"

#include <QFile>

namespace {

QChar DetectSeparator(const QString &text)
{
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
    }
    return semicolons > commas ? u';' : u',';
}

// Splits the whole text into records of fields.
std::vector<QStringList> Records(const QString &text, QChar separator)
{
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == separator) {
            record << field;
            field.clear();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            if (any || !field.isEmpty()) {
                record << field;
                records.push_back(record);
            }
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        record << field;
        records.push_back(record);
    }
    return records;
}

} // namespace

std::unique_ptr<TTableDataSet> ParseCsvDataSet(const QByteArray &bytes, const QString &name, QString *error)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QString text = QString::fromUtf8(data);
    const std::vector<QStringList> records = Records(text, DetectSeparator(text));
    if (records.empty()) {
        if (error)
            *error = Tr("rpCsvEmpty", "в файле нет строки с именами полей");
        return nullptr;
    }
    QStringList fields;
    for (const QString &field : records.front())
        fields << field.trimmed();
    auto dataSet = std::make_unique<TTableDataSet>(name, fields);
    for (size_t r = 1; r < records.size(); ++r) {
        std::vector<QVariant> row;
        row.reserve(fields.size());
        for (qsizetype i = 0; i < fields.size() && i < records[r].size(); ++i)
            row.push_back(GuessValue(records[r][i]));
        dataSet->AddRow(std::move(row));
    }
    return dataSet;
}

std::unique_ptr<TTableDataSet> ReadCsvDataSet(const QString &path, const QString &name, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.exists() ? file.errorString() : Tr("rpNoFile", "файл не найден");
        return nullptr;
    }
    return ParseCsvDataSet(file.readAll(), name, error);
}
