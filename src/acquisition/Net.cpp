#include "acquisition/Net.h"

#include <QThread>

#include <algorithm>

namespace {

constexpr int kPauseStepMs = 20;

} // namespace

int TNet::Connect() { return -1; }
int TNet::ReadData(std::span<std::uint8_t>) { return -1; }
int TNet::ReadDataN(std::span<std::uint8_t>, int) { return -1; }
int TNet::ReadSimple(std::span<std::uint8_t>, int) { return -1; }
int TNet::WriteData(std::span<const std::uint8_t>) { return -1; }
void TNet::SetParam(const PCounterData &data) { FCData = data; }
int TNet::ATCommand(const QString &, bool) { return -1; }
void TNet::ClearBuffer() {}

bool TNet::Pause(int ms) const
{
    for (int left = ms; left > 0 && !Stopped(); left -= kPauseStepMs)
        QThread::msleep(std::uint32_t(std::min(left, kPauseStepMs)));
    return !Stopped();
}
