#pragma once
// The factions' attitudes ("Config/Dat/Attitude.dat"), text: one data line
// per faction in order from the first, each holding thirteen attitude names
// (one per target faction, the last towards the player). Empty lines and
// lines starting with '#' are passed over.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kAttitudeFile = "Config/Dat/Attitude.dat";
// Data lines used (one per faction); later ones are ignored.
constexpr int kAttitudeLines = 12;
// Names on a data line (one per target faction).
constexpr int kAttitudeTargets = 13;

struct AttitudeLine {
    // The names in order; an empty name where the line ran out.
    std::array<std::string, kAttitudeTargets> names;
    int line = 0;  // 1-based line number in the file
};

// Reads one data line's names: a blank-
// delimited word, then on from its start by its length plus two, so
// names stand at least two blanks apart; a name read past the line's end is
// empty. Returns the number of names found.
int ParseAttitudeNames(const char* line, size_t length, std::array<std::string, kAttitudeTargets>& names);

// The data lines of a whole text, at most twelve. A line short of names
// is kept (its missing names empty) with a message naming file and line.
std::vector<AttitudeLine> ReadAttitudes(const char* text, size_t size, const char* file);

}  // namespace formats
