// Which protocol a meter speaks, and switching it to M-Bus for the reading
// and back afterwards.

#include "acquisition/AbstructCounter.h"

#include "acquisition/Modbus.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"

namespace {

constexpr int kSwitchAttempts = 5;
constexpr std::uint16_t kSwitchTransaction = 0x0101;

// M-Bus data record that writes the protocol register: 8-bit integer,
// manufacturer VIF 0xC9, then the register's value.
constexpr std::uint8_t kMBusProtocolRecord[] = {0x01, 0xC9};

// The register value of a protocol code.
std::uint16_t RegisterValue(int protocol) { return std::uint16_t(protocol - pcMBus); }

QString SwitchedText(int target)
{
    switch (target) {
    case pcMBus: return Tr("gltSetMBUS", QStringLiteral("Установлен протокол передачи данных: MBUS"));
    case pcModbusRtu: return Tr("gltSetModBusRTU", QStringLiteral("Установлен протокол передачи данных: ModBus RTU"));
    default: return Tr("gltSetModBusTCP", QStringLiteral("Установлен протокол передачи данных: ModBus TCP"));
    }
}

} // namespace

bool TAbstructCounter::ProbeAnswered(std::span<const std::uint8_t> request, int answerLength)
{
    FMBusNet->WriteData(request);
    return WaitAnswer(answerLength) > 0;
}

int TAbstructCounter::DetectProtocol()
{
    if (!Glt2Opt().cMBUS)
        return pcMBus;
    Log().Add(Tr("gltGetProtokol", QStringLiteral("Определение текущего протокола передачи данных")));

    NewFrame(mfShort, kMBusSndNke);
    const int linkReset = Exchange();
    MBus.reset();
    if (linkReset != -1) {
        Log().Add(Tr("gltProtokolMBUS", QStringLiteral("Текущий протокол передачи данных MBUS")));
        return pcMBus;
    }
    if (ProbeAnswered(ModbusRtuRequest(Address(), kModbusReadInputRegisters, 0, 1), kRtuReadOneAnswer)) {
        Log().Add(Tr("gltProtokolModBusRTU", QStringLiteral("Текущий протокол передачи данных ModBus RTU")));
        return pcModbusRtu;
    }
    if (ProbeAnswered(ModbusTcpRequest(0, Address(), kModbusReadInputRegisters, 0, 1), kTcpReadOneAnswer)) {
        Log().Add(Tr("gltProtokolModBus TCP", QStringLiteral("Текущий протокол передачи данных ModBus TCP")));
        return pcModbusTcp;
    }
    return pcNone;
}

void TAbstructCounter::SwitchProtocol(int current, int target)
{
    const bool known = (current == pcMBus && (target == pcModbusRtu || target == pcModbusTcp))
                    || ((current == pcModbusRtu || current == pcModbusTcp) && target != current
                        && (target == pcMBus || target == pcModbusRtu || target == pcModbusTcp));
    if (!known)
        return;
    for (int attempt = 0; attempt < kSwitchAttempts; ++attempt)
        if (SwitchAttempt(current, target)) {
            Log().Add(SwitchedText(target));
            return;
        }
}

bool TAbstructCounter::SwitchAttempt(int current, int target)
{
    const std::uint16_t value = RegisterValue(target);
    switch (current) {
    case pcMBus: {
        NewFrame(mfShort, kMBusSndNke);
        const bool awake = Exchange() != -1;
        MBus.reset();
        if (!awake)
            return false;
        NewFrame(mfLong, kMBusSndUd, kMBusCiDataSend);
        const std::uint8_t record[] = {kMBusProtocolRecord[0], kMBusProtocolRecord[1], std::uint8_t(value)};
        MBus->SetAnyBytes(record, int(sizeof record));
        const bool switched = Exchange() != -1;
        MBus.reset();
        return switched;
    }
    case pcModbusRtu:
        return ProbeAnswered(ModbusRtuRequest(Address(), kModbusWriteSingleRegister, kProtocolRegister, value),
                             kRtuWriteAnswer);
    default:
        return ProbeAnswered(ModbusTcpRequest(kSwitchTransaction, Address(), kModbusWriteSingleRegister,
                                              kProtocolRegister, value),
                             kTcpWriteAnswer);
    }
}
