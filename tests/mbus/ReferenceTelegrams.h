#pragma once

// The telegrams of ../shared/conformance/mbus/libmbus and that library's own
// split of each (reference.jsonl), read-only, outside the repository.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

struct TReferenceFrame {
    QString set;  // test-frames, error-frames, unsupported-frames
    QString file;
    std::vector<std::uint8_t> bytes;
    QJsonObject json; // the whole reference line
};

// The libmbus folder of the conformance set; empty when ../shared is absent.
QString ReferenceFolder();
std::vector<TReferenceFrame> LoadReferenceFrames();

// The reference split recast the way this codec splits: a 0x0F / 0x1F block
// is manufacturer data ("DIF:bytes"), not a record; the LVAR byte of data
// field 0xD is a member of its own, not the first data byte.
struct TExpectedSplit {
    std::vector<std::string> records; // RecordText of each
    std::string manufacturer;
};
TExpectedSplit ExpectedSplit(const QJsonArray &referenceRecords);
