#include "formats/PedPopFile.h"

#include <cstdio>

#include "formats/LoaderLine.h"

namespace formats {

namespace {

void PedPopFault(PedPopTable& table, const char* file, int line, const char* what) {
    char message[256];
    std::snprintf(message, sizeof message, "%s: line %d: %s", file, line, what);
    table.faults.emplace_back(message);
    std::fprintf(stderr, "%s\n", message);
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
            const int n = std::sscanf(line.c_str(), "%f %f %f %f %f %f %f %i %i", &table.outdoorRanges[0],
                                      &table.outdoorRanges[1], &table.outdoorRanges[2], &table.outdoorRanges[3],
                                      &table.outdoorRanges[4], &table.outdoorRanges[5], &table.verticalTolerance,
                                      &table.reserved, &table.samplesPerLink);
            table.outdoorFieldsRead = n < 0 ? 0 : n;
            if (table.outdoorFieldsRead < 9) PedPopFault(table, file, number, "outdoor line short of its 9 values");
            ++header;
            continue;
        }
        if (header == 1) {
            const int n = std::sscanf(line.c_str(), "%f %f %f %f %f %f", &table.interiorRanges[0],
                                      &table.interiorRanges[1], &table.interiorRanges[2], &table.interiorRanges[3],
                                      &table.interiorRanges[4], &table.interiorRanges[5]);
            table.interiorFieldsRead = n < 0 ? 0 : n;
            if (table.interiorFieldsRead < 6) PedPopFault(table, file, number, "interior line short of its 6 values");
            ++header;
            continue;
        }
        if (block != nullptr && block->periodsRead < kPedPopPeriods) {
            block->periods[static_cast<size_t>(block->periodsRead++)] = line;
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
