#include "services/calcreader/CaptureReplay.h"

#include "acquisition/DataBaseNet.h"
#include "core/DateText.h"
#include "core/LanguageManager.h"
#include "core/LogThread.h"
#include "core/MeterKinds.h"
#include "mbus/MBus.h"
#include "protocols/glt2/Glt2.h"
#include "services/DeviceMeters.h"
#include "services/glt2/Glt2Store.h"
#include "storage/calcreader/Captures.h"

#include <algorithm>
#include <exception>

namespace {

constexpr int kNumberLength = 10;

// Whether a whole, correct telegram is stored at position (a record in the
// wrong place rather than bytes that cannot be decoded).
bool WholeTelegramAt(const QByteArray &bytes, std::int64_t position)
{
    QByteArray telegram = bytes.mid(qsizetype(position), qsizetype(StoredFrameLength(bytes, position)));
    if (telegram.isEmpty())
        return false;
    telegram[0] = char(0x68);   // an hourly telegram as the replay delivers it
    TMBus frame(mfLong);
    return frame.Parse(reinterpret_cast<const std::uint8_t *>(telegram.constData()), int(telegram.size())) == prComplete;
}

} // namespace

TCaptureReplay::TCaptureReplay(TCounterDB &db, const TCounterData &collector, std::int64_t bid, QObject *parent)
    : QObject(parent), FDataBase(db), FCollector(collector), FBID(bid)
{
}

TCaptureReplay::~TCaptureReplay()
{
    // Nothing of the reading reaches this object any more; it only ends.
    if (FGlt2)
        FGlt2->StopRead();
}

void TCaptureReplay::Start(std::int64_t position)
{
    FStopped = false;
    FRecalcTree = false;
    FStream.reset();
    if (position == 0) {
        // Processed anew from its start: its segments are listed anew.
        try {
            ClearCaptureSegments(FDataBase, FCollector.ID, FBID);
        } catch (const std::exception &e) {
            Log().Add(QString::fromUtf8(e.what()));
        }
    }
    StartSegment(position, false);
}

void TCaptureReplay::Stop()
{
    FStopped = true;
    if (FGlt2)
        FGlt2->StopRead();
}

void TCaptureReplay::StartSegment(std::int64_t position, bool skipCurrent)
{
    FStartPos = position;
    FSkipCurrent = skipCurrent;
    FNextMeter = -1;
    FNumber.clear();
    FRefused = false;
    FFirst = FLast = QDateTime();
    glt2Record = std::make_shared<TCounterData>();

    auto net = std::make_unique<TDataBaseNet>();
    net->SetDataBase(&FDataBase);
    net->SetBID(FBID);
    net->SetCID(FCollector.ID);
    net->SetPos(position);
    if (FStream)   // a capture is read from the database once, not once per meter
        net->SetCapture(FStream->bytes);
    FStream = net->Stream();

    auto *reader = new TGlt2(TTransport::Replay);
    reader->SetTransport(std::move(net));
    reader->SetSimple();
    reader->FSkipCurrent = skipCurrent;
    reader->FCData = glt2Record;
    reader->SetAddDataCallBack(
        [this, reader](const TGLT2RealRec &record, std::int64_t list, std::uint16_t kind, const TRazrb &razrb) {
            Record(*reader, record, list, kind, razrb);
        },
        this);
    reader->SetTerminateCallBack([this](TAbstructCounter &) { SegmentEnded(); }, this);
    FGlt2 = reader;
    reader->ReadAllData();   // frees itself when it ends
}

void TCaptureReplay::Record(TGlt2 &reader, const TGLT2RealRec &record, std::int64_t list, std::uint16_t kind,
                            const TRazrb &razrb)
{
    if (FStopped)
        return;
    const QString number = record.Number.left(kNumberLength);
    try {
        if (FNumber.isEmpty()) {
            FNumber = number;
            FRefused = !Identify(number);
        } else if (number != FNumber) {
            // Another meter's telegrams begin with this answer.
            FNextMeter = FStream->startPosition;
            reader.StopRead();
            return;
        }
        if (FRefused)
            return;
        if (!StoreGlt2Record(record, kind, *glt2Record, list, razrb, FDataBase)) {
            reader.FStopLoop = true;
            return;
        }
        if (record.DandT.isValid()) {
            FFirst = FFirst.isValid() ? std::min(FFirst, record.DandT) : record.DandT;
            FLast = FLast.isValid() ? std::max(FLast, record.DandT) : record.DandT;
        }
    } catch (const std::exception &e) {
        // The database failed: what is left of the capture waits for the next replay.
        Log().Add(QString::fromUtf8(e.what()));
        FStopped = true;
        reader.StopRead();
    }
}

bool TCaptureReplay::Identify(const QString &number)
{
    if (!IsDeviceNumber(number)) {
        Log().Add(Tr("crNoNumber", QStringLiteral("Данные сбора без номера прибора не записаны.")));
        return false;
    }
    const QList<TCounterData> found = MetersNumbered(FDataBase, number);
    if (found.size() > 1) {
        // Whichever of them got the records might be the wrong one.
        Log().Add(Tr("crNumberTwice", QStringLiteral("Номер [%1] есть у нескольких приборов: "
                                                     "данные сбора по нему не записаны."))
                      .arg(number));
        return false;
    }
    bool created = false;
    const TCounterData meter = found.isEmpty()
        ? FindOrCreateMeter(FDataBase, number, PushCreatedKind(TReaderKind::Glt2), &created)
        : found.first();
    if (MeterKind(meter.ctype).reader != TReaderKind::Glt2) {
        // Its channels are numbered otherwise: GLT-2 records would land in the wrong columns.
        Log().Add(Tr("crOtherReader", QStringLiteral("Прибор [%1] (%2) не читается из сбора: данные по нему не записаны."))
                      .arg(number, ModelName(meter.ctype)));
        return false;
    }
    FRecalcTree = FRecalcTree || created;
    *glt2Record = meter;
    Log().Add(Tr("cwReadNewCalcReader", QStringLiteral("Старт обработки прибора [")) + number + u']');
    return true;
}

void TCaptureReplay::WriteSegment()
{
    if (FNumber.isEmpty() || FRefused)
        return;
    Log().Add(Tr("cwStopReadNewCalcReader", QStringLiteral("Закончена обработка прибора [")) + FNumber + u']');
    if (!FFirst.isValid())
        return;
    try {
        InsertCaptureSegment(FDataBase, FCollector.ID, FBID,
                             FNumber + QStringLiteral(" (") + DayText(FFirst.date()) + QStringLiteral(" - ")
                                 + DayText(FLast.date()) + u')');
    } catch (const std::exception &e) {
        Log().Add(QString::fromUtf8(e.what()));
    }
}

void TCaptureReplay::SegmentEnded()
{
    FGlt2 = nullptr;
    WriteSegment();
    const TCaptureStream &stream = *FStream;
    const std::int64_t size = stream.bytes.size();
    std::int64_t next = FNextMeter;
    if (next < 0 && stream.position < size)
        next = stream.startPosition;   // the answer the segment ended on is the next one's first
    if (FStopped || next < 0) {
        Finish();
        return;
    }
    if (next <= FStartPos) {
        if (!FSkipCurrent && WholeTelegramAt(stream.bytes, FStartPos)) {
            StartSegment(FStartPos, true);   // archive telegrams where current values were expected
            return;
        }
        const std::int64_t skipped = std::max<std::int64_t>(StoredFrameLength(stream.bytes, FStartPos), 1);
        Log().Add(Tr("crSkipped", QStringLiteral("Данные сбора не разобраны: пропущено байт: %1 (с позиции %2)."))
                      .arg(skipped)
                      .arg(FStartPos));
        next = FStartPos + skipped;
        if (next >= size) {
            Finish();
            return;
        }
    }
    StartSegment(next, false);
}

void TCaptureReplay::Finish()
{
    Log().Add(Tr("crReplayDone", QStringLiteral("Обработка данных сбора окончена.")));
    if (OnFinished)
        OnFinished(FRecalcTree);
}
