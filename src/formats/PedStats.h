#pragma once
// The ped stat profiles ("Config/Dat/PEDSTATS.DAT"), text: one profile per
// line, its name and then up to 64 values separated by blanks, some of them
// names (models, weapons, the fight class, missions) and the rest whole
// numbers. Lines are read as the game's line loader reads them
// (formats/LoaderLine): control characters and commas count as blanks,
// leading blanks go; an empty line or one starting with '#' is no profile.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/PedData.h"

namespace formats {

constexpr const char* kPedStatsFile = "Config/Dat/PEDSTATS.DAT";
constexpr int kPedStatCount = 64;
// The longest profile name; a longer one is refused.
constexpr size_t kPedStatNameLength = 23;

// What a field's token names.
enum class PedStatToken {
    Integer,
    Model,         // a model name or "none" (field 0)
    FightClass,    // field 17
    Weapon,        // fields 40, 45, 49, 53, 57
    ExtraModel,    // fields 41 to 43: an unknown model gives 0
    Mission,       // fields 48, 52, 56, 60: a mission name or "init"
};
PedStatToken PedStatTokenKind(int field);

struct PedStatsLine {
    std::string name;
    // The tokens of the fields the line gives, from field 0; at most 64
    // (more are ignored). Integer fields hold whole numbers.
    std::vector<std::string> fields;
    int line = 0;  // 1-based line number in the file
};

// One line's profile; null when it is good, else why it is refused (a name
// too long, an integer field that is not a number).
const char* ParsePedStatsLine(const std::string& line, PedStatsLine& out);

// The profile lines of a whole text, in file order. A line that is too long
// or refused is skipped with a message naming file and line.
std::vector<PedStatsLine> ReadPedStats(const char* text, size_t size, const char* file);

// The file's text: a comment header, then one line per profile.
std::string WritePedStats(const std::vector<PedStatsLine>& lines);

}  // namespace formats
