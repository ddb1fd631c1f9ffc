#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/tracks/SeekEntityPositionTrack.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"

namespace {

// A vehicle that answers as a car.
class TestCar : public CVehicle {
public:
    bool IsCar() const override { return true; }
};

// Pools first: a ped's intention is its action-tree companion's.
struct PoolsFirstSeekRig {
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
        track.m_pTarget = nullptr;
        delete car;
    }
    CPed ped;
    CVehicle* car = nullptr;
    ActionContext context;
    SeekEntityPositionTrack track;
};

TEST(SeekEntityPositionTrack, ACarEntryUsesTheSeatsSecondOffsetWhenTheFirstIsZero) {
    struct Case {
        const char* what;
        const char* name;  // null: the left-hand (driver's) side
        CVector first, second, expected;
    };
    const Case cases[] = {
        {"right side, zero first offset", "GetOnRHS", CVector(0, 0, 0), CVector(1.5f, 0.2f, 0), CVector(11.5f, 0.2f, 0)},
        {"right side, first offset stands", "GetOnRHS", CVector(2, 0, 0), CVector(1.5f, 0.2f, 0), CVector(12, 0, 0)},
        {"left side", nullptr, CVector(-1.5f, 0, 0), CVector(0, 0, 0), CVector(8.5f, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeekRig rig;
        const int seat = c.name != nullptr ? 1 : 0;
        rig.car->m_aInterimEntryOffsets[seat][0] = c.first;
        rig.car->m_aInterimEntryOffsets[seat][1] = c.second;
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
    rig.car->m_aInterimEntryOffsets[0][0] = CVector(-1.5f, 0.0f, 0.0f);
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
    rig.track.m_TargetType = 11;  // the grapple anchor, at the origin
    rig.ped.SetPosition(CVector(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(rig.track.Update(0.02f));
}

}  // namespace
