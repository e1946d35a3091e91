#include "storage/CounterRows.h"

#include "core/MeterKinds.h"
#include "core/Settings.h"
#include "storage/CounterDB.h"
#include "storage/Generators.h"

namespace {

// The value of a column when the row has it, else `missing`.
template <class T, class Read>
T Column(const TCursor &row, const char *name, T missing, Read read)
{
    const int index = row.FieldIndex(QLatin1String(name));
    return index < 0 ? missing : read(row.Fields(index));
}

qint64 Int(const TField &f) { return f.AsInt64(); }
QString Text(const TField &f) { return f.AsTrimmed(); }

} // namespace

TCounterData ReadCounterRow(const TCursor &row)
{
    TCounterData c;
    c.ID = Column(row, "ID", qint64(0), Int);
    c.node = Column(row, "NODE", qint64(0), Int);
    c.name = Column(row, "NAME", QString(), Text);
    c.ctype = std::uint8_t(Column(row, "TYPE", qint64(0), Int));
    c.number = Column(row, "NUMBER", QString(), Text).left(10);
    c.address = std::uint8_t(Column(row, "ADDRESS", qint64(0), Int));
    c.parity = TParity(Column(row, "PARITY", qint64(0), Int));
    c.databits = TDataBits(Column(row, "DATABITS", qint64(dbEight), Int));
    c.stopbits = TStopBits(Column(row, "STOPBITS", qint64(0), Int));
    c.boudrate = TBaudRate(Column(row, "BOUDRATE", qint64(br9600), Int));
    c.dtr = TDTRFlowControl(Column(row, "DTR", qint64(0), Int));
    c.rts = TRTSFlowControl(Column(row, "RTS", qint64(0), Int));
    c.comport = Column(row, "COMPORT", QString(), Text);
    c.rdList = Column(row, "RDLIST", qint64(0), Int);
    c.LastRead = Column(row, "LASTREAD", QDateTime(), [](const TField &f) { return f.AsDateTime(); });
    c.ReadInterval = std::int32_t(Column(row, "READINTERVAL", qint64(0), Int));
    c.LineType = std::int16_t(Column(row, "LINETYPE", qint64(0), Int));
    c.LineID = Column(row, "LINEID", qint64(0), Int);
    c.phone = Column(row, "PHONE", QString(), Text).left(20);
    c.TCPIP = Column(row, "IP4ADRES", QString(), Text);
    c.TCPIPPort = std::uint16_t(Column(row, "IP4PORT", qint64(0), Int));
    c.EType = std::uint8_t(Column(row, "ETYPE", qint64(0), Int));
    return c;
}

QList<TCounterData> LoadCounters(TCounterDB &db, const QString &filter, const QVariantList &values)
{
    const QString query = kCounterSelect + filter + QStringLiteral(" order by a.id;");
    const auto rows = [](TSelect &q) {
        QList<TCounterData> result;
        for (; !q->Eof(); q->Next())
            result << ReadCounterRow(*q);
        return result;
    };
    // A whole-hierarchy load runs seldom: it takes no place among the
    // statements kept prepared.
    if (values.isEmpty()) {
        TSelect q(db, query);
        return rows(q);
    }
    TSelect q(db, query, values);
    return rows(q);
}

qint64 InsertMeter(TCounterDB &db, const QString &name, qint64 parent, const QString &number, int kind)
{
    constexpr int kNewAddress = 254;   // every device answers it
    constexpr int kSerialLine = 1;
    const TGLT2Opt defaults = Glt2Opt();
    const TBaudRate own = MeterKind(kind).baud;
    const int baud = own != brCustom ? int(own) : int(defaults.BoudRate);
    const qint64 id = NextId(db, QStringLiteral("COUNTER"));
    db.UpdateIBQueryValues(QStringLiteral("INSERT INTO COUNTER (ID, NAME, NODE, NUMBER, ADDRESS, TYPE, PARITY, DATABITS, "
                                          "STOPBITS, BOUDRATE, DTR, RTS, COMPORT, LINETYPE, RDLIST) "
                                          "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,0);"),
                           {id, name, parent, number, kNewAddress, kind, int(defaults.parity), int(defaults.DataBits),
                            int(defaults.StopBits), baud, int(defaults.DTR), int(defaults.RTS), defaults.COMPort,
                            kSerialLine});
    return id;
}

void SaveReadList(TCounterDB &db, TCounterData &meter, qint64 rdList)
{
    db.UpdateIBQueryValues(QStringLiteral("UPDATE COUNTER SET COUNTER.RDLIST=? WHERE COUNTER.ID=?;"),
                           {rdList, qlonglong(meter.ID)});
    meter.rdList = rdList;
}
