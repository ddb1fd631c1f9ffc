/*
 * Reads the cover profiles, one per line: a name, then real numbers, then whole numbers, separated
 * by spaces. ReadPedCover takes lines from NextLoaderLine, drops empty and '#' lines, and passes
 * the others to ReadPedCoverLine, which cuts them into words with a moving cursor. Problems do not
 * stop the reading; they go to the faults list and to stderr, and the profile stays in the table.
 */
#include "formats/PedCoverFile.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

#include "formats/LoaderLine.h"

namespace formats {

namespace {

// Names are cut and words shortened before they reach a message, so the
// buffer always holds it.
void PedCoverFault(std::vector<std::string>& faults, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// Both buffers are bounded, so an overlong text is cut, not overrun. The file name is printed with
// %s and must not be null.
void PedCoverFault(std::vector<std::string>& faults, const char* file, int line, const char* format, ...) {
    char what[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    char message[512];
    std::snprintf(message, sizeof message, "%s: line %d: %s", file, line, what);
    faults.emplace_back(message);
    std::fprintf(stderr, "%s\n", message);
}

bool IsProfileLine(const std::string& line) { return !line.empty() && line[0] != '#'; }

// The word at cursor, moving the cursor past it and the blanks after it.
std::string NextCoverField(const std::string& line, size_t& cursor) {
    // Only a space separates words, so a tab stays inside one. In "a  b" the first call returns
    // "a" and leaves the cursor at 3, on the b.
    const size_t start = cursor;
    while (cursor < line.size() && line[cursor] != ' ') ++cursor;
    std::string word = line.substr(start, cursor - start);
    while (cursor < line.size() && line[cursor] == ' ') ++cursor;
    return word;
}

}  // namespace

// Uses the same line reader and the same test as ReadPedCover, so the count equals the number of
// profiles it stores, repeated names included. A change to the filter must reach both.
size_t CountPedCoverProfiles(const char* text, size_t size) {
    size_t pos = 0, count = 0;
    int number = 0;
    std::string line;
    bool cut = false;
    while (NextLoaderLine(text, size, pos, number, line, cut))
        if (IsProfileLine(line)) ++count;
    return count;
}

PedCoverRecord ReadPedCoverLine(const std::string& line, int number, const char* file,
                                std::vector<std::string>& faults) {
    PedCoverRecord record;
    record.line = number;
    size_t cursor = 0;
    record.name = NextCoverField(line, cursor);
    if (record.name.size() > kPedCoverNameMax) {
        PedCoverFault(faults, file, number, "name \"%.23s...\" longer than %zu characters; cut", record.name.c_str(),
                      kPedCoverNameMax);
        record.name.resize(kPedCoverNameMax);
    }
    // The name counts as a field, so a line with nothing else reports 1.
    record.fieldsRead = 1;
    // One index runs over both arrays, reals first. A line that ends early just leaves the loop:
    // the remaining fields keep their defaults and no fault is recorded.
    for (int i = 0; i < kPedCoverReals + kPedCoverInts && cursor < line.size(); ++i) {
        const std::string word = NextCoverField(line, cursor);
        bool ok = false;
        if (i < kPedCoverReals) {
            ok = LoaderWordDecimal(word, record.reals[static_cast<size_t>(i)]);
        } else {
            long whole = 0;
            ok = LoaderWordWhole(word, INT_MIN, INT_MAX, whole);
            if (ok) record.ints[static_cast<size_t>(i - kPedCoverReals)] = static_cast<int>(whole);
        }
        if (!ok) {
            // Fields are numbered from 1 with the name first, so the first real, i = 0, is field
            // 2. Stopping here keeps later values from being taken after a bad one.
            PedCoverFault(faults, file, number,
                          "field %d (\"%.32s\") is not a number; it and the fields after it keep their defaults", i + 2,
                          word.c_str());
            break;
        }
        record.fieldsRead = i + 2;
    }
    return record;
}

PedCoverTable ReadPedCover(const char* text, size_t size, const char* file) {
    PedCoverTable table;
    // Done before the loop because every fault prints this name.
    if (file == nullptr) file = kPedCoverFile;
    size_t pos = 0;
    int number = 0;
    std::string line;
    bool cut = false;
    while (NextLoaderLine(text, size, pos, number, line, cut)) {
        if (!IsProfileLine(line)) continue;
        if (cut) PedCoverFault(table.faults, file, number, "line too long; the rest is ignored");
        PedCoverRecord record = ReadPedCoverLine(line, number, file, table.faults);
        // Names are compared after shortening, so two long ones that differ only past the limit
        // count as the same. The search stops at the first match and so names the earliest line.
        for (const PedCoverRecord& earlier : table.profiles) {
            if (earlier.name == record.name) {
                PedCoverFault(table.faults, file, number, "profile \"%s\" already given on line %d; that one is used",
                              record.name.c_str(), earlier.line);
                break;
            }
        }
        // A repeated profile is stored as well, after the earlier one; the message above holds
        // only for a search that takes the first match.
        table.profiles.push_back(std::move(record));
    }
    return table;
}

}  // namespace formats
