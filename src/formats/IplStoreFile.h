#pragma once
// Builds "Config/Extra/IplStore.bin": the slot count, the record size and
// one 112-byte record per placement slot (its rectangle, name, name hash,
// area and flags; the pool ranges empty and the resume words 0).
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kIplStoreFile = "Config/Extra/IplStore.bin";
constexpr uint32_t kIplRecordSize = 112;

struct IplSlotRecord {
    std::string name;
    // left, top, right, bottom; left > right: not known (a bounds pass
    // measures it).
    float bounds[4] = {1000000.0f, -1000000.0f, -1000000.0f, 1000000.0f};
    int32_t area = 0;
    bool removeForGood = false;
};

// recordSize below 112 stores each record's first bytes only; countOverride
// (when not negative) writes another slot count than the records given.
std::vector<uint8_t> BuildIplStore(const std::vector<IplSlotRecord>& slots, uint32_t recordSize = kIplRecordSize,
                                   int64_t countOverride = -1);

}  // namespace formats
