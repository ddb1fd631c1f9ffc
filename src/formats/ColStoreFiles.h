#pragma once
// The collision store's files: the pack "Coll/collision.pak" (total size,
// entry count, 12-byte entries of name hash, offset and size, then the
// collision files), the slot rectangles "Config/Extra/ColStore.bin" (count,
// per slot a presence byte and four floats, a closing word) and the area
// list "Coll/ColAreas.cfg".
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace formats {

constexpr const char* kColPackFile = "Coll/collision.pak";
constexpr const char* kColStoreBoundsFile = "Config/Extra/ColStore.bin";
constexpr const char* kColAreasFile = "Coll/ColAreas.cfg";

// The pack's header (total size, entry count) and one table entry.
constexpr uint32_t kColPackHeaderSize = 8;
constexpr uint32_t kColPackEntrySize = 12;
// The four floats after a slot's presence byte.
constexpr uint32_t kColSlotBoundsSize = 16;

struct ColPackFile {
    std::string name;  // hashed as the store hashes slot names
    std::vector<uint8_t> bytes;
};
std::vector<uint8_t> BuildColPack(const std::vector<ColPackFile>& files);

struct ColPackEntry {
    uint32_t hash = 0;
    uint32_t offset = 0;
    uint32_t size = 0;
};
// The total size a pack's first word gives (four bytes).
uint32_t ColPackTotalSize(const uint8_t* head);
// Reads the pack's table from the whole pack. False, with why, when the
// table itself does not fit; entries lying outside the file (or over the
// table) are left out, and counted in refused.
bool ReadColPackTable(const uint8_t* data, uint32_t size, std::vector<ColPackEntry>& entries, int& refused,
                      std::string& why);

// One slot's rectangle in the field order left, top, right, bottom.
struct ColSlotBounds {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};
// Slot s is described by entry s; an empty entry writes a presence byte of 0.
std::vector<uint8_t> BuildColStoreBounds(const std::vector<std::optional<ColSlotBounds>>& slots,
                                         uint32_t closingWord = 0);
// The largest file that describes maxSlots slots.
constexpr uint32_t ColStoreBoundsMaxSize(uint32_t maxSlots) { return 4 + maxSlots * (1 + kColSlotBoundsSize) + 4; }
// Reads the slot rectangles: the slots present, with their rectangles.
// False, with why and nothing read, for a count above maxSlots, a file cut
// short, a rectangle that is not finite, or bytes after the closing word.
bool ReadColStoreBounds(const uint8_t* data, size_t size, uint32_t maxSlots,
                        std::vector<std::pair<uint32_t, ColSlotBounds>>& out, std::string& why);

// An area name and the collision files listed under it.
struct ColAreaList {
    std::string area;
    std::vector<std::string> files;
};
// Comment first, then each area with its files indented by a tab, then the
// end marker "*".
std::string BuildColAreas(const std::vector<ColAreaList>& areas, const std::string& comment = "");

}  // namespace formats
