#pragma once

// Records as comparable text, whichever side they come from.

#include "mbus/MBusRecords.h"

#include <QJsonObject>

#include <string>

// One line per record, "DIF [DIFEs] VIF [VIFEs] 'unit text' lvar L data",
// from a split record or from a JSON record with members dif, dife, vif,
// vife, vif_text, lvar and data (the form nivar-mbus-decode prints).
std::string RecordText(const TDataRecord &record);
std::string RecordText(const QJsonObject &record);

// "DIF:bytes" of a split's manufacturer data, empty when there is none.
std::string ManufacturerText(const TDataVariable &data);
