#pragma once
// The areas' names, one per area code 0 to 63: the main map, the
// interiors and the special places. The level's tables and the radar's
// name areas by them (letter case counted).
namespace formats {

constexpr int kAreaCount = 64;
extern const char* const kAreaNames[kAreaCount];
// The code of a name, -1 for a null or unknown one.
int AreaOfName(const char* name);

}  // namespace formats
