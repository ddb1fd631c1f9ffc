/*
 * Reads the text tables behind the radar and map (area boxes, area exits, blip exits and the map's
 * zones) and writes the zone table back as text. The readers run their lines through
 * ForEachTableLine, which splits them into words, and check the word count before they index. A
 * line is stored once its checks have passed; otherwise it goes to TableFaults, which counts it.
 * Zones differ from the other tables in that a line belongs to the zone named before it.
 */
#include "formats/RadarTables.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "formats/AreaNames.h"
#include "formats/LoaderLine.h"
#include "host/PrintableText.h"

namespace formats {

// A name's index is its map type value, which RadarMapTypeOfName returns.
const char* const kRadarMapTypeNames[kRadarMapTypes] = {"Outdoor",           "Indoor_FirstFloor", "Indoor_SecondFloor",
                                                       "Indoor_ThirdFloor", "Indoor_MultiFloor", "Ring_Only",
                                                       "None"};

const char* const kMapZoneNames[kMapZones] = {"Perimeter1", "Perimeter2", "Rich", "Business", "Observatory",
                                             "Industrial"};

int RadarMapTypeOfName(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < kRadarMapTypes; ++i)
        if (std::strcmp(name, kRadarMapTypeNames[i]) == 0) return i;
    return -1;
}

namespace {

// The faults of one file: each kind is said once, at its first line.
class TableFaults {
public:
    // Keeps both pointers without copying, so they must outlive the object. The count may be null.
    TableFaults(const char* file, int* count) : m_file(file), m_count(count) {}
    void Pass(int line, int kind, const std::string& what) {
        // Every passed-over line is counted, even when its kind has been reported already. The
        // count is added to and not reset here, so the caller must give it a starting value.
        if (m_count != nullptr) ++*m_count;
        if (kind < 0 || kind >= kKinds || m_said[kind]) return;
        m_said[kind] = true;
        std::fprintf(stderr, "%s line %d: %s; the line is passed over (and any other such line)\n", m_file, line,
                     what.c_str());
    }
    // kKinds must stay last, as it sizes m_said and bounds the kind in Pass.
    enum Kind { kLongWord, kShortLine, kBadNumber, kUnknownArea, kBadExit, kUnknownZone, kZoneLimit, kKinds };

private:
    const char* m_file;
    int* m_count;
    bool m_said[kKinds] = {};
};

// The lines of a text that are not passed over, split into words; false
// from take stops.
template <typename Take>
void ForEachTableLine(const char* text, size_t size, TableFaults& faults, Take take) {
    size_t pos = 0;
    int number = 0;
    std::string line;
    bool cut = false;
    while (NextLoaderLine(text, size, pos, number, line, cut)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> words;
        std::istringstream in(line);
        bool tooLong = false;
        for (std::string w; in >> w;) {
            // Words past the fields a table uses are measured too, so an overlong one at the end
            // of a good line still drops it.
            if (w.size() > kRadarWordMax) tooLong = true;
            words.push_back(std::move(w));
        }
        if (words.empty()) continue;
        if (tooLong) {
            faults.Pass(number, TableFaults::kLongWord, "a word is longer than 31 characters");
            continue;
        }
        take(words, number);
    }
}

// The limits are those of int32_t, so the callers' casts from long lose nothing.
bool Whole(const std::string& word, long& out) { return LoaderWordWhole(word, INT32_MIN, INT32_MAX, out); }

bool Decimal(const std::string& word, float& out) { return LoaderWordDecimal(word, out); }

// The caller must have checked that words holds from + n entries. On failure the values before the
// bad one are already written to out, so the readers parse into a local array first.
bool Decimals(const std::vector<std::string>& words, size_t from, float* out, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!Decimal(words[from + i], out[i])) return false;
    return true;
}

// The area a line names; says the unknown one.
int LineArea(const std::string& name, int line, TableFaults& faults) {
    const int area = AreaOfName(name.c_str());
    if (area < 0) faults.Pass(line, TableFaults::kUnknownArea, "no area is named " + platform::PrintableText(name));
    return area;
}

}  // namespace

std::vector<AreaBoxLine> ReadAreaBoxes(const char* text, size_t size, const char* file, int* count) {
    std::vector<AreaBoxLine> out;
    TableFaults faults(file, count);
    ForEachTableLine(text, size, faults, [&](const std::vector<std::string>& w, int line) {
        // The eight fields are the area, six bounds and the map type; further words are ignored.
        // Pass returns nothing, which lets the callback report and leave in one statement.
        if (w.size() < 8) return faults.Pass(line, TableFaults::kShortLine, "an area's box takes eight fields");
        AreaBoxLine box;
        box.line = line;
        float v[6];
        if (!Decimals(w, 1, v, 6)) return faults.Pass(line, TableFaults::kBadNumber, "a bound is not a number");
        // The bounds are tested before the area, so a line with both faults is counted once, as a
        // bad number.
        if ((box.area = LineArea(w[0], line, faults)) < 0) return;
        box.minX = v[0], box.maxX = v[1], box.minY = v[2], box.maxY = v[3], box.minZ = v[4], box.maxZ = v[5];
        // An unknown map type does not drop the line; the box is kept with mapType -1.
        box.mapType = RadarMapTypeOfName(w[7].c_str());
        out.push_back(box);
    });
    return out;
}

std::vector<AreaExitLine> ReadAreaExits(const char* text, size_t size, const char* file, int* count) {
    std::vector<AreaExitLine> out;
    TableFaults faults(file, count);
    ForEachTableLine(text, size, faults, [&](const std::vector<std::string>& w, int line) {
        if (w.size() < 5) return faults.Pass(line, TableFaults::kShortLine, "an exit takes five fields");
        AreaExitLine exit;
        exit.line = line;
        long number = 0;
        float v[3];
        if (!Whole(w[1], number) || !Decimals(w, 2, v, 3))
            return faults.Pass(line, TableFaults::kBadNumber, "a field is not a number");
        if ((exit.area = LineArea(w[0], line, faults)) < 0) return;
        // Comparing as long, before the cast to int, keeps the range test on the number as it was
        // read.
        if (number < 0 || number >= kRadarAreaExits)
            return faults.Pass(line, TableFaults::kBadExit, "exit " + std::to_string(number) + " is outside 0 to 35");
        exit.exit = int(number);
        exit.x = v[0], exit.y = v[1], exit.z = v[2];
        out.push_back(exit);
    });
    return out;
}

std::vector<BlipExitLine> ReadBlipExits(const char* text, size_t size, const char* file, int* count) {
    std::vector<BlipExitLine> out;
    TableFaults faults(file, count);
    ForEachTableLine(text, size, faults, [&](const std::vector<std::string>& w, int line) {
        // The area name comes before the numbers, hence the extra one. The message can subtract 1
        // because ForEachTableLine passes on no empty word list.
        if (w.size() < size_t(kRadarAreas) + 1)
            return faults.Pass(line, TableFaults::kShortLine,
                               "an area's exits take 64 numbers, the line holds " + std::to_string(w.size() - 1));
        BlipExitLine exits;
        exits.line = line;
        // One bad number drops the whole line, since exits is stored only after the loop. The
        // number's place on the line is its index in the array: the second word goes to 0.
        for (int k = 0; k < kRadarAreas; ++k) {
            long number = 0;
            if (!Whole(w[size_t(k) + 1], number))
                return faults.Pass(line, TableFaults::kBadNumber, "an exit number does not read");
            if (number < 0 || number >= kRadarAreaExits)
                return faults.Pass(line, TableFaults::kBadExit,
                                   "exit " + std::to_string(number) + " is outside 0 to 35");
            exits.exits[size_t(k)] = int32_t(number);
        }
        if ((exits.area = LineArea(w[0], line, faults)) < 0) return;
        out.push_back(exits);
    });
    return out;
}

// The result has an entry for every known zone, left empty when the text does not name it. A zone
// named twice goes on where it stopped, so its vertex numbers continue.
std::array<MapZone, kMapZones> ReadMapZones(const char* text, size_t size, const char* file, int* count) {
    std::array<MapZone, kMapZones> zones{};
    TableFaults faults(file, count);
    int current = -1;
    bool inUnknown = false;
    ForEachTableLine(text, size, faults, [&](const std::vector<std::string>& w, int line) {
        if (w[0] == "zone" && w.size() == 2) {
            current = -1;
            for (int i = 0; i < kMapZones; ++i)
                if (w[1] == kMapZoneNames[i]) current = i;
            // Tells an unknown zone from no zone yet. Lines under an unknown zone are then skipped
            // without being counted, and the zone line itself stands for them.
            inUnknown = current < 0;
            if (inUnknown) faults.Pass(line, TableFaults::kUnknownZone, "no zone is named " + platform::PrintableText(w[1]));
            return;
        }
        if (inUnknown) return;
        if (current < 0) return faults.Pass(line, TableFaults::kShortLine, "a line before the first zone");
        MapZone& zone = zones[size_t(current)];
        if (w[0] == "v" && w.size() == 3) {
            float v[2];
            if (!Decimals(w, 1, v, 2)) return faults.Pass(line, TableFaults::kBadNumber, "a vertex is not a number");
            // Vertices lie flat as x, y pairs, so half the size is the number of vertices.
            if (zone.vertices.size() / 2 >= size_t(kMapZoneMaxVertices))
                return faults.Pass(line, TableFaults::kZoneLimit, "a zone holds at most 256 vertices");
            zone.vertices.insert(zone.vertices.end(), {v[0], v[1]});
            return;
        }
        if (w[0] == "t" && w.size() == 4) {
            long t[3];
            for (int i = 0; i < 3; ++i) {
                // Vertices must stand before the triangles that use them: after three "v" lines
                // the numbers 0 to 2 are valid. The test for a negative comes before the cast to
                // size_t, which would turn it into a huge number.
                if (!Whole(w[size_t(i) + 1], t[i]) || t[i] < 0 || size_t(t[i]) >= zone.vertices.size() / 2)
                    return faults.Pass(line, TableFaults::kBadNumber, "a triangle names a vertex not given");
            }
            if (zone.triangles.size() / 3 >= size_t(kMapZoneMaxTriangles))
                return faults.Pass(line, TableFaults::kZoneLimit, "a zone holds at most 256 triangles");
            zone.triangles.insert(zone.triangles.end(), {int32_t(t[0]), int32_t(t[1]), int32_t(t[2])});
            return;
        }
        faults.Pass(line, TableFaults::kShortLine, "a zone's line is \"v X Y\" or \"t A B C\"");
    });
    return zones;
}

// The output suits ReadMapZones: the heading lines start with '#', and a zone's vertices come
// before its triangles. Coordinates are rounded to two decimals, so 1.234 comes back as 1.23. An
// empty zone still gets its "zone" line.
std::string WriteMapZones(const std::array<MapZone, kMapZones>& zones) {
    std::string out = "# The zones the map fogs: the perimeters always, the others until the story\n"
                      "# opens them. \"v X Y\" a vertex, \"t A B C\" a triangle of vertex numbers.\n";
    // Wide enough for the longest finite vertex line: two floats of up to 43 characters each, with
    // the letter, blanks, LF and null, make 91.
    char line[96];
    for (int i = 0; i < kMapZones; ++i) {
        out += std::string("zone ") + kMapZoneNames[i] + "\n";
        const MapZone& z = zones[size_t(i)];
        // Testing v + 1 leaves out an unpaired last value and is sound for an empty vector, where
        // size() - 1 would wrap.
        for (size_t v = 0; v + 1 < z.vertices.size(); v += 2) {
            std::snprintf(line, sizeof line, "v %.2f %.2f\n", double(z.vertices[v]), double(z.vertices[v + 1]));
            out += line;
        }
        for (size_t t = 0; t + 2 < z.triangles.size(); t += 3) {
            std::snprintf(line, sizeof line, "t %d %d %d\n", int(z.triangles[t]), int(z.triangles[t + 1]),
                          int(z.triangles[t + 2]));
            out += line;
        }
    }
    return out;
}

}  // namespace formats
