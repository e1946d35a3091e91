#include "protocols/GltSwitcher.h"

#include "core/LogThread.h"
#include "mbus/MBusFrame.h"
#include "protocols/Glt2Steps.h"

TGltSwitcher::TGltSwitcher(int transportCode) : TAbstructCounter(transportCode) {}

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
