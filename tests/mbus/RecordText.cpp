#include "RecordText.h"

#include "TestVectors.h"

#include "mbus/MBusDataField.h"

#include <QJsonArray>

namespace {

std::string JoinHex(const QJsonArray &bytes)
{
    std::string text;
    for (const QJsonValue &byte : bytes)
        text += byte.toString().toStdString();
    return text;
}

std::string Line(const std::string &dif, const std::string &dife, const std::string &vif,
                 const std::string &vife, bool plainText, const std::string &unit, bool variable,
                 const std::string &lvar, const std::string &data)
{
    std::string text = dif + " [" + dife + "] " + vif + " [" + vife + "]";
    if (plainText)
        text += " '" + unit + "'";
    if (variable)
        text += " lvar " + lvar;
    return text + " " + data;
}

} // namespace

std::string RecordText(const TDataRecord &record)
{
    const TDataInformationBlock &dib = record.drh.dib;
    const TValueInformationBlock &vib = record.drh.vib;
    return Line(Hex(&dib.dif, 1), Hex(dib.dife, dib.ndife), Hex(&vib.vif, 1), Hex(vib.vife, vib.nvife),
                (vib.vif & ~kMBusExtensionBit) == kMBusPlainTextVif,
                std::string(vib.vif_text, static_cast<std::size_t>(vib.vif_text_len)),
                MBusDataField(dib.dif).coding == TDataCoding::Variable, Hex(&record.lvar, 1),
                Hex(record.data, record.data_len));
}

std::string RecordText(const QJsonObject &record)
{
    const auto text = [&](const char *key) { return record[QLatin1String(key)].toString().toStdString(); };
    return Line(text("dif"), JoinHex(record[QStringLiteral("dife")].toArray()), text("vif"),
                JoinHex(record[QStringLiteral("vife")].toArray()), record.contains(QStringLiteral("vif_text")),
                text("vif_text"), record.contains(QStringLiteral("lvar")), text("lvar"), text("data"));
}

std::string ManufacturerText(const TDataVariable &data)
{
    return data.mdh == 0 ? std::string() : Hex(&data.mdh, 1) + ":" + Hex(data.mfg_data, data.mfg_data_len);
}
