#pragma once
// The collision store's files: the pack "Coll/collision.pak" (total size,
// entry count, 12-byte entries of name hash, offset and size, then the
// collision files), the slot rectangles "Config/Extra/ColStore.bin" (count,
// per slot a presence byte and four floats, a closing word) and the area
// list "Coll/ColAreas.cfg".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kColPackFile = "Coll/collision.pak";
constexpr const char* kColStoreBoundsFile = "Config/Extra/ColStore.bin";
constexpr const char* kColAreasFile = "Coll/ColAreas.cfg";

struct ColPackFile {
    std::string name;  // hashed as the store hashes slot names
    std::vector<uint8_t> bytes;
};
std::vector<uint8_t> BuildColPack(const std::vector<ColPackFile>& files);

// One slot's rectangle in the field order left, top, right, bottom.
struct ColSlotBounds {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};
// Slot s is described by entry s; an empty entry writes a presence byte of 0.
std::vector<uint8_t> BuildColStoreBounds(const std::vector<std::optional<ColSlotBounds>>& slots,
                                         uint32_t closingWord = 0);

// An area name and the collision files listed under it.
struct ColAreaList {
    std::string area;
    std::vector<std::string> files;
};
// Comment first, then each area with its files indented by a tab, then the
// end marker "*".
std::string BuildColAreas(const std::vector<ColAreaList>& areas, const std::string& comment = "");

}  // namespace formats
