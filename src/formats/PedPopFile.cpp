#include "formats/PedPopFile.h"

#include <cerrno>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "formats/LoaderLine.h"

namespace formats {

namespace {

void PedPopFault(PedPopTable& table, const char* file, int line, const char* what) {
    char message[256];
    std::snprintf(message, sizeof message, "%s: line %d: %s", file, line, what);
    table.faults.emplace_back(message);
    std::fprintf(stderr, "%s\n", message);
}

// One number of a line as "%f" or "%i" reads it, from p on (blanks
// skipped), p moved past it. A number too large for its field (an overflowing
// float, an integer beyond int) is out of range.
enum class PedPopNumber { Read, None, OutOfRange };

PedPopNumber NextPedPopNumber(const char*& p, bool integer, float* real, int* whole) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    char* end = nullptr;
    errno = 0;
    if (integer) {
        const long v = std::strtol(p, &end, 0);
        if (end == p) return PedPopNumber::None;
        if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return PedPopNumber::OutOfRange;
        *whole = static_cast<int>(v);
    } else {
        const float v = std::strtof(p, &end);
        if (end == p) return PedPopNumber::None;
        if (!std::isfinite(v)) return PedPopNumber::OutOfRange;
        *real = v;
    }
    p = end;
    return PedPopNumber::Read;
}

// Reads the fields of a range line in order, up to the first that is not a
// number; one out of range is told and ends the line there, so that it and
// the fields after it keep their defaults.
struct PedPopField {
    float* real;
    int* whole;
};

int ReadPedPopFields(PedPopTable& table, const char* file, int line, const std::string& text, const PedPopField* fields,
                     int count, const char* shortOf) {
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        switch (NextPedPopNumber(p, fields[i].whole != nullptr, fields[i].real, fields[i].whole)) {
        case PedPopNumber::Read:
            break;
        case PedPopNumber::None:
            PedPopFault(table, file, line, shortOf);
            return i;
        case PedPopNumber::OutOfRange: {
            char what[96];
            std::snprintf(what, sizeof what, "value %d is out of range; it and the rest of the line are not used", i + 1);
            PedPopFault(table, file, line, what);
            return i;
        }
        }
    }
    return count;
}

// A period line whose numbers do not all fit an int is left out whole.
bool PedPopPeriodInRange(const std::string& text) {
    const char* p = text.c_str();
    while (*p != '\0') {
        int whole = 0;
        switch (NextPedPopNumber(p, true, nullptr, &whole)) {
        case PedPopNumber::Read:
            break;
        case PedPopNumber::OutOfRange:
            return false;
        case PedPopNumber::None:
            while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) ++p;
            break;
        }
    }
    return true;
}

}  // namespace

PedPopTable ReadPedPop(const char* text, size_t size, const char* file, int (*areaOf)(const char* name)) {
    PedPopTable table;
    if (file == nullptr) file = kPedPopFile;
    size_t pos = 0;
    int number = 0;
    int header = 0;
    PedPopArea* block = nullptr;
    std::string line;
    bool cut = false;
    while (text != nullptr && NextLoaderLine(text, size, pos, number, line, cut)) {
        if (line.empty() || line[0] == '#') continue;
        if (cut) PedPopFault(table, file, number, "line too long; the rest is ignored");
        if (header == 0) {
            std::array<float, kPedPopRanges>& r = table.outdoorRanges;
            const PedPopField fields[] = {{&r[0], nullptr}, {&r[1], nullptr}, {&r[2], nullptr},
                                          {&r[3], nullptr}, {&r[4], nullptr}, {&r[5], nullptr},
                                          {&table.verticalTolerance, nullptr}, {nullptr, &table.reserved},
                                          {nullptr, &table.samplesPerLink}};
            table.outdoorFieldsRead =
                ReadPedPopFields(table, file, number, line, fields, 9, "outdoor line short of its 9 values");
            ++header;
            continue;
        }
        if (header == 1) {
            std::array<float, kPedPopRanges>& r = table.interiorRanges;
            const PedPopField fields[] = {{&r[0], nullptr}, {&r[1], nullptr}, {&r[2], nullptr},
                                          {&r[3], nullptr}, {&r[4], nullptr}, {&r[5], nullptr}};
            table.interiorFieldsRead =
                ReadPedPopFields(table, file, number, line, fields, 6, "interior line short of its 6 values");
            ++header;
            continue;
        }
        if (block != nullptr && block->periodsRead < kPedPopPeriods) {
            std::string& period = block->periods[static_cast<size_t>(block->periodsRead++)];
            period = line;
            if (!PedPopPeriodInRange(line)) {
                PedPopFault(table, file, number, "a number is out of range; the line is not used");
                period.clear();
            }
            continue;
        }
        block = nullptr;
        char name[64] = {};
        if (std::sscanf(line.c_str(), "%63s", name) != 1) continue;
        const int area = areaOf != nullptr ? areaOf(name) : -1;
        if (area < 0) continue;  // not an area: the next line may be one
        PedPopArea entry;
        entry.area = area;
        entry.line = number;
        table.areas.push_back(entry);
        block = &table.areas.back();
    }
    if (block != nullptr && block->periodsRead < kPedPopPeriods)
        PedPopFault(table, file, block->line, "area block ends before its 4 period lines");
    if (header < 2) PedPopFault(table, file, number, "the range lines are missing");
    return table;
}

}  // namespace formats
