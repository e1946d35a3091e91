#pragma once

#include "acquisition/BoundCallBack.h"
#include "acquisition/Net.h"
#include "core/CounterData.h"
#include "mbus/MBus.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QThread>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class TAbstructCounter;

// An archive walk that went all the way: back to its resume date, to the
// archive's end or to its record limit. newest is the date of the newest
// record it delivered, so the archive is stored complete up to it.
using TOnWalkComplete = std::function<void(int tableKind, const QDateTime &newest)>;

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
    void SetTransport(std::unique_ptr<TNet> net);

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

    // The device's configuration block as it came (its stored form); empty
    // for a device without one, all zero until read.
    virtual QByteArray ConfigBlock() const { return {}; }

    // Archive walks go back from the newest record to a resume date: FLastDate
    // for every archive, unless an archive (table kind 2 or 3) was given a
    // date of its own (null included: no limit).
    QDateTime FLastDate;
    void SetResumeDate(int tableKind, const QDateTime &date);
    QDateTime ResumeDate(int tableKind) const;
    // Told in the main thread of each walk that went all the way; with a
    // receiver it is skipped once the receiver is gone.
    void SetWalkCompleteCallBack(TOnWalkComplete callback, QObject *receiver = nullptr);

    // Starts the thread; it frees itself when it ends. Needs an application
    // object whose event loop runs in the main thread.
    void ReadAllData();
    // Runs the reading cycle in the calling thread; no termination handler.
    void ExecuteSync();
    // Asks the reading to end: every wait of the reading ends within a
    // fraction of a second, loops end, and the cycle still switches the
    // meter back, hangs up and writes its end message.
    void StopRead();
    bool Terminated() const { return FTerminated.load(); }
    void SetSimple() { FSimple = true; }

    // Packs MBus into data and sends it. After an exchange that went wrong
    // the line is first left to go quiet, so that a late answer cannot be
    // taken for the answer to this request.
    void SendMBusFrame();
    // Collects the answer to the request sent and parses it into MBus: -1
    // no fitting frame within the budget, 0 a frame of at most 14 bytes,
    // otherwise the frame's byte 14 (for variable data the medium). The
    // answer is the first whole frame that fits the request (an
    // acknowledgement for a link reset or a select, a data telegram of the
    // addressed meter for a data request); an echo of the request, noise and
    // frames that do not fit are stepped over, each rejection logged with its
    // reason when full logging is on.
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

    // Waits ms in short steps; false, at once, when the reading was stopped
    // (the waits of switching back and hanging up are not cut short).
    bool Pause(int ms);
    bool Interrupted() const { return FInterrupt.load(); }
    // The line as the messages name it: the port, the address and port, or
    // the modem's port and the phone number.
    QString LineText() const;
    // An archive walk of a protocol: begun before its first request, ended
    // after its last. WalkComplete marks it as having gone all the way (its
    // resume date, the archive's end or its record limit); any other end
    // leaves it incomplete. WalkDelivered notes each record delivered.
    void BeginWalk();
    void WalkComplete();
    void WalkDelivered(const QDateTime &date);
    void EndWalk(int tableKind);
    // A record of table kind tableType was handed to the receiver: counted
    // against the record limits, noted by the walk, and logged as what
    // ("Обработаны дневные данные за"), its date and the meter.
    void Delivered(int tableType, const QDateTime &date, const QString &what);
    // From here on the cycle switches the meter back and hangs up: a Stop no
    // longer cuts these waits short.
    void BeginCleanup();
    // The bytes of the request sent last.
    std::span<const std::uint8_t> LastRequest() const { return FRequest; }
    // Notes how the last answer went, for the next request's wait for quiet.
    void NoteAnswer(bool fitting);
    // Whether the bytes carry the modem's word for a lost call; says so and
    // ends the reading when they do.
    bool CallDropped(std::span<const std::uint8_t> bytes);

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
    // Whether the line is called through a modem (line types 2 and 4): a
    // protocol that dials on fewer line types says so.
    virtual bool IsModemLine() const;
    bool IsIPLine() const;
    std::uint8_t Address() const;

    // The exchange with the device once the line is up: the protocol
    // detection, the three steps and the switch back. A protocol with a
    // reading cycle of its own (no detection) replaces it.
    virtual void ReadConnected();
    // Sets the line's parameters (a modem line's port and speed are the
    // modem's) and opens it; false when it cannot be opened (the transport
    // says why). Throws when the line type has no transport.
    bool OpenLine();
    // Dials on modem lines and writes why a dial failed; true when the
    // device exchange may start.
    bool Dialled();

private:
    void ReadSteps();
    void SwitchBack(int protocol);
    bool SwitchAttempt(int current, int target);
    bool ProbeAnswered(std::span<const std::uint8_t> request, int answerLength);

    // Why a frame is not the answer to the request sent; null when it is.
    const char *Misfit(std::span<const std::uint8_t> frame) const;
    // Reads until nothing has come for the line's quiet time (bounded by the
    // answer budget) and drops it.
    void DrainLine();
    // The answer of a live line, in real time.
    int CollectAnswer();
    // How long a line must stay silent before what it sent counts as over.
    int QuietMs() const;

    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FInterrupt{false};   // waits end early
    std::atomic<bool> FCleanup{false};     // switching back and hanging up: no wait ends early
    std::vector<std::uint8_t> FRequest;    // the bytes of the request sent last
    bool FDrainFirst = false;              // the next request waits for the line to go quiet
    bool FRecovering = false;              // an answer failed since the last one that fitted
    TBoundCallBack<TOnTerminate> OnTerminate;
    std::optional<QDateTime> FResume[2];   // of the daily and the hourly archive
    bool FWalkComplete = false;
    QDateTime FWalkNewest;                  // newest record the walk delivered
    TBoundCallBack<TOnWalkComplete> OnWalkComplete;
};
