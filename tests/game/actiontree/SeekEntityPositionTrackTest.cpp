/*
 * Drives SeekEntityPositionTrack with a ped and a car and checks where the track sends the ped,
 * how fast, which way it faces and when it stops. A fresh SeekRig for each case ties ped, context
 * and target together, with the car at x = 10. The tests either ask getTargetMatrix for the goal,
 * or place the ped, call Update and read the outcome from the ped's ActionIntention. Update
 * returns true while the track still has walking to do. Whatever the ped or the track points at
 * has to be unhooked before it is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/SeekEntityPositionTrack.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/POI.h"
#include "game/core/EntityTypes.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "support/StandIns.h"

namespace {

// A vehicle that answers as a car.
class TestCar : public CAutomobile {
public:
    bool IsCar() const override { return true; }
};

// Pools first: a ped's intention is its action-tree companion's.
struct PoolsFirstSeekRig {
    // Base classes are constructed before members, so the pools exist by the time SeekRig's ped is
    // built. The call in SeekRig's own body runs after that and could not serve.
    PoolsFirstSeekRig() { CPools::Initialise(); }
};

struct SeekRig : PoolsFirstSeekRig {
    SeekRig() {
        CPools::Initialise();
        car = new TestCar;
        car->SetPosition(CVector(10.0f, 0.0f, 0.0f));
        context.m_Ped = &ped;
        track.Reset();
        track.m_pContext = &context;
        track.m_pTarget = car;
    }
    ~SeekRig() {
        // The members outlive this body, so the track lets go of the car before the car is
        // deleted.
        track.m_pTarget = nullptr;
        delete car;
    }
    CPed ped;
    CVehicle* car = nullptr;
    ActionContext context;
    SeekEntityPositionTrack track;
};

TEST(SeekEntityPositionTrack, ACarEntryUsesTheSeatPositionWhenTheEntryIsZero) {
    struct Case {
        const char* what;
        const char* name;  // null: the left-hand (driver's) side
        CVector first, second, expected;
    };
    // The expected place is the car's position plus the chosen offset: 10 + 1.5 = 11.5 when the
    // entry offset is zero and the seat offset steps in, 10 + 2 = 12 when the entry offset counts,
    // and 10 - 1.5 = 8.5 on the left.
    const Case cases[] = {
        {"right side, zero first offset", "GetOnRHS", CVector(0, 0, 0), CVector(1.5f, 0.2f, 0), CVector(11.5f, 0.2f, 0)},
        {"right side, first offset stands", "GetOnRHS", CVector(2, 0, 0), CVector(1.5f, 0.2f, 0), CVector(12, 0, 0)},
        {"left side", nullptr, CVector(-1.5f, 0, 0), CVector(0, 0, 0), CVector(8.5f, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeekRig rig;
        const int seat = c.name != nullptr ? 1 : 0;
        rig.car->m_seatList.GetSeat(seat)->m_entryPos = c.first;
        rig.car->m_seatList.GetSeat(seat)->m_seatPos = c.second;
        rig.track.m_SocketName = c.name != nullptr ? ActionTreeName(c.name) : ActionTreeName();
        CMatrix m;
        rig.track.getTargetMatrix(&m);
        EXPECT_NEAR(m.pos.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(m.pos.y, c.expected.y, 1e-5f);
        // The ped faces across the car: +x for the right side, -x for the left.
        EXPECT_NEAR(m.forward.x, seat == 1 ? -1.0f : 1.0f, 1e-5f);
    }
}

TEST(SeekEntityPositionTrack, WalksToTheEntryAndEndsOnArrivalWithoutFacing) {
    SeekRig rig;
    // This puts the entry at x = 8.5. From the origin the ped is steered along +x at full
    // throttle; at 8.4 it is 0.1 short, which already counts as arrived.
    rig.car->m_seatList.GetSeat(0)->m_entryPos = CVector(-1.5f, 0.0f, 0.0f);
    ActionIntention& intention = *rig.ped.GetActionIntention();
    rig.ped.SetPosition(CVector(0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(rig.track.Update(0.02f));
    EXPECT_NEAR(intention.m_IntentionVectors[0].x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(intention.m_fThrottle, 1.0f);

    // At the entry point the steering has arrived; a negative facing
    // tolerance asks for no turn, so the track ends.
    rig.ped.SetPosition(CVector(8.4f, 0.0f, 0.0f));
    EXPECT_FALSE(rig.track.Update(0.02f));
}

TEST(SeekEntityPositionTrack, WithoutATargetOnlyTheAnchorKindsRun) {
    SeekRig rig;
    rig.track.m_pTarget = nullptr;
    EXPECT_FALSE(rig.track.Update(0.02f));
    // The target is still null, so the kind alone makes the difference. The ped stands 5 units
    // from the anchor, so arrival cannot be what ends the track.
    rig.track.m_TargetType = 11;  // the grapple anchor, at the origin
    rig.ped.SetPosition(CVector(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(rig.track.Update(0.02f));
}

TEST(SeekEntityPositionTrack, OnlyATargetWithSomethingToDrawIsWalkedTo) {
    struct Case {
        const char* what;
        int targetType;
        int entityType;  // -1: the car as it is
        bool runs;
    };
    const Case cases[] = {
        {"a car for a car entry", 3, -1, true},
        {"a car with nothing drawn as a plain target", 0, -1, false},
        {"an animated prop", 0, ENTITY_TYPE_PROPANIM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeekRig rig;
        rig.track.m_TargetType = c.targetType;
        // The same car object is relabelled as another entity type, which shows that the
        // plain-target check goes by the type and not by the class.
        if (c.entityType >= 0) rig.car->SetType(c.entityType);
        rig.ped.SetPosition(CVector(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(rig.track.Update(0.02f), c.runs);
    }
}

TEST(SeekEntityPositionTrack, APointOfInterestGivesThePlaceAndItsRightAxisTheFacing) {
    SeekRig rig;
    CPOI poi;
    poi.SetPosition(CVector(4.0f, 6.0f, 0.0f));
    poi.SetHeading(1.0f);
    rig.track.m_pTarget = nullptr;
    rig.track.m_TargetType = 14;
    CMatrix m;
    // A marker value that shows whether getTargetMatrix wrote anything.
    m.pos = CVector(-1.0f, -1.0f, -1.0f);
    rig.track.getTargetMatrix(&m);
    EXPECT_FLOAT_EQ(m.pos.x, -1.0f) << "no point of interest: the matrix is left alone";

    rig.ped.m_pCurrentPOI = &poi;
    rig.track.getTargetMatrix(&m);
    EXPECT_NEAR(m.pos.x, 4.0f, 1e-5f);
    EXPECT_NEAR(m.pos.y, 6.0f, 1e-5f);
    const CVector right = poi.GetRightVector();
    EXPECT_NEAR(m.right.x, right.x, 1e-5f);
    EXPECT_NEAR(m.right.y, right.y, 1e-5f);

    // Close in, the ped approaches precisely, strafing, facing along the
    // point's right axis; the track's end lets both go.
    rig.track.m_fCloseDistance = 3.0f;
    // One unit from the point, well inside the close distance of 3, so the precise approach
    // applies.
    rig.ped.SetPosition(CVector(4.0f, 5.0f, 0.0f));
    rig.track.Update(0.02f);
    EXPECT_TRUE(rig.ped.m_bStrafeLocomotion);
    EXPECT_TRUE(rig.ped.m_bExactPositioning);
    const ActionIntention& intention = *rig.ped.GetActionIntention();
    EXPECT_NEAR(intention.m_IntentionVectors[1].x, right.x, 1e-5f);
    EXPECT_NEAR(intention.m_IntentionVectors[1].y, right.y, 1e-5f);
    rig.track.End();
    EXPECT_FALSE(rig.ped.m_bStrafeLocomotion);
    EXPECT_FALSE(rig.ped.m_bExactPositioning);
    // The point was declared after the rig and is destroyed first, so the ped must not keep its
    // address.
    rig.ped.m_pCurrentPOI = nullptr;
}

TEST(SeekEntityPositionTrack, WithNothingToSeekAPedSentToUseAPropTargetsIt) {
    SeekRig rig;
    CEntity* prop = rig.car;
    rig.ped.m_nTargetPropSocket = 77;
    rig.ped.m_ObjectiveQueue.AddObjective(new UsePropObjective(&rig.ped, prop));
    EXPECT_TRUE(rig.track.Begin(&rig.context)) << "no objective vehicle";
    EXPECT_EQ(rig.ped.GetTarget(), prop);
    // Starts at 1 so that the 0 has to come from the call; the 77 stored above must not come back
    // either.
    unsigned socket = 1;
    EXPECT_EQ(rig.ped.GetTargetByType(CPed::kTargetProp, &socket), prop);
    EXPECT_EQ(socket, 0u);
    EXPECT_FALSE(rig.track.Update(0.02f)) << "the track itself had no target";
    rig.track.End();
    // The objective and both target references name the car, which the rig deletes while the ped
    // still exists, so they are cleared first.
    rig.ped.m_ObjectiveQueue.ClearObjectives();
    rig.ped.m_pTargetProp = nullptr;
    rig.ped.m_PedTarget.SetTarget(nullptr);
}

TEST(SeekEntityPositionTrack, APedOpeningAnExchangeHurriesToItsPartner) {
    for (const bool opening : {false, true}) {
        SeekRig rig;
        CPed partner;
        rig.track.m_TargetType = 3;
        rig.track.m_fSpeed = 0.3f;
        rig.ped.SetPosition(CVector(0.0f, 0.0f, 0.0f));
        // An impossible throttle, so that a value left over from before cannot pass for the
        // track's own.
        rig.ped.GetActionIntention()->m_fThrottle = -1.0f;
        if (opening) {
            // Partner and state are set together. With them the throttle is 0.6 in place of the
            // track's own speed of 0.3.
            rig.ped.m_PedSocial.m_pSocialPartner = &partner;
            rig.ped.m_PedSocial.m_nState = CPedSocial::kStateInitiate;
        }
        EXPECT_TRUE(rig.track.Update(0.02f));
        EXPECT_FLOAT_EQ(rig.ped.GetActionIntention()->m_fThrottle, opening ? 0.6f : 0.3f) << opening;
        // The partner is destroyed before the rig, so the ped drops it here.
        rig.ped.m_PedSocial.m_pSocialPartner = nullptr;
        rig.ped.m_PedSocial.m_nState = CPedSocial::kStateIdle;
    }
}

}  // namespace
