/*
 * Turns ambient traffic text into blocks of four count lines per area, and writes such blocks back
 * as text. The reader loop has two states: it looks for a line whose first word areaOf accepts, or
 * it takes the next kept lines as that area's counts. A bad line or an early end only marks the
 * block in a list parallel to the areas, and marked blocks are left out at the end. Faults do not
 * stop the read; they are collected in the table and echoed to stderr.
 */
#include "formats/VehPopFile.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "formats/LoaderLine.h"

namespace formats {

namespace {

void VehPopFault(VehPopTable& table, const char* file, int line, const char* what) {
    char message[256];
    std::snprintf(message, sizeof message, "%s: line %d: %s", file, line, what);
    table.faults.emplace_back(message);
    std::fprintf(stderr, "%s\n", message);
}

// The four whole numbers of a period line; false when a word is missing, is
// not a whole number or lies outside what a count holds. Words past the
// fourth are ignored.
bool ReadVehPopPeriod(const std::string& line, std::array<int, kVehPopValues>& out) {
    std::istringstream words(line);
    std::string word;
    for (int i = 0; i < kVehPopValues; ++i) {
        long value = 0;
        // A wanted number is kept as a byte; the total as a count of vehicles.
        const long hi = i == 0 ? 1000 : 255;
        if (!(words >> word) || !LoaderWordWhole(word, 0, hi, value)) return false;
        out[static_cast<size_t>(i)] = static_cast<int>(value);
    }
    return true;
}

}  // namespace

VehPopTable ReadVehPop(const char* text, size_t size, const char* file, int (*areaOf)(const char* name)) {
    VehPopTable table;
    if (file == nullptr) file = kVehPopFile;
    size_t pos = 0;
    int number = 0;
    VehPopArea* block = nullptr;
    int periodsRead = 0;
    std::vector<bool> dropped;
    std::string line;
    bool cut = false;
    while (text != nullptr && NextLoaderLine(text, size, pos, number, line, cut)) {
        if (line.empty() || line[0] == '#') continue;
        if (cut) VehPopFault(table, file, number, "line too long; the rest is ignored");
        if (block != nullptr && periodsRead < kVehPopPeriods) {
            // The slot is used up before the line is checked, so after a bad second line the third
            // and fourth are still taken as counts, not as area names.
            const size_t period = static_cast<size_t>(periodsRead++);
            // A scratch array, because ReadVehPopPeriod may have filled some values before it
            // fails on a later word.
            std::array<int, kVehPopValues> values{};
            if (ReadVehPopPeriod(line, values)) {
                block->periods[period] = values;
            } else if (!dropped.back()) {
                VehPopFault(table, file, number,
                            "a count line needs a total (0-1000) and three numbers (0-255); the area's block is skipped");
                dropped.back() = true;
            }
            continue;
        }
        block = nullptr;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "%63s", name) != 1) continue;
        const int area = areaOf != nullptr ? areaOf(name) : -1;
        if (area < 0) continue;  // not an area: the next line may be one
        VehPopArea entry;
        entry.area = area;
        entry.line = number;
        table.areas.push_back(entry);
        // This pointer holds only until the next push_back, which may move the vector; block is
        // set to null before another area is added.
        block = &table.areas.back();
        dropped.push_back(false);
        periodsRead = 0;
    }
    if (block != nullptr && periodsRead < kVehPopPeriods) {
        VehPopFault(table, file, block->line, "area block ends before its 4 count lines; it is skipped");
        dropped.back() = true;
    }
    std::vector<VehPopArea> kept;
    for (size_t i = 0; i < table.areas.size(); ++i)
        if (!dropped[i]) kept.push_back(table.areas[i]);
    table.areas = std::move(kept);
    return table;
}

std::string WriteVehPop(const VehPopTable& table, const char* (*nameOf)(int area)) {
    std::string text = "# Ambient traffic: per area, day, class, night and curfew lines of total car bike policecar\n";
    for (const VehPopArea& area : table.areas) {
        const char* name = nameOf != nullptr ? nameOf(area.area) : nullptr;
        // An area without a name is left out whole, since its count lines would have no header.
        if (name == nullptr) continue;
        text += name;
        text += '\n';
        for (size_t p = 0; p < area.periods.size(); ++p) {
            const auto& v = area.periods[p];
            char line[96];
            // Four ints of up to 11 characters, three spaces, the newline and the terminator need
            // 49 bytes at most.
            std::snprintf(line, sizeof line, "%d %d %d %d\n", v[0], v[1], v[2], v[3]);
            text += line;
        }
    }
    return text;
}

}  // namespace formats
