#include "acquisition/AbstructCounter.h"

#include "acquisition/GSMModemNet.h"
#include "acquisition/KELD030Net.h"
#include "acquisition/MainThread.h"
#include "acquisition/RS232Net.h"
#include "acquisition/SimpleRS232Net.h"
#include "acquisition/TCPIPNet.h"
#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/TableKinds.h"

#include <QCoreApplication>

#include <algorithm>
#include <stdexcept>

namespace {

struct TTransportKind {
    TTransport code;
    std::int32_t budget;   // FmaxTimeOut, milliseconds
    std::unique_ptr<TNet> (*create)();
};

template <typename T>
std::unique_ptr<TNet> Make()
{
    return std::make_unique<T>();
}

// Lines whose transport comes from elsewhere keep their budget and create none.
constexpr TTransportKind kTransports[] = {
    {TTransport::Serial, 5000, &Make<TRS232Net>},
    {TTransport::Modem, 15000, &Make<TGSMModemNet>},
    {TTransport::Replay, 5000, nullptr},
    {TTransport::PlainSerial, 5000, &Make<TSimpleRS232Net>},
    {TTransport::TcpIp, 7000, &Make<TTCPIPNet>},
    {TTransport::Keld030Modem, 15000, &Make<TGSMModemNet>},
    {TTransport::Keld030Accepted, 7000, nullptr},
};

bool IsModbus(int protocol) { return protocol == pcModbusRtu || protocol == pcModbusTcp; }

} // namespace

TAbstructCounter::TAbstructCounter(TTransport transport)
{
    for (const TTransportKind &kind : kTransports)
        if (kind.code == transport) {
            FmaxTimeOut = kind.budget;
            if (kind.create)
                SetTransport(kind.create());
        }
}

void TAbstructCounter::SetTransport(std::unique_ptr<TNet> net)
{
    FMBusNet = std::move(net);
    if (FMBusNet)
        FMBusNet->SetStopFlag(&FInterrupt);
}

TAbstructCounter::~TAbstructCounter()
{
    wait();
}

int TAbstructCounter::WaitAnswer(int) { throw std::logic_error("WaitAnswer is the protocol's"); }
int TAbstructCounter::ReadRealData() { throw std::logic_error("ReadRealData is the protocol's"); }
void TAbstructCounter::ReadDayData() { throw std::logic_error("ReadDayData is the protocol's"); }
void TAbstructCounter::ReadHourData() { throw std::logic_error("ReadHourData is the protocol's"); }

void TAbstructCounter::SetTerminateCallBack(TOnTerminate handler, QObject *receiver)
{
    OnTerminate.Set(std::move(handler), receiver);
}

namespace {

// The slot of an archive's own resume date.
int ResumeSlot(int tableKind) { return tableKind == tkHours || tableKind == tkHourErrors ? 1 : 0; }

} // namespace

void TAbstructCounter::SetResumeDate(int tableKind, const QDateTime &date) { FResume[ResumeSlot(tableKind)] = date; }

QDateTime TAbstructCounter::ResumeDate(int tableKind) const
{
    return FResume[ResumeSlot(tableKind)].value_or(FLastDate);
}

void TAbstructCounter::SetWalkCompleteCallBack(TOnWalkComplete callback, QObject *receiver)
{
    OnWalkComplete.Set(std::move(callback), receiver);
}

void TAbstructCounter::BeginWalk()
{
    FWalkComplete = false;
    FWalkNewest = QDateTime();
}

void TAbstructCounter::WalkComplete()
{
    FWalkComplete = true;
    FStopLoop = true;
}

void TAbstructCounter::WalkDelivered(const QDateTime &date)
{
    if (!FWalkNewest.isValid() || date > FWalkNewest)
        FWalkNewest = date;
}

void TAbstructCounter::Delivered(int tableType, const QDateTime &date, const QString &what)
{
    Log().Add(what + u' ' + DateToSQL(date) + QStringLiteral(" по прибору \"") + MeterTag());
    if (tableType == tkDays)
        ++FDayCounter;
    else if (tableType == tkHours)
        ++FHourCounter;
    if (tableType != tkReal)
        WalkDelivered(date);
}

void TAbstructCounter::EndWalk(int tableKind)
{
    if (!FWalkComplete || !FWalkNewest.isValid())
        return;
    const QDateTime newest = FWalkNewest;
    Synchronize([this, tableKind, newest] { OnWalkComplete(tableKind, newest); });
}

void TAbstructCounter::ReadAllData()
{
    stopReadCounter = 0;
    // The deferred delete runs where the event loop is: the main thread,
    // whichever thread created the reader.
    if (QCoreApplication *app = QCoreApplication::instance(); app && thread() != app->thread())
        moveToThread(app->thread());
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

void TAbstructCounter::ExecuteSync()
{
    Execute();
}

void TAbstructCounter::StopRead()
{
    FTerminated = true;
    if (!FCleanup)
        FInterrupt = true;
}

void TAbstructCounter::BeginCleanup()
{
    FCleanup = true;
    FInterrupt = false;
}

bool TAbstructCounter::Pause(int ms)
{
    constexpr int kStepMs = 20;
    for (int left = ms; left > 0 && !Interrupted(); left -= kStepMs)
        msleep(std::uint32_t(std::min(left, kStepMs)));
    return !Interrupted();
}

void TAbstructCounter::Synchronize(const std::function<void()> &call)
{
    RunInMainThread(call);
}

void TAbstructCounter::run()
{
    Execute();
    // The line is let go before anyone hears of the end: a reading started
    // from the termination event (the user pressing read again) must find
    // the port free.
    FMBusNet.reset();
    try {
        Synchronize([this] { OnTerminate(*this); });
    } catch (...) {
        // A failing handler is its owner's fault; the thread still ends.
    }
}

bool TAbstructCounter::OpenLine()
{
    if (IsModemLine()) {   // the meter is reached through the modem's port
        FCData->boudrate = FMData.boudrate;
        FCData->comport = FMData.comport;
    }
    if (!FMBusNet)
        throw std::runtime_error("no transport for this line");
    FMBusNet->SetParam(FCData);
    return FMBusNet->Connect() >= 0;
}

void TAbstructCounter::Execute()
{
    try {
        if (OpenLine() && Dialled()) {
            try {
                ReadConnected();
            } catch (...) {
                FError = true;
            }
            // Whatever the reading gave, a call left up keeps the line busy
            // (and, on GSM, paid for).
            if (IsModemLine()) {
                BeginCleanup();
                ModemHangUp();
            }
        } else if (IsModemLine() && Terminated()) {
            // A call still being dialled is given up at once.
            FMBusNet->ATCommand(QStringLiteral("ATH0"), true);
        }
    } catch (...) {
        FError = true;
    }
    if (LineType() != ltKELD030)
        Log().Add(Tr("gltStopRead", QStringLiteral("Окончено чтение даных по прибору \"")) + MeterTag());
}

bool TAbstructCounter::Dialled()
{
    if (!IsModemLine())
        return true;
    const int dial = ModemDial();
    if (Interrupted())
        return false;
    if (dial == -2)
        Log().Add(Tr("gltModemError", QStringLiteral("Ошибка подключения к модему.")));
    else if (dial < 0 && LineType() == ltKELD030)
        Log().Add(Tr("gltStopModemKELD030",
                     QStringLiteral("Модем завершил сеанс связи. Ожидание TCP-IP сессии опроса прибора.")));
    else if (dial < 0)
        Log().Add(Tr("gltStopModem", QStringLiteral("Нет связи")));
    return dial >= 0;
}

void TAbstructCounter::ReadConnected()
{
    FDayCounter = 0;
    FHourCounter = 0;
    const int protocol = DetectProtocol();
    if (IsModbus(protocol))
        SwitchProtocol(protocol, pcMBus);
    if (protocol == pcNone && Interrupted())
        return;
    if (protocol == pcNone) {
        Log().Add(Tr("gltProtokolError", QStringLiteral("Ошибка определения протокола даных по прибору \""))
                  + MeterTag());
        return;
    }
    ReadSteps();
    // Before any hang-up: once the call is down the meter is out of reach.
    // A stopped reading still leaves the meter speaking its own protocol.
    BeginCleanup();
    if (IsModbus(protocol))
        SwitchBack(protocol);
}

void TAbstructCounter::ReadSteps()
{
    // A failed step must not leave the meter speaking M-Bus: the switch back
    // follows whatever happened here.
    try {
        ReadRealData();
        ReadDayData();
        ReadHourData();
    } catch (...) {
        FError = true;
    }
}

void TAbstructCounter::SwitchBack(int protocol)
{
    for (int round = 0; round < 5; ++round) {
        SwitchProtocol(pcMBus, protocol);
        if (DetectProtocol() != pcMBus)
            return;
    }
}

QString TAbstructCounter::LineText() const
{
    if (!FCData)
        return {};
    switch (LineType()) {
    case ltModem:
    case ltKELD030: return FCData->comport + u' ' + FCData->phone;
    case ltTCPIP: return FCData->TCPIP + u':' + QString::number(FCData->TCPIPPort);
    case ltKELD030IP: return LineTypeName(ltKELD030IP);
    default: return FCData->comport;
    }
}

QString TAbstructCounter::MeterTag() const
{
    if (!FCData)
        return FRealAddress + u'.';
    return FCData->name + QStringLiteral(":[") + FCData->number + QStringLiteral("]\" ") + FRealAddress + u'.';
}

int TAbstructCounter::LineType() const { return FCData ? int(FCData->LineType) : int(ltRS232); }
bool TAbstructCounter::IsModemLine() const { return LineType() == ltModem || LineType() == ltKELD030; }
bool TAbstructCounter::IsIPLine() const { return LineType() == ltTCPIP || LineType() == ltKELD030IP; }
std::uint8_t TAbstructCounter::Address() const { return FCData ? FCData->address : 0; }
