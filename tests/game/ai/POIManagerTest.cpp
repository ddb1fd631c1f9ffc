// The POI manager over lists read from world data files: reading and
// refusing bad blocks, names, switching scripted points by distance and
// period, scripted picks and the scenario copy, and spots found for peds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "POITestSupport.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIList.h"
#include "support/DamagedText.h"

namespace {

using formats::DatPoi;
using formats::DatPoiList;

// Walks the whole index range instead of stopping at the first hit, because GetPOIList gives null
// for unused indices and a list may sit at any of them. A second list fails the expectation but
// the walk goes on. The result is null when nothing is loaded, so callers check it before use.
POIList* OnlyList() {
    POIList* found = nullptr;
    for (int i = 0; i < POIManager::GetNPOILists(); ++i) {
        if (POIList* list = POIManager::GetPOIList(i)) {
            EXPECT_EQ(found, nullptr) << "one list expected";
            found = list;
        }
    }
    return found;
}

// GetPOIIndex also answers to list names and then gives the list's first point, so a test that
// wants a later point must pass that point's own name. An unknown name gives index -1, which
// becomes null here.
CStaticPOI* Named(const char* name) {
    const int index = POIManager::GetPOIIndex(name);
    return index >= 0 ? POIManager::GetStaticPOI(index) : nullptr;
}

TEST_F(POITest, ARecordIsReadAsWritten) {
    DatPoi p = PoiAt("CornerBench", "Spectator", 4.0f, 5.0f);
    p.gender = "Female";
    p.pedType = "JOCK";
    p.max = 4;
    // Written in degrees and read back in radians: 90 * pi / 180 = 1.5707963.
    p.yaw = 90.0f;
    p.periods.fill(false);
    // Three flags are set but four periods are expected below: flag 3 of the record covers both
    // period 3 and period 4.
    p.periods[6] = p.periods[9] = p.periods[3] = true;
    p.useRadius = true;
    p.radius = 7.5f;
    p.ignorePopulation = true;
    p.overrideLimit = 300;  // kept as its low byte
    DatPoi plain = PoiAt("Kerb", "", 1.0f);
    plain.max = -3;
    ASSERT_EQ(LoadLists({PoiList("Square", {p, plain})}), "");
    POIList* list = OnlyList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Size(), 2);
    EXPECT_EQ(list->m_nDatId, 2);
    // A list from world data carries 255 here, where one from a placement file carries its slot
    // number.
    EXPECT_EQ(list->m_nPlacementSlot, 255);
    // Begin and Next share a position kept in the list, so Begin has to come first and each Next
    // moves one point on, until null after the last.
    CStaticPOI* poi = list->Begin();
    ASSERT_NE(poi, nullptr);
    EXPECT_EQ(poi->m_nGender, GenderEnum::Female);
    EXPECT_EQ(poi->m_nType, POITypeEnum::Spectator);
    EXPECT_EQ(poi->m_nPedType, PedTypeEnum::JOCK);
    EXPECT_EQ(poi->m_nMaxPeds, 4);
    EXPECT_FLOAT_EQ(poi->GetPosition().y, 5.0f);
    EXPECT_NEAR(poi->m_fHeading, 1.5707963f, 1e-5f);
    for (int period = 0; period < CStaticPOI::kNumPeriods; ++period)
        EXPECT_EQ(poi->InPeriod(period), period == 6 || period == 9 || period == 3 || period == 4) << period;
    EXPECT_TRUE(poi->m_bUseRadius);
    EXPECT_FLOAT_EQ(poi->m_fRadius, 7.5f);
    EXPECT_TRUE(poi->m_bIgnorePopulation);
    // 300 is 0x12C, so the low byte is 0x2C = 44 and stays positive as an int8_t.
    EXPECT_EQ(poi->m_nOverrideLimit, static_cast<int8_t>(300 & 0xFF));
    CStaticPOI* kerb = list->Next();
    ASSERT_NE(kerb, nullptr);
    EXPECT_EQ(kerb->m_nType, CPOI::kNoType) << "an empty type name leaves none";
    EXPECT_EQ(kerb->m_nPedType, CPOI::kAnyPedType);
    EXPECT_EQ(kerb->m_nMaxPeds, 0) << "below 1 means all ten";
    EXPECT_EQ(list->Next(), nullptr);
}

TEST_F(POITest, NamesFindTheListsFirstPointOrThePointItself) {
    ASSERT_EQ(LoadLists({PoiList("Yard", {PoiAt("YardEast", "Hang_Out", 1.0f), PoiAt("YardWest", "Wall", 2.0f)}),
                         PoiList("Empty", {})}),
              "");
    EXPECT_EQ(UsedLists(), 1) << "a block without points leaves no list";
    // The name is matched without regard to case. "yard" is the list's name, so the index is that
    // of its first point, YardEast at x = 1.
    const int first = POIManager::GetPOIIndex("yard");
    ASSERT_GE(first, 0);
    EXPECT_FLOAT_EQ(POIManager::GetStaticPOI(first)->GetPosition().x, 1.0f);
    ASSERT_NE(Named("YARDWEST"), nullptr);
    EXPECT_FLOAT_EQ(Named("YARDWEST")->GetPosition().x, 2.0f);
    EXPECT_EQ(POIManager::GetPOIIndex("Nowhere"), -1);
    EXPECT_EQ(POIManager::GetPOIIndex("Empty"), -1);
    // The scenario index stands for no pooled point: it leads to the copy held inside the manager
    // itself.
    EXPECT_EQ(POIManager::GetStaticPOI(POIManager::kScenarioIndex), &POIManager::m_spInstance->m_ScenarioPOI);

    // 2 is the id the lists were loaded under. Both counts must return to zero, since a point left
    // in its pool would keep a place that later loads need.
    DATManager::UnloadDat(2);
    EXPECT_EQ(UsedLists(), 0);
    EXPECT_EQ(UsedPoints(), 0);
}

TEST_F(POITest, UnloadingTellsPedsTheirPointsWent) {
    ASSERT_EQ(LoadLists({PoiList("Stoop", {PoiAt("StoopStep", "Sitting_Spot", 3.0f)})}), "");
    CPed* ped = Ped();
    // The ped has to be at the point before the unload, or the null checks below would pass
    // without showing anything.
    ASSERT_TRUE(POIManager::AddPedToNearestStaticPOI(ped, 5.0f));
    ASSERT_EQ(ped->m_pCurrentPOI, Named("StoopStep"));
    DATManager::UnloadDat(2);
    // The ped holds plain pointers to pooled points, so both the current and the previous one must
    // be cleared when the points are freed.
    EXPECT_EQ(ped->m_pCurrentPOI, nullptr);
    EXPECT_EQ(ped->m_pPreviousPOI, nullptr);
}

TEST_F(POITest, BadBlocksAreReadSafely) {
    DatPoi good = PoiAt("Porch", "Hang_Out", 1.0f);
    const std::string block = formats::BuildPoiBlock(PoiList("Porch", {good}));
    // Builds a whole file with every other section empty. The list count is passed separately from
    // the blocks so that the two can disagree.
    auto dat = [](int lists, const std::string& blocks) {
        return "NPATHS 0\nNPOINTS 0\nNPERIMETERS 0\nNTRIGGERS 0\nNPOIS " + std::to_string(lists) + "\n" + blocks;
    };
    // Changes only the first match in a fresh copy of the good block. The text must occur there:
    // otherwise find gives npos and std::string::replace throws.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string text = block;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        int lists, points;
    };
    const std::string longName(200, 'Q');
    // The counts in the file are only upper bounds: 900000 claimed points with one record still
    // make one point, and 40 claimed lists with one block make one list. The order of the rows
    // matters, as the overlong type name is used again by its index, 5.
    const Case cases[] = {
        {"a point count past the records", dat(1, replace("NPOIPOINTS 1", "NPOIPOINTS 900000")), 1, 1},
        {"a list count past the blocks", dat(40, block), 1, 1},
        {"a point without its place", dat(2, replace("POIPOINT", "PLACE") + block), 1, 1},
        {"a record missing its period keys",
         dat(1, replace("\tMORNING TRUE\n", "").replace(block.find("AFTERNOON"), 15, "")), 1, 1},
        {"an overlong list name", dat(1, replace("NAME \"Porch\"", "NAME \"" + longName + "\"")), 1, 1},
        {"an overlong type name", dat(1, replace("TYPE \"Hang_Out\"", "TYPE \"" + longName + "\"")), 1, 1},
        {"a negative point count", dat(1, replace("NPOIPOINTS 1", "NPOIPOINTS -4")), 0, 0},
    };
    // The expected counts are totals, not differences, so what one case loaded must be gone by the
    // time the next is counted.
    for (const Case& c : cases) {
        LoadText(c.text);
        EXPECT_EQ(UsedLists(), c.lists) << c.what;
        EXPECT_EQ(UsedPoints(), c.points) << c.what;
    }
    // An overlong type name is cut to its buffer and names no type.
    LoadText(cases[5].text);
    ASSERT_NE(OnlyList(), nullptr);
    // The point is kept with type -1, a type that WhoMayJoinAStaticPoint shows no ped may join.
    EXPECT_EQ(OnlyList()->Begin()->m_nType, -1);
    // Nothing is expected of what these loads leave behind; coming through each of them is the
    // check.
    for (const DamagedText& d : DamagedVersions(dat(1, block))) LoadText(d.text);
}

TEST_F(POITest, FullPoolsRefuseFurtherPointsAndLists) {
    // 300 lists of two points: the list pool stops at 250, the point pool at 500.
    std::vector<DatPoiList> lists;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "Row" + std::to_string(i);
        // The c_str pointers belong to temporaries that last only until this push_back is done.
        lists.push_back(PoiList(name.c_str(), {PoiAt((name + "a").c_str(), "Wall", 1.0f),
                                               PoiAt((name + "b").c_str(), "Wall", 2.0f)}));
    }
    // 300 lists would need 600 points. At two points a list both pools fill together: 250 lists
    // use exactly 500 points, so Row249 is the last list that fits.
    LoadLists(lists);
    EXPECT_EQ(UsedLists(), 250);
    EXPECT_EQ(UsedPoints(), 500);
    // Row249b is the 500th point, 249 * 2 + 2, and Row250 belongs to the first list refused.
    EXPECT_GE(POIManager::GetPOIIndex("Row249b"), 0);
    EXPECT_EQ(POIManager::GetPOIIndex("Row250"), -1);
}

// Loads one scripted point and then varies a single condition at a time, so a change in the answer
// can only come from that condition.
class POISwitching : public POITest {
protected:
    // One scripted point (a brawl) at x, on in period 0 and 1 only.
    CStaticPOI* Brawl(float x, bool useRadius = false, float radius = 0.0f) {
        DatPoi p = PoiAt("Scrap", "Brawl", x);
        p.periods.fill(false);
        p.periods[0] = p.periods[1] = true;
        p.useRadius = useRadius;
        p.radius = radius;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has one to return. Callers check the pointer themselves.
        EXPECT_EQ(LoadLists({PoiList("Fights", {p})}), "");
        return Named("Scrap");
    }
    // Forces the point on and lets one update judge it. True means that the update found no reason
    // to switch it off, not that the manager would have switched it on by itself.
    bool On(CStaticPOI* poi) {
        poi->SetActivated(true);
        POIManager::Update();
        return poi->m_bActivated;
    }
};

TEST_F(POISwitching, DistanceAndPeriodSwitchScriptedPointsOff) {
    CStaticPOI* poi = Brawl(30.0f);
    ASSERT_NE(poi, nullptr);
    EXPECT_TRUE(On(poi)) << "within the cull distance in its period";
    progress_.period = 1;
    EXPECT_TRUE(On(poi));
    progress_.period = 2;
    EXPECT_FALSE(On(poi)) << "the schedule left its periods";
    // Back to a period the point is on in, so that only the distance of 61 can switch it off next.
    progress_.period = 0;
    poi->SetPosition(CVector(61.0f, 0.0f, 0.0f));
    EXPECT_FALSE(On(poi)) << "beyond the cull distance";
    // Indoors the height difference counts as well.
    poi->SetPosition(CVector(30.0f, 0.0f, 6.0f));
    EXPECT_TRUE(On(poi));
    // The position is the one that just passed, 30 away and 6 up; only the area differs.
    CGameState::currArea = 3;
    EXPECT_FALSE(On(poi));
}

TEST_F(POISwitching, AUseRadiusPointGoesOnWithinItsRadiusAndOffTenBeyond) {
    CStaticPOI* poi = Brawl(3.0f, true, 5.0f);
    ASSERT_NE(poi, nullptr);
    struct Case {
        float x;
        bool canActivate, staysOn;
    };
    // With a radius of 5 the point may go on at 4.9 but not at 5.5, and it is dropped only past 5
    // + 10 = 15: it stays at 14.9 and goes at 15.5. The gap keeps a player at the edge from
    // switching it on and off.
    for (const Case c : {Case{3.0f, true, true}, Case{4.9f, true, true}, Case{5.5f, false, true},
                         Case{14.9f, false, true}, Case{15.5f, false, false}}) {
        // On leaves the point switched on in most rows, so each row starts by putting it off
        // again.
        poi->SetActivated(false);
        poi->SetPosition(CVector(c.x, 0.0f, 0.0f));
        EXPECT_EQ(POIManager::CanActivateStaticPOI(poi, CVector()), c.canActivate) << c.x;
        EXPECT_EQ(On(poi), c.staysOn) << c.x;
    }
}

TEST_F(POISwitching, APlayerMovingTooFastSwitchesEverythingOffAndNothingOn) {
    CStaticPOI* poi = Brawl(30.0f);
    ASSERT_NE(poi, nullptr);
    progress_.tooFast = true;
    EXPECT_FALSE(On(poi));
    EXPECT_FALSE(POIManager::CanActivateStaticPOI(poi, CVector()));
    EXPECT_EQ(POIManager::GetScriptedPOIToActivateId(CPOI::kNoType), -1);
    progress_.tooFast = false;
    POIManager::Update();
    // With kNoType any scripted kind will do, so the brawl is picked.
    EXPECT_GE(POIManager::GetScriptedPOIToActivateId(CPOI::kNoType), 0);
    POIManager::SetSystemEnabled(false);
    EXPECT_FALSE(On(poi)) << "the system switched off";
}

TEST_F(POISwitching, PointsNearbyInPlainViewAreNotSwitchedOn) {
    CStaticPOI* poi = Brawl(5.0f);  // inside the inner spawn range, and the camera sees all
    ASSERT_NE(poi, nullptr);
    EXPECT_FALSE(POIManager::CheckPOI(poi, CVector()));
    poi->SetPosition(CVector(25.0f, 0.0f, 0.0f));
    EXPECT_TRUE(POIManager::CheckPOI(poi, CVector()));
    poi->SetPosition(CVector(50.0f, 0.0f, 0.0f));
    EXPECT_FALSE(POIManager::CheckPOI(poi, CVector())) << "not below the outer spawn range";
    // Back to the distance that was accepted, which leaves the stopped ped production as the only
    // reason for the refusal.
    poi->SetPosition(CVector(25.0f, 0.0f, 0.0f));
    CPopulation::SetStopPedProduction(true);
    EXPECT_FALSE(POIManager::CheckPOI(poi, CVector()));
    // This switch is static and would carry over into later tests.
    CPopulation::SetStopPedProduction(false);
}

TEST_F(POITest, AScriptedPickRunsAScenarioOnTheCopyUnlessAScenarioScriptRuns) {
    DatPoi scene = PoiAt("Skit", "Scenario", 25.0f);
    scene.max = 3;
    DatPoi brawl = PoiAt("Tussle", "Brawl", 25.0f, 5.0f);
    ASSERT_EQ(LoadLists({PoiList("Scenes", {scene, brawl})}), "");
    CStaticPOI* skit = Named("Skit");
    ASSERT_NE(skit, nullptr);

    // The pick copies the point into the manager's scenario point and returns the reserved index
    // instead of the index of Skit.
    EXPECT_EQ(POIManager::GetScriptedPOIToActivateId(POITypeEnum::Scenario), POIManager::kScenarioIndex);
    CStaticPOI* copy = POIManager::GetStaticPOI(POIManager::kScenarioIndex);
    EXPECT_EQ(copy->m_nName, skit->m_nName);
    ASSERT_NE(copy->m_pGroup, nullptr);
    // The group's size comes from the point's maximum of 3.
    EXPECT_EQ(copy->m_pGroup->GetSize(), 3);
    EXPECT_FALSE(skit->m_bActivated) << "the point itself stays off";

    // While a scenario script runs the point itself is switched on.
    POIManager::SetScenarioScript(0x5C1A7u);
    const int index = POIManager::GetScriptedPOIToActivateId(POITypeEnum::Scenario);
    EXPECT_EQ(POIManager::GetStaticPOI(index), skit);
    EXPECT_TRUE(skit->m_bActivated);
    EXPECT_EQ(POIManager::GetScriptedPOIToActivateId(POITypeEnum::Scenario), -1) << "already on";
    EXPECT_EQ(POIManager::GetStaticPOI(POIManager::GetScriptedPOIToActivateId(POITypeEnum::Brawl)), Named("Tussle"));
    EXPECT_EQ(POIManager::GetScriptedPOIToActivateId(POITypeEnum::Couple), -1);

    // The running scenario's copy is switched on once peds come and
    // emptied when they have gone.
    CPed* actor = Ped();
    // The copy needs a ped first: the next update switches it on because someone is there, and the
    // one after the release finds it on but empty and drops its group.
    ASSERT_TRUE(copy->AddPed(actor, false));
    POIManager::Update();
    EXPECT_TRUE(copy->m_bActivated);
    copy->ReleasePed(actor);
    POIManager::Update();
    EXPECT_EQ(copy->m_pGroup, nullptr);
}

TEST_F(POITest, APedLookingForASpotGetsAFreeAmbientOneWithinTheRadius) {
    DatPoi bench = PoiAt("ParkBench", "Sitting_Spot", 4.0f);
    bench.max = 1;
    DatPoi high = PoiAt("Roof", "Sitting_Spot", 1.0f);
    // Only 1 away along the ground but 9 up, about 9.06 in a straight line.
    high.position[2] = 9.0f;
    ASSERT_EQ(LoadLists({PoiList("Park", {bench, high, PoiAt("Ring", "Brawl", 1.0f, 1.0f)})}), "");
    CPed* first = Ped();
    CPed* second = Ped();
    EXPECT_FALSE(POIManager::AddPedToNearestStaticPOI(first, 3.0f)) << "the bench is beyond the radius";
    EXPECT_TRUE(POIManager::AddPedToNearestStaticPOI(first, 5.0f));
    EXPECT_EQ(first->m_pCurrentPOI, Named("ParkBench"));
    EXPECT_FALSE(POIManager::AddPedToNearestStaticPOI(second, 5.0f))
        << "the bench is full, the roof too high and the brawl scripted";
    EXPECT_FALSE(POIManager::AddPedToNearestStaticPOI(nullptr, 5.0f));
}

}  // namespace
