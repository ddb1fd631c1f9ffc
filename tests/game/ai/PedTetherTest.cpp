// Tethers: the exact edge, the constraint onto the circle, the anti-tether,
// a tether carried by an entity that is then deleted, and trigger tethers
// (a missing trigger holds nothing back).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "formats/WorldData.h"
#include "game/ai/PedTether.h"
#include "game/areas/DATManager.h"
#include "game/areas/TriggerManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "support/CacheDisc.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/SampleWorldData.h"

namespace {

// Checks a ped's tether, which answers whether a point lies within its bounds and pulls an
// outlying point back to them. Peds come from PedAt, and each test sets bounds on one ped's own
// m_PedTether, by coordinates, entity or trigger, then asks IsInsideTether or ConstrainToTether.
// The fixture owns the peds and, once LoadYard has run, a disc with the trigger data; TearDown
// gives up both. A centre carried by an entity is taken afresh on Update, so the order of moving,
// updating and asking matters.
class Tethers : public ::testing::Test {
protected:
    // Runs once for the whole suite, and nothing here stops the pools or the world again, so a ped
    // left behind by one test would still be there in the next.
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void TearDown() override {
        for (CPed* p : peds_) delete p;
        peds_.clear();
        // disc_ is set only by LoadYard, so it also tells whether DATManager was started. The
        // manager is shut down while the disc it loaded from still exists.
        if (disc_) {
            DATManager::Shutdown();
            disc_.reset();
        }
    }
    CPed* PedAt(const CVector& at) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        ped->SetPosition(at);
        ped->SetHeading(0.0f);
        return ped;
    }
    void Drop(CPed* ped) {
        // Taken off the list before the delete, or TearDown would delete the same ped twice.
        std::erase(peds_, ped);
        delete ped;
    }
    // One trigger, "WellYard": 20 m square round x 40, 10 m high.
    int LoadYard() {
        formats::DatPerimeter square;
        square.height = 10.0f;
        square.depth = 1.0f;
        // Corners are offsets from the trigger's position, so the yard spans x 30 to 50 and y -10
        // to 10. The trigger test relies on the edge at x 50.
        square.corners = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
        formats::DatTrigger yard;
        yard.name = "WellYard";
        yard.position = {40.0f, 0.0f, 0.0f};
        formats::DatFile f;
        f.groups.push_back(formats::DatTriggerGroup{square, {yard}});
        // The disc has to stand before Init and LoadDat, since it is what supplies yard.dat.
        disc_ = std::make_unique<CacheDisc>(formats::BuildWorldDataArchive({{"yard.dat", formats::BuildDatText(f)}}));
        DATManager::Init();
        DATManager::LoadDat("yard.dat", 2);
        return g_TriggerManager.GetTriggerIndex("WellYard");
    }

    std::vector<CPed*> peds_;
    std::unique_ptr<CacheDisc> disc_;
};

TEST_F(Tethers, TheEdgeOfTheCircleIsInside) {
    CPed* ped = PedAt(CVector(1, 2, 0));
    PedTether& t = ped->m_PedTether;
    EXPECT_TRUE(t.IsInsideTether(CVector(500, 0, 0), 0.0f)) << "no tether holds everything";
    t.SetTetherToCoords(CVector(1, 2, 0), 4.0f);
    struct Case {
        CVector point;
        float margin;
        bool inside;
    };
    const Case cases[] = {
        {{1, 6, 0}, 0.0f, true},          // exactly on the circle
        {{1, 2, 6}, 0.0f, false},         // 6 m above: the test is in 3D
        {{5, 5, 0}, 1.0f, true},          // 5 m off, with a margin of 1: on the edge
        {{5, 5, 0}, 0.99f, false},
        {{1, 5.5f, 0}, -0.3f, true},      // 3.5 m: inside the shrunk circle
        {{1, 5.8f, 0}, -0.3f, false},     // 3.8 m: beyond 3.7
        // A margin past the radius leaves the centre only (not a circle of
        // the overshoot's size).
        {{1, 3, 0}, -5.0f, false},
        {{1, 2, 0}, -5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << "," << c.point.z << " margin " << c.margin);
        EXPECT_EQ(t.IsInsideTether(c.point, c.margin), c.inside);
    }
}

TEST_F(Tethers, ConstraintMovesOntoTheCircleAlongTheSameLine) {
    CPed* ped = PedAt(CVector(0, 0, 0));
    PedTether& t = ped->m_PedTether;
    t.SetTetherToCoords(CVector(1, 2, 0), 4.0f);
    // The radius shrinks to 4 - 0.3 = 3.7, so the point should land at (1 + 2.22, 2 + 2.96), which
    // is (3.22, 4.96).
    CVector far(1 + 6, 2 + 8, 0);  // 10 m out along (0.6, 0.8)
    EXPECT_TRUE(t.ConstrainToTether(far, -0.3f));
    EXPECT_NEAR(far.x, 1 + 0.6f * 3.7f, 1e-4f);
    EXPECT_NEAR(far.y, 2 + 0.8f * 3.7f, 1e-4f);
    CVector near(2, 3, 0);
    // True comes back for a point that needed no moving as well, so the result does not tell
    // whether the point was changed.
    EXPECT_TRUE(t.ConstrainToTether(near, 0.0f));
    EXPECT_EQ(near.x, 2.0f) << "a point inside stays";
    // 4 - 6 gives -2; used unclamped, that radius would put the point at x -1, on the far side of
    // the centre.
    CVector squeezed(9, 2, 0);
    EXPECT_TRUE(t.ConstrainToTether(squeezed, -6.0f));
    EXPECT_NEAR((squeezed - CVector(1, 2, 0)).Magnitude(), 0.0f, 1e-5f) << "radius clamped to 0: the centre";
}

TEST_F(Tethers, AntiTetherShutsOutWhatTheTetherHolds) {
    CPed* ped = PedAt(CVector(0, 0, 0));
    CPed* foe = PedAt(CVector(3, 0, 0));
    PedTether& t = ped->m_PedTether;
    // Both flags start opposite to what SetTetherToCoords leaves, so the checks show which of the
    // two calls changed them.
    t.m_bMoveToTarget = false;
    t.m_bMoveToCentre = true;
    t.SetAntiTetherToCoords(CVector(3, 0, 0), 1.0f);
    EXPECT_FALSE(t.m_bMoveToTarget) << "the anti-tether leaves the return flags";
    t.SetTetherToCoords(CVector(0, 0, 0), 10.0f);
    EXPECT_TRUE(t.m_bMoveToTarget);
    EXPECT_FALSE(t.m_bMoveToCentre);
    // The foe is 3 m out, well within the 10 m tether, so only the 1 m anti-tether can shut it
    // out. The next point is 0.5 m from the anti-tether's centre, and (-3, 0, 0) is 6 m from it.
    EXPECT_FALSE(t.IsInsideTether(foe, 0.0f));
    EXPECT_FALSE(t.IsInsideTether(CVector(3.5f, 0, 0), 0.0f));
    EXPECT_TRUE(t.IsInsideTether(CVector(-3, 0, 0), 0.0f));
    EXPECT_TRUE(t.IsInsideTether(0.0f)) << "the ped itself stands clear of it";
    // The cast picks the entity overload; no entity at all counts as outside.
    EXPECT_FALSE(t.IsInsideTether(static_cast<const CEntity*>(nullptr), 0.0f));
    CVector p(3, 0, 0);
    EXPECT_TRUE(t.ConstrainToTether(p, 0.0f));
    EXPECT_EQ(p.x, 3.0f) << "the constraint knows only the tether";
    t.ClearAntiTether();
    EXPECT_TRUE(t.IsInsideTether(foe, 0.0f));
}

TEST_F(Tethers, EntityTetherFollowsAndFreesThePedOnceTheEntityGoes) {
    CPed* ped = PedAt(CVector(0, 0, 0));
    CPed* leader = PedAt(CVector(10, 0, 0));
    PedTether& t = ped->m_PedTether;
    t.SetTetherToEntity(leader, 4.0f, CVector(0, 0, 0));
    EXPECT_EQ(t.m_Tether.GetTetherPed(), leader);
    EXPECT_FALSE(t.IsInsideTether(0.0f));
    leader->SetPosition(CVector(3, 0, 0));
    EXPECT_FALSE(t.IsInsideTether(0.0f)) << "the centre moves on the update";
    // Update takes the leader's new place as the centre: the ped is now 3 m from it, inside the
    // radius of 4, where before it was 10 m off.
    t.Update();
    EXPECT_TRUE(t.IsInsideTether(0.0f));
    EXPECT_EQ(t.m_Tether.GetTetherPosition().x, 3.0f);

    Drop(leader);
    // The entity already reads as null after the delete, before any Update. The Update that
    // follows is what must leave the ped untethered.
    EXPECT_EQ(t.m_Tether.GetTetherEntity(), nullptr);
    t.Update();
    EXPECT_FALSE(t.IsTethered());
    EXPECT_TRUE(t.IsInsideTether(CVector(900, 0, 0), 0.0f));
    EXPECT_EQ(t.m_Tether.GetTetherPosition().x, ped->GetPosition().x) << "no tether: the owner's place";
}

TEST_F(Tethers, TriggerTetherKeepsToTheTriggerAndAMissingOneHoldsNothing) {
    CPed* ped = PedAt(CVector(55, 0, 1));
    PedTether& t = ped->m_PedTether;
    t.SetTetherToTrigger(4096);
    EXPECT_TRUE(t.IsInsideTether(0.0f));
    CVector p(900, 0, 0);
    EXPECT_TRUE(t.ConstrainToTether(p, 0.0f));
    EXPECT_EQ(p.x, 900.0f);

    const int yard = LoadYard();
    ASSERT_GE(yard, 0);
    t.SetTetherToTrigger(yard);
    // The ped stands at x 55, 5 m past the yard's edge.
    EXPECT_FALSE(t.IsInsideTether(0.0f));
    EXPECT_TRUE(t.IsInsideTether(CVector(42, 3, 1), 0.0f));
    // The tether's place is the ped's, kept a little inside the yard.
    const CVector at = t.m_Tether.GetTetherPosition();
    EXPECT_TRUE(t.IsInsideTether(at, 0.0f));
    EXPECT_LT(at.x, 50.0f);
    EXPECT_GT(at.x, 49.0f);
    // The constraint may land on the edge itself, so 50 plus rounding passes, while the tether's
    // own place had to lie strictly between 49 and 50.
    CVector q(55, 0, 1);
    EXPECT_TRUE(t.ConstrainToTether(q, 0.0f));
    EXPECT_LE(q.x, 50.0f + 1e-4f);
    // The ped still stands at x 55, so it can count as inside only because the tether is gone.
    t.ClearTether();
    EXPECT_TRUE(t.IsInsideTether(0.0f));
}

}  // namespace
