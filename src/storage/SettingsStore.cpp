#include "storage/SettingsStore.h"

#include "core/Settings.h"
#include "storage/CounterDB.h"
#include "storage/SqlText.h"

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
    db.UpdateIBQuery(QStringLiteral("UPDATE OPT SET OPT.ETYPE=%1, OPT.WTYPE=%2, OPT.TType=%3, OPT.VWTYPE=%4, "
                                    "OPT.FTRUNC=%5, OPT.ETRUNC=%6, OPT.LANG=%7, OPT.SORTMODE=%8, "
                                    "OPT.KELDPORT=%9, OPT.FULLLOG=%10, OPT.REALCALC=%11;")
                         .arg(o.EType).arg(o.WType).arg(o.TType).arg(o.VWType).arg(o.fTruncall)
                         .arg(o.eTruncall).arg(QuotedStr(o.Lang)).arg(o.SortMode).arg(o.KELDPort)
                         .arg(o.FullLog ? 1 : 0).arg(o.RealCalc ? 1 : 0));
    const TGLT2Opt g = Glt2Opt();
    db.UpdateIBQuery(QStringLiteral("UPDATE GLT2INFO SET GLT2INFO.READS=%1, GLT2INFO.COMPORT=%2, "
                                    "GLT2INFO.PARITY=%3, GLT2INFO.DATABITS=%4, GLT2INFO.STOPBITS=%5, "
                                    "GLT2INFO.BAUDRATE=%6, GLT2INFO.DTR=%7, GLT2INFO.RTS=%8, "
                                    "GLT2INFO.DAYLIMIT=%9, GLT2INFO.HOURLIMIT=%10, GLT2INFO.CMBUS=%11;")
                         .arg(g.Reads).arg(QuotedStr(g.COMPort)).arg(g.parity).arg(g.DataBits).arg(g.StopBits)
                         .arg(g.BoudRate).arg(g.DTR).arg(g.RTS).arg(g.DayLimit).arg(g.HourLimit)
                         .arg(g.cMBUS ? 1 : 0));
}
