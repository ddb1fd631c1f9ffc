#pragma once
// The mirror table ("Config/Dat/mirrors.dat"), text: one mirror a line of
// 25 fields split by blanks (carriage returns, commas and tabs count as
// blanks): the four corners' x, y, z (12 reals), the area's name (one word
// of at most 64 characters), the camera zone's least x, y and most x, y,
// its least and most z, a spare real, the reflection's far clip, the
// highest and lowest heights (relative to the camera) of what it shows, its
// fog distance and the aspect ratio near the mirror (0: the camera's).
// Lines whose first non-blank character is '#' and blank lines are passed
// over; bytes 0x80 and above count as blanks in that test.
//
// A line longer than the 255-character line buffer, with fewer or more
// than 25 fields, a field that is not wholly a number or an over-long
// name is left out and named by file and line; mirrors past the 25th are
// left out, named once.
#include <cstddef>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kMirrorsFile = "Config/Dat/mirrors.dat";
constexpr int kMaxMirrors = 25;
constexpr size_t kMirrorLineMax = 255;
constexpr size_t kMirrorAreaNameMax = 64;
constexpr int kMirrorFields = 25;

struct MirrorRecord {
    float corners[4][3] = {};
    std::string area;
    float zoneMin[3] = {};
    float zoneMax[3] = {};
    float spare = 0.0f;
    float farClip = 0.0f;
    float highest = 0.0f;
    float lowest = 0.0f;
    float fogDistance = 0.0f;
    float aspect = 0.0f;
    int line = 0;  // 1-based
};

struct MirrorTable {
    std::vector<MirrorRecord> mirrors;  // in file order, at most 25
    std::vector<std::string> faults;
};

MirrorTable ReadMirrors(const char* text, size_t size, const char* file);
// A comment line naming the columns, then one line per mirror.
std::string WriteMirrors(const std::vector<MirrorRecord>& mirrors);

}  // namespace formats
