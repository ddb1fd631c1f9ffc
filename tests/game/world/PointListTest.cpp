/*
 * Checks point lists, perimeters and liquid volumes against small sets of made-up data. Point
 * lists and liquids go the whole way from text through the loaders to the managers, while the
 * perimeter tests build a square directly in the pools. Pools and managers are shared global
 * state, so data is mounted before each load, and some checks count pool use to see that removal
 * gives the entries back. Liquids build on triggers: the table names a trigger, the file of that
 * name is loaded, and the trigger's area and height bound the liquid.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Hash.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/ZipHashFile.h"
#include "game/missions/MissionMgr.h"
#include "support/MissionTestSupport.h"
#include "game/areas/DATManager.h"
#include "game/areas/LiquidManager.h"
#include "game/areas/Perimeter.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "WorldDataFixture.h"
#include "support/DamagedText.h"

namespace {

using formats::DatFile;
using formats::DatPoint;
using formats::DatPointList;
using formats::DatTriggerGroup;

class PointListTest : public WorldDataTest {
protected:
    void LoadLists(const std::vector<DatPointList>& lists) {
        DatFile f;
        f.pointLists = lists;
        Mount({{"p.dat", formats::BuildDatText(f)}});
        ASSERT_EQ(Load("p.dat"), "");
    }
    // The first point of the list of that name.
    static WorldPoint* First(const char* name) {
        PointList* list = g_PointListManager.GetPointList(name);
        return list != nullptr ? list->Begin() : nullptr;
    }
};

TEST_F(PointListTest, NamePrefixesGiveTheWalkInAndDoorFlags) {
    // The prefixes count in capitals only, although lookup ignores case: "sv_Yard" gets no flag,
    // yet "sv_dorm" finds "SV_Dorm".
    LoadLists({OnePointList("SV_Dorm"), OnePointList("DT_Dorm"), OnePointList("sv_Yard"), OnePointList("dt_Yard"),
               OnePointList("Plain")});
    const struct {
        const char* name;
        bool walkIn, door;
    } cases[] = {{"SV_Dorm", true, false},
                 {"DT_Dorm", false, true},
                 {"sv_Yard", false, false},
                 {"dt_Yard", false, false},
                 {"Plain", false, false}};
    for (const auto& c : cases) {
        const PointList* list = g_PointListManager.GetPointList(c.name);
        ASSERT_NE(list, nullptr) << c.name;
        EXPECT_EQ(list->m_bWalkIn, c.walkIn) << c.name;
        EXPECT_EQ(list->m_bDoor, c.door) << c.name;
    }
    // Names are found in any case, from slot 1 up.
    EXPECT_EQ(g_PointListManager.GetPointListIndex("sv_dorm"), g_PointListManager.GetPointListIndex("SV_DORM"));
    // An unknown name gives -1, and GetPointList answers -1 and an index that is too large with
    // null, so the result of one can go straight into the other.
    EXPECT_EQ(g_PointListManager.GetPointListIndex("Nowhere"), -1);
    EXPECT_EQ(g_PointListManager.GetPointList(800), nullptr);
    EXPECT_EQ(g_PointListManager.GetPointList(-1), nullptr);
}

TEST_F(PointListTest, PointValuesAreConvertedAsStored) {
    // Errand becomes mission 0 and Detention mission 1, the indexes that the points below must
    // resolve to.
    auto missions = missiontest::NamedMissions({"Errand", "Detention"});
    std::vector<DatPointList> lists;
    auto add = [&lists](const char* name, DatPoint p) {
        DatPointList l;
        l.name = name;
        l.points = {p};
        lists.push_back(l);
    };
    DatPoint base;
    base.position = {1.0f, 2.0f, 3.0f};
    base.yaw = 45.0f;
    base.label = "Front";
    for (int sml : {-1, 0, 1, 2, 3, 4, 5, -5}) {
        DatPoint p = base;
        p.sml = sml;
        add(("Sml" + std::to_string(sml)).c_str(), p);
    }
    DatPoint sound = base;
    sound.volume = 0.456f;
    sound.fadeIn = 1000;
    sound.fadeOut = 127;
    sound.sfx = "ClockTowerChimeLoud";
    sound.occlusion = true;
    sound.mission = "!Detention";
    sound.startHour = 7;
    sound.endHour = 19;
    add("Sound", sound);
    DatPoint stream = base;
    stream.sfx = "Music\\Hall.VKX";
    stream.volume = 1.5f;
    stream.mission = "-Errand";
    add("Stream", stream);
    DatPoint other = base;
    other.sfx = "bell.wav";
    other.volume = -1.0f;
    other.mission = "none";
    add("Other", other);
    DatPoint lost = base;
    lost.mission = "NoSuchMission";
    add("Lost", lost);
    LoadLists(lists);

    // The entries stand in the order of the sml values in the loop below. The values -1 to 4 have
    // a class each, and those outside that range, here 5 and -5, get class 2, the same as 0.
    const int smlClass[] = {1, 2, 3, 5, 0, 7, 2, 2};
    int i = 0;
    for (int sml : {-1, 0, 1, 2, 3, 4, 5, -5}) {
        const WorldPoint* p = First(("Sml" + std::to_string(sml)).c_str());
        ASSERT_NE(p, nullptr) << sml;
        EXPECT_EQ(p->m_nSoundLevelClass, smlClass[i++]) << sml;
    }
    const WorldPoint* s = First("Sound");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_vecPosition.z, 3.0f);
    EXPECT_EQ(s->m_fYaw, 45.0f);
    EXPECT_EQ(s->m_nLabelHash, HashUCstring("FRONT"));
    // 0.456 becomes a percentage cut to 45, not rounded to 46; further down, 1.5 is held at 100
    // and -1 at 0.
    EXPECT_EQ(s->m_nVolume, 45);
    // The fade time 1000 is stored as 7 and 127 as 0, as a division by 128 without rounding gives.
    EXPECT_EQ(s->m_nFadeInTime, 7);
    EXPECT_EQ(s->m_nFadeOutTime, 0);
    EXPECT_EQ(s->m_nStartHour, 7);
    EXPECT_EQ(s->m_nEndHour, 19);
    // The sign before a mission name becomes a flag and is left out when the name is looked up:
    // "!Detention" sets the bang flag and still finds mission 1.
    EXPECT_EQ(s->m_nFlags, WorldPoint::kFlagOcclusion | WorldPoint::kFlagMissionBang);
    EXPECT_EQ(s->m_nMission, 1);
    // The ending "Loud" is not part of the emitter's name, so it has to be dropped before the name
    // is hashed.
    EXPECT_EQ(s->m_nEmitterId, cSfxAudioManager::GetEmitterID(zipHashFile::Hash("ClockTowerChime")));
    EXPECT_EQ(s->m_nBankIndex, -1);
    const WorldPoint* st = First("Stream");
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->m_nFlags, WorldPoint::kFlagStream | WorldPoint::kFlagMissionMinus);
    // The hash is that of the lower-case name with forward slashes, so the spelling in the data
    // file makes no difference.
    EXPECT_EQ(st->m_nStreamHash, zipHashFile::Hash("music/hall.vkx"));
    EXPECT_EQ(st->m_nVolume, 100);
    EXPECT_EQ(st->m_nMission, 0);
    const WorldPoint* o = First("Other");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->m_nFlags, 0);
    EXPECT_EQ(o->m_nEmitterId, 0);
    EXPECT_EQ(o->m_nBankIndex, -1);
    EXPECT_EQ(o->m_nVolume, 0);
    // "none" and an unknown mission name give different values, so a misspelt name is not taken
    // for a point without a mission.
    EXPECT_EQ(o->m_nMission, WorldPoint::kMissionNone);
    EXPECT_EQ(First("Lost")->m_nMission, WorldPoint::kMissionNotFound);
    EXPECT_EQ(First("Plain"), nullptr);
}

TEST_F(PointListTest, ListsIterateInOrderAndEmptyOnesAreNotKept) {
    DatPointList three;
    three.name = "Three";
    for (float x : {1.0f, 2.0f, 3.0f}) {
        DatPoint p;
        p.position = {x, 0.0f, 0.0f};
        three.points.push_back(p);
    }
    DatPointList none;
    none.name = "Empty";
    LoadLists({three, none});
    EXPECT_EQ(g_PointListManager.GetPointList("Empty"), nullptr);
    PointList* list = g_PointListManager.GetPointList("Three");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Size(), 3);
    std::vector<float> xs;
    // Next takes no argument, so the list itself holds the position; a second loop over the same
    // list inside this one would disturb it.
    for (WorldPoint* p = list->Begin(); p != nullptr; p = list->Next()) xs.push_back(p->m_vecPosition.x);
    EXPECT_EQ(xs, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    list->RemoveAllPoints();
    EXPECT_EQ(list->Size(), 0);
    EXPECT_EQ(list->Begin(), nullptr);
    EXPECT_EQ(Used(DATManager::ms_pWorldPointPool), 0);
}

TEST_F(PointListTest, PlacementSlotRemovalTakesOnlyThatSlot) {
    LoadLists({OnePointList("Placed"), OnePointList("FromDat")});
    g_PointListManager.GetPointList("Placed")->m_nPlacementSlot = 9;
    g_PointListManager.Remove(9);
    EXPECT_EQ(g_PointListManager.GetPointList("Placed"), nullptr);
    EXPECT_NE(g_PointListManager.GetPointList("FromDat"), nullptr);
}

// The square (0,0) (2,0) (2,2) (0,2) as a perimeter of the pools.
class PerimeterTest : public WorldDataTest {
protected:
    void SetUp() override {
        Mount({});
        square_ = new Perimeter(-2);
        ASSERT_NE(square_, nullptr);
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {2.0f, 0.0f}, {2.0f, 2.0f}, {0.0f, 2.0f}}) {
            square_->AddPoint(CVector2D(x, y));
        }
        square_->SetBoundingBox(0.0f, 0.0f, 2.0f, 2.0f);
    }
    Perimeter* square_ = nullptr;
};

TEST_F(PerimeterTest, PolygonTestsWithAndWithoutMargin) {
    const struct {
        float x, y;
        bool within;
    } plain[] = {{1.0f, 1.0f, true}, {2.0f, 1.0f, false}, {0.0f, 1.0f, false}, {1.0f, 1.999f, true}, {3.0f, 1.0f, false}};
    // Without a margin, points on these edges are outside: x = 2 and x = 0 both give false, while
    // y = 1.999 is still in.
    for (const auto& c : plain) EXPECT_EQ(square_->IsPointWithin2D(CVector2D(c.x, c.y)), c.within) << c.x << "," << c.y;
    // A positive margin widens the square and a negative one shrinks it: x = 2.3 is 0.3 outside
    // and passes with 0.5, x = 2.6 does not, and the centre is 1 deep, so it passes with -0.5 but
    // not with -1.5. With margin 0 a point on the edge counts as inside, unlike in the test
    // without a margin.
    const struct {
        float x, y, margin;
        bool within;
    } margins[] = {{2.3f, 1.0f, 0.5f, true},  {2.6f, 1.0f, 0.5f, false}, {1.0f, 1.0f, -0.5f, true},
                   {1.0f, 1.0f, -1.5f, false}, {0.2f, 1.0f, -0.5f, false}, {2.0f, 1.0f, 0.0f, true}};
    for (const auto& c : margins) {
        EXPECT_EQ(square_->IsPointWithin2D(CVector2D(c.x, c.y), c.margin), c.within) << c.x << " margin " << c.margin;
    }
    EXPECT_NEAR(square_->CalculateMaxRadiusFromInnerPoint(CVector2D(1.0f, 1.0f)), 1.4142135f, 1e-5f);
    EXPECT_EQ(square_->CalculateCenterPoint().x, 0.0f);
}

TEST_F(PerimeterTest, ConstrainPointPullsOutsidePointsToTheEdge) {
    CVector p(5.0f, 1.0f, 7.0f);
    // The nearest point of the edge is (2, 1); the work is done in x and y, so z keeps its 7.
    EXPECT_TRUE(square_->ConstrainPoint(p, 0.0f));
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_EQ(p.z, 7.0f);
    CVector q(5.0f, 1.0f, 0.0f);
    square_->ConstrainPoint(q, 1.0f);
    EXPECT_FLOAT_EQ(q.x, 3.0f);
    // Inside and deeper than a negative margin: left alone.
    CVector r(1.0f, 1.0f, 0.0f);
    square_->ConstrainPoint(r, -0.5f);
    EXPECT_FLOAT_EQ(r.x, 1.0f);
    // The foot of the perpendicular from (9, 3) would be at x = 9, beyond the end at 4, so the
    // result is held at that end: the line is treated as a segment.
    const CVector c = Perimeter::ClosestPointOnLine(CVector(0, 0, 0), CVector(4, 0, 0), CVector(9, 3, 0));
    EXPECT_FLOAT_EQ(c.x, 4.0f);
}

TEST_F(PerimeterTest, TooFewCornersNeverHoldAPoint) {
    Perimeter* line = new Perimeter(-2);
    line->AddPoint(CVector2D(0.0f, 0.0f));
    line->AddPoint(CVector2D(2.0f, 2.0f));
    line->SetBoundingBox(0.0f, 0.0f, 2.0f, 2.0f);
    // The point (1, 1) lies on the line and in its box, so it is refused for the number of
    // corners, and a wide margin does not change that.
    EXPECT_FALSE(line->IsPointWithin2D(CVector2D(1.0f, 1.0f)));
    EXPECT_FALSE(line->IsPointWithin2D(CVector2D(1.0f, 1.0f), 5.0f));
    CVector p(5.0f, 5.0f, 0.0f);
    EXPECT_FALSE(line->ConstrainPoint(p, 0.0f));
    delete line;
    // The square's four corners are in the same pool, so it has to go as well before the use can
    // be zero.
    delete square_;
    EXPECT_EQ(Used(DATManager::ms_pVector2Pool), 0);
}

TEST_F(PerimeterTest, AFullCornerPoolDropsTheRest) {
    std::vector<Perimeter*> perimeters;
    int corners = 4;  // the square's
    while (corners < DATManager::ms_pVector2Pool->GetSize()) {
        Perimeter* p = new Perimeter(-2);
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 10 && corners < DATManager::ms_pVector2Pool->GetSize(); ++i, ++corners) {
            ASSERT_TRUE(p->AddPoint(CVector2D(float(i), 0.0f)));
        }
        perimeters.push_back(p);
    }
    // With 4 of 10 corners the square itself has room; the pool is what refuses, and the number of
    // points stays as it was.
    EXPECT_FALSE(square_->AddPoint(CVector2D(9.0f, 9.0f)));
    EXPECT_EQ(square_->GetNumPoints(), 4);
}

class LiquidTest : public WorldDataTest {
protected:
    // A pond of 4 x 4 around (10, 10), from z -2 to 1, in "Pond.dat", and
    // liquids.dat with the given text.
    void MountPond(const std::string& liquids) {
        DatFile pond;
        formats::DatTrigger t = NamedTrigger("Pond", 10.0f, 10.0f, 0.0f);
        pond.groups.push_back(DatTriggerGroup{Square(2.0f, 1.0f, 2.0f), {t}});
        DatFile mud;
        // The bog's trigger stands at z 3, so with the same shape as the pond it reaches from z 1
        // to 4.
        mud.groups.push_back(DatTriggerGroup{Square(2.0f, 1.0f, 2.0f), {NamedTrigger("Bog", -10.0f, 0.0f, 3.0f)}});
        Mount({{"Pond.dat", formats::BuildDatText(pond)}, {"Bog.dat", formats::BuildDatText(mud)}},
              {{formats::kLiquidsFile, Bytes(liquids)}});
    }
    static std::string LoadLiquids() {
        testing::internal::CaptureStderr();
        LiquidManager::LoadLiquidFile(formats::kLiquidsFile);
        return testing::internal::GetCapturedStderr();
    }
};

TEST(LiquidNames, AreCaseSensitive) {
    EXPECT_EQ(LiquidEnum::GetType("MUD"), LiquidEnum::MUD);
    EXPECT_EQ(LiquidEnum::GetType("mud"), -1);
    EXPECT_EQ(LiquidEnum::GetType(nullptr), -1);
    EXPECT_STREQ(LiquidEnum::GetName(9), "INVALID");
}

TEST_F(LiquidTest, WaterBelowZeroOutsideWhateverTheVolumes) {
    MountPond(formats::BuildLiquidsText({{"Pond", "ANY"}, {"Bog", "MUD"}, {"Nowhere", "ACID"}}));
    EXPECT_NE(LoadLiquids().find("\"Nowhere.dat\""), std::string::npos);
    // An entry whose trigger file is missing still takes up a place, with trigger -1, so all three
    // count.
    ASSERT_EQ(LiquidManager::m_nLiquidCount, 3);
    EXPECT_EQ(LiquidManager::m_aLiquids[0].type, LiquidEnum::WATER);  // "ANY" is water
    EXPECT_EQ(LiquidManager::m_aLiquids[2].trigger, -1);
    EXPECT_EQ(g_TriggerManager.GetTrigger("Pond")->m_nKind, 1);

    float z = 0.0f;
    int32_t type = 0;
    // Area 0 is outside, where a point below z 0 is in water with its surface at 0, even far from
    // both volumes.
    CGame::currArea = 0;
    EXPECT_TRUE(LiquidManager::IsPointInLiquid(&z, &type, CVector(-300.0f, 40.0f, -0.5f)));
    EXPECT_EQ(type, LiquidEnum::WATER);
    EXPECT_EQ(z, 0.0f);
    // Inside, z below 0 is no water unless a volume holds the point.
    CGame::currArea = 2;
    EXPECT_FALSE(LiquidManager::IsPointInLiquid(&z, &type, CVector(-300.0f, 40.0f, -0.5f)));
    // Both outputs are written on a miss too, so a caller cannot keep an earlier result in them.
    EXPECT_EQ(type, -1);
    EXPECT_EQ(z, -1000000.0f);
    EXPECT_TRUE(LiquidManager::IsPointInLiquid(&z, &type, CVector(11.0f, 9.0f, -0.5f)));
    EXPECT_EQ(type, LiquidEnum::WATER);
    // The surface is the trigger's z plus its height: 0 + 1 for the pond, and 3 + 1 for the bog
    // below.
    EXPECT_EQ(z, 1.0f);
    EXPECT_TRUE(LiquidManager::IsPointInLiquid(&z, &type, CVector(-10.0f, 1.0f, 2.0f)));
    EXPECT_EQ(type, LiquidEnum::MUD);
    EXPECT_EQ(z, 4.0f);
}

TEST_F(LiquidTest, LiquidNamesResolveOnlyInTheArchive) {
    // Trigger names are looked up in the world data archive's directory;
    // one that walks out of it, or is not there, loads nothing.
    MountPond(formats::BuildLiquidsText({{"../Config/Dat/liquids", "WATER"}, {"/etc/hostname", "MUD"}}));
    const std::string said = LoadLiquids();
    EXPECT_NE(said.find("../Config/Dat/liquids.dat"), std::string::npos) << said;
    EXPECT_EQ(DATManager::GetLoadedCount(), 0);
    EXPECT_EQ(LiquidManager::m_aLiquids[0].trigger, -1);
}

TEST_F(LiquidTest, MoreThanTenVolumesAreNotTakenAndBadFilesAreReported) {
    std::vector<formats::LiquidVolume> many(12, formats::LiquidVolume{"Pond", "WATER"});
    MountPond(formats::BuildLiquidsText(many));
    EXPECT_NE(LoadLiquids().find("more than 10"), std::string::npos);
    EXPECT_EQ(LiquidManager::m_nLiquidCount, LiquidManager::kMaxLiquids);
    EXPECT_EQ(DATManager::GetLoadedCount(), 1);  // "Pond.dat" once

    // Each damage is said in one line with its own fault.
    const std::string good = formats::BuildLiquidsText({{"Pond", "WATER"}, {"Bog", "MUD"}});
    for (const DamagedText& d : DamagedVersions(good)) {
        LiquidManager::Clear();
        MountPond(d.text);
        const std::string said = LoadLiquids();
        EXPECT_EQ(LinesNaming(said, formats::kLiquidsFile), 1) << d.damage << ": " << said;
        EXPECT_EQ(said.find("not a text archive"), std::string::npos) << said;
        // The good text has two volumes; the damage costs at least one, but a volume read before
        // it may stay.
        EXPECT_LE(LiquidManager::m_nLiquidCount, 1);
    }
    LiquidManager::Clear();
    // The text ends inside a quoted name, so not even one volume is complete.
    MountPond("LiquidVolume\nBEGIN\n\tTrigger \"Po");
    EXPECT_NE(LoadLiquids().find("liquids.dat: cut short; no liquid volumes"), std::string::npos);
    LiquidManager::Clear();
    MountPond("");
    EXPECT_NE(LoadLiquids().find("liquids.dat: empty; no liquid volumes"), std::string::npos);
    LiquidManager::Clear();
    MountPond(NoiseBytes(64));
    EXPECT_NE(LoadLiquids().find("liquids.dat: not a table of liquid volumes"), std::string::npos);
    LiquidManager::Clear();
    testing::internal::CaptureStderr();
    LiquidManager::LoadLiquidFile("Config/Dat/absent.dat");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("absent.dat"), std::string::npos);
    EXPECT_EQ(LiquidManager::m_nLiquidCount, 0);
}

}  // namespace
