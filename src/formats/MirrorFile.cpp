/*
 * Turns the mirror table's text into records and back. Reading cuts the text into lines and each
 * line into words, and adds a record only once all checks have passed; a refused line becomes a
 * message in the table's faults and reading goes on with the next. Writing puts the fields out in
 * the order the reader takes them, under a heading that the reader skips as a comment.
 */
#include "formats/MirrorFile.h"

#include <cstdio>
#include <cstdlib>

namespace formats {

namespace {

// Serves only to find a line's first real character. The word splitter in ReadMirrors has its own
// set, where bytes from 0x80 up belong to words and a zero byte separates them.
bool Blank(unsigned char c) { return c == ' ' || c == '\r' || c == ',' || c == '\t' || c >= 0x80 || c == '\n'; }

// Refuses a word with anything left after the number: "1.5x" stops at the x and fails, though out
// then already holds 1.5.
bool WholeReal(const std::string& word, float* out) {
    char* end = nullptr;
    *out = std::strtof(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

std::string Where(const char* file, int line) { return std::string(file) + " line " + std::to_string(line) + ": "; }

}  // namespace

MirrorTable ReadMirrors(const char* text, size_t size, const char* file) {
    MirrorTable table;
    bool saidFull = false;
    size_t at = 0;
    int number = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        ++number;
        const size_t length = end - at;
        std::string raw(text + at, length);
        // Moved on before any check, so that each continue below goes to the next line.
        at = end + 1;
        size_t first = 0;
        while (first < raw.size() && Blank(static_cast<unsigned char>(raw[first]))) ++first;
        // Tested before the length, so a comment line may be longer than the limit.
        if (first == raw.size() || raw[first] == '#') continue;
        if (length > kMirrorLineMax) {
            table.faults.push_back(Where(file, number) + "longer than " + std::to_string(kMirrorLineMax) +
                                   " characters; the mirror is left out");
            continue;
        }
        std::vector<std::string> words;
        std::string word;
        for (char c : raw) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (u == '\r' || u == ',' || u == '\t' || u == ' ' || u == '\0') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        }
        if (!word.empty()) words.push_back(word);
        if (words.size() != static_cast<size_t>(kMirrorFields)) {
            table.faults.push_back(Where(file, number) + std::to_string(words.size()) + " fields, not " +
                                   std::to_string(kMirrorFields) + "; the mirror is left out");
            continue;
        }
        MirrorRecord r;
        r.line = number;
        float v[kMirrorFields] = {};
        bool ok = true;
        for (int i = 0; i < kMirrorFields && ok; ++i) {
            if (i == 12) continue;
            if (!WholeReal(words[i], &v[i])) {
                table.faults.push_back(Where(file, number) + "field " + std::to_string(i + 1) + " \"" + words[i] +
                                       "\" is not a number; the mirror is left out");
                ok = false;
            }
        }
        if (!ok) continue;
        if (words[12].size() > kMirrorAreaNameMax) {
            table.faults.push_back(Where(file, number) + "area name longer than " +
                                   std::to_string(kMirrorAreaNameMax) + " characters; the mirror is left out");
            continue;
        }
        // Counted after the other checks, so a refused line takes up no place in the table.
        if (static_cast<int>(table.mirrors.size()) >= kMaxMirrors) {
            if (!saidFull)
                table.faults.push_back(Where(file, number) + "more than " + std::to_string(kMaxMirrors) +
                                       " mirrors; this one and those after it are left out");
            saidFull = true;
            continue;
        }
        // Corner c starts at v[3c]: the third corner's y is v[2 * 3 + 1], the eighth field of the
        // line.
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k) r.corners[c][k] = v[c * 3 + k];
        r.area = words[12];
        r.zoneMin[0] = v[13], r.zoneMin[1] = v[14];
        r.zoneMax[0] = v[15], r.zoneMax[1] = v[16];
        r.zoneMin[2] = v[17], r.zoneMax[2] = v[18];
        r.spare = v[19];
        r.farClip = v[20];
        r.highest = v[21];
        r.lowest = v[22];
        r.fogDistance = v[23];
        r.aspect = v[24];
        table.mirrors.push_back(r);
    }
    return table;
}

// Each area name must be one non-empty word, or its line reads back with the wrong number of
// fields. %g keeps six significant digits, so 1234.567 comes back as 1234.57.
std::string WriteMirrors(const std::vector<MirrorRecord>& mirrors) {
    std::string out =
        "# P1 xyz, P2 xyz, P3 xyz, P4 xyz, area, zone min xy, zone max xy, zone min z, max z, spare, far clip, "
        "highest, lowest, fog, aspect\n";
    char buf[64];
    auto put = [&](float f) {
        std::snprintf(buf, sizeof buf, "%g ", static_cast<double>(f));
        out += buf;
    };
    for (const MirrorRecord& r : mirrors) {
        for (const auto& c : r.corners)
            for (float f : c) put(f);
        out += r.area + " ";
        put(r.zoneMin[0]), put(r.zoneMin[1]), put(r.zoneMax[0]), put(r.zoneMax[1]), put(r.zoneMin[2]);
        put(r.zoneMax[2]), put(r.spare), put(r.farClip), put(r.highest), put(r.lowest), put(r.fogDistance);
        put(r.aspect);
        // Each value leaves a blank behind it; the last one is turned into the line's end.
        out.back() = '\n';
    }
    return out;
}

}  // namespace formats
