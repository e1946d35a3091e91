#pragma once

#include "protocols/rdx14/Rdx14Config.h"

#include <QStringList>

#include <cstdint>
#include <vector>

struct TDataVariable;

// The settings of the RDX-14 as M-Bus data records: every setting travels as
// one record (Rdx14Settings), temperatures as 16-bit hundredths of a degree,
// everything else as one byte.

using TRdx14Record = std::vector<std::uint8_t>;

// Fills config with every setting a settings telegram carries (split by
// DataVariableParseAlternative), and DataT from its date record. Records
// that name no setting are skipped.
void DecodeRdx14Settings(const TDataVariable &answer, TRDX14ConfigData &config);

// One setting of circuit (0 or 1) as the record that writes it: the curve
// temperatures with VIF 0x5D when the circuit's curve type is 1, else 0x59.
TRdx14Record Rdx14SettingRecord(const TRDX14ConfigData &config, const TRdx14Setting &setting, int circuit);

// The records of the settings in which work differs from device (doubles
// compared exactly), in the order of the stored form.
std::vector<TRdx14Record> Rdx14WriteRecords(const TRDX14ConfigData &device, const TRDX14ConfigData &work);

// The names of the settings whose values, as the controller keeps them,
// differ between what was written and what was read back.
QStringList Rdx14Mismatches(const TRDX14ConfigData &written, const TRDX14ConfigData &readBack);
