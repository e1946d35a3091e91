#include "protocols/GltSwitcher.h"

#include "core/LogThread.h"
#include "mbus/MBusFrame.h"
#include "protocols/Glt2Family.h"

TGltSwitcher::TGltSwitcher(TTransport transport) : TAbstructCounter(transport) {}

int TGltSwitcher::ReadRealData()
{
    Log().AddAdministratorStr(QStringLiteral("Определение типа прибора"));
    NewFrame(mfShort, kMBusSndNke);
    if (Exchange() == -1)
        return 0;
    SelectData(slConfig);
    NewFrame(mfShort, kMBusReqUd2Fcb);
    if (Exchange() == -1) {
        FCounterType = ctGlt2;
        Log().AddAdministratorStr(QStringLiteral("Прибор определен как ГЛТ2."));
    } else {
        FCounterType = ctGlt2V3;
        Log().AddAdministratorStr(QStringLiteral("Прибор определен как ГЛТ2 v2."));
    }
    return 1;
}

TReaderKind TGltSwitcher::Family() const
{
    switch (FCounterType) {
    case ctGlt2: return TReaderKind::Glt2;
    case ctGlt2V3: return TReaderKind::Glt2V3;
    default: return TReaderKind::None;
    }
}
