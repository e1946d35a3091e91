#include "protocols/calcreader/CalcReader.h"

#include "core/LanguageManager.h"
#include "core/LogThread.h"

#include <array>

namespace {

constexpr int kBlockSize = 512;
constexpr int kAnswerSize = 8;
constexpr int kProgressEvery = 20;   // blocks between two progress messages
constexpr std::uint8_t kBlockAck = 0xE5;
const QByteArray kOk = QByteArrayLiteral("nvqok!\n\r");

void ReadFailed()
{
    Log().Add(Tr("crReadWithError", QStringLiteral("Чтение завершилось ошибкой.")));
}

} // namespace

TCalcReader::TCalcReader(TTransport transport) : TAbstructCounter(transport) {}

void TCalcReader::SetAddDataCallBack(TOnClAddData callback, QObject *receiver)
{
    OnClAddData.Set(std::move(callback), receiver);
}

void TCalcReader::WriteInfo()
{
    FWrite = true;
    ReadAllData();
}

bool TCalcReader::Stopped() const
{
    return FStopLoop || Terminated();
}

void TCalcReader::Execute()
{
    try {
        OpenLine();   // a port that did not open reads and writes nothing: the commands fail
        if (FWrite)
            WriteTask();
        else
            DumpTask();
    } catch (...) {
        FError = true;
    }
    const QString name = FCData ? FCData->name : QString();
    Log().Add(Tr("gltStopRead", QStringLiteral("Окончено чтение даных по прибору \"")) + name + QStringLiteral("\"."));
}

QByteArray TCalcReader::ReadAnswer()
{
    std::array<std::uint8_t, kAnswerSize> answer{};
    const int n = FMBusNet->ReadSimple(answer, kAnswerSize);
    return QByteArray(reinterpret_cast<const char *>(answer.data()), std::max(n, 0));
}

QByteArray TCalcReader::Command(const QByteArray &command)
{
    FMBusNet->WriteData({reinterpret_cast<const std::uint8_t *>(command.constData()), std::size_t(command.size())});
    return ReadAnswer();
}

void TCalcReader::DumpTask()
{
    FAllData.clear();
    bool complete = false;
    if (Command(QByteArrayLiteral("nvq+dump\r")) != kOk) {
        ReadFailed();
    } else if (ReadBlocks()) {
        // Anything but "nvqok!" here, "nvqerr" or silence, leaves the dump
        // unconfirmed: the collector may not have sent all it holds.
        complete = ReadAnswer() == kOk;
        if (!complete)
            ReadFailed();
    }
    FError = !complete;
    Synchronize([this, complete] { OnClAddData(FAllData, complete); });
    FAllData.clear();
}

bool TCalcReader::ReadBlocks()
{
    std::array<std::uint8_t, kBlockSize> block{};
    int blocks = 0;
    for (;;) {
        if (Stopped())
            break;
        const int n = std::max(FMBusNet->ReadSimple(block, kBlockSize), 0);
        FAllData.append(reinterpret_cast<const char *>(block.data()), n);
        if (Stopped())
            break;
        FMBusNet->ClearBuffer();
        FMBusNet->WriteData(std::span(&kBlockAck, 1));
        if (++blocks % kProgressEvery == 0)
            Log().Add(Tr("crReadLen", QStringLiteral("Прочитано байт: ")) + QString::number(FAllData.size()));
        if (n < kBlockSize) {
            Log().Add(Tr("crReadLenAll", QStringLiteral("Всего прочитано байт: ")) + QString::number(FAllData.size()));
            return true;
        }
    }
    Log().Add(Tr("cwStopRead", QStringLiteral("Чтение остановлено принудительно.")));
    return false;
}

void TCalcReader::WriteTask()
{
    FMBusNet->ClearBuffer();
    if (FDaysRead > 0) {
        Log().Add(Tr("crSetDays", QStringLiteral("Задать глубину чтения в днях: ")) + QString::number(FDaysRead));
        WriteCommand("nvq+init=" + QByteArray::number(FDaysRead) + '\r');
    }
    if (FClearData) {
        Log().Add(Tr("crClearData", QStringLiteral("Стереть данные в приборе")));
        WriteCommand(QByteArrayLiteral("nvq+fmt\r"));
    }
}

void TCalcReader::WriteCommand(const QByteArray &command)
{
    if (Command(command) == kOk) {
        Log().Add(Tr("crWriteAllOk", QStringLiteral("Успешно.")));
        return;
    }
    FError = true;
    Log().Add(Tr("crWriteWithError", QStringLiteral("Ошибка записи CalcReader.")));
}
