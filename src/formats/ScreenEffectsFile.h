#pragma once
// The screen glow settings per area ("Config/effects.dat"), text: empty
// lines and lines beginning with '#' are passed over; every other line is
// the area's name (one word, at most 63 characters), glow on (non-zero),
// threshold, strength, scale and offset, split by blanks. Values missing
// from a line keep those of the line before (all start at 0). A name
// longer than 63 characters or a value that is not a whole number leaves
// the line out, named by file and line.
#include <cstddef>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kScreenEffectsFile = "Config/effects.dat";
constexpr size_t kScreenEffectsAreaNameMax = 63;

struct GlowSettingsRecord {
    std::string area;
    int values[5] = {};  // on, threshold, strength, scale, offset
    int line = 0;
};

struct ScreenEffectsTable {
    std::vector<GlowSettingsRecord> areas;
    std::vector<std::string> faults;
};

ScreenEffectsTable ReadScreenEffects(const char* text, size_t size, const char* file);
std::string WriteScreenEffects(const std::vector<GlowSettingsRecord>& areas);

}  // namespace formats
