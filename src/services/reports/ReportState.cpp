/*
 * Turns stored column names into channel slots, and tells whether the run's meter is of the GLT-2
 * V3 data family.
 */
#include "services/reports/ReportState.h"

#include "core/MeterKinds.h"

#include <QHash>

int ChannelSlot(const QString &column)
{
    static const QHash<QString, int> bySlot{
        {"E1", csE1},       {"E2", csE2},       {"V1", csV1},   {"V2", csV2},   {"V3", csV3},
        {"V4", csV4},       {"T1", csT1},       {"T2", csT2},   {"T3", csT3},   {"T4", csT4},
        {"PP1", csPP1},     {"PP2", csPP2},     {"PP3", csPP3}, {"PP4", csPP4}, {"TRUN1", csTRUN1},
        {"TRUN2", csTRUN2}, {"T5", csT5},       {"TON", csTON}, {"PP5", csPP5}, {"V5", csV5},
        {"SUBV2", csSUBV2}, {"M1", csM1},       {"M2", csM2},   {"M3", csM3},   {"M4", csM4},
        {"M5", csM5},
    };
    // Spaces around the name and its case are ignored, so " trun1" gives csTRUN1. An unknown name
    // gives -1.
    return bySlot.value(column.trimmed().toUpper(), -1);
}

bool TReportState::V3() const
{
    // False while no meter is set.
    return FData && MeterKind(FData->ctype).data == TDataFamily::Glt2V3;
}
