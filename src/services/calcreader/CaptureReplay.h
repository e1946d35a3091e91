#pragma once

#include "core/CounterData.h"
#include "protocols/glt2/Glt2Record.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TAbstructCounter;
class TCounterDB;
class TGlt2;
struct TCaptureStream;

// Replays one stored capture of a collector into the meters' data, meter by
// meter: the GLT-2 protocol reads the capture as if from the line, the first
// record of each meter's telegrams names the meter by its factory number
// (found among the meters, or created), and every record is stored as a
// direct reading of that meter would store it, once: a record already there
// is not stored again. The first record of another number ends the meter's
// segment; the next segment starts at that record. Each segment leaves a
// line "number (first date - last date)" under the capture (CLINFO).
//
// A segment that ends where it began (telegrams that cannot be decoded) is
// not begun again there: the next one starts without the current values
// when the telegram there is whole, else after it, so that every capture
// comes to an end.
//
// Runs in the main thread; each segment's reading runs in a thread of its own.
class TCaptureReplay : public QObject {
public:
    TCaptureReplay(TCounterDB &db, const TCounterData &collector, std::int64_t bid, QObject *parent = nullptr);
    ~TCaptureReplay() override;

    // Told once, when the replay has come to the capture's end or was
    // stopped; metersCreated: meters were added to the hierarchy.
    std::function<void(bool metersCreated)> OnFinished;

    // From position on; from the start, the capture's segments are listed anew.
    void Start(std::int64_t position = 0);
    void Stop();
    bool Running() const { return !FGlt2.isNull(); }

private:
    void StartSegment(std::int64_t position, bool skipCurrent);
    void Record(TGlt2 &reader, const TGLT2RealRec &record, std::int64_t list, std::uint16_t kind,
                const TRazrb &razrb);
    // Finds the meter the segment's records go to; false when they go nowhere.
    bool Identify(const QString &number);
    void SegmentEnded();
    void WriteSegment();
    void Finish();

    TCounterDB &FDataBase;
    const TCounterData FCollector;
    const std::int64_t FBID;
    QPointer<TGlt2> FGlt2;
    std::shared_ptr<TCaptureStream> FStream;

    PCounterData glt2Record;         // the meter the segment's records are stored for
    QString FNumber;                 // the segment's factory number, from its first record
    bool FRefused = false;           // the segment's records are not stored (the log says why)
    std::int64_t FStartPos = 0;      // where the segment began
    bool FSkipCurrent = false;       // it began without the current values
    std::int64_t FNextMeter = -1;    // where the telegrams of the next meter start, once met
    QDateTime FFirst, FLast;         // of the records stored in the segment
    bool FRecalcTree = false;
    bool FStopped = false;
};
