#include "ReferenceTelegrams.h"

#include "RecordText.h"
#include "TestVectors.h"

#include "mbus/MBusDataField.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

QString ReferenceFolder()
{
    const QString folder = QStringLiteral(NIVAR_SOURCE_DIR "/../shared/conformance/mbus/libmbus");
    return QFile::exists(folder + QStringLiteral("/reference.jsonl")) ? QDir::cleanPath(folder) : QString();
}

std::vector<TReferenceFrame> LoadReferenceFrames()
{
    std::vector<TReferenceFrame> frames;
    QFile file(ReferenceFolder() + QStringLiteral("/reference.jsonl"));
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        TReferenceFrame frame;
        frame.json = QJsonDocument::fromJson(line).object();
        frame.set = frame.json[QStringLiteral("set")].toString();
        frame.file = frame.json[QStringLiteral("file")].toString();
        frame.bytes = Bytes(frame.json[QStringLiteral("bytes")].toString().toStdString());
        frames.push_back(std::move(frame));
    }
    return frames;
}

TExpectedSplit ExpectedSplit(const QJsonArray &referenceRecords)
{
    TExpectedSplit expected;
    for (const QJsonValue &value : referenceRecords) {
        QJsonObject record = value.toObject();
        const QString dif = record[QStringLiteral("dif")].toString();
        const QString data = record[QStringLiteral("data")].toString();
        if (dif == QStringLiteral("0F") || dif == QStringLiteral("1F")) {
            expected.manufacturer = (dif + u':' + data).toStdString();
            continue;
        }
        if ((dif.toUInt(nullptr, 16) & kMBusDataFieldMask) == 0x0D) {
            record[QStringLiteral("lvar")] = data.left(2);
            record[QStringLiteral("data")] = data.mid(2);
        }
        expected.records.push_back(RecordText(record));
    }
    return expected;
}
