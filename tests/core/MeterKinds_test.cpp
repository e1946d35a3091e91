#include "core/MeterKinds.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// What the program does with each kind, as the operator sees it.
TEST(MeterKinds, EachKindNamesItsModelPictureAndCommands)
{
    const struct {
        int kind;
        const char *name;
        int icon;
        bool html, units, writes;
    } cases[] = {
        {mkGroup, "", -1, false, false, false},
        {mkGLT2, "ГЛТ-2", 0, true, true, false},
        {mkHLW3, "HLW-3", 3, true, true, false},
        {mkRDX14, "РДХ 14", 1, true, true, true},
        {mkCalcReader, "QJ-4", 2, false, false, true},
        {mkGLT2K, "ГЛТ-2К", 4, false, false, false},
        {mkZMV1, "ЗМВ-1", 5, true, true, false},
        {mkGLT2v2, "ГЛТ-2", 0, true, false, false},
        {mkZMV1v2, "ЗМВ-1", 5, true, false, false},
        {9, "", -1, false, false, false},
        {-3, "", -1, false, false, false},
    };
    for (const auto &c : cases) {
        const TMeterKindInfo &row = MeterKind(c.kind);
        EXPECT_EQ(ModelName(c.kind), QString::fromUtf8(c.name)) << c.kind;
        EXPECT_EQ(ModelIcon(c.kind), c.icon) << c.kind;
        EXPECT_EQ(row.htmlReport, c.html) << c.kind;
        EXPECT_EQ(row.asksUnits, c.units) << c.kind;
        EXPECT_EQ(row.writes, c.writes) << c.kind;
    }
    EXPECT_EQ(MeterKind(9).code, -1);
    EXPECT_EQ(MeterKind(9).view, TViewKind::None);
    EXPECT_FALSE(MeterKind(mkCalcReader).showsAddress);
    EXPECT_TRUE(MeterKind(mkZMV1).showsAddress);
}

// Kinds 7 and 8 are read with the GLT-2 V3 protocol and keep their data in
// its tables; the RDX-14 and the GLT-2K are read with their own protocols
// in the background too (the GLT-2K numbers its channels its own way);
// every other meter as a GLT-2, except the data collector, which is no meter.
TEST(MeterKinds, ReadersAndTablesFollowTheProtocol)
{
    for (int kind : {mkGLT2v2, mkZMV1v2}) {
        EXPECT_EQ(MeterKind(kind).reader, TReaderKind::Glt2V3);
        EXPECT_EQ(MeterKind(kind).background, TReaderKind::Glt2V3);
        EXPECT_EQ(MeterKind(kind).data, TDataFamily::Glt2V3);
    }
    for (int kind : {mkGLT2, mkHLW3, mkZMV1})
        EXPECT_EQ(MeterKind(kind).background, TReaderKind::Glt2) << kind;
    EXPECT_EQ(MeterKind(mkCalcReader).background, TReaderKind::None);
    EXPECT_EQ(MeterKind(mkRDX14).background, TReaderKind::Rdx14);
    EXPECT_EQ(MeterKind(mkGLT2K).background, TReaderKind::Glt2K);
    EXPECT_EQ(MeterKind(mkZMV1).reader, TReaderKind::Glt2);
    EXPECT_EQ(MeterKind(mkCalcReader).baud, br115200);
    EXPECT_EQ(MeterKind(mkGLT2).baud, brCustom);
}

// A push connection finds GLT-2 family meters (kinds 1, 5, 6, 7, 8) and
// creates an unknown GLT-2 as kind 1, an unknown GLT-2 V3 as kind 8.
TEST(MeterKinds, PushServerFindsAndCreates)
{
    QList<int> found;
    for (const TMeterKindInfo &row : MeterKinds())
        if (row.pushFound)
            found << row.code;
    EXPECT_EQ(found, (QList<int>{mkGLT2, mkGLT2K, mkZMV1, mkGLT2v2, mkZMV1v2}));
    EXPECT_EQ(PushCreatedKind(TReaderKind::Glt2), mkGLT2);
    EXPECT_EQ(PushCreatedKind(TReaderKind::Glt2V3), mkZMV1v2);
    EXPECT_EQ(PushCreatedKind(TReaderKind::Rdx14), mkGroup);
}

// The FTP distribution offers GLT-2, HLW-3, ZMV-1, GLT-2 v2 and ZMV-1 v2 meters.
TEST(MeterKinds, DistributedKinds)
{
    EXPECT_EQ(DistributedKinds(), (QList<int>{mkGLT2, mkHLW3, mkZMV1, mkGLT2v2, mkZMV1v2}));
}

// Where a configuration block is kept: a ZMV-1 apart from a GLT-2, and a
// block always under the type of the protocol that read it.
TEST(MeterKinds, ConfigurationTypes)
{
    const struct {
        int kind;
        TReaderKind reader;
        int type;
    } cases[] = {
        {mkGLT2, TReaderKind::Glt2, 3},    {mkHLW3, TReaderKind::Glt2, 3},   {mkZMV1, TReaderKind::Glt2, 6},
        {mkGLT2K, TReaderKind::Glt2K, 4},  {mkGLT2K, TReaderKind::Glt2, 3},  {mkRDX14, TReaderKind::Rdx14, 1},
        {mkGLT2v2, TReaderKind::Glt2V3, 7}, {mkZMV1v2, TReaderKind::Glt2V3, 7},
        {mkGLT2, TReaderKind::Glt2V3, 7},  // a V3 device behind a meter entered as a GLT-2
        {mkZMV1v2, TReaderKind::Glt2, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConfigType(c.kind, c.reader), c.type) << c.kind;
}

} // namespace

// What the hierarchy editor offers and what a new meter of a kind gets:
// the ZMV-1 kinds a subscriber card, the controller its settings block;
// writing into the controller needs the administrator password.
TEST(MeterKinds, NewMetersAndWriting)
{
    QList<int> offered, carded, blocks, password;
    for (const TMeterKindInfo &row : MeterKinds()) {
        if (row.editorKey)
            offered << row.code;
        if (row.subscriberCard)
            carded << row.code;
        if (row.defaultSettings)
            blocks << row.code;
        if (row.writeAsksPassword)
            password << row.code;
    }
    EXPECT_EQ(offered, (QList<int>{mkGLT2, mkHLW3, mkRDX14, mkCalcReader, mkGLT2K, mkZMV1, mkGLT2v2, mkZMV1v2}));
    EXPECT_EQ(carded, (QList<int>{mkZMV1, mkZMV1v2}));
    EXPECT_EQ(blocks, QList<int>{mkRDX14});
    EXPECT_EQ(password, QList<int>{mkRDX14});
    EXPECT_EQ(EditorModelName(mkGLT2v2), QStringLiteral("ГЛТ-2 v2"));
    EXPECT_EQ(EditorModelName(mkGroup), QString());
}
