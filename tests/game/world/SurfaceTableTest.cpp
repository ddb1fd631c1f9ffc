/*
 * Checks the tables that are looked up by surface type number: grip limits and wet multipliers,
 * hardness classes, impact effects and decals, and flag records. Most tests write a table as text,
 * by hand or with the formats writers, put it on a CacheDisc under a file name, load it and
 * compare lookups with the values written. Loads of faulty files run inside Captured, so both the
 * message and the values left behind can be checked. Area, chapter and road wetness are global
 * state, so the tests that set them use the SurfaceWorld fixture. The grip table is static too and
 * keeps whatever the last Initialise put there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "game/flow/Game.h"
#include "game/progress/SeasonManager.h"
#include "game/visuals/Weather.h"
#include "game/collision/ColModel.h"
#include "game/collision/SurfaceDataMgr.h"
#include "game/collision/SurfaceHardnessManager.h"
#include "game/world/SurfaceTable.h"
#include "game/collision/detail/TabDelimitedTableManager.h"
#include "game/world/WorldSurfaceTableManager.h"
#include "support/CacheDisc.h"
#include "support/DamagedText.h"
#include "support/JoinText.h"
#include "support/StandIns.h"
#include "formats/SurfaceTables.h"
#include "support/Captured.h"
#include "support/GameEffectsService.h"

namespace {

namespace surf = ColPoint_SurfaceTypeEnum;

int S(const char* name) { return surf::GetType(name); }

// The world's state that picks the season and the weather, put back after.
class SurfaceWorld : public ::testing::Test {
protected:
    void SetUp() override { InstallGameEffects(); }  // the weather, as the stages install it
    // Sets fixed values rather than the ones found in SetUp. It runs even when an ASSERT ends the
    // test early, so a winter or indoor setting can't leak into the next test.
    void TearDown() override {
        RemoveGameEffects();
        CGame::currArea = 0;
        standins::SetChapter(0);
        Weather::WetRoads = 0.0f;
    }
};

// The tests below build tables by the writer's index but often look them up by the game's name, so
// the two numberings must agree. If they drifted apart, a lookup by name would land on another
// surface's row.
TEST(SurfaceTypeNames, WriterListMatchesTheGame) {
    for (int s = 0; s < formats::kNumSurfaceTypes; ++s) EXPECT_EQ(S(formats::kSurfaceTypeNames[s]), s);
}

TEST(AdhesionTable, ReadsTheLowerTriangleSymmetrically) {
    std::array<std::array<float, 6>, 6> limits{};
    float v = 0.5f;
    for (size_t r = 0; r < 6; ++r) {
        // Each pair of groups gets its own value, from 0.75 for [0][0] up to 5.75 for [5][5], so a
        // swapped or shifted cell shows. Quarter steps are exact in a float.
        for (size_t c = 0; c <= r; ++c) limits[r][c] = limits[c][r] = (v += 0.25f);
    }
    limits[4][3] = limits[3][4] = 0.0f;  // written as '-'
    CacheDisc disc({{"adh.dat", Bytes(formats::BuildAdhesionTable(limits))}});
    CSurfaceTable::Initialise("adh.dat");
    for (size_t r = 0; r < 6; ++r) {
        for (size_t c = 0; c < 6; ++c) EXPECT_FLOAT_EQ(CSurfaceTable::ms_aAdhesiveLimitTable[r][c], limits[r][c]);
    }
    // SAND (group 4) against GRASS (group 3), either way round.
    CColPoint p;
    p.m_surfaceA = static_cast<uint8_t>(S("SAND"));
    p.m_surfaceB = static_cast<uint8_t>(S("GRASS"));
    const float sandOnGrass = CSurfaceTable::GetAdhesiveLimit(p);
    std::swap(p.m_surfaceA, p.m_surfaceB);
    EXPECT_EQ(CSurfaceTable::GetAdhesiveLimit(p), sandOnGrass);
    p.m_surfaceA = static_cast<uint8_t>(S("PED"));
    p.m_surfaceB = static_cast<uint8_t>(S("SHALLOW_WATER"));
    // PED is group 0 and SHALLOW_WATER group 5, so this reads a cell above the diagonal, filled
    // from row 5, column 0. That is the 16th value given out: 0.5 + 16 * 0.25 = 4.5.
    EXPECT_FLOAT_EQ(CSurfaceTable::GetAdhesiveLimit(p), limits[0][5]);
}

// A table not read whole is named, and the world grips by the built-in one
// rather than by a half-read table or none.
TEST(AdhesionTable, AMissingShortOrBadTableIsNamedAndTheBuiltInOneServes) {
    // Despite the name these are the rows C to F, all well formed, so in the files that use them
    // row B holds the only fault.
    const std::string row5 = "C 1 1 1\nD 1 1 1 1\nE 1 1 1 1 1\nF 7 1 1 1 1 1\n";
    CacheDisc disc({{"short.dat", Bytes("; comment\nA 1\nB 2,3\nC 4 5 6\n")},  // three rows
                    {"value.dat", Bytes("A 1\nB 2 x\n" + row5)},                   // bad value
                    {"nan.dat", Bytes("A 1\nB 2 nan\n" + row5)},                   // not finite
                    {"row.dat", Bytes("A 1\nB 2\n" + row5)},                       // short row
                    {"empty.dat", Bytes("")}});
    for (const char* name : {"short.dat", "value.dat", "nan.dat", "row.dat", "empty.dat", "no_such.dat"}) {
        SCOPED_TRACE(name);
        // Every built-in limit is above zero, so a -1 that survives the load can't pass for one.
        // Refilling for each name also keeps one file's fallback from hiding a failure in the
        // next.
        for (auto& row : CSurfaceTable::ms_aAdhesiveLimitTable) {
            for (float& cell : row) cell = -1.0f;
        }
        const std::string message = Captured([&] { CSurfaceTable::Initialise(name); });
        EXPECT_NE(message.find(std::string(name) + ": "), std::string::npos) << message;
        EXPECT_NE(message.find("built-in table"), std::string::npos) << message;
        for (int r = 0; r < 6; ++r) {
            for (int c = 0; c < 6; ++c) {
                EXPECT_EQ(CSurfaceTable::ms_aAdhesiveLimitTable[r][c], CSurfaceTable::kDefaultAdhesiveLimits[r][c]);
            }
        }
    }
    // The built-in table is whole and symmetric, a tyre grips on tarmac.
    for (int r = 0; r < 6; ++r) {
        // Symmetry matters because a contact may name its two surfaces in either order and must
        // get the same grip.
        for (int c = 0; c < 6; ++c) {
            EXPECT_GT(CSurfaceTable::kDefaultAdhesiveLimits[r][c], 0.0f);
            EXPECT_EQ(CSurfaceTable::kDefaultAdhesiveLimits[r][c], CSurfaceTable::kDefaultAdhesiveLimits[c][r]);
        }
    }
    CColPoint p;
    p.m_surfaceA = static_cast<uint8_t>(S("WHEELBASE"));
    p.m_surfaceB = static_cast<uint8_t>(S("TARMAC"));
    EXPECT_GT(CSurfaceTable::GetAdhesiveLimit(p), 0.5f);
}

TEST(AdhesionGroups, FollowTheSurfaceFamilies) {
    // The group is the row or column of the 6 by 6 limit table, so it must stay within 0 to 5. A
    // shared word in the name doesn't settle it: METAL_GATE is in group 1, METAL_STAIRS in group
    // 2.
    const std::pair<const char*, int> cases[] = {
        {"PED", 0},   {"WHEELBASE", 0}, {"MUD", 1},           {"METAL_GATE", 1}, {"TARMAC", 2},
        {"DIRT", 2},  {"GRASS", 3},     {"CARDBOARDBOX", 3},  {"SAND_NOTBEACH", 4}, {"SHALLOW_WATER", 5},
        {"INVISIBLE", 2}, {"MIRROR", 2}, {"METAL_STAIRS", 2},
    };
    for (const auto& [name, group] : cases) EXPECT_EQ(CSurfaceTable::GetAdhesionGroup(static_cast<uint8_t>(S(name))), group) << name;
    // A number passed directly, with no name looked up, falls into group 2, the same as TARMAC.
    EXPECT_EQ(CSurfaceTable::GetAdhesionGroup(200), 2);
}

TEST_F(SurfaceWorld, WetMultipliersFollowAreaSeasonAndRain) {
    struct Case {
        int area;
        int chapter;
        float wet;
        const char* surface;
        float multiplier;
    };
    // Chapter 2 is winter, and there the roads are slippery even at wetness 0, as the ICE row
    // shows. Rain raises the grip of SAND to 1.5, while winter lowers it to 0.86. GRASS is the
    // only row with partial wetness, so a change to how that is scaled shows up there alone.
    const Case cases[] = {
        {0, 0, 1.0f, "SAND", 1.5f},     {0, 0, 1.0f, "TARMAC", 0.95f},   {0, 0, 1.0f, "GLASS", 0.9f},
        {0, 0, 1.0f, "CARPET", 1.0f},   {0, 0, 0.5f, "GRASS", 0.95f},    {22, 1, 1.0f, "MUD", 0.95f},
        {2, 0, 1.0f, "SAND", 1.0f},     {2, 2, 1.0f, "TARMAC", 1.0f},    // indoors
        {0, 2, 1.0f, "TARMAC", 0.78f},  {0, 2, 0.0f, "ICE", 0.78f},      {0, 2, 1.0f, "DIRT", 0.86f},
        {0, 2, 1.0f, "SAND", 0.86f},    {43, 2, 0.0f, "CONCRETE_BEACH", 0.78f},
    };
    for (const Case& c : cases) {
        // GetWetMultiplier is passed only the surface and takes the rest from these globals, so
        // all three must be set before the call.
        CGame::currArea = c.area;
        standins::SetChapter(c.chapter);
        Weather::WetRoads = c.wet;
        EXPECT_FLOAT_EQ(CSurfaceTable::GetWetMultiplier(static_cast<uint8_t>(S(c.surface))), c.multiplier)
            << c.surface << " area " << c.area << " chapter " << c.chapter;
    }
}

TEST(TabDelimitedTable, CellsHashTokensWithinTheLimits) {
    std::string text = "# heading comment\n\nName  Kind,Extra\n";
    for (int r = 0; r < 130; ++r) text += JoinText("row", std::to_string(r), " x\n");
    std::string wide;
    for (int c = 0; c < 34; ++c) wide += JoinText("c", std::to_string(c), " ");
    // The 34 column row comes after the header and 130 short rows, past the limit of 128 rows. It
    // is dropped whole, which is why the table stays 3 columns wide.
    text += wide + "\n";
    CacheDisc disc({{"tab.txt", Bytes(text)}, {"wide.txt", Bytes(wide + "\n")}});
    TabDelimitedTableManager table;
    std::string message = Captured([&] { EXPECT_TRUE(table.LoadFromFile("tab.txt")); });
    EXPECT_NE(message.find("tab.txt"), std::string::npos);
    EXPECT_EQ(table.GetNumRows(), 128);
    EXPECT_EQ(table.GetNumColumns(), 3);
    // The hash takes no notice of case: "kind" matches the "Kind" in the file. The header counts
    // as row 0, while the comment and the blank line take no row.
    EXPECT_EQ(table.GetHashValueOfCell(0, 1), HashUCstring("kind"));  // double blank, comma
    EXPECT_EQ(table.GetHashValueOfCell(0, 2), HashUCstring("EXTRA"));
    // With the header in row 0, "rowN" sits in row N + 1, so the last row kept, 127, holds
    // "row126".
    EXPECT_EQ(table.GetHashValueOfCell(127, 0), HashUCstring("row126"));
    EXPECT_EQ(table.GetHashValueOfCell(128, 0), 0u);
    EXPECT_EQ(table.GetHashValueOfCell(0, 32), 0u);

    // Loading into the same object replaces the old contents. Here the column limit applies: of c0
    // to c33 the first 32 stay, so c31 is the last.
    message = Captured([&] { table.LoadFromFile("wide.txt"); });
    EXPECT_NE(message.find("wide.txt"), std::string::npos);
    EXPECT_EQ(table.GetNumColumns(), 32);
    EXPECT_EQ(table.GetHashValueOfCell(0, 31), HashUCstring("c31"));
    table.ReleaseFile();
    EXPECT_EQ(table.GetNumRows(), 0);
    EXPECT_EQ(table.GetHashValueOfCell(0, 0), 0u);
}

TEST(SurfaceHardness, ClassesByRowAndNoneForTheMissing) {
    std::vector<std::string> classes(formats::kNumSurfaceTypes, "soft");
    classes[1] = "HARD";
    classes[2] = "Medium";
    classes[3] = "NONE";
    classes[4] = "squishy";
    std::string text = formats::BuildHardnessTable(classes);
    // Cut after the row of surface 9: the rest keep no class.
    size_t at = 0;
    // Two lines stand before the rows, and surfaces 0 to 9 take ten more. After 12 newlines the
    // offset is at the start of surface 10's row, so the cut falls between whole lines.
    for (int line = 0; line < 2 + 10; ++line) at = text.find('\n', at) + 1;
    CacheDisc disc({{"hard.dat", Bytes(text.substr(0, at))}});
    SurfaceHardnessManager m;
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(m.GetSurfaceHardness(0), -1);
    m.LoadFromFile("hard.dat");
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_EQ(m.GetSurfaceHardness(0), SURFACE_HARDNESS_SOFT);
    EXPECT_EQ(m.GetSurfaceHardness(1), SURFACE_HARDNESS_HARD);
    EXPECT_EQ(m.GetSurfaceHardness(2), SURFACE_HARDNESS_MEDIUM);
    EXPECT_EQ(m.GetSurfaceHardness(3), SURFACE_HARDNESS_NONE);
    // A word that is no known class gives -1, the same answer as a row that is absent or a table
    // not yet loaded.
    EXPECT_EQ(m.GetSurfaceHardness(4), -1);
    EXPECT_EQ(m.GetSurfaceHardness(9), SURFACE_HARDNESS_SOFT);
    EXPECT_EQ(m.GetSurfaceHardness(10), -1);
    EXPECT_EQ(m.GetSurfaceHardness(67), -1);
    EXPECT_EQ(SurfaceHardnessManager::GetSurfaceHardnessFromHash(HashUCstring("medium")), SURFACE_HARDNESS_MEDIUM);
    EXPECT_EQ(SurfaceHardnessManager::GetSurfaceHardnessFromHash(HashUCstring("FIRM")), -1);
    EXPECT_STREQ(GetName(SURFACE_HARDNESS_HARD), "HARD");
    EXPECT_STREQ(GetName(static_cast<SurfaceHardnessEnum>(4)), "INVALID");
}

TEST(SurfaceHardness, DamagedFilesSayOnceWhatIsWrong) {
    const std::string good = formats::BuildHardnessTable(std::vector<std::string>(formats::kNumSurfaceTypes, "HARD"));
    for (const DamagedText& d : DamagedVersions(good)) {
        CacheDisc disc({{"hard.dat", Bytes(d.text)}});
        SurfaceHardnessManager m;
        const std::string said = Captured([&] { m.LoadFromFile("hard.dat"); });
        // The file's fault in one line; noise may also break the table's
        // own column limit, said once more.
        EXPECT_GE(LinesNaming(said, "hard.dat: "), 1) << d.damage << ": " << said;
        EXPECT_LE(LinesNaming(said, "hard.dat: "), 2) << d.damage << ": " << said;
    }
    // The undamaged text must load in silence, which shows that the messages above come from the
    // damage and not from the writer's format.
    CacheDisc disc({{"hard.dat", Bytes(good)}});
    SurfaceHardnessManager m;
    EXPECT_EQ(Captured([&] { m.LoadFromFile("hard.dat"); }), "");
}

// Stands in for the game's effect lookup: "fx30" gives 30, and a name without the prefix, such as
// "NONE", gives 0xFFFF, the value for no effect. Numbers must stay below 65535 to fit the return
// type and keep clear of that value.
uint16_t FakeEffectId(const char* name) {
    // Every effect name is "fx" and a number.
    return name[0] == 'f' && name[1] == 'x' ? static_cast<uint16_t>(std::atoi(name + 2)) : 0xFFFF;
}

TEST_F(SurfaceWorld, ImpactTablesGiveEffectsAndDecalsBySeason) {
    const std::vector<std::string> impacts = {"Thump", "Pellet"};
    std::array<formats::ImpactTable, 4> tables;
    for (size_t t = 0; t < 4; ++t) {
        for (int s = 0; s < formats::kNumSurfaceTypes; ++s) {
            // The first impact's number tells where it came from: table 2, surface 3 gives 2000 +
            // 30 = 2030. Tables 0 and 1 hold the usual and winter effects, 2 and 3 the usual and
            // winter decals.
            tables[t].push_back({"fx" + std::to_string(1000 * t + 10 * static_cast<size_t>(s)), s == 5 ? "NONE" : "fx7"});
        }
    }
    CacheDisc disc({{"impact.dat", Bytes(formats::BuildImpactTables(impacts, tables))}});
    WorldSurfaceTableManager m;
    m.LoadFromFile("impact.dat", FakeEffectId);
    ASSERT_EQ(m.GetNumImpactTypes(), 2);
    const unsigned thump = HashUCstring("thump");
    const unsigned pellet = HashUCstring("Pellet");
    EXPECT_EQ(m.GetIndexOfImpactTypeHash(pellet), 1);
    EXPECT_FALSE(m.ImpactWithHashValueExists(HashUCstring("Splash")));
    EXPECT_EQ(m.GetEffectForSurfaceImpact(S("GRASS"), thump), 30);
    EXPECT_EQ(m.GetDecalForSurfaceImpact(S("GRASS"), thump), 2030);
    EXPECT_EQ(m.GetEffectForSurfaceImpact(S("MUD"), pellet), 0xFFFF);  // "NONE"
    EXPECT_EQ(m.GetEffectForSurfaceImpact(S("MIRROR"), pellet), 7);
    EXPECT_EQ(m.GetEffectForSurfaceImpact(S("GRASS"), HashUCstring("Splash")), 0xFFFF);
    EXPECT_EQ(m.GetEffectForSurfaceImpact(99, thump), 0xFFFF);
    // The arguments are table, surface and impact, so the value is 3000 + 660. A table or impact
    // past the end gives a null pointer instead.
    EXPECT_EQ(*m.GetFromTable(3, 66, 0), 3660);
    EXPECT_EQ(m.GetFromTable(4, 0, 0), nullptr);
    EXPECT_EQ(m.GetFromTable(0, 0, 2), nullptr);

    // The season is read at each lookup, so the tables already loaded switch without another
    // LoadFromFile.
    standins::SetChapter(2);  // winter, outdoors
    EXPECT_EQ(m.GetEffectForSurfaceImpact(S("GRASS"), thump), 1030);
    EXPECT_EQ(m.GetDecalForSurfaceImpact(S("GRASS"), thump), 3030);
    // The chapter is still 2 here, so it is the area alone that turns the winter tables off.
    CGame::currArea = 5;  // indoors: the usual tables
    EXPECT_EQ(m.GetDecalForSurfaceImpact(S("GRASS"), thump), 2030);
}

TEST(ImpactTables, MalformedRowsAreReportedOnceAndLeftNone) {
    std::string text = "Label A B\n";
    text += "DEFAULT fx1\n";             // a cell short
    text += "TARMAC fx2 fx3 fx4\n";      // a cell over
    text += "DIRT fx5 fx6\n";
    CacheDisc disc({{"impact.dat", Bytes(text)}});
    WorldSurfaceTableManager m;
    const std::string message = Captured([&] { m.LoadFromFile("impact.dat", FakeEffectId); });
    EXPECT_NE(message.find("impact.dat: line 2"), std::string::npos) << message;
    // Both bad rows share one message, which gives the first one's line number and the count.
    EXPECT_NE(message.find("(2 such lines)"), std::string::npos) << message;
    EXPECT_EQ(LinesNaming(message, "impact.dat"), 1) << message;
    const unsigned b = HashUCstring("B");
    // The short row has no cell for B, so B has no effect there. The row with a cell too many
    // keeps its first two, so B is still fx3.
    EXPECT_EQ(m.GetEffectForSurfaceImpact(0, b), 0xFFFF);
    EXPECT_EQ(m.GetEffectForSurfaceImpact(1, b), 3);
    EXPECT_EQ(m.GetEffectForSurfaceImpact(2, b), 6);

    std::string many = "Label";
    for (int i = 0; i < 55; ++i) many += " T" + std::to_string(i);
    CacheDisc wide({{"many.dat", Bytes(many + "\n")}});
    EXPECT_NE(Captured([&] { m.LoadFromFile("many.dat", FakeEffectId); }).find("many.dat"), std::string::npos);
    // Of the 55 impact types the first 50 are kept. The same manager is used throughout, so this
    // also shows a load replacing the earlier table, and the missing file below emptying it.
    EXPECT_EQ(m.GetNumImpactTypes(), 50);
    EXPECT_NE(Captured([&] { m.LoadFromFile("none.dat", FakeEffectId); }).find("none.dat"), std::string::npos);
    EXPECT_EQ(m.GetNumImpactTypes(), 0);
}

TEST(ImpactTables, DamagedFilesSayOnceWhatIsWrong) {
    std::array<formats::ImpactTable, 4> tables;
    for (formats::ImpactTable& t : tables) t.assign(formats::kNumSurfaceTypes, {"fx1", "NONE"});
    const std::string good = formats::BuildImpactTables({"Thump", "Pellet"}, tables);
    for (const DamagedText& d : DamagedVersions(good)) {
        CacheDisc disc({{"impact.dat", Bytes(d.text)}});
        WorldSurfaceTableManager m;
        const std::string said = Captured([&] { m.LoadFromFile("impact.dat", FakeEffectId); });
        // Exactly one line is allowed here, where the hardness table may say two.
        EXPECT_EQ(LinesNaming(said, "impact.dat: "), 1) << d.damage << ": " << said;
    }
    CacheDisc disc({{"impact.dat", Bytes(good)}});
    WorldSurfaceTableManager m;
    EXPECT_EQ(Captured([&] { m.LoadFromFile("impact.dat", FakeEffectId); }), "");
}

TEST(SurfaceData, RecordsFlagsAndTheirChecks) {
    std::vector<int> classOf(formats::kNumSurfaceTypes, 0);
    classOf[3] = 2;
    classOf[66] = 1;
    const std::string good = formats::BuildSurfaceData({{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 1}, {0, 1, 1, 0, 0, 0}},
                                                       classOf);
    std::string badIndex = good;
    // Only surface 66 has class 1, and record lines hold six values, so the last line that is a
    // lone 1 is its entry. Index 9 is past the three records. If the pattern were not found,
    // replace would throw.
    badIndex.replace(badIndex.rfind("\n1\n"), 3, "\n9\n");
    CacheDisc disc({{"sd.dat", Bytes("  # leading comment\n" + good)},
                    {"bad_index.dat", Bytes(badIndex)},
                    {"bad_count.dat", Bytes("1000\n")},
                    {"short.dat", Bytes("2\n1 1 1 1 1 1\n")}});
    SurfaceDataMgr m("sd.dat");
    EXPECT_EQ(m.GetNumRecords(), 3);
    EXPECT_EQ(m.GetRecordIndex(3), 2);
    // Flags fill the word from the top: flag 0 is bit 31 and flag 5 is bit 26, so {1, 0, 0, 0, 0,
    // 1} gives 0x80000000 + 0x04000000.
    EXPECT_EQ(m.GetSurfaceData(66).m_bits, 0x84000000u);  // first flag bit 31, sixth bit 26
    EXPECT_TRUE(m.GetSurfaceData(3).GetFlag(1));
    EXPECT_FALSE(m.GetSurfaceData(3).GetFlag(0));
    EXPECT_EQ(m.GetSurfaceData(0).m_bits, 0u);

    for (const char* bad : {"bad_index.dat", "bad_count.dat", "short.dat", "missing.dat"}) {
        // The file is read in the constructor, so the object is made inside Captured but held
        // outside, to be queried after a failed load.
        std::unique_ptr<SurfaceDataMgr> b;
        const std::string message = Captured([&] { b = std::make_unique<SurfaceDataMgr>(bad); });
        EXPECT_NE(message.find(bad), std::string::npos) << message;
        // Zero shows that nothing half read is kept: short.dat has one good record with all six
        // flags set before it runs out, and bad_index.dat has three good records.
        EXPECT_EQ(b->GetSurfaceData(66).m_bits, 0u);
        EXPECT_EQ(b->GetRecordIndex(3), 0);
    }
}

}  // namespace
