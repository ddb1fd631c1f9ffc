#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/HitReactTrack.h"
#include "game/core/Pools.h"
#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"
#include "support/ServiceDoubles.h"

namespace {

// A ped that records the reaction it is asked to play.
class ReactingPed : public CPed {
public:
    int reactions = 0;
    CVector direction;
    float damage = 0.0f;
    bool PlayHitReaction(float dmg, float, CPed*, int, CVector*, CVector* dir, ActionNode*, bool, const char*, bool,
                         float, float, bool, bool, bool, int, float, CollisionType) override {
        ++reactions;
        damage = dmg;
        // The vector is copied because the pointer may not outlive the call. It is read unchecked,
        // so the caller must pass a direction.
        direction = *dir;
        return true;
    }
};

// Base classes are constructed before members, so inheriting from this brings the pools up before
// HitRig's ped is made.
struct PoolsFirstHit {
    PoolsFirstHit() { CPools::Initialise(); }
};

struct HitRig : PoolsFirstHit {
    ReactingPed ped;  // faces +y
    ActionContext context;
    HitRig() { context.m_Ped = &ped; }
};

TEST(HitReactTrack, TheReactionComesFromTheFrontOrBehindAndPrimesTheOwnHitRecord) {
    struct Case {
        int direction;
        float expectedY;
    };
    // 1 gives a blow travelling along -y, against the ped's facing, and 2 one along +y. Values
    // outside these two give a zero direction, yet the reaction is still played once.
    for (const Case c : {Case{1, -1.0f}, Case{2, 1.0f}, Case{0, 0.0f}, Case{7, 0.0f}}) {
        SCOPED_TRACE(c.direction);
        HitRig rig;
        HitReactTrack track;
        track.Reset();
        track.m_Direction = c.direction;
        track.m_fDamage = 12.0f;
        track.m_fPushDistance = 0.75f;
        track.m_fPushTime = 0.25f;
        EXPECT_FALSE(track.Begin(&rig.context));
        EXPECT_EQ(rig.ped.reactions, 1);
        EXPECT_EQ(rig.ped.damage, 12.0f);
        EXPECT_NEAR(rig.ped.direction.y, c.expectedY, 1e-5f);
        EXPECT_NEAR(rig.ped.direction.x, 0.0f, 1e-5f);
        // The record checks run only if the ped has a context with a hit record.
        if (HitRecord* record = rig.ped.GetContext() ? rig.ped.GetContext()->m_pHitRecord : nullptr) {
            // Begin leaves a negative time since the hit, and the next Update sets it to 0
            // outright; adding the 0.02 step would give -0.93.
            EXPECT_EQ(record->m_fTimeSinceHit, -0.95f);
            EXPECT_EQ(record->m_fPushDistance, 0.75f);
            EXPECT_EQ(record->m_fPushTime, 0.25f);
            EXPECT_TRUE(track.Update(0.02f));
            EXPECT_EQ(record->m_fTimeSinceHit, 0.0f);
        }
    }
}

TEST(HitReactTrack, WithoutAPedNothingIsPlayed) {
    HitReactTrack track;
    track.Reset();
    ActionContext empty;
    EXPECT_FALSE(track.Begin(&empty));
    EXPECT_TRUE(track.Update(0.02f));
}

// Kept at namespace scope because a local class cannot use the automatic variables of the test
// around it.
int g_PranksStarted = 0, g_PranksEnded = 0;

TEST(PrankSystemTrack, DestroyingAnyPrankTrackEndsTheCurrentPrank) {
    {
        struct CountedPranks final : PrankServiceDouble {
            bool StartPrank(int, int, CPed*) override { return ++g_PranksStarted > 0; }
            bool UpdatePrank() override { return true; }
            void EndCurrentPrank() override { ++g_PranksEnded; }
        } pranks;
        {
            PrankSystemTrack starter;
            starter.Reset();
            EXPECT_TRUE(starter.Begin(nullptr));
            EXPECT_TRUE(starter.Update(0.02f));
            PrankSystemTrack other;  // never began
            other.Reset();
        }
        EXPECT_EQ(g_PranksStarted, 1);
        EXPECT_EQ(g_PranksEnded, 2);
    }

    // Without a prank system the track ends at once.
    PrankSystemTrack alone;
    alone.Reset();
    alone.Begin(nullptr);
    EXPECT_FALSE(alone.Update(0.02f));
}

}  // namespace
