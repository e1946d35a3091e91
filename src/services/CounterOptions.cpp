#include "services/CounterOptions.h"

#include "core/LanguageManager.h"
#include "core/LineNames.h"
#include "core/MeterKinds.h"
#include "storage/CounterDB.h"

namespace {

struct TOptionColumn {
    int index;
    const char *column;
    QString TCounterData::*text = nullptr;   // a text kept as typed, cut to length
    int length = 0;
};

// Every index but the schedule and the modem writes one column.
constexpr TOptionColumn kColumns[] = {
    {opNumber, "NUMBER"},
    {opAddress, "ADDRESS"},
    {opParity, "PARITY"},
    {opDataBits, "DATABITS"},
    {opStopBits, "STOPBITS"},
    {opBoudRate, "BOUDRATE"},
    {opDTR, "DTR"},
    {opRTS, "RTS"},
    {opCOMPort, "COMPORT", &TCounterData::comport, 12},
    {opLineType, "LINETYPE"},
    {opPhone, "PHONE", &TCounterData::phone, 20},
    {opTCPIP, "IP4ADRES", &TCounterData::TCPIP, 15},
    {opTCPIPPort, "IP4PORT"},
};

const TOptionColumn *ColumnOf(int index)
{
    for (const TOptionColumn &c : kColumns)
        if (c.index == index)
            return &c;
    return nullptr;
}

int NumberIn(const QString &text, int max)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > max)
        throw EOptionConversion(
            Tr("optNotNumber", QStringLiteral("\"%1\" не является числом от 0 до %2: значение не записано.")).arg(text).arg(max).toStdString());
    return value;
}

// The line settings as ordinal lists, by index.
QStringList SerialNames(int index)
{
    switch (index) {
    case opParity: return ParityNames();
    case opDataBits: return DataBitsNames();
    case opStopBits: return StopBitsNames();
    case opBoudRate: return BaudRateNames();
    case opDTR: return DtrNames();
    case opRTS: return RtsNames();
    default: return {};
    }
}

int SerialOrdinal(const TCounterData &m, int index)
{
    switch (index) {
    case opParity: return m.parity;
    case opDataBits: return m.databits;
    case opStopBits: return m.stopbits;
    case opBoudRate: return m.boudrate;
    case opDTR: return m.dtr;
    case opRTS: return m.rts;
    default: return 0;
    }
}

void SetSerialOrdinal(TCounterData &m, int index, int ordinal)
{
    switch (index) {
    case opParity: m.parity = TParity(ordinal); break;
    case opDataBits: m.databits = TDataBits(ordinal); break;
    case opStopBits: m.stopbits = TStopBits(ordinal); break;
    case opBoudRate: m.boudrate = TBaudRate(ordinal); break;
    case opDTR: m.dtr = TDTRFlowControl(ordinal); break;
    case opRTS: m.rts = TRTSFlowControl(ordinal); break;
    default: break;
    }
}

QString NoModem() { return Tr("glNone", QStringLiteral("Отсутствует")); }

QString ModemName(TCounterDB &db, qint64 modemId)
{
    TSelect q(db, QStringLiteral("SELECT MODEMS.NAME FROM MODEMS WHERE MODEMS.ID=?;"), {modemId});
    return q->Eof() ? NoModem() : q->Fields(0).AsTrimmed();
}

} // namespace

QList<int> OptionRows(const TCounterData &meter)
{
    if (IsGroup(meter.ctype))
        return {};
    const bool lineOptions = MeterKind(meter.ctype).lineOptions;
    const int line = meter.LineType;
    QList<int> rows;
    if (lineOptions)
        rows << opLineType;
    if (lineOptions && (line == ltModem || line == ltKELD030))
        rows << opLineID << opPhone;
    if (line == ltRS232)
        rows << opCOMPort;
    if (!lineOptions)
        return rows;
    rows << opNumber;
    if (line == ltTCPIP)
        rows << opTCPIP << opTCPIPPort;
    rows << opAddress;
    if (line == ltRS232)
        rows << opParity << opDataBits << opStopBits << opBoudRate << opDTR << opRTS;
    rows << opInterval;
    return rows;
}

QString OptionName(int index)
{
    switch (index) {
    case opNumber: return Tr("optNumber", QStringLiteral("Номер"));
    case opAddress: return Tr("optAddress", QStringLiteral("Адрес"));
    case opParity: return Tr("optParity", QStringLiteral("Четность"));
    case opDataBits: return Tr("optDataBits", QStringLiteral("Биты данных"));
    case opStopBits: return Tr("optStopBits", QStringLiteral("Стоп биты"));
    case opBoudRate: return Tr("optBoudRate", QStringLiteral("Скорость передачи"));
    case opDTR: return Tr("optDTR", QStringLiteral("Линия DTR"));
    case opRTS: return Tr("optRTS", QStringLiteral("Линия RTS"));
    case opCOMPort: return Tr("optCOMPort", QStringLiteral("COM порт"));
    case opInterval: return Tr("optInterval", QStringLiteral("Интервал чтения"));
    case opLineType: return Tr("optLineType", QStringLiteral("Тип линии"));
    case opLineID: return Tr("optLineID", QStringLiteral("Устройство"));
    case opPhone: return Tr("cmPhoneNumber", QStringLiteral("Номер телефона"));
    case opTCPIP: return Tr("optTCPIP", QStringLiteral("TCP/IP адрес"));
    case opTCPIPPort: return Tr("optTCPIPPort", QStringLiteral("TCP/IP порт"));
    default: return {};
    }
}

QString OptionText(TCounterDB &db, const TCounterData &meter, int index)
{
    switch (index) {
    case opNumber: return meter.number;
    case opAddress: return QString::number(meter.address);
    case opCOMPort: return meter.comport;
    case opInterval: return {};
    case opLineType: return LineTypeName(meter.LineType);
    case opLineID: return ModemName(db, meter.LineID);
    case opPhone: return meter.phone;
    case opTCPIP: return meter.TCPIP;
    case opTCPIPPort: return QString::number(meter.TCPIPPort);
    default: return SerialNames(index).value(SerialOrdinal(meter, index));
    }
}

QStringList OptionChoices(int index)
{
    switch (index) {
    case opBoudRate: return BaudRateNames().mid(1);   // not "Custom"
    case opDTR:
    case opRTS: return SerialNames(index).mid(0, 2);
    case opLineType: return {LineTypeName(ltRS232), LineTypeName(ltModem), LineTypeName(ltTCPIP), LineTypeName(ltKELD030)};
    default: return SerialNames(index);
    }
}

void ApplyOption(TCounterDB &db, TCounterData &meter, int index, const QString &text)
{
    const TOptionColumn *column = ColumnOf(index);
    if (!column)
        return;
    QVariant value;
    if (column->text) {
        meter.*column->text = text.left(column->length);
        value = meter.*column->text;
    } else if (index == opNumber) {
        meter.number = text.rightJustified(10, u'0', true);
        value = meter.number;
    } else if (index == opAddress) {
        meter.address = std::uint8_t(NumberIn(text, 255));
        value = int(meter.address);
    } else if (index == opTCPIPPort) {
        meter.TCPIPPort = std::uint16_t(NumberIn(text, 65535));
        value = int(meter.TCPIPPort);
    } else if (index == opLineType) {
        meter.LineType = std::int16_t(LineTypeFromName(text));
        value = int(meter.LineType);
    } else {
        const int ordinal = NameOrdinal(SerialNames(index), text);
        SetSerialOrdinal(meter, index, ordinal);
        value = ordinal;
    }
    db.UpdateIBQueryValues(QStringLiteral("UPDATE COUNTER set COUNTER.%1=? where COUNTER.ID=?;").arg(QLatin1String(column->column)),
                           {value, QVariant::fromValue(meter.ID)});
}

QList<TModemChoice> ModemChoices(TCounterDB &db)
{
    QList<TModemChoice> choices{{0, NoModem()}};
    TSelect q(db, QStringLiteral("SELECT MODEMS.ID, MODEMS.NAME FROM MODEMS ORDER BY MODEMS.ID;"));
    for (; !q->Eof(); q->Next())
        choices.append({q->Fields(0).AsInt64(), q->Fields(1).AsTrimmed()});
    return choices;
}

void SetModem(TCounterDB &db, TCounterData &meter, qint64 modemId)
{
    meter.LineID = modemId;
    db.UpdateIBQueryValues(QStringLiteral("UPDATE COUNTER SET COUNTER.LINEID=? WHERE COUNTER.ID=?;"),
                           {modemId, QVariant::fromValue(meter.ID)});
}
