/*
 * Turns the attitude text into lists of names. ReadAttitudes cuts the text at newlines or NUL
 * bytes, drops blank and comment lines, and hands each remaining line to ParseAttitudeNames, which
 * fills a fixed set of slots. A short line is reported but still kept, so the lines after it stay
 * matched to their factions.
 */
#include "formats/AttitudeFile.h"

#include <cstdio>

namespace formats {

namespace {

bool IsAttitudeBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

int ParseAttitudeNames(const char* line, size_t length, std::array<std::string, kAttitudeTargets>& names) {
    int found = 0;
    size_t at = 0;
    for (std::string& name : names) {
        name.clear();
        size_t start = at;
        while (start < length && IsAttitudeBlank(line[start])) ++start;
        size_t end = start;
        while (end < length && line[end] != '\0' && !IsAttitudeBlank(line[end])) ++end;
        name.assign(line + start, end - start);
        if (!name.empty()) ++found;
        // On from the word's start by its length and the two blanks that
        // must follow it; never past the line's end.
        const size_t step = name.size() + 2;
        // Comparing with what is left keeps the position within the line. With "AB CD" the step is
        // 4, so the next name read is "D"; once the line is used up, the remaining slots come out
        // empty.
        at = step > length - start ? length : start + step;
    }
    return found;
}

std::vector<AttitudeLine> ReadAttitudes(const char* text, size_t size, const char* file) {
    std::vector<AttitudeLine> lines;
    int number = 0;
    size_t pos = 0;
    while (pos < size && lines.size() < size_t(kAttitudeLines)) {
        size_t end = pos;
        while (end < size && text[end] != '\n' && text[end] != '\0') ++end;
        // Counted before any line is skipped, so messages give the place in the file.
        ++number;
        const char* line = text + pos;
        const size_t length = end - pos;
        pos = end + 1;
        size_t first = 0;
        while (first < length && IsAttitudeBlank(line[first])) ++first;
        if (first == length || line[first] == '#') continue;
        AttitudeLine parsed;
        parsed.line = number;
        const int found = ParseAttitudeNames(line, length, parsed.names);
        if (found < kAttitudeTargets) {
            std::fprintf(stderr, "%s: line %d gives %d of %d attitudes\n", file, number, found, kAttitudeTargets);
        }
        lines.push_back(std::move(parsed));
    }
    return lines;
}

}  // namespace formats
