#include "core/MeterKinds.h"

#include "core/LanguageManager.h"

#include <QMutex>

#include <algorithm>

namespace {

using R = TReaderKind;
using V = TViewKind;
using D = TDataFamily;

// clang-format off
constexpr TMeterKindInfo kKinds[] = {
//   code          name key          default     icon view          reader         background  data       cfg baud       addr   line   html   units  write  pushF  pushC  page   editor entry                   card   settings pass   report: model coefK pressure
    {mkGroup,      nullptr,          "",           -1, V::None,       R::None,       R::None,    D::None,    0, brCustom,  false, false, false, false, false, false, false, false, nullptr,           "",          false, false, false, {false, false, false}},
    {mkGLT2,       "ncNewGLT2Name",  "ГЛТ-2",       0, V::Glt2,       R::Glt2,       R::Glt2,    D::Glt2,    3, brCustom,  true,  true,  true,  true,  false, true,  true,  true,  "ncNewGLT2Name",   "ГЛТ-2",     false, false, false, {true,  false, false}},
    {mkHLW3,       "ncNewHLW3Name",  "HLW-3",       3, V::Glt2,       R::Glt2,       R::Glt2,    D::Glt2,    3, brCustom,  true,  true,  true,  true,  false, false, false, false, "ncNewHLW3Name",   "HLW-3",     false, false, false, {true,  false, false}},
    // A controller read as a GLT-2 would store its hundredths as degrees under
    // the GLT-2's channel numbering: the background reads it as itself.
    {mkRDX14,      "ncRDX14Name",    "РДХ 14",      1, V::Rdx14,      R::Rdx14,      R::Rdx14,   D::Glt2,    1, brCustom,  true,  true,  true,  true,  true,  false, false, false, "ncNewRDX14Name",  "РДХ 14",    false, true, true, {false, false, false}},
    // The collector talks at 115200 whatever the default, and in text
    // commands: M-Bus requests of a background reading would go unanswered.
    {mkCalcReader, "ncNewCalcRName", "QJ-4",        2, V::CalcReader, R::CalcReader, R::None,    D::None,    0, br115200,  false, false, false, false, true,  false, false, false, "ncNewCalcRName",  "QJ-4",      false, false, false, {false, false, false}},
    {mkGLT2K,      "ncGLT2KHeater",  "ГЛТ-2К",      4, V::Glt2K,      R::Glt2K,      R::Glt2K,   D::Glt2,    4, brCustom,  true,  true,  false, false, false, true,  false, false, "ncGLT2KHeater",   "ГЛТ-2К",    false, false, false, {false, true,  false, true}},
    {mkZMV1,       "ncNewZMV1Name",  "ЗМВ-1",       5, V::Zmv1,       R::Glt2,       R::Glt2,    D::Glt2,    6, brCustom,  true,  true,  true,  true,  false, true,  false, true,  "ncZMV1KHeater",   "ЗМВ-1",     true,  false, false, {true,  false, false}},
    {mkGLT2v2,     "ncNewGLT2Name",  "ГЛТ-2",       0, V::Glt2V3,     R::Glt2V3,     R::Glt2V3,  D::Glt2V3,  7, brCustom,  true,  true,  true,  false, false, true,  false, true,  "ncGLT2V3Heater",  "ГЛТ-2 v2",  false, false, false, {true,  false, true}},
    {mkZMV1v2,     "ncNewZMV1Name",  "ЗМВ-1",       5, V::Zmv1v2,     R::Glt2V3,     R::Glt2V3,  D::Glt2V3,  7, brCustom,  true,  true,  true,  false, false, true,  true,  true,  "ncZMV1v2KHeater", "ЗМВ-1 v2",  true,  false, false, {true,  false, false}},
};
// clang-format on

constexpr TMeterKindInfo kUnknown{-1,    nullptr, "",    -1,    V::None, R::None, R::None, D::None, 0,
                                  brCustom, false, false, false, false, false, false, false, false,
                                  nullptr, "", false, false, false, {false, false, false}};

// Set by the hierarchy editor, read by the push server's threads.
QMutex defaultNameLock;
QString defaultName;

} // namespace

const TMeterKindInfo &MeterKind(int code)
{
    const auto row = std::find_if(std::begin(kKinds), std::end(kKinds),
                                  [code](const TMeterKindInfo &kind) { return kind.code == code; });
    return row == std::end(kKinds) ? kUnknown : *row;
}

std::span<const TMeterKindInfo> MeterKinds() { return kKinds; }

QString ModelName(int kind)
{
    const TMeterKindInfo &row = MeterKind(kind);
    return row.nameKey ? Tr(row.nameKey, QString::fromUtf8(row.nameDefault)) : QString();
}

int ModelIcon(int kind) { return MeterKind(kind).icon; }

QString DefaultMeterName()
{
    QMutexLocker lock(&defaultNameLock);
    return defaultName.isEmpty() ? ModelName(mkGLT2) : defaultName;
}

void SetDefaultMeterName(const QString &name)
{
    QMutexLocker lock(&defaultNameLock);
    defaultName = name;
}

QString EditorModelName(int kind)
{
    const TMeterKindInfo &row = MeterKind(kind);
    return row.editorKey ? Tr(row.editorKey, QString::fromUtf8(row.editorDefault)) : QString();
}

QList<int> DistributedKinds()
{
    QList<int> kinds;
    for (const TMeterKindInfo &row : kKinds)
        if (row.reader == R::Glt2 || row.reader == R::Glt2V3)
            kinds << row.code;
    return kinds;
}

int PushCreatedKind(TReaderKind reader)
{
    for (const TMeterKindInfo &row : kKinds)
        if (row.pushCreated && row.reader == reader)
            return row.code;
    return mkGroup;
}

int ConfigType(int meterKind, TReaderKind reader)
{
    const TMeterKindInfo &row = MeterKind(meterKind);
    return row.reader == reader ? row.configType : MeterKind(PushCreatedKind(reader)).configType;
}
