#pragma once

#include "acquisition/BoundCallBack.h"
#include "protocols/Glt2Family.h"
#include "protocols/glt2v3/Glt2V3Record.h"
#include "protocols/glt2v3/Glt3Config.h"

#include <array>
#include <span>

// Reads a GLT-2 V3 heat calculator or a ZMV-1 v2 over M-Bus. The device
// answers with fixed binary blocks, each split over two telegrams fetched
// with the two frame-count states of REQ_UD2: its configuration, its current
// values and one archive entry at a time. Current values go to
// OnAddRealData, archive entries to OnAddLoopData, in the main thread.
//
// Readers that store what they read are made by PrepareReader (services);
// by hand:
//   auto *reader = new TGlt2V3Device(TransportCode(meter->LineType));
//   reader->FCData = meter;
//   reader->FLastDate = resume;                            // null: no limit
//   reader->SetAddRealDataCallBack(storeCurrent, view);    // may read FConfigData
//   reader->SetAddLoopDataCallBack(storeArchive, view);
//   reader->ReadAllData();
// A receiver may set FStopLoop to end the archive loop in progress.
class TGlt2V3Device : public TGlt2Family {
public:
    // Archive fetches in a row that bring no entry (a second telegram never
    // answered, a checksum that never holds, an answer the settings do not
    // permit) after which the archive loop gives up.
    static constexpr int kFailedFetchLimit = 5;
    static constexpr int kReadBufferSize = 256;

    explicit TGlt2V3Device(TTransport transport);

    TGLT3Config FConfigData;         // all zero until read
    TGLT2V3xx FGLT2V3xx;
    TGLT2V3xxLoop FGLT2V3xxLoop;
    std::int32_t lenReadBuffer = 0;
    std::array<std::uint8_t, kReadBufferSize> ReadBuffer{};

    void SetAddRealDataCallBack(TOnAddRealData callback, QObject *receiver = nullptr);
    void SetAddLoopDataCallBack(TOnAddLoopData callback, QObject *receiver = nullptr);

    QByteArray ConfigBlock() const override;
    // An answer collected into ReadBuffer as it arrives. A new device's answer
    // is as long as its frame says, whatever expectedLength says.
    int WaitAnswer(int expectedLength) override;

private:
    enum TFetch { ftRecord, ftEnd, ftNone };

    bool LinkReset() override;
    void ReadConfig() override;
    void FetchCurrent() override { BlockFetch(); }
    void ReadArchive(const TGlt2Archive &archive) override;
    bool Request(std::uint8_t c, int expectedLength);
    int CollectBlock(int expectedLength);
    // The bytes since the request into ReadBuffer, without what came before
    // the answer; answers how many.
    int AnswerBytes();
    // One configuration telegram into its part, with the attempts left.
    bool ConfigTelegram(std::uint8_t c, int expectedLength, std::span<std::uint8_t> part, int &attempt);
    TFetch BlockFetch();
    TFetch SecondTelegram(int &attempt);
    // The answer passes the checks of its device; says why when it does not.
    bool AnswerAccepted();
    // The block bytes of the answer from offset, without checksum and stop.
    std::span<const std::uint8_t> AnswerBlock(int offset) const;
    // Decodes the answer's data block into block when the answer passes.
    template <typename TBlock>
    bool TakeBlock(TBlock &block);
    void ProcessCurrent();
    void ProcessEntry();
    QString DeliveredText() const;

    TBoundCallBack<TOnAddRealData> OnAddRealData;
    TBoundCallBack<TOnAddLoopData> OnAddLoopData;
};
