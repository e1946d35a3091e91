#pragma once

#include "acquisition/BoundCallBack.h"
#include "acquisition/Net.h"
#include "core/CounterData.h"
#include "mbus/MBus.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class TAbstructCounter;

// The creator's handler of the end of a reading. It runs in the main thread
// while the thread object still exists (it may read the protocol's results);
// the object frees itself right after.
using TOnTerminate = std::function<void(TAbstructCounter &sender)>;

// Protocols a meter may speak, as DetectProtocol answers them.
enum TProtocolCode : int { pcNone = 0, pcMBus = 1, pcModbusRtu = 2, pcModbusTcp = 3 };

// The receive buffer holds 601 bytes; an answer of more than 600 failed.
inline constexpr int kAnswerBufferSize = 601;
inline constexpr int kMaxAnswerLength = 600;

// One reading of one meter in a thread of its own. The base runs the common
// cycle: open the line, detect the meter's protocol and switch it to M-Bus,
// read current data and the daily and hourly archives through the protocol's
// three steps, switch the meter back, write the end message. A protocol
// subclass fills in WaitAnswer and the three steps.
//
// Use: create with the transport of the meter's line (TransportCode),
// set FCData, FRealAddress (GetSubscriberAddress), FMData for modem lines and
// the protocol's callbacks, then ReadAllData. The thread frees itself when
// it ends; its termination handler and every record callback run in the
// main thread through a blocking call. ExecuteSync instead runs the cycle in
// the calling thread and leaves the object to its creator. A thread object
// serves one reading only.
class TAbstructCounter : public QThread {
public:
    // Creates the transport with the answer budget of its line. The replay
    // transport comes with stored captures, and a KELD-030 adapter's
    // accepted connection from its server (SetTransport): neither is made
    // here.
    explicit TAbstructCounter(TTransport transport);
    ~TAbstructCounter() override;

    // Replaces the transport before the start: the push server hands in
    // the adapter's connection this way.
    void SetTransport(std::unique_ptr<TNet> net) { FMBusNet = std::move(net); }

    std::uint16_t stopReadCounter = 0;   // consecutive answers without a date
    QString FNumber;
    PCounterData FCData;                 // the meter; set before the start
    TModemConfig FMData;                 // the modem of line types 2 and 4
    std::atomic<bool> FStopLoop{false};  // ends an archive loop; a view may set it
    bool FSimple = false;                // replay: answers come through ReadDataN
    bool FError = false;                 // the reading failed; read at the end
    std::int32_t FmaxTimeOut = 5000;     // answer budget, milliseconds of real time
    std::int32_t FWaitIntervalAll = 50;  // replay: budget counted per poll
    std::int32_t FWaitIntervalIP = 1500;
    QString FRealAddress;                // the subscriber address ending messages
    std::unique_ptr<TNet> FMBusNet;
    std::unique_ptr<TMBus> MBus;         // the frame of the exchange in progress
    std::array<std::uint8_t, kAnswerBufferSize> data{};
    std::int32_t lendata = 0;
    QStringList FRes;
    std::int32_t FDayCounter = 0;
    std::int32_t FHourCounter = 0;

    // The protocol's part. The base implements none: calling one throws,
    // which ends the cycle like any failure.
    // A non-M-Bus answer of expectedLength bytes: > 0 when one came.
    virtual int WaitAnswer(int expectedLength);
    virtual int ReadRealData();
    virtual void ReadDayData();
    virtual void ReadHourData();

    // The termination handler. With a receiver it is skipped once the
    // receiver is gone (a view closed while its reading ran).
    void SetTerminateCallBack(TOnTerminate handler, QObject *receiver = nullptr);

    // Starts the thread; it frees itself when it ends. Needs an application
    // object whose event loop runs in the main thread.
    void ReadAllData();
    // Runs the reading cycle in the calling thread; no termination handler.
    void ExecuteSync();
    // Asks the reading to end: loops test it between requests, the cycle
    // still switches the meter back and writes its end message.
    void StopRead();
    bool Terminated() const { return FTerminated.load(); }
    void SetSimple() { FSimple = true; }

    // Packs MBus into data and sends it.
    void SendMBusFrame();
    // Collects and parses the answer into MBus: -1 no complete frame within
    // the budget, 0 a frame of at most 14 bytes, otherwise the frame's byte 14
    // (for variable data the medium).
    int ReadMBusAnswer();
    // Chooses what the meter delivers next: 1, or -1 after 5 unanswered tries.
    int SelectData(std::uint8_t selector);
    // pcMBus at once when detection is off in the settings.
    int DetectProtocol();
    void SwitchProtocol(int current, int target);

    // The modem dialogue of line types 2 and 4.
    // Collects the modem's answer into data: 0 a line ending in CR LF
    // without a failure word, -1 one with a failure word (in any case), -2
    // nothing complete within seconds (the wait restarts while it grows).
    int WaitModemAnswer(int seconds);
    // Initialises the modem and dials the meter's phone: 0 connected, -1
    // the call failed, -2 the modem failed an initialisation command.
    int ModemDial();
    // Escapes to command mode after the guard time and hangs up; failures
    // end it silently.
    void ModemHangUp();

protected:
    void run() override;
    // The reading cycle; never throws.
    virtual void Execute();

    // A new frame for the next request: kind, C, the meter's address, CI.
    void NewFrame(int kind, std::uint8_t c, std::uint8_t ci = 0);
    // SendMBusFrame, then ReadMBusAnswer.
    int Exchange();
    // A fixed-length answer polled every pollMs; see WaitAnswer.
    int WaitFixedAnswer(int expectedLength, int pollMs);
    // Runs call in the main thread and waits; its exceptions come back here.
    static void Synchronize(const std::function<void()> &call);

    // name:[number]" address.  -- the ending of most messages.
    QString MeterTag() const;
    int LineType() const;
    bool IsModemLine() const;
    bool IsIPLine() const;
    std::uint8_t Address() const;

private:
    // Dials on modem lines and writes why a dial failed; true when the
    // device exchange may start.
    bool Dialled();
    void ReadConnected();
    void ReadSteps();
    void SwitchBack(int protocol);
    bool SwitchAttempt(int current, int target);
    bool ProbeAnswered(std::span<const std::uint8_t> request, int answerLength);

    std::atomic<bool> FTerminated{false};
    TBoundCallBack<TOnTerminate> OnTerminate;
};
