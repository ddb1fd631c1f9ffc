// The town's plan text: a small plan gives the models, instances, slots and
// world data it says, and a malformed one is refused with its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "writers/formats/TownPlan.h"
#include "writers/formats/TownTextures.h"

namespace {

using formats::ParseTownPlan;
using formats::TownPlan;

// Two slots side by side, two models, a two-by-two ground with a turned
// road, a shop, a prop and a file of world data.
const char* const kSmallPlan = R"(# a hamlet
first-model 500
rotation quarter 0 0 0.70710677 0.70710677
slot west area 0 bounds -80 80 30 -80 cell -50 -50 0 50
slot east area 0 bounds -30 80 80 -80 cell 0 -50 50 50
colslot common area 0 bounds -60 60 60 -60
model town_tile_road txd common col common draw 400
model town_lamp txd common col common draw 250 object   # a comment after a statement
ground west -25 south -25
tile - town_tile_road turn quarter
tile | town_tile_road
row -|
row |-
building corner_shop block common at -12 3 0.15 size 14 10 storeys 3 style stone front east draw 350 shop "TEA ROOM" COBB gable
place town_lamp 7.5 -20 0.15 quarter
rail BLNCGreen 10 12 0.3 14 12 0.3 16 15 0.3
campath Swoop -40 0 9 -20 0 6
datfile hamlet.dat
group box 2 1 height 6 depth 1
trigger SV_ShopIn at -5 3 0.15
group height 4 depth 1
corner 0 0
corner 4 0
corner 2 3
trigger Green at 10 10 0 area 3 yaw 90 population mission
popnumbers 2 5 0 0 0 1 1 0 0 1 0 2 0 0
vehnumbers 1 3 2 1 0
points TownTour
point A at 0 0 3
point B at 10 0 3 yaw 45
)";

// Counts line breaks, which equals the number of lines only because the plan ends with one; a last
// line without a break would not be counted.
int LinesOf(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Reads the whole small plan once and follows each statement to the field it fills. The sizes are
// asserted before elements are indexed, so a short list stops the test instead of reading past its
// end.
TEST(TownPlan, ASmallPlanGivesItsModelsInstancesSlotsAndWorldData) {
    TownPlan plan;
    std::string error;
    ASSERT_TRUE(ParseTownPlan(kSmallPlan, "hamlet.plan", plan, error)) << error;

    // Two model statements and the building make three: a building adds a model of its own name
    // after those declared before it. Indices run on from first-model, so corner_shop is 500 + 2 =
    // 502.
    ASSERT_EQ(plan.models.size(), 3u);
    EXPECT_EQ(plan.models[2].name, "corner_shop");
    EXPECT_EQ(plan.models[2].index, 502);
    // The model points back to its building by position in plan.buildings.
    EXPECT_EQ(plan.models[2].building, 0);
    EXPECT_TRUE(plan.models[1].object);
    EXPECT_FALSE(plan.models[0].object);

    // The ground first, from the south-west tile, the rows read north first;
    // then the building and the prop, each in the slot whose cell holds it.
    ASSERT_EQ(plan.instances.size(), 6u);
    // Rotations are quaternions with the real part last: 0.7071 in the third and fourth places is
    // a quarter turn about the vertical axis, and 0 0 0 1 is no turn.
    const std::array<float, 4> quarter{0, 0, 0.70710677f, 0.70710677f}, none{0, 0, 0, 1};
    struct Expect {
        int32_t model;
        float x, y;
        std::array<float, 4> rotation;
        int slot;
    };
    // Tiles are 25 metres wide and placed by their middles, so the first from west -25 stands at
    // -25 + 12.5 = -12.5. The last row of the text, "|-", is the southern one and comes first: a
    // plain tile, then a turned one. Both slots' bounds take in x 12.5, but only east's cell (0 to
    // 50) does, so the cell decides the slot.
    const Expect expected[] = {
        {500, -12.5f, -12.5f, none, 0},  {500, 12.5f, -12.5f, quarter, 1}, {500, -12.5f, 12.5f, quarter, 0},
        {500, 12.5f, 12.5f, none, 1},    {502, -12.0f, 3.0f, none, 0},     {501, 7.5f, -20.0f, quarter, 1},
    };
    for (size_t i = 0; i < plan.instances.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plan.instances[i].model, expected[i].model);
        EXPECT_EQ(plan.instances[i].pos[0], expected[i].x);
        EXPECT_EQ(plan.instances[i].pos[1], expected[i].y);
        EXPECT_EQ(plan.instances[i].rotation, expected[i].rotation);
        EXPECT_EQ(plan.instances[i].slot, expected[i].slot);
    }

    ASSERT_EQ(plan.buildings.size(), 1u);
    const formats::TownBuildingPlan& b = plan.buildings[0];
    EXPECT_EQ(b.width, 14.0f);
    EXPECT_EQ(b.depth, 10.0f);
    EXPECT_EQ(b.storeys, 3);
    // The front is kept as a number; east is 1.
    EXPECT_EQ(b.front, 1);
    EXPECT_TRUE(b.shop && b.gable && !b.shutters);
    // Trade, keeper and wall style are kept as numbers too, and these functions give the words
    // back. The quotes in the plan let TEA ROOM, with its space, stay one field.
    EXPECT_STREQ(formats::TownTrade(b.trade), "TEA ROOM");
    EXPECT_STREQ(formats::TownKeeper(b.keeper), "COBB");
    EXPECT_STREQ(formats::TownWallStyle(b.style), "stone");

    ASSERT_EQ(plan.datFiles.size(), 1u);
    const formats::DatFile& dat = plan.datFiles[0].dat;
    ASSERT_EQ(dat.groups.size(), 2u);
    // "box 2 1" makes the four corners itself, while the second group gets its three from corner
    // statements.
    EXPECT_EQ(dat.groups[0].perimeter.corners.size(), 4u);
    EXPECT_EQ(dat.groups[1].perimeter.corners.size(), 3u);
    // A trigger joins the group opened last before it, so SV_ShopIn is in the first group and
    // Green in the second.
    const formats::DatTrigger& green = dat.groups[1].triggers.at(0);
    EXPECT_EQ(green.area, 3);
    EXPECT_EQ(green.yaw, 90.0f);
    EXPECT_TRUE(green.population);
    EXPECT_TRUE(green.missionSpecific) << "its prop made by a script";
    EXPECT_FALSE(dat.groups[0].triggers.at(0).missionSpecific);
    // The statement reads period, total, then twelve numbers: "2 5" is period 2 with 5 in all, and
    // the number at index 9 is 2. The twelve add up to the total, 1 + 1 + 1 + 2 = 5.
    EXPECT_EQ(green.populationPeriods[2].total, 5);
    EXPECT_EQ(green.populationPeriods[2].numbers.at(9), 2);
    // A period with no statement stays at zero.
    EXPECT_EQ(green.populationPeriods[0].total, 0);
    // No word on the trigger's own line asks for vehicles; it is the vehnumbers statement after it
    // that sets this. "1 3 2 1 0" is period 1, 3 in all, then the three numbers.
    EXPECT_TRUE(green.ambientVehicles);
    EXPECT_EQ(green.vehiclePeriods[1].total, 3);
    EXPECT_EQ(green.vehiclePeriods[1].numbers, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(green.vehiclePeriods[2].total, 0);
    EXPECT_FALSE(dat.groups[0].triggers.at(0).ambientVehicles);
    // The points of TownTour appear both here and in the data file's point lists, which the yaw
    // check at the end reads.
    ASSERT_EQ(plan.tour.size(), 2u);
    EXPECT_EQ(plan.tour[1][0], 10.0f);
    ASSERT_EQ(plan.rails.size(), 1u);
    EXPECT_EQ(plan.rails[0].name, "BLNCGreen");
    // Three points lie flat in one list as x, y, z, so index 6 is the third point's x.
    EXPECT_EQ(plan.rails[0].xyz.size(), 9u);
    EXPECT_EQ(plan.rails[0].xyz[6], 16.0f);
    // The rail's x values, 10 to 16, are within the bounds of both slots, but only within east's
    // cell.
    EXPECT_EQ(plan.slots.at(static_cast<size_t>(plan.rails[0].slot)).name, "east");
    ASSERT_EQ(plan.cameraPaths.size(), 1u);
    EXPECT_EQ(plan.cameraPaths[0].xyz, (std::vector<float>{-40, 0, 9, -20, 0, 6}));
    EXPECT_EQ(plan.slots.at(static_cast<size_t>(plan.cameraPaths[0].slot)).name, "west");
    EXPECT_EQ(dat.pointLists.at(0).points.at(1).yaw, 45.0f);
}

// The occluders are added after the small plan, which ends inside a points list, so this also
// shows that they are taken while a list is open. The fields are x, y, z, width, length, height
// and an optional heading.
TEST(TownPlan, OccludersGoToTheSlotWhoseCellHoldsThem) {
    TownPlan plan;
    std::string error;
    ASSERT_TRUE(ParseTownPlan(std::string(kSmallPlan) + "occluder 10 -20 0.15 8 6 9 30\noccluder -10 5 0 4 4 4\n",
                              "hamlet.plan", plan, error))
        << error;
    ASSERT_EQ(plan.occluders.size(), 2u);
    EXPECT_EQ(plan.occluders[0].slot, 1);  // east
    EXPECT_EQ(plan.occluders[0].pos, (std::array<float, 3>{10.0f, -20.0f, 0.15f}));
    EXPECT_EQ((std::vector<float>{plan.occluders[0].width, plan.occluders[0].length, plan.occluders[0].height,
                                  plan.occluders[0].heading}),
              (std::vector<float>{8.0f, 6.0f, 9.0f, 30.0f}));
    EXPECT_EQ(plan.occluders[1].slot, 0);  // west, heading 0
    EXPECT_EQ(plan.occluders[1].heading, 0.0f);
}

// Each case adds its lines to the good small plan, so the fault is the only thing wrong and
// everything it refers to already exists.
TEST(TownPlan, AMalformedPlanIsRefusedWithItsFileAndLine) {
    // The first added line is number base + 1, which is why the cases count their lines from 1.
    const int base = LinesOf(kSmallPlan);
    struct Case {
        const char* added;  // lines after the small plan
        int line;           // the faulty line, counted from the first added one
        const char* says;
    };
    const Case cases[] = {
        {"statue town_lamp 0 0 0\n", 1, "unknown keyword \"statue\""},
        {"model town_tree txd common draw 250\n", 1, "missing its field \"col\""},
        {"model town_tree txd common col common draw far\n", 1, "\"far\" is not a number"},
        {"place town_lamp 1 2\n", 1, "expected place MODEL X Y Z"},
        {"place town_lamp 1 2 nan\n", 1, "\"nan\" is not a number"},
        {"first-model 2.5\n", 1, "a second \"first-model\""},
        {"model town_lamp txd common col common draw 250\n", 1, "a second model \"town_lamp\""},
        {"\nslot west area 0 bounds 0 0 1 1 cell 0 0 1 1\n", 2, "a second slot \"west\""},
        {"model town_tree txd common col common draw 250 draw 3\n", 1, "given twice"},
        {"model town_tree txd common col common draw 250 colour green\n", 1, "no field \"colour\""},
        {"model town_castle txd common col common draw 250\n", 1, "no mesh is made"},
        {"model town_tree txd common col nowhere draw 250\n", 1, "no collision slot \"nowhere\""},
        {"place town_well 0 0 0\n", 1, "no model \"town_well\""},
        {"place town_lamp 90 0 0\n", 1, "no slot's cell holds"},
        {"place town_lamp 0 0 0 upside\n", 1, "no rotation \"upside\""},
        {"row ||\nrow |||\n", 2, "the row is 3 tiles long"},
        {"row |?\n", 1, "no \"tile\" statement for '?'"},
        {"building b2 block common at 0 0 0 size 5 5 storeys 1 style plaid front north draw 9\n", 1, "no wall style"},
        {"building b2 block common at 0 0 0 size 5 5 storeys 1 style stone front up draw 9\n", 1, "a front is"},
        {"building b2 block common at 0 0 0 size 5 5 storeys 1 style stone front west draw 9 shop SOCKS COBB\n", 1,
         "no trade \"SOCKS\""},
        {"points Empty\ntrigger Late at 0 0 0\n", 2, "\"trigger\" outside a \"group\""},
        {"group height 1 depth 1\ncorner 0 0\n", 1, "fewer than three corners"},
        {"group box 1 1 height 1 depth 1\ncorner 0 0\n", 2, "a \"box\" group has its corners"},
        {"place town_lamp \"1 2 3\n", 1, "a quoted field is not closed"},
        {"group box 1 1 height 1 depth 1\ntrigger T at 0 0 0\npopnumbers 4 1 0 0 0 0 0 0 0 0 0 0 0 0\n", 3,
         "a period is 0 to 3"},
        {"group box 1 1 height 1 depth 1\ntrigger T at 0 0 0\npopnumbers 0 1 0 0\n", 3, "expected popnumbers"},
        {"rail R 1 2\n", 1, "expected \"rail NAME"},
        {"rail R 1 2 3 4\n", 1, "expected \"rail NAME"},
        {"rail R 90 0 0\n", 1, "no slot's cell holds rail R"},
        {"rail BLNCGreen 1 1 1\n", 1, "a second rail \"BLNCGreen\""},
        {"campath C 1 2\n", 1, "expected \"campath NAME"},
        {"campath C 90 0 0\n", 1, "no slot's cell holds campath C"},
        {"campath Swoop 1 1 1\n", 1, "a second campath \"Swoop\""},
        {"points Walk\npopnumbers 0 1 0 0 0 0 0 0 0 0 0 0 0 0\n", 2, "before its \"trigger\""},
        {"group box 1 1 height 1 depth 1\ntrigger T at 0 0 0\nvehnumbers 0 1 1 0 0 0\n", 3, "expected vehnumbers"},
        {"group box 1 1 height 1 depth 1\ntrigger T at 0 0 0\nvehnumbers 5 1 1 0 0\n", 3, "a period is 0 to 3"},
        {"group box 1 1 height 1 depth 1\ntrigger T at 0 0 0\nvehnumbers 0 1 car 0 0\n", 3, "\"car\""},
        {"points Walk\nvehnumbers 0 1 1 0 0\n", 2, "\"vehnumbers\" before its \"trigger\""},
        {"occluder 1 2 3 4 5\n", 1, "expected \"occluder X Y Z"},
        {"occluder 1 2 0 4 -5 6\n", 1, "an occluder's size is not negative"},
        {"occluder 90 0 0 4 5 6\n", 1, "no slot's cell holds the occluder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        TownPlan plan;
        // The small plan sets first-model to 500 well before the faulty line. If the parser filled
        // the caller's plan as it went, 500 would replace the 7; the result must be handed over
        // only after the whole text is accepted.
        plan.firstModel = 7;  // a refused plan leaves this as it was
        std::string error;
        EXPECT_FALSE(ParseTownPlan(std::string(kSmallPlan) + c.added, "hamlet.plan", plan, error));
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the error begins with the file and line.
        EXPECT_EQ(error.rfind("hamlet.plan:" + std::to_string(base + c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(plan.firstModel, 7);
        EXPECT_TRUE(plan.models.empty());
    }
}

// These plans stand alone, since the small plan would supply the very statement each of them
// lacks.
TEST(TownPlan, AStatementBeforeWhatItNeedsOrAPlanMissingAPartIsRefused) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"first-model 1\ntrigger T at 0 0 0\n", "hamlet.plan:2: \"trigger\" before any \"datfile\""},
        {"first-model 1\ndatfile a.dat\npoint P at 0 0 0\n", "hamlet.plan:3: \"point\" outside a \"points\" list"},
        {"first-model 1\ntile | town_tile_road\nrow |\n", "hamlet.plan:3: rows of tiles without a \"ground\""},
        {"model town_lamp txd c col c draw 1\n", "hamlet.plan: no \"first-model\" statement"},
        {"first-model 2147483647\ncolslot c area 0 bounds 0 0 0 0\nmodel town_lamp txd c col c draw 1\n",
         "hamlet.plan:1: the models' indices do not fit from 2147483647"},
        {"first-model -4\n", "hamlet.plan:1: the models' indices do not fit"},
    };
    for (const auto& c : cases) {
        TownPlan plan;
        std::string error;
        EXPECT_FALSE(ParseTownPlan(c.text, "hamlet.plan", plan, error));
        // Only the start is compared, so a message may go on after the text given, as it does for
        // the start of -4.
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
    }
    std::string error;
    TownPlan plan;
    // A file that cannot be read is named by its path, with no line, as no text was reached.
    EXPECT_FALSE(formats::ReadTownPlanFile("/nonexistent/town.plan", plan, error));
    EXPECT_EQ(error, "/nonexistent/town.plan: cannot be read");
}

}  // namespace
