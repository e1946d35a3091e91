#include "core/MeterKinds.h"

#include "core/LanguageManager.h"

QString ModelName(int kind)
{
    switch (kind) {
    case mkGLT2:
    case mkGLT2v2: return Tr("ncNewGLT2Name", QStringLiteral("ГЛТ-2"));
    case mkHLW3: return Tr("ncNewHLW3Name", QStringLiteral("HLW-3"));
    case mkRDX14: return Tr("ncRDX14Name", QStringLiteral("РДХ 14"));
    case mkCalcReader: return Tr("ncNewCalcRName", QStringLiteral("QJ-4"));
    case mkGLT2K: return Tr("ncGLT2KHeater", QStringLiteral("ГЛТ-2К"));
    case mkZMV1:
    case mkZMV1v2: return Tr("ncNewZMV1Name", QStringLiteral("ЗМВ-1"));
    default: return {};
    }
}

int ModelIcon(int kind)
{
    static constexpr int icons[] = {-1, 0, 3, 1, 2, 4, 5, 0, 5};
    return kind >= 0 && kind < int(std::size(icons)) ? icons[kind] : -1;
}
