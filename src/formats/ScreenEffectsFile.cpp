/*
 * Reads glow settings, an area's name and up to five whole numbers a line, into records, and
 * writes records back as such text. A number a line leaves out is the last one read in that
 * position, or 0 if there was none, so the order of lines matters. A refused line puts a message
 * in the table's faults instead of a record, and reading goes on.
 */
#include "formats/ScreenEffectsFile.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace formats {

ScreenEffectsTable ReadScreenEffects(const char* text, size_t size, const char* file) {
    ScreenEffectsTable table;
    int carried[5] = {};
    size_t at = 0;
    int number = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        std::string line(text + at, end - at);
        // Steps over the newline; a last line without one puts this past size, which ends the
        // loop.
        at = end + 1;
        ++number;
        for (char& c : line)
            if (c == '\r' || c == '\t' || c == ',') c = ' ';
        size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream in(line);
        std::string name;
        in >> name;
        const std::string where = std::string(file) + " line " + std::to_string(number) + ": ";
        if (name.size() > kScreenEffectsAreaNameMax) {
            table.faults.push_back(where + "area name longer than " + std::to_string(kScreenEffectsAreaNameMax) +
                                   " characters; the line is left out");
            continue;
        }
        GlowSettingsRecord r;
        r.area = name;
        r.line = number;
        bool ok = true;
        std::string word;
        // Words after the fifth number are not looked at.
        for (int i = 0; i < 5 && ok && (in >> word); ++i) {
            char* stop = nullptr;
            // strtol sets errno on overflow but does not clear it, so an old error would refuse a
            // good number.
            errno = 0;
            const long v = std::strtol(word.c_str(), &stop, 10);
            // The stop checks refuse "abc" and "12x". Overflow shows in errno where long has 32
            // bits, and in the comparisons where it is wider.
            if (stop == word.c_str() || *stop != '\0' || errno != 0 || v < -2147483647L || v > 2147483647L) {
                table.faults.push_back(where + "\"" + word + "\" is not a whole number; the line is left out");
                ok = false;
            } else {
                carried[i] = static_cast<int>(v);
            }
        }
        if (!ok) continue;
        // After "A 1 80 4 2 0" the line "B 0 90" gives 0, 90, 4, 2, 0.
        for (int i = 0; i < 5; ++i) r.values[i] = carried[i];
        table.areas.push_back(r);
    }
    return table;
}

// Writes all five numbers for each area, so no line leans on the one before when read again; the
// heading starts with '#' and is skipped.
std::string WriteScreenEffects(const std::vector<GlowSettingsRecord>& areas) {
    std::string out = "# area, glow on, threshold, strength, scale, offset\n";
    for (const GlowSettingsRecord& r : areas) {
        out += r.area;
        for (int v : r.values) {
            out += ' ';
            out += std::to_string(v);
        }
        out += "\n";
    }
    return out;
}

}  // namespace formats
