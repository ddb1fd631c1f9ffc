// Rail point lists over the point index list, and the player snapped to a
// balance beam or a rail by the props' handling.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/General.h"
#include "game/core/Pools.h"
#include "game/flow/RailLinkAnswers.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/RailLinks.h"
#include "game/weapons/RailPointList.h"
#include "game/world/World.h"
#include "support/RailStorage.h"

namespace {

void ExpectNear(const CVector& at, const CVector& want) {
    EXPECT_NEAR(at.x, want.x, 1e-4f);
    EXPECT_NEAR(at.y, want.y, 1e-4f);
    EXPECT_NEAR(at.z, want.z, 1e-4f);
}

TEST(RailPointList, WalksBoundsAndFreesItsChain) {
    RailStorage storage(8, 2);
    CPropAnim prop;
    ASSERT_TRUE(storage.Lay(prop, {CVector(0, 0, 0), CVector(6, 0, 0), CVector(6, 8, 0)}));
    RailPointList* list = prop.GetRailPointList();
    ASSERT_NE(list, nullptr);
    const Point* a = list->Begin();
    const Point* b = list->Next();
    const Point* c = list->Next();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(list->Next(), nullptr);
    ExpectNear(c->GetPosition(), CVector(6, 8, 0));
    EXPECT_EQ(list->Next(a), b);
    EXPECT_EQ(list->Next(c), nullptr);
    // The box is 6 x 8: half of it is (3, 4, 0), 5 long, plus the margin.
    EXPECT_NEAR(list->GetBoundingRadius(), 8.0f, 1e-5f);
    ExpectNear(prop.GetPosition(), CVector(3, 4, 0));

    // A point of another rail is not in this one.
    CPropAnim other;
    ASSERT_TRUE(storage.Lay(other, {CVector(1, 1, 1)}));
    RailPointList* single = other.GetRailPointList();
    const Point* only = single->Begin();
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(single->Next(), nullptr) << "one point: no segment";
    EXPECT_EQ(list->Next(only), nullptr);
    EXPECT_FALSE(list->Contains(only));

    // Freed: every link of the chain is free and the points are back.
    const uint16_t first = list->GetFirst();
    list->RemoveAllPoints();
    EXPECT_EQ(list->Begin(), nullptr);
    for (int slot = 0; slot < storage.m_links.GetCount(); ++slot) {
        if (slot == single->GetFirst()) continue;
        EXPECT_EQ(storage.m_links.GetLink(slot), IndexList::kFree) << slot;
    }
    EXPECT_EQ(storage.m_points.GetSlot(first), nullptr);
}

// Chains that do not hold are refused, and the walks stop within the pool.
TEST(RailPointList, RefusesDamagedChainsAndRecords) {
    RailStorage storage(6, 3);
    CPropAnim prop;
    ASSERT_TRUE(storage.Lay(prop, {CVector(0, 0, 0), CVector(1, 0, 0), CVector(2, 0, 0)}));
    RailPointList* list = prop.GetRailPointList();
    const uint16_t first = list->GetFirst();
    const uint16_t second = storage.m_links.GetLink(first);
    const uint16_t third = storage.m_links.GetLink(second);
    EXPECT_EQ(RailPointList::CheckChain(first), RailPointList::ChainFault::kNone);

    struct Case {
        const char* what;
        uint16_t link;  // the third point's link
        RailPointList::ChainFault fault;
    } cases[] = {
        {"back to the first point", first, RailPointList::ChainFault::kLoops},
        {"onto a slot past the pool", 40, RailPointList::ChainFault::kBroken},
        {"onto a slot without a point", 5, RailPointList::ChainFault::kBroken},
        {"onto a free mark", IndexList::kFree, RailPointList::ChainFault::kBroken},
    };
    for (const Case& c : cases) {
        storage.m_links.SetLink(third, c.link);
        EXPECT_EQ(RailPointList::CheckChain(first), c.fault) << c.what;
        // Walks end however the chain is damaged.
        EXPECT_FALSE(list->Contains(reinterpret_cast<const Point*>(&c)));
        int n = 0;
        for (const Point* p = list->Begin(); p != nullptr && n < 100; p = list->Next()) ++n;
        EXPECT_LT(n, 100) << c.what;
    }
    storage.m_links.SetLink(third, IndexList::kEnd);
    EXPECT_EQ(RailPointList::CheckChain(IndexList::kFree), RailPointList::ChainFault::kEmpty);

    // Records: no points, and more points than the pool has left.
    const struct {
        const char* name;
        int count;
    } records[] = {{"emptyrail", 0}, {"longrail", 4}};
    const CVector points[4] = {CVector(0, 0, 0), CVector(1, 0, 0), CVector(2, 0, 0), CVector(3, 0, 0)};
    for (const auto& r : records) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(RailPointList::Build(r.name, points, r.count), nullptr) << r.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(r.name), std::string::npos) << said;
    }
    // What a refused record took is given back: the three free points fit.
    CPropAnim fits;
    EXPECT_TRUE(storage.Lay(fits, {CVector(0, 0, 0), CVector(0, 1, 0), CVector(0, 2, 0)}));
}

// The player in the world's record, the props' answers installed.
class BalanceBeams : public testing::Test {
protected:
    BalanceBeams() {
        CPools::Initialise();
        CWorld::Player.m_pPed = &player_;
        SetRailLinks(&GameRailLinks());
    }
    ~BalanceBeams() override {
        SetRailLinks(nullptr);
        CWorld::Player.m_pPed = savedPlayer_;
    }
    void Stand(const CVector& at, const CVector& facing) {
        player_.SetPosition(at);
        player_.SetHeading(CGeneral::GetHeading(facing));
    }

    CPed* const savedPlayer_ = CWorld::Player.m_pPed;
    RailStorage storage_;
    CPlayerPed player_;
    CPropAnim beam_;
};

TEST_F(BalanceBeams, ThePlayerIsSnappedOntoABeamWithinReach) {
    ASSERT_TRUE(storage_.Lay(beam_, {CVector(0, 0, 0), CVector(10, 0, 0)}, "BLNCpond"));
    struct Case {
        const char* what;
        CVector at;
        CVector facing;
        bool on;
        CVector snap;
        float heading;
    } cases[] = {
        {"mid beam, facing along it", {5, 0.1f, 0.1f}, {1, 0, 0}, true, {5, 0, 0}, CGeneral::GetHeading(CVector(1, 0, 0))},
        {"facing back", {5, -0.1f, 0}, {-1, 0.2f, 0}, true, {5, 0, 0}, CGeneral::GetHeading(CVector(-1, 0, 0))},
        {"by its end: kept 0.6 inside", {0.2f, 0, 0}, {1, 0, 0}, true, {0.6f, 0, 0}, CGeneral::GetHeading(CVector(1, 0, 0))},
        {"too far to the side", {5, 0.5f, 0}, {1, 0, 0}, false, {}, 0},
        {"half a metre above", {5, 0, 0.5f}, {1, 0, 0}, false, {}, 0},
        {"beyond its end", {11, 0, 0}, {1, 0, 0}, false, {}, 0},
    };
    for (const Case& c : cases) {
        player_.ResetRailCollisions();
        Stand(c.at, c.facing);
        beam_.HandleBalanceBeam();
        ASSERT_EQ(player_.m_PedFlags.Get(kPedFlagOnBalanceBeam), c.on) << c.what;
        if (!c.on) continue;
        ExpectNear(player_.m_vecBeamPoint, c.snap);
        EXPECT_NEAR(CGeneral::AngleDiff(player_.m_fBeamHeading, c.heading), 0.0f, 1e-4f) << c.what;
        ExpectNear(player_.GetGrappleHookAnchor().GetPosition(), c.snap);
        ExpectNear(player_.GetGrappleHookAnchor().GetForward(), CGeneral::GetHeadingVector(c.heading));
        ExpectNear(player_.m_vecBeamPosition, CVector(c.at.x, c.at.y, 0.0f));
    }

    // The state lasts while a prop renews it: the world's reset before the
    // prop pass drops it once he is off every beam.
    Stand({5, 0, 0}, {1, 0, 0});
    beam_.HandleBalanceBeam();
    ASSERT_TRUE(player_.m_PedFlags.Get(kPedFlagOnBalanceBeam));
    Stand({5, 3, 0}, {1, 0, 0});
    player_.ResetRailCollisions();
    beam_.HandleBalanceBeam();
    EXPECT_FALSE(player_.m_PedFlags.Get(kPedFlagOnBalanceBeam));
}

TEST_F(BalanceBeams, ThePlayerTakesARailAndLeavesItAtItsEnd) {
    CPropAnim& rail = beam_;
    ASSERT_TRUE(storage_.Lay(rail, {CVector(0, 0, 1), CVector(4, 0, 1), CVector(10, 0, 1)}, "railsteps"));
    const Point* second = RailStorage::PointOf(rail, 1);

    // Walking up to it: his feeler 0.65 up meets the second segment.
    Stand({6, -0.2f, 0.4f}, {0, 1, 0});
    rail.HandleRails();
    ASSERT_TRUE(player_.m_PedFlags.Get(kPedFlagOnRails));
    EXPECT_EQ(player_.m_pRailProp.Get(), &rail);
    EXPECT_EQ(player_.m_pRailPoint, second);
    ExpectNear(player_.GetGrappleHookAnchor().GetPosition(), CVector(6, 0, 1));
    ExpectNear(player_.GetGrappleHookAnchor().GetForward(), CVector(6, 0, 0));

    // Off it, nothing renews the state.
    Stand({6, -3, 0.4f}, {0, 1, 0});
    player_.ResetRailCollisions();
    rail.HandleRails();
    EXPECT_FALSE(player_.m_PedFlags.Get(kPedFlagOnRails));
    EXPECT_EQ(player_.m_pRailProp.Get(), nullptr);

    // Ridden to its last point: let go within 0.1 of it.
    Stand({9.95f, -0.2f, 0.4f}, {0, 1, 0});
    rail.HandleRails();
    EXPECT_FALSE(player_.m_PedFlags.Get(kPedFlagOnRails));
    EXPECT_EQ(player_.m_pRailPoint, nullptr);
}

}  // namespace
