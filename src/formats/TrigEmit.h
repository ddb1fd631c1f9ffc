#pragma once
// The volume emitters' table "audio/config/trigemit.txt": one sound a line
// that plays while the listener stands inside a trigger volume. A line is
// four words separated by tabs: the trigger's name, the area's name, the
// sound's name and the weather text ("all" or letters, as the ambiences
// read them). "#" lines are comments; lines shorter than 8 characters are
// skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr const char* kTrigEmitFile = "audio/config/trigemit.txt";
constexpr size_t kTrigEmitMaxRecords = 130;
constexpr size_t kTrigEmitMaxLine = 511;
constexpr size_t kTrigEmitMaxWord = 63;
constexpr size_t kTrigEmitMinLine = 8;

struct TrigEmitLine {
    int line = 0;
    std::string trigger;
    std::string area;
    int areaCode = -1;  // in the area table
    std::string sound;
    std::string weather;
    uint8_t weatherMask = 0;
};

// The records in file order, at most 130. Each line that is too long, has a
// word beyond 63 characters or fewer than four words, names no area, or
// comes after the table is full is named in errors (file and line) and left
// out.
std::vector<TrigEmitLine> ReadTrigEmit(std::string_view text, const char* fileName, std::vector<std::string>& errors);

// The file's text for these records (one line each, a header comment
// first).
std::string TrigEmitText(const std::vector<TrigEmitLine>& lines);

}  // namespace formats
