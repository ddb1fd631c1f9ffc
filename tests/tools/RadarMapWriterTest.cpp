// The radar's map drawn from a town plan: which section dictionaries are
// made (exterior pairs over the ground in both seasons, interior sections
// under the rooms), and what a picture shows where; and the HUD's own
// pictures that must fit the shapes they are drawn on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "writers/formats/RadarMapWriter.h"
#include "writers/formats/SampleHud.h"
#include "writers/formats/TownPlan.h"

namespace {

using formats::RadarMapKind;

// A crossroads of four 25-metre tiles at the map's middle with a roofed
// building on one, and a hall (the room model) in an interior slot far east.
const char* const kPlan = R"(first-model 500
slot street area 0 bounds -60 60 60 -60 cell -50 -50 50 50
slot inside area 36 bounds 360 -360 440 -440 cell 360 -440 440 -360
colslot common area 0 bounds -60 60 60 -60
model town_tile_road txd common col common draw 400
model town_tile_grass txd common col common draw 400
model town_gullhouse_hall txd common col common draw 150
ground west -25 south -25
tile | town_tile_road
tile , town_tile_grass
row |,
row |,
building shed block common at 12.5 12.5 0.15 size 10 10 storeys 2 style stone front south draw 350
place town_gullhouse_hall 400 -400 0
)";

formats::TownPlan SmallPlan() {
    formats::TownPlan plan;
    std::string error;
    EXPECT_TRUE(formats::ParseTownPlan(kPlan, "crossroads.plan", plan, error)) << error;
    return plan;
}

// The texel of a 64-texel picture of an 80-unit square whose north-west
// corner is (left, top), under world point (x, y).
uint32_t At(const formats::TplPicture& pic, float left, float top, float x, float y) {
    const int c = int((x - left) / 80.0f * 64.0f), r = int((top - y) / 80.0f * 64.0f);
    return pic.rgba[size_t(r) * pic.width + size_t(c)];
}

TEST(RadarMap, SectionsAreMadeRoundTheGroundAndUnderTheRooms) {
    const formats::TownPlan plan = SmallPlan();
    std::vector<std::string> names;
    for (const formats::NamedBytes& m : formats::RadarSectionDictionaries(plan, 20)) {
        EXPECT_FALSE(m.bytes.empty()) << m.name;
        names.push_back(m.name);
    }
    auto has = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    // The ground (-25..25) touches columns 9 and 10 and rows 9 and 10, in
    // pairs of even and odd columns.
    for (int row = 9; row <= 10; ++row) {
        for (int pair : {9, 11}) {
            const std::string s = std::to_string(pair + row * 20);
            EXPECT_TRUE(has("EXTradar" + std::string(s.size() < 3 ? "0" : "") + s + ".txd")) << row << " " << pair;
            EXPECT_TRUE(has("EXTwinradar" + std::string(s.size() < 3 ? "0" : "") + s + ".txd")) << row << " " << pair;
        }
    }
    EXPECT_FALSE(has("EXTradar169.txd")) << "a section away: nothing to show";
    EXPECT_FALSE(has("EXTwinradar231.txd"));
    EXPECT_FALSE(has("EXTradar007.txd"));
    // The hall (20 × 12 round (400, -400)) lies across sections 294 to 315.
    for (const char* room : {"radar294.txd", "radar295.txd", "radar314.txd", "radar315.txd"})
        EXPECT_TRUE(has(room)) << room;
    EXPECT_FALSE(has("radar209.txd")) << "no interior under the streets";
    EXPECT_TRUE(formats::RadarSectionDictionaries(plan, 0).empty());
}

TEST(RadarMap, PicturesShowRoadsRoofsAndFloorsAndTheSeasons) {
    const formats::TownPlan town = SmallPlan();
    const formats::RadarSectionRect r = formats::RadarSectionBounds(20, 10, 9);
    EXPECT_FLOAT_EQ(r.left, 0.0f) << "section (10, 9): x 0..80, y 0..80";
    EXPECT_FLOAT_EQ(r.top, 80.0f);
    EXPECT_FLOAT_EQ(r.bottom, 0.0f);
    // A square round the crossroads: x -40..40, y -40..40.
    const auto summer = formats::RadarMapPicture(town, -40.0f, 40.0f, 80.0f, 64, RadarMapKind::Summer);
    const auto winter = formats::RadarMapPicture(town, -40.0f, 40.0f, 80.0f, 64, RadarMapKind::Winter);
    ASSERT_EQ(summer.width, 64);
    ASSERT_EQ(summer.rgba.size(), 64u * 64u);
    auto at = [](const formats::TplPicture& pic, float x, float y) { return At(pic, -40.0f, 40.0f, x, y); };
    const uint32_t roof = at(summer, 12.5f, 12.5f), grass = at(summer, 20.0f, -10.0f);
    const uint32_t road = at(summer, -12.5f, -10.0f), land = at(summer, 30.0f, 30.0f);
    EXPECT_NE(roof, grass);
    EXPECT_NE(road, grass);
    EXPECT_NE(land, road);
    EXPECT_EQ(at(summer, -12.5f, 10.0f), road) << "the road runs north";
    // Rows run from the north: the roof is not mirrored onto the grass.
    EXPECT_EQ(at(summer, 12.5f, -12.5f), grass);
    EXPECT_NE(at(winter, 20.0f, -10.0f), grass) << "grass under snow";
    EXPECT_NE(at(winter, 12.5f, 12.5f), roof) << "a snowy roof";
    for (uint32_t texel : summer.rgba) EXPECT_EQ(texel & 0xFFu, 0xFFu) << "opaque";

    // Indoors: the hall's floor under its middle, its walls' dark ground
    // away from it, nothing of the street.
    const auto floor = formats::RadarMapPicture(town, 360.0f, -360.0f, 80.0f, 64, RadarMapKind::Floor);
    EXPECT_NE(At(floor, 360, -360, 400.0f, -400.0f), At(floor, 360, -360, 370.0f, -370.0f));
    const auto street = formats::RadarMapPicture(town, r.left, r.top, 80.0f, 64, RadarMapKind::Floor);
    EXPECT_TRUE(std::all_of(street.rgba.begin(), street.rgba.end(), [&](uint32_t t) { return t == street.rgba[0]; }));
}

// The clock's hands turn on a quad reaching 64 pixels either side of the
// dial's centre; the dial is 64 pixels across, so a hand's picture must
// end within a quarter of its height of the middle, on the tip's side
// only. The frame over the mini-map is clear in its middle.
TEST(SampleHudPictures, HandsStayOnTheirDialAndTheFrameIsClearInside) {
    for (const char* hand : {"HUD_ArmMinute", "HUD_ArmHour"}) {
        formats::TplPicture pic;
        ASSERT_TRUE(tools::SampleHudPicture(hand, pic)) << hand;
        int tip = pic.height, tail = -1;
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x)
                if ((pic.rgba[size_t(y) * pic.width + size_t(x)] & 0xFFu) != 0) {
                    tip = std::min(tip, y);
                    tail = std::max(tail, y);
                }
        ASSERT_LT(tip, pic.height) << hand << " is empty";
        const float reach = (0.5f - float(tip) / float(pic.height)) * 128.0f;
        EXPECT_GT(reach, 10.0f) << hand;
        EXPECT_LT(reach, 32.0f) << hand << " reaches past the dial";
        EXPECT_LE(tail, pic.height / 2 + 1) << hand << " reaches back past the pivot";
    }
    formats::TplPicture frame;
    ASSERT_TRUE(tools::SampleHudPicture("HUD_circleoutline", frame));
    EXPECT_EQ(frame.rgba[size_t(frame.height / 2) * frame.width + size_t(frame.width / 2)] & 0xFFu, 0u);
    EXPECT_FALSE(tools::SampleHudPicture("MI_save", frame)) << "the others are marks";
}

}  // namespace
