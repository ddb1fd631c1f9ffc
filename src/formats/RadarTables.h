#pragma once
// The radar's map tables: four text files of lines, read as the game's
// line loader gives them (formats/LoaderLine.h: at most 349 characters,
// commas and control characters blank). Empty lines and lines starting
// with '#' are passed over; fields are words separated by blanks, and a
// word longer than 31 characters refuses its line. A line refused, and an
// area name or exit that is unknown, is said on stderr naming the file
// (each kind of fault once per file, with the line of its first case).
//
// "Config/Dat/areabbox.dat": an area's box and map kind: the area's name,
// minimum x, maximum x, minimum y, maximum y, minimum z, maximum z, then
// the map kind's name (kRadarMapTypeNames; an unknown one gives -1).
//
// "Config/Dat/ExitLocs.dat": an area's exit: the area's name, the exit's
// number (0 to 35), then x, y and z.
//
// "Config/Dat/BlipLocs.dat": for a viewer's area (its name first), 64 exit
// numbers: the k-th is the exit of the viewer's area at which a blip lying
// in area k is shown. A line short of 64 numbers, or with a number outside
// 0 to 35, is refused.
//
// "Config/Dat/MapZones.dat": the zones the map fogs until the story opens
// them (the project's own table; kMapZoneNames). "zone NAME" opens a zone;
// "v X Y" adds a vertex, "t A B C" a triangle of three of its vertices (by
// number from 0, each already given). At most 256 vertices and 256
// triangles a zone; a fault refuses its line.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kAreaBoxFile = "Config/Dat/areabbox.dat";
constexpr const char* kAreaExitFile = "Config/Dat/ExitLocs.dat";
constexpr const char* kBlipExitFile = "Config/Dat/BlipLocs.dat";
constexpr const char* kMapZoneFile = "Config/Dat/MapZones.dat";

constexpr int kRadarAreas = 64;
constexpr int kRadarAreaExits = 36;
constexpr size_t kRadarWordMax = 31;
constexpr int kMapZoneMaxVertices = 256;
constexpr int kMapZoneMaxTriangles = 256;

// The map kinds: "Outdoor" 0, "Indoor_FirstFloor" 1, "Indoor_SecondFloor"
// 2, "Indoor_ThirdFloor" 3, "Indoor_MultiFloor" 4, "Ring_Only" 5, "None" 6.
constexpr int kRadarMapTypes = 7;
extern const char* const kRadarMapTypeNames[kRadarMapTypes];
int RadarMapTypeOfName(const char* name);

// The zones: the two perimeters, always fogged, then the four the story
// opens in turn.
constexpr int kMapZones = 6;
extern const char* const kMapZoneNames[kMapZones];

struct AreaBoxLine {
    int area = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    int mapType = -1;
    int line = 0;
};

struct AreaExitLine {
    int area = 0;
    int exit = 0;
    float x = 0, y = 0, z = 0;
    int line = 0;
};

struct BlipExitLine {
    int area = 0;
    std::array<int32_t, kRadarAreas> exits{};
    int line = 0;
};

struct MapZone {
    std::vector<float> vertices;  // x, y pairs
    std::vector<int32_t> triangles;  // three vertex numbers each
};

// The lines of a whole text that name a known area (and, for the exits,
// an exit 0 to 35); the others are said and passed over, and counted in
// faults when it is given (every line passed over, said or not).
std::vector<AreaBoxLine> ReadAreaBoxes(const char* text, size_t size, const char* file, int* faults = nullptr);
std::vector<AreaExitLine> ReadAreaExits(const char* text, size_t size, const char* file, int* faults = nullptr);
std::vector<BlipExitLine> ReadBlipExits(const char* text, size_t size, const char* file, int* faults = nullptr);
// The six zones, by kMapZoneNames' order (a zone the text leaves out is
// empty); an unknown zone's lines are passed over.
std::array<MapZone, kMapZones> ReadMapZones(const char* text, size_t size, const char* file, int* faults = nullptr);

// The zone table's text.
std::string WriteMapZones(const std::array<MapZone, kMapZones>& zones);

}  // namespace formats
