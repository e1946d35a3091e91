#include "storage/SettingsStore.h"

#include "core/Settings.h"
#include "core/AppPaths.h"
#include "storage/CounterDB.h"
#include "storage/DatabaseLogin.h"

void LoadSettings(TCounterDB &db)
{
    TOpt opt;
    {
        TSelect q(db, "SELECT * FROM OPT;");
        if (!q->Eof()) {
            opt.EType = TEType(q->FieldByName("ETYPE").AsSmallInt());
            opt.WType = TWType(q->FieldByName("WTYPE").AsSmallInt());
            opt.TType = TTimeUnit(q->FieldByName("TTYPE").AsSmallInt());
            opt.VWType = TVWType(q->FieldByName("VWTYPE").AsSmallInt());
            opt.fTruncall = std::uint8_t(q->FieldByName("FTRUNC").AsInteger());
            opt.eTruncall = std::uint8_t(q->FieldByName("ETRUNC").AsInteger());
            opt.Lang = q->FieldByName("LANG").AsString();
            opt.SortMode = std::uint8_t(q->FieldByName("SORTMODE").AsSmallInt());
            opt.KELDPort = std::uint16_t(q->FieldByName("KELDPORT").AsInteger());
            opt.FullLog = q->FieldByName("FULLLOG").AsSmallInt() == 1;
            opt.RealCalc = q->FieldByName("REALCALC").AsSmallInt() == 1;
        }
    }
    opt.NarItog = false;
    opt.HttpPort = LoadHttpPort(AppFile(kSettingsFileName));
    TGLT2Opt glt2;
    {
        TSelect q(db, "SELECT * FROM GLT2INFO;");
        if (!q->Eof()) {
            glt2.Reads = std::uint8_t(q->FieldByName("READS").AsSmallInt());
            glt2.COMPort = q->FieldByName("COMPORT").AsTrimmed();
            glt2.parity = TParity(q->FieldByName("PARITY").AsSmallInt());
            glt2.DataBits = TDataBits(q->FieldByName("DATABITS").AsSmallInt());
            glt2.StopBits = TStopBits(q->FieldByName("STOPBITS").AsSmallInt());
            glt2.BoudRate = TBaudRate(q->FieldByName("BAUDRATE").AsSmallInt());
            glt2.DTR = TDTRFlowControl(q->FieldByName("DTR").AsSmallInt());
            glt2.RTS = TRTSFlowControl(q->FieldByName("RTS").AsSmallInt());
            glt2.DayLimit = q->FieldByName("DAYLIMIT").AsInteger();
            glt2.HourLimit = q->FieldByName("HOURLIMIT").AsInteger();
            glt2.cMBUS = q->FieldByName("CMBUS").AsSmallInt() != 0;
        }
    }
    SetOpt(opt);
    SetGlt2Opt(glt2);
}

void StoreSettings(TCounterDB &db)
{
    const TOpt o = Opt();
    db.UpdateIBQueryValues(QStringLiteral("UPDATE OPT SET OPT.ETYPE=?, OPT.WTYPE=?, OPT.TType=?, OPT.VWTYPE=?, "
                                          "OPT.FTRUNC=?, OPT.ETRUNC=?, OPT.LANG=?, OPT.SORTMODE=?, "
                                          "OPT.KELDPORT=?, OPT.FULLLOG=?, OPT.REALCALC=?;"),
                           {int(o.EType), int(o.WType), int(o.TType), int(o.VWType), int(o.fTruncall),
                            int(o.eTruncall), o.Lang, int(o.SortMode), int(o.KELDPort), o.FullLog ? 1 : 0,
                            o.RealCalc ? 1 : 0});
    StoreHttpPort(AppFile(kSettingsFileName), o.HttpPort);
    const TGLT2Opt g = Glt2Opt();
    db.UpdateIBQueryValues(QStringLiteral("UPDATE GLT2INFO SET GLT2INFO.READS=?, GLT2INFO.COMPORT=?, "
                                          "GLT2INFO.PARITY=?, GLT2INFO.DATABITS=?, GLT2INFO.STOPBITS=?, "
                                          "GLT2INFO.BAUDRATE=?, GLT2INFO.DTR=?, GLT2INFO.RTS=?, "
                                          "GLT2INFO.DAYLIMIT=?, GLT2INFO.HOURLIMIT=?, GLT2INFO.CMBUS=?;"),
                           {int(g.Reads), g.COMPort, int(g.parity), int(g.DataBits), int(g.StopBits),
                            int(g.BoudRate), int(g.DTR), int(g.RTS), int(g.DayLimit), int(g.HourLimit),
                            g.cMBUS ? 1 : 0});
}
