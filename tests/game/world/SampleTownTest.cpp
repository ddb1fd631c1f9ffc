// The sample town's content holds together: what is placed is described and
// has collision (read by the game's own loaders), each placement slot's
// rectangle holds its instances, the tour crosses every street slot and ends
// in the walk-in door, each walk-in trigger has its destination, every
// picture a model names is made, and the streaming archive is of the size
// the town is meant to have.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game/areas/AreaTransitionManager.h"
#include "game/core/Pools.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "writers/formats/HallPhotoProps.h"
#include "writers/formats/SampleStream.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/SampleTownPickups.h"
#include "writers/formats/TownTextures.h"
#include "writers/formats/TownWalkable.h"

namespace {

using formats::SampleTownPlan;
using formats::TownPlan;

bool Inside(const std::array<float, 4>& r, float x, float y) {
    return x >= r[0] && x <= r[2] && y <= r[1] && y >= r[3];
}

class SampleTown : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CPools::Initialise(); }
    void SetUp() override {
        CModelInfo::Initialise();
        CColStore::Initialise();
    }
    void TearDown() override {
        for (int slot : m_slots) CColStore::RemoveCol(slot);
        CColStore::Shutdown();
        CModelInfo::Initialise();
    }
    std::vector<int> m_slots;
};

TEST_F(SampleTown, EveryPlacedModelHasADescriptionAndACollisionModel) {
    std::vector<uint8_t> member = formats::SampleTownModelInfo();
    ASSERT_TRUE(CFileLoader::LoadBinObjectTypes(member.data() + 4, static_cast<uint32_t>(member.size() - 4), "town.ide"));
    CModelInfo::DropIndex();
    const TownPlan& plan = SampleTownPlan();
    std::vector<std::pair<std::string, int>> slotOf;
    for (auto& [name, bytes] : formats::SampleTownCollisionFiles()) {
        const int slot = CColStore::AddColSlot((name + ".col").c_str());
        ASSERT_GE(slot, 0);
        m_slots.push_back(slot);
        slotOf.emplace_back(name, slot);
        ASSERT_TRUE(CColStore::LoadCol(slot, bytes.data(), static_cast<int>(bytes.size()))) << name;
    }
    std::set<int> placed;
    for (const formats::TownInstance& in : plan.instances) placed.insert(in.model);
    // The props the triggers place are placed too.
    for (const formats::TownDatSource& f : plan.datFiles)
        for (const formats::DatTriggerGroup& g : f.dat.groups)
            for (const formats::TownModelEntry& e : plan.models)
                if (!g.triggers.empty() && e.name == g.perimeter.placement) placed.insert(e.index);
    for (int index : placed) {
        const formats::TownModelEntry& e = plan.models.at(static_cast<size_t>(index - plan.firstModel));
        ASSERT_EQ(e.index, index);
        CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
        ASSERT_NE(mi, nullptr) << e.name << " has no description";
        EXPECT_EQ(CModelInfo::GetModelIndex(e.name.c_str()), index);
        const CColModel* col = mi->GetColModel();
        ASSERT_NE(col, nullptr) << e.name << " has no collision model";
        const auto file = std::find_if(slotOf.begin(), slotOf.end(), [&](const auto& s) { return s.first == e.colSlot; });
        ASSERT_NE(file, slotOf.end());
        EXPECT_EQ(col->m_colSlot, file->second) << e.name;
    }
    // Every model the plan names is placed somewhere, but the square's
    // tonic, which the world data lays as a pickup, the board the lane's
    // post hangs on itself through its tree, and the garage's shed and door
    // and the striker's pole, which the town's scripts put up as the player
    // comes near, and the photography lesson's boards, which its script puts
    // up while a view shows them; so too the hall's cabinet and dartboard
    // and the lawn's goal and ball, and the court's ground, which a match
    // puts up while it plays; and the errand's bottle, which its script
    // lays in the park.
    const std::set<std::string> putUpNear = {formats::kTownCabinet, formats::kTownDartboard, formats::kTownGoal,
                                             formats::kTownKickBall, formats::kTownCourtWalk, "town_errand_tonic"};
    for (const formats::TownModelEntry& e : plan.models) {
        if (placed.count(e.index) == 0 && e.name != formats::kTownHookSign && e.name != formats::kTownGarage &&
            e.name != formats::kTownGarageDoor && e.name != formats::kTownStriker && !formats::IsHallPhotoProp(e.name) &&
            putUpNear.count(e.name) == 0) {
            EXPECT_EQ(e.name, formats::kTownTonicModel);
        }
    }
}

TEST_F(SampleTown, SlotsHoldTheirInstancesAndTheTourCrossesEveryStreetSlot) {
    const TownPlan& plan = SampleTownPlan();
    std::vector<int> perSlot(plan.slots.size(), 0);
    for (const formats::TownInstance& in : plan.instances) {
        ASSERT_LT(static_cast<size_t>(in.slot), plan.slots.size());
        EXPECT_TRUE(Inside(plan.slots[size_t(in.slot)].bounds, in.pos[0], in.pos[1]))
            << plan.models[size_t(in.model - plan.firstModel)].name << " at " << in.pos[0] << ", " << in.pos[1];
        ++perSlot[size_t(in.slot)];
    }
    for (size_t s = 0; s < plan.slots.size(); ++s) EXPECT_GT(perSlot[s], 0) << plan.slots[s].name << " places nothing";

    // Buildings do not stand in one another.
    std::vector<std::array<float, 4>> footprints;
    for (const formats::TownBuildingPlan& b : plan.buildings) {
        const int index = formats::FindTownModel(b.name)->index;
        const auto in = std::find_if(plan.instances.begin(), plan.instances.end(),
                                     [&](const formats::TownInstance& i) { return i.model == index; });
        ASSERT_NE(in, plan.instances.end());
        footprints.push_back({in->pos[0] - 0.5f * b.width, in->pos[1] - 0.5f * b.depth, in->pos[0] + 0.5f * b.width,
                              in->pos[1] + 0.5f * b.depth});
    }
    for (size_t a = 0; a < footprints.size(); ++a)
        for (size_t b = a + 1; b < footprints.size(); ++b) {
            const auto& p = footprints[a];
            const auto& q = footprints[b];
            EXPECT_FALSE(p[0] < q[2] && q[0] < p[2] && p[1] < q[3] && q[1] < p[3])
                << plan.buildings[a].name << " overlaps " << plan.buildings[b].name;
        }

    ASSERT_GE(plan.tour.size(), 20u);
    ASSERT_LE(plan.tour.size(), 60u);
    for (size_t s = 0; s < plan.slots.size(); ++s) {
        if (plan.slots[s].area != 0) continue;
        // Crossing means passing through the slot's own cell, what it places.
        const std::array<float, 4>& c = plan.slots[s].cell;
        const std::array<float, 4> cell{c[0], c[3], c[2], c[1]};
        EXPECT_TRUE(Inside(plan.slots[s].bounds, c[0], c[1]) && Inside(plan.slots[s].bounds, c[2], c[3]))
            << plan.slots[s].name << "'s cell is not inside its rectangle";
        const bool crossed = std::any_of(plan.tour.begin(), plan.tour.end(),
                                         [&](const auto& p) { return Inside(cell, p[0], p[1]); });
        EXPECT_TRUE(crossed) << "the tour misses " << plan.slots[s].name;
    }
    for (size_t k = 1; k < plan.tour.size(); ++k) {
        const auto& a = plan.tour[k - 1];
        const auto& b = plan.tour[k];
        EXPECT_GT(a[2], 1.5f);
        EXPECT_LT(std::hypot(b[0] - a[0], b[1] - a[1]), 40.0f) << "a jump in the tour at point " << k;
    }
}

TEST_F(SampleTown, WalkInTriggersLeadToTheirPointListsAndTheTourEndsInTheDoor) {
    const formats::DatFile dat = formats::SampleTownDat();
    const TownPlan& plan = SampleTownPlan();
    int walkIns = 0;
    for (const formats::DatTriggerGroup& g : dat.groups) {
        for (const formats::DatTrigger& t : g.triggers) {
            if (t.name.rfind("SV_", 0) != 0) continue;
            ++walkIns;
            const auto list = std::find_if(dat.pointLists.begin(), dat.pointLists.end(),
                                           [&](const formats::DatPointList& l) { return l.name == t.name; });
            ASSERT_NE(list, dat.pointLists.end()) << t.name << " has no destination";
            ASSERT_FALSE(list->points.empty());
            EXPECT_NE(list->area, t.area) << t.name << " leads to its own area";
            // The destination lies in a placement slot of its area; a
            // shop's lies behind its store screen and needs none.
            const auto& p = list->points[0].position;
            const bool placed = std::any_of(plan.slots.begin(), plan.slots.end(), [&](const formats::TownSlot& s) {
                return s.area == list->area && Inside(s.bounds, p[0], p[1]);
            });
            EXPECT_TRUE(placed || AreaTransitionManager::AreaIsAStore(static_cast<signed char>(list->area))) << t.name;
            // The tour's last point is inside the hall's door from the street.
            if (t.name == "SV_GullhouseIn") {
                const auto& end = plan.tour.back();
                float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
                for (const auto& c : g.perimeter.corners) {
                    minX = std::min(minX, c[0]), maxX = std::max(maxX, c[0]);
                    minY = std::min(minY, c[1]), maxY = std::max(maxY, c[1]);
                }
                EXPECT_GT(end[0] - t.position[0], minX);
                EXPECT_LT(end[0] - t.position[0], maxX);
                EXPECT_GT(end[1] - t.position[1], minY);
                EXPECT_LT(end[1] - t.position[1], maxY);
                EXPECT_LT(end[2], t.position[2] + g.perimeter.height * t.zHeight);
            }
        }
    }
    EXPECT_EQ(walkIns, 3) << "the hall's way in and out, the tailor's way in";
    EXPECT_TRUE(std::any_of(dat.pointLists.begin(), dat.pointLists.end(),
                            [](const formats::DatPointList& l) { return l.name == formats::kTownTourList && l.area == 0; }));
}

TEST_F(SampleTown, EveryPictureIsMadeAndEveryShopHasAFrontOfItsOwn) {
    // A texture name no generator knows gives a small grey stand-in: a
    // model naming one would be drawn grey.
    std::set<std::string> names;
    const TownPlan& plan = SampleTownPlan();
    for (const formats::TownModelEntry& e : plan.models) {
        const formats::TownModel model = e.name.rfind("town_bld", 0) == 0
                                             ? formats::BuildTownBuilding(*std::find_if(
                                                   plan.buildings.begin(), plan.buildings.end(),
                                                   [&](const formats::TownBuildingPlan& b) { return b.name == e.name; }))
                                             : formats::BuildTownProp(e.name);
        for (const std::string& t : formats::TownModelTextures(model)) {
            EXPECT_LE(t.size(), 31u) << t << " is cut in the dictionary";
            if (names.insert(t).second) {
                EXPECT_GE(formats::TownTexture(t).width, 16) << e.name << " names " << t;
            }
        }
    }
    std::set<std::pair<int, int>> fronts;
    for (const formats::TownBuildingPlan& b : plan.buildings)
        if (b.shop) {
            EXPECT_TRUE(fronts.insert({b.trade, b.keeper}).second) << b.name << " repeats a shop";
        }
    EXPECT_GE(fronts.size(), 12u);
}

TEST_F(SampleTown, TheArchiveIsOfATownsSizeAndTheSameEachBuild) {
    const formats::StreamArchive a = formats::BuildSampleStreamArchive();
    // Several megabytes, as a town's streaming would be, yet quick to build
    // (the minigames' and lessons' pictures take more than half of it).
    EXPECT_GT(a.img.size(), 5u << 20);
    EXPECT_LT(a.img.size(), 28u << 20) << "keep the disc quick to build and to stream";
    const formats::StreamArchive b = formats::BuildSampleStreamArchive();
    EXPECT_TRUE(a.img == b.img && a.dir == b.dir);
    const formats::TownStats stats = formats::SampleTownStats();
    EXPECT_GE(stats.buildings, 24u);
    EXPECT_GE(stats.instances, 150u);
    EXPECT_GE(stats.triangles, 30000u);
}

}  // namespace
