/*
 * Moves the program settings between the single rows of OPT and GLT2INFO and the global records.
 * LoadSettings starts from the records' defaults and overlays each stored number through Setting,
 * which refuses or clamps values outside the field's range. It then hands the records to SetOpt
 * and SetGlt2Opt, and a table without a row leaves its record at its defaults. StoreSettings reads
 * the global records back and writes every column with bound values. The HTTP port is kept in the
 * settings file rather than the database.
 */
#include "storage/SettingsStore.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/Settings.h"
#include "core/AppPaths.h"
#include "storage/CounterDB.h"
#include "storage/DatabaseLogin.h"

#include <algorithm>
#include <limits>

namespace {

enum TOutOfRange { orRefuse, orClamp };

// One stored number within [min, max]. A value outside is never wrapped into
// the narrower field it fills: it is refused (the default stays) or clamped,
// with a log line naming the setting.
qint64 Setting(const TCursor &row, const char *table, const char *column, qint64 fallback, qint64 min, qint64 max,
               TOutOfRange outside = orRefuse)
{
    const qint64 value = row.FieldByName(QLatin1String(column)).AsInt64();
    if (value >= min && value <= max)
        return value;
    // SORTMODE 7 against 0..2 is refused and the default stays; FTRUNC 9 against 0..2 with orClamp
    // becomes 2. Either way the log line names the setting, value, range and result.
    const qint64 taken = outside == orClamp ? std::clamp(value, min, max) : fallback;
    Log().Add(Tr("opOutOfRange", QStringLiteral("Настройка %1.%2 = %3 вне пределов %4…%5: взято %6"))
                  .arg(QLatin1String(table), QLatin1String(column))
                  .arg(value)
                  .arg(min)
                  .arg(max)
                  .arg(taken));
    return taken;
}

// Upper bound for limits read into std::int32_t fields, so a larger stored number is refused
// rather than cut down.
constexpr qint64 kInt32Max = std::numeric_limits<std::int32_t>::max();

TOpt LoadOpt(const TCursor &q)
{
    TOpt opt;
    // Binds the cursor and the table name, so each field line gives only column, default and
    // range.
    const auto number = [&](const char *column, qint64 fallback, qint64 min, qint64 max,
                            TOutOfRange outside = orRefuse) {
        return Setting(q, "OPT", column, fallback, min, max, outside);
    };
    // The default passed is the field's initial value, so a refused value leaves the record as
    // TOpt sets it; the ranges run from the first to the last enumerator named.
    opt.EType = TEType(number("ETYPE", opt.EType, etMWh, etGj));
    opt.WType = TWType(number("WTYPE", opt.WType, wtM3, wtT));
    opt.TType = TTimeUnit(number("TTYPE", opt.TType, tuHour, tuDay));
    opt.VWType = TVWType(number("VWTYPE", opt.VWType, tvM3, tvT));
    opt.fTruncall = std::uint8_t(number("FTRUNC", opt.fTruncall, 0, 2, orClamp));
    opt.eTruncall = std::uint8_t(number("ETRUNC", opt.eTruncall, 0, 5, orClamp));
    opt.Lang = q.FieldByName("LANG").AsString();
    opt.SortMode = std::uint8_t(number("SORTMODE", opt.SortMode, 0, 2));   // anything but 1: oldest first
    // 0 stands for the default port (start-up).
    opt.KELDPort = std::uint16_t(number("KELDPORT", opt.KELDPort, 0, std::numeric_limits<std::uint16_t>::max()));
    // Only the stored value 1 turns these on; any other value reads as off.
    opt.FullLog = q.FieldByName("FULLLOG").AsSmallInt() == 1;
    opt.RealCalc = q.FieldByName("REALCALC").AsSmallInt() == 1;
    return opt;
}

TGLT2Opt LoadGlt2Opt(const TCursor &q)
{
    TGLT2Opt glt2;
    const auto number = [&](const char *column, qint64 fallback, qint64 min, qint64 max) {
        return Setting(q, "GLT2INFO", column, fallback, min, max);
    };
    // READS accepts 0 to 31; a value outside keeps the default.
    glt2.Reads = std::uint8_t(number("READS", glt2.Reads, 0, 31));
    glt2.COMPort = q.FieldByName("COMPORT").AsTrimmed();
    glt2.parity = TParity(number("PARITY", glt2.parity, prNone, prSpace));
    glt2.DataBits = TDataBits(number("DATABITS", glt2.DataBits, dbFive, dbEight));
    glt2.StopBits = TStopBits(number("STOPBITS", glt2.StopBits, sbOneStopBit, sbTwoStopBits));
    glt2.BoudRate = TBaudRate(number("BAUDRATE", glt2.BoudRate, brCustom, br256000));
    glt2.DTR = TDTRFlowControl(number("DTR", glt2.DTR, dtrDisable, dtrHandshake));
    glt2.RTS = TRTSFlowControl(number("RTS", glt2.RTS, rtsDisable, rtsToggle));
    glt2.DayLimit = std::int32_t(number("DAYLIMIT", glt2.DayLimit, 0, kInt32Max));
    glt2.HourLimit = std::int32_t(number("HOURLIMIT", glt2.HourLimit, 0, kInt32Max));
    // Any nonzero CMBUS means on, unlike FULLLOG and REALCALC, which need exactly 1.
    glt2.cMBUS = q.FieldByName("CMBUS").AsSmallInt() != 0;
    return glt2;
}

} // namespace

void LoadSettings(TCounterDB &db)
{
    // The defaults stay when OPT has no row.
    TOpt opt;
    {
        TSelect q(db, "SELECT * FROM OPT;");
        if (!q->Eof())
            opt = LoadOpt(*q);
    }
    // NarItog is reset on every load and is never read from or written to the database here.
    opt.NarItog = false;
    // The HTTP port comes from the settings file whether or not OPT has a row.
    opt.HttpPort = LoadHttpPort(SettingsFilePath());
    TGLT2Opt glt2;
    {
        TSelect q(db, "SELECT * FROM GLT2INFO;");
        if (!q->Eof())
            glt2 = LoadGlt2Opt(*q);
    }
    // Both records are published only after both tables have been read.
    SetOpt(opt);
    SetGlt2Opt(glt2);
}

void StoreSettings(TCounterDB &db)
{
    const TOpt o = Opt();
    // The UPDATE has no WHERE: every OPT row gets the values, and with no row nothing is stored.
    db.UpdateIBQueryValues(QStringLiteral("UPDATE OPT SET OPT.ETYPE=?, OPT.WTYPE=?, OPT.TType=?, OPT.VWTYPE=?, "
                                          "OPT.FTRUNC=?, OPT.ETRUNC=?, OPT.LANG=?, OPT.SORTMODE=?, "
                                          "OPT.KELDPORT=?, OPT.FULLLOG=?, OPT.REALCALC=?;"),
                           {int(o.EType), int(o.WType), int(o.TType), int(o.VWType), int(o.fTruncall),
                            int(o.eTruncall), o.Lang, int(o.SortMode), int(o.KELDPort), o.FullLog ? 1 : 0,
                            o.RealCalc ? 1 : 0});
    StoreHttpPort(SettingsFilePath(), o.HttpPort);
    const TGLT2Opt g = Glt2Opt();
    db.UpdateIBQueryValues(QStringLiteral("UPDATE GLT2INFO SET GLT2INFO.READS=?, GLT2INFO.COMPORT=?, "
                                          "GLT2INFO.PARITY=?, GLT2INFO.DATABITS=?, GLT2INFO.STOPBITS=?, "
                                          "GLT2INFO.BAUDRATE=?, GLT2INFO.DTR=?, GLT2INFO.RTS=?, "
                                          "GLT2INFO.DAYLIMIT=?, GLT2INFO.HOURLIMIT=?, GLT2INFO.CMBUS=?;"),
                           {int(g.Reads), g.COMPort, int(g.parity), int(g.DataBits), int(g.StopBits),
                            int(g.BoudRate), int(g.DTR), int(g.RTS), int(g.DayLimit), int(g.HourLimit),
                            g.cMBUS ? 1 : 0});
}
