#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class TCounterDB;

// Per-meter texts and choices the views keep beside the readings.

// The captions of the meter's five heating systems (CPARAM.Q1 … Q5). A
// meter without a row gets one (schemes 0) and five empty captions.
QStringList LoadSystemNames(TCounterDB &db, std::int64_t cid);
// Caption n (0-based) as typed, cut to its column's 100 characters.
void SaveSystemName(TCounterDB &db, std::int64_t cid, int n, const QString &text);

// Which of the six report channels the printed reports show, with a caption
// and a colour each: a row of KANALSVISIBLE.
struct TChannelVisibility {
    static constexpr int kChannels = 6;
    std::array<bool, kChannels> shown{};
    std::array<QString, kChannels> names;
    std::array<std::uint32_t, kChannels> colors{0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
};

// The meter's row; a meter without one has every channel off, no captions
// and white.
TChannelVisibility LoadChannelVisibility(TCounterDB &db, std::int64_t cid);
// Updates the meter's row, or inserts it when there is none.
void SaveChannelVisibility(TCounterDB &db, std::int64_t cid, const TChannelVisibility &channels);
