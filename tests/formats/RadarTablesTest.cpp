// The radar's map tables: lines that read, and the faults that refuse a
// line (long words, short lines, binary, unknown names) without a crash.
#include <gtest/gtest.h>

#include <string>

#include "formats/RadarTables.h"

namespace {

// Makes a line of the area name and the same number repeated. Setting the count and the value
// separately lets a test get either one wrong: 63 numbers is one too few, and a value of 36 is one
// too high.
std::string Exits(const char* area, int numbers, int value = 0) {
    std::string line = area;
    for (int k = 0; k < numbers; ++k) {
        line += ' ';
        line += std::to_string(value);
    }
    line += '\n';
    return line;
}

TEST(RadarTables, LinesThatRead) {
    // The comment and the blank line must not count as faults.
    const std::string boxes = "# comment\n\nTenement 1 2 3 4 5 6 Indoor_MultiFloor\nMainMap -1 1 -1 1 0 1 Outdoor\n";
    int faults = 0;
    const auto areas = formats::ReadAreaBoxes(boxes.data(), boxes.size(), "areabbox.dat", &faults);
    EXPECT_EQ(faults, 0);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].area, 36);
    EXPECT_EQ(areas[0].mapType, 4);
    // The sixth number of the box is maxZ.
    EXPECT_FLOAT_EQ(areas[0].maxZ, 6.0f);

    const std::string exits = "Tenement 35 1.5 2 3\n";
    const auto read = formats::ReadAreaExits(exits.data(), exits.size(), "ExitLocs.dat", &faults);
    ASSERT_EQ(read.size(), 1u);
    // 35 is the highest exit accepted; 36 is refused in the next test.
    EXPECT_EQ(read[0].exit, 35);

    const std::string blips = Exits("Tenement", 64, 2);
    const auto lines = formats::ReadBlipExits(blips.data(), blips.size(), "BlipLocs.dat", &faults);
    ASSERT_EQ(lines.size(), 1u);
    // Index 63 is the last of the 64, so the whole line was read.
    EXPECT_EQ(lines[0].exits[63], 2);
}

// Each text holds nothing usable, so its reader must report at least one fault and keep no entry.
// The exact number of faults is left open. The binary case gives its length, 17, because the text
// has a NUL inside.
TEST(RadarTables, FaultyLinesAreRefused) {
    const std::string longWord(40, 'w');
    const struct {
        const char* what;
        std::string text;
        int table;  // 0 boxes, 1 exits, 2 blip exits, 3 zones
    } cases[] = {
        {"long word", longWord + " 1 2 3 4 5 6 Outdoor\n", 0},
        {"unknown area", "Nowhere 1 2 3 4 5 6 Outdoor\n", 0},
        {"short box", "Tenement 1 2 3\n", 0},
        {"exit out of range", "Tenement 36 1 2 3\n", 1},
        {"exit not a number", "Tenement x 1 2 3\n", 1},
        {"63 numbers", Exits("Tenement", 63), 2},
        {"exit past 35", Exits("Tenement", 64, 36), 2},
        {"binary", std::string("Ten\x01\xff\x7f ement\x00 1 2", 17) + "\n", 2},
        {"vertex before a zone", "v 1 2\n", 3},
        {"triangle of a missing vertex", "zone Rich\nv 0 0\nv 1 0\nt 0 1 2\n", 3},
        {"unknown zone", "zone Elsewhere\nv 0 0\n", 3},
    };
    for (const auto& c : cases) {
        int faults = 0;
        size_t kept = 0;
        switch (c.table) {
            case 0: kept = formats::ReadAreaBoxes(c.text.data(), c.text.size(), "a", &faults).size(); break;
            case 1: kept = formats::ReadAreaExits(c.text.data(), c.text.size(), "e", &faults).size(); break;
            case 2: kept = formats::ReadBlipExits(c.text.data(), c.text.size(), "b", &faults).size(); break;
            default: {
                const auto zones = formats::ReadMapZones(c.text.data(), c.text.size(), "z", &faults);
                // The zones come back whether or not anything was read into them, so their
                // triangles are counted instead, three indices to each. In the missing vertex
                // case, only 0 and 1 exist and the triangle asks for 2.
                for (const auto& z : zones) kept += z.triangles.size() / 3;
            }
        }
        EXPECT_GT(faults, 0) << c.what;
        EXPECT_EQ(kept, 0u) << c.what;
    }
}

TEST(RadarTables, ZonesRoundTrip) {
    std::array<formats::MapZone, formats::kMapZones> zones;
    // Coordinates lie flat in pairs, so six values are three corners, which the indices 0, 1, 2
    // join into one triangle.
    zones[2].vertices = {0, 0, 10, 0, 0, 10};
    zones[2].triangles = {0, 1, 2};
    const std::string text = formats::WriteMapZones(zones);
    int faults = 0;
    const auto back = formats::ReadMapZones(text.data(), text.size(), "z", &faults);
    EXPECT_EQ(faults, 0);
    EXPECT_EQ(back[2].vertices, zones[2].vertices);
    EXPECT_EQ(back[2].triangles, zones[2].triangles);
    // A zone left empty must stay empty and not pick up the corners of zone 2.
    EXPECT_TRUE(back[0].vertices.empty());
}

}  // namespace
