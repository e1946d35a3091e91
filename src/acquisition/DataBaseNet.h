#pragma once

#include "acquisition/Net.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

class TCounterDB;

// Bytes of the stored telegram starting at position: by its length when
// its header is whole and its stop byte stands where the length says (a
// value may well contain 0x16), else up to the first stop byte 0x16 or the
// end of the capture.
std::int64_t StoredFrameLength(const QByteArray &bytes, std::int64_t position);

// A stored capture and where its replay stands. It outlives the transport
// that reads it, so that whoever replays it still knows where the replay
// ended once the reading thread has let go of its line.
struct TCaptureStream {
    QByteArray bytes;
    std::int64_t position = 0;        // of the next byte to deliver
    std::int64_t startPosition = 0;   // where the answer being delivered starts
};

// Reads a collector's capture (BIGDATA type 2) as if it came from the line:
// the GLT-2 protocol in replay mode (SetSimple) writes its requests, and the
// stored telegrams, M-Bus long frames back to back, come back as answers.
// A link reset and the selects are known requests and get the single
// acknowledgement 0xE5; any other request gets the next stored telegram,
// the one of the archive selected last. Telegrams of the hourly archive
// were stored with 0x69 as their first byte and are delivered with 0x68.
//
// Use: create, set DataBase, BID and CID, SetPos where the replay starts,
// give it to the reader (SetTransport), then read as usual.
class TDataBaseNet : public TNet {
public:
    TDataBaseNet();

    void SetDataBase(TCounterDB *db) { FDataBase = db; }
    void SetBID(std::int64_t bid) { FBID = bid; }
    void SetCID(std::int64_t cid) { FCID = cid; }
    // The capture's bytes, read already (a replay of its next meter): Connect
    // does not read them again.
    void SetCapture(const QByteArray &bytes);

    // Where the next answer starts (before Connect: where the replay starts).
    void SetPos(std::int64_t position);
    std::int64_t GetPos() const;
    std::int64_t GetSize() const;
    // Back to the start of the answer being delivered.
    void OutOldPos();
    std::shared_ptr<TCaptureStream> Stream() const { return FBDData; }

    // Loads the capture; the stream stays empty when there is none. Always 0.
    int Connect() override;
    // Notes which request was written: a known one is answered with 0xE5.
    int WriteData(std::span<const std::uint8_t> source) override;
    // The next stored telegram from the position: 0 when the stream is at its
    // end or the telegram belongs to the other archive.
    int ReadData(std::span<std::uint8_t> destination) override;
    // The answer to the last request, n bytes of it delivered already.
    int ReadDataN(std::span<std::uint8_t> destination, int n) override;

private:
    TCounterDB *FDataBase = nullptr;
    std::shared_ptr<TCaptureStream> FBDData;
    std::int64_t FBID = 0;
    std::int64_t FCID = 0;
    bool FSendE5 = false;
    std::int32_t FCommand = -1;   // the known request written last, or -1
    std::int32_t FOldRead = 0;
    bool FLoaded = false;   // the bytes came with SetCapture
};
