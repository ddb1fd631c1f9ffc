#pragma once
// "Config/Extra/IplStore.bin": the slot count, the record size and one
// record of up to 112 bytes per placement slot (its rectangle, name, name
// hash, area and flags; the pool ranges empty and the resume words 0 as
// written).
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kIplStoreFile = "Config/Extra/IplStore.bin";
constexpr uint32_t kIplRecordSize = 112;
// The slot count and record size before the records.
constexpr uint32_t kIplHeaderSize = 8;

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

// A record as read: the fields the file gives a slot, in file order. The
// pool ranges, the load flags and the resume words between them are the
// store's run-time state and are passed over. A record size below 112 cuts
// off the last fields, which keep these defaults.
struct IplStoreRecord {
    float bounds[4] = {1000000.0f, -1000000.0f, -1000000.0f, 1000000.0f};  // left, top, right, bottom
    char name[32] = {};  // always terminated
    uint32_t nameHash = 0;
    int32_t areaCode = -1;
    int16_t spare = -1;
    uint8_t spareFlag = 0;
    uint8_t removeForGood = 0;
    uint8_t spareFlag2 = 0;
    uint8_t spare2[2] = {};
};

// Reads the records of a file of at least kIplHeaderSize bytes; count and
// recordSize are the header's. Null when read; otherwise why not, with out
// empty: a record size outside 1 to 112, more than maxSlots records, or
// records running past the end.
const char* ReadIplStore(const uint8_t* data, size_t size, uint32_t maxSlots, uint32_t& count,
                         uint32_t& recordSize, std::vector<IplStoreRecord>& out);

}  // namespace formats
