/*
 * Checks the physical step one rule at a time: coming to rest, drag, falling, filing in the sector
 * lists, contact impulses, springs, collision and damage records, and what counts as a projectile
 * hit. A test places bodies in the fixture's world, sets their speeds or flags by hand, calls the
 * method under test directly and reads the body's state back. Only the falling test runs whole
 * frames, through Step. The clock and the projectile-info table are globals that the base fixture
 * resets, while a body deleted inside a test must also be taken out of placed_. Projectile hits
 * are read from the trace, so the trace is cleared before each contact that is counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/EntryInfoNode.h"
#include "game/core/ModelIndices.h"
#include "game/physics/Projectile.h"
#include "game/world/PhysicalFixture.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::SphereModel;

// Model indices for this file's shapes. 9406 is used inside the twin missile test, so a model
// added here needs another number.
constexpr int kFloor = 9401, kBall = 9402, kKid = 9403, kPebble = 9404, kWall = 9405;

// Supplies the shapes and counting helpers that the tests below share. The floor's top lies at its
// own z, so a ball of radius 0.5 resting on a floor placed at 0 has its centre at 0.5.
class Physics : public physical_fixture::PhysicalWorld {
protected:
    // The base set-up runs first, since it prepares the world, the clock and the projectile table.
    // The wall is one unit thick, so placed at x = 10 its near face is at 9.5.
    void SetUp() override {
        PhysicalWorld::SetUp();
        AddModel(kFloor, MODELINFO_SIMPLE, BoxModel({-20, -20, -1}, {20, 20, 0}));
        AddModel(kWall, MODELINFO_SIMPLE, BoxModel({-0.5f, -20, -1}, {0.5f, 20, 10}));
        AddModel(kBall, MODELINFO_SIMPLE, SphereModel({0, 0, 0}, 0.5f));
        AddModel(kKid, MODELINFO_PED, SphereModel({0, 0, 1}, 0.5f));
        AddModel(kPebble, MODELINFO_SIMPLE, SphereModel({0, 0, 0}, 0.1f));
    }
    // One frame for a single body, control before shift, without the world's own frame step. The
    // millisecond clock is not advanced.
    static void Step(CPhysical* p) {
        p->ProcessControl();
        p->ProcessShift(false);
    }
    // Counts the links from the body's side. CountInSectorLists counts the same filing from the
    // sectors' side, and the two must agree.
    static int CountEntryNodes(const CPhysical* p) {
        int n = 0;
        for (const CEntryInfoNode* i = p->m_entryInfoList.m_pFirst; i != nullptr; i = i->m_pNext) ++n;
        return n;
    }
    // Walks one kind of list, number 1, in every sector, so an entity filed under another kind is
    // not counted.
    static int CountInSectorLists(CEntity* e) {
        int n = 0;
        for (int s = 0; s < CWorld::kNumSectors; ++s) {
            for (CPtrNode* node = CWorld::ms_aSectors[s].m_lists[1].GetFirst(); node != nullptr;
                 node = node->GetNextPtr()) {
                // Adds one per match without stopping, so an entity filed twice in the same sector
                // shows up as an extra count.
                n += node->GetEntity() == e;
            }
        }
        return n;
    }
};

TEST_F(Physics, ConstructionSetsFlagsAndMatrix) {
    CObject* o = Body(kBall, {3, 3, 3});
    EXPECT_TRUE(o->GetFlag(EF_USES_COLLISION));
    EXPECT_TRUE(o->GetFlag(EF_PHYSICAL));
    EXPECT_NE(o->GetMatrix(), nullptr);
    EXPECT_EQ(o->m_nPhysicsFlagsA, CPhysical::kPfaGravity);
    // The whole byte is compared: a new body counts as landed before it has touched anything, and
    // has no other flag set. The falling tests rely on the step clearing this.
    EXPECT_EQ(o->m_nPhysicsFlagsB, CPhysical::kPfbLanded);
    EXPECT_EQ(o->m_fTimeScale, 1.0f);
    EXPECT_TRUE(o->IsType(CPhysical::GetCPhysical()));
    EXPECT_TRUE(o->IsType(CEntity::GetCEntity()));
    // Shows that the two type checks above ask about different types.
    EXPECT_NE(CPhysical::GetCPhysical(), CEntity::GetCEntity());
}

// Ten still frames only raise the count and the eleventh turns the body static, leaving the count
// at 10. A body held until hit does not count at all.
TEST_F(Physics, StillObjectTurnsStaticOnEleventhFrameUnlessHeldUntilHit) {
    CObject* still = Body(kBall, {3, 3, 3});
    for (int frame = 1; frame <= 10; ++frame) {
        still->ProcessControl();
        EXPECT_FALSE(still->GetFlag(EF_STATIC)) << frame;
    }
    EXPECT_EQ(still->m_nStaticFrames, 10);
    still->ProcessControl();
    EXPECT_TRUE(still->GetFlag(EF_STATIC));
    EXPECT_EQ(still->m_nStaticFrames, 10);

    CObject* held = Body(kBall, {6, 6, 3});
    held->SetFlag(CPhysical::kEfHoldUntilHit, true);
    for (int frame = 0; frame < 30; ++frame) held->ProcessControl();
    EXPECT_FALSE(held->GetFlag(EF_STATIC));
    EXPECT_EQ(held->m_nStaticFrames, 0);

    // A moving object starts its count again.
    CObject* rolling = Body(kBall, {9, 9, 3});
    rolling->m_fAirResistance = 0.99f;
    // Five still frames bring the count up first, so the zero below shows a reset and not a count
    // that never began.
    for (int frame = 0; frame < 5; ++frame) rolling->ProcessControl();
    rolling->m_vecMoveSpeed = CVector(1, 0, 0);
    rolling->ProcessControl();
    EXPECT_EQ(rolling->m_nStaticFrames, 0);
}

TEST_F(Physics, AirResistanceByTimeStep) {
    struct Case {
        float resistance, step;
        float move, turn;  // factor each speed keeps
    };
    // Move speed (1, 1, 0): |v|^2 = 2 for the quadratic rule.
    const Case cases[] = {
        {0.99f, 1.0f, 0.99f, 0.99f},
        {0.99f, 2.0f, 0.99f * 0.99f, 0.99f * 0.99f},
        {0.05f, 1.0f, 1.0f / 1.05f, 0.99f},
        {0.05f, 2.0f, 1.0f / (1.05f * 1.05f), 0.99f},
    };
    CObject* o = Body(kBall, {3, 3, 3});
    for (const Case& c : cases) {
        // Left changed at the end, because the fixture sets the step back to 1 before each test.
        CTimer::ms_fTimeStep = c.step;
        o->m_fAirResistance = c.resistance;
        // Components of 1 make the speed read back equal to the factor kept. Both speeds are set
        // again for each case, as the call changes them in place.
        o->m_vecMoveSpeed = CVector(1, 1, 0);
        o->m_vecTurnSpeed = CVector(0, 0, 1);
        o->ApplyAirResistance();
        EXPECT_NEAR(o->m_vecMoveSpeed.x, c.move, 1e-5f) << c.resistance << " " << c.step;
        EXPECT_NEAR(o->m_vecTurnSpeed.z, c.turn, 1e-5f) << c.resistance << " " << c.step;
    }
}

TEST_F(Physics, NoGroundUnderAnyProbeHoldsTheEntityStill) {
    // Nothing has been placed below this spot yet. The floor reaches only 20 units each way, so it
    // is later put directly under the body.
    CObject* o = Body(kBall, {100, 100, 5});
    o->m_vecMoveSpeed = CVector(0.2f, 0, -0.1f);
    o->m_vecTurnSpeed = CVector(0, 0, 0.1f);
    o->ApplyMoveSpeed();
    EXPECT_EQ(o->m_vecMoveSpeed, CVector(0, 0, 0));
    EXPECT_EQ(o->m_vecTurnSpeed, CVector(0, 0, 0));
    EXPECT_EQ(o->GetPosition(), CVector(100, 100, 5));

    // Over a floor, gravity pulls and the position follows the half step.
    Place<CBuilding>(kFloor, {100, 100, 0});
    // The first call left the speed at zero, so -0.008 is one frame of gravity alone. The position
    // drops by that new speed and by half the gravity again: 5 - 0.012 = 4.988.
    o->ApplyMoveSpeed();
    EXPECT_FLOAT_EQ(o->m_vecMoveSpeed.z, -0.008f);
    EXPECT_FLOAT_EQ(o->GetPosition().z, 5.0f - 0.008f - 0.004f);
}

TEST_F(Physics, FrozenEntityNeitherMovesNorTurns) {
    CObject* o = Body(kBall, {3, 3, 3});
    o->m_nPhysicsFlagsB |= CPhysical::kPfbFrozen;
    o->m_vecMoveSpeed = CVector(1, 2, 3);
    o->m_vecTurnSpeed = CVector(0, 0, 1);
    // Copied by value, since GetMatrix gives a pointer to the matrix the calls below work on.
    const CMatrix before = *o->GetMatrix();
    // Turning comes first because ApplyMoveSpeed can clear the turn speed too, which would leave
    // ApplyTurnSpeed nothing to act on.
    o->ApplyTurnSpeed();
    o->ApplyMoveSpeed();
    EXPECT_EQ(o->GetPosition(), before.pos);
    EXPECT_EQ(o->GetMatrix()->forward, before.forward);
    EXPECT_EQ(o->m_vecMoveSpeed, CVector(0, 0, 0));
    EXPECT_EQ(o->m_vecTurnSpeed, CVector(0, 0, 0));
}

// A body is linked from both sides, by its own entry nodes and by the sector lists, so both counts
// are checked after a move. SetPosition is followed by RemoveAndAdd, which files the body again at
// its new place.
TEST_F(Physics, SectorNodesFollowTheMoveAndClampToTheGrid) {
    // Centred on a sector corner: four sectors.
    CObject* o = Body(kBall, {0, 0, 3});
    EXPECT_EQ(CountEntryNodes(o), 4);
    EXPECT_EQ(CountInSectorLists(o), 4);
    o->SetPosition(25, 25, 3);
    o->RemoveAndAdd();
    // Well inside a sector, the ball's square of half-width 0.5 touches no border, so three of the
    // four links must go.
    EXPECT_EQ(CountEntryNodes(o), 1);
    EXPECT_EQ(CountInSectorLists(o), 1);
    // Over the world's corner: the square is clamped to the corner sector.
    o->SetPosition(900.2f, -900.2f, 3);
    o->RemoveAndAdd();
    ASSERT_EQ(CountEntryNodes(o), 1);
    // Sectors are numbered row by row, with x along the row. Index 35 is the last column of the
    // first row, the corner at +x and -y.
    EXPECT_EQ(o->m_entryInfoList.m_pFirst->m_pSector, &CWorld::ms_aSectors[35]);
    // Wholly beyond the world: still filed, in the nearest corner sector.
    o->SetPosition(5000, -5000, 3);
    o->RemoveAndAdd();
    ASSERT_EQ(CountEntryNodes(o), 1);
    EXPECT_EQ(CountInSectorLists(o), 1);
    EXPECT_EQ(o->m_entryInfoList.m_pFirst->m_pSector, &CWorld::ms_aSectors[35]);
    // Added fresh beyond the far edge: the edge row and column.
    CObject* far = Body(kBall, {-3000, 4000, 3});
    ASSERT_EQ(CountEntryNodes(far), 1);
    // The opposite corner: column 0 for the far -x side and row 35 for the far +y side. This one
    // goes through the first filing in Place, not through RemoveAndAdd.
    EXPECT_EQ(far->m_entryInfoList.m_pFirst->m_pSector, &CWorld::ms_aSectors[35 * CWorld::kSectorsX]);
    CWorld::Remove(far);
    CWorld::Remove(o);
    // Removal must empty both sides. The body itself still exists afterwards, so its list can be
    // read.
    EXPECT_EQ(CountEntryNodes(o), 0);
    EXPECT_EQ(CountInSectorLists(o), 0);
}

// The ball's underside starts 0.5 above the floor. At 0.008 more speed each frame that takes about
// ten frames, so most of the 60 are spent resting on it.
TEST_F(Physics, BodyFallsOntoAFloorAndRestsOnIt) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    CObject* ball = Body(kBall, {5, 5, 1.0f});
    // Still bodies are not shifted; a nudge wakes it.
    ball->m_vecMoveSpeed = CVector(0, 0, -0.01f);
    int landedAt = -1;
    for (int frame = 0; frame < 60; ++frame) {
        Step(ball);
        // Checked on every frame, so a ball that sinks in and is pushed out later still fails.
        ASSERT_GE(ball->GetPosition().z, 0.5f - 0.01f) << frame;
        // The flag is set from construction, so the first step has to clear it. A stale flag would
        // give landedAt = 0 and fail the check below.
        if (landedAt < 0 && (ball->m_nPhysicsFlagsB & CPhysical::kPfbLanded) != 0) landedAt = frame;
    }
    EXPECT_GT(landedAt, 0);
    EXPECT_NEAR(ball->GetPosition().z, 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(ball->GetPosition().x, 5.0f);
    // Resting, every frame's drop strikes the floor; the drop reports no
    // contact of its own.
    EXPECT_NE(ball->m_nPhysicsFlagsB & CPhysical::kPfbLanded, 0);
    EXPECT_FALSE(ball->GetFlag(CPhysical::kEfCollidedThisFrame));
}

TEST_F(Physics, FallWithNothingBelowTheDropIsNotLanded) {
    Place<CBuilding>(kFloor, {0, 0, -5});
    CObject* ball = Body(kBall, {5, 5, 10.0f});
    ball->m_vecMoveSpeed = CVector(0, 0, -0.2f);
    ball->ProcessShift(false);
    // One step in open air clears the landed flag the body was built with.
    EXPECT_EQ(ball->m_nPhysicsFlagsB & CPhysical::kPfbLanded, 0);
    // Gravity joins in the same step, so the drop is more than the 0.2 of the starting speed. The
    // distance moved is counted as a positive length.
    EXPECT_LT(ball->GetPosition().z, 10.0f - 0.2f);
    EXPECT_GT(ball->m_fDistanceMoved, 0.2f);
}

TEST_F(Physics, SlidesAlongAWall) {
    Place<CBuilding>(kWall, {10, 0, 0});
    CObject* ball = Body(kBall, {8.5f, 0, 3});
    // Without gravity the contact with the wall is the only thing that can change the path.
    ball->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);
    ball->m_vecMoveSpeed = CVector(1.0f, 1.0f, 0);
    ball->ProcessShift(false);
    // Stopped short of the wall's face at 9.5 and slid along it.
    EXPECT_LT(ball->GetPosition().x, 9.0f);
    // The ball touches when its centre reaches 9.0, halfway through the move and so at y = 0.5.
    // Only sliding on for the rest of the move brings y to about 1.
    EXPECT_NEAR(ball->GetPosition().y, 1.0f, 0.05f);
    EXPECT_TRUE(ball->GetFlag(CPhysical::kEfHitFixed));
}

TEST_F(Physics, ImpulseBetweenTwoBodies) {
    CObject* a = Body(kBall, {0, 0, 3});
    CObject* b = Body(kBall, {1, 0, 3});
    // Full elasticity on both sides loses no speed, so the expected result is a plain exchange.
    a->m_fElasticity = b->m_fElasticity = 1.0f;
    CColPoint point;
    point.m_point = CVector(0.5f, 0, 3);
    point.m_normal = CVector(-1, 0, 0);  // from b towards a

    // Apart: nothing changes.
    a->m_vecMoveSpeed = CVector(-0.1f, 0, 0);
    b->m_vecMoveSpeed = CVector(0.1f, 0, 0);
    float ia = 0, ib = 0;
    // The return value tells whether the bodies were closing along the normal. Here they separate,
    // so it is false and neither speed is touched.
    EXPECT_FALSE(a->ApplyCollision(b, point, ia, ib, false, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(a->m_vecMoveSpeed.x, -0.1f);
    EXPECT_FLOAT_EQ(b->m_vecMoveSpeed.x, 0.1f);

    // Head on, equal masses, full elasticity: the speeds are exchanged.
    a->m_vecMoveSpeed = CVector(0.1f, 0, 0);
    b->m_vecMoveSpeed = CVector(-0.1f, 0, 0);
    EXPECT_TRUE(a->ApplyCollision(b, point, ia, ib, false, 1.0f, 1.0f));
    EXPECT_NEAR(a->m_vecMoveSpeed.x, -0.1f, 1e-6f);
    EXPECT_NEAR(b->m_vecMoveSpeed.x, 0.1f, 1e-6f);
    // Each body's speed changes by 0.2, and with a mass of 10 that is an impulse of 2. Both are
    // reported as positive amounts.
    EXPECT_NEAR(ia, 2.0f, 1e-5f);
    EXPECT_NEAR(ib, 2.0f, 1e-5f);
    // Through the centres: no turn.
    EXPECT_EQ(a->m_vecTurnSpeed, CVector(0, 0, 0));

    // A body that ignores impulses keeps its speed.
    b->m_nPhysicsFlagsA |= CPhysical::kPfaIgnoresImpulses;
    a->m_vecMoveSpeed = CVector(0.1f, 0, 0);
    b->m_vecMoveSpeed = CVector(-0.1f, 0, 0);
    // The contact still counts as a collision although one side takes no impulse.
    EXPECT_TRUE(a->ApplyCollision(b, point, ia, ib, false, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(b->m_vecMoveSpeed.x, -0.1f);
}

TEST_F(Physics, ImpulseAgainstAFixedSurfaceBounces) {
    CObject* a = Body(kBall, {0, 0, 3});
    a->m_fElasticity = 0.5f;
    CColPoint point;
    point.m_point = CVector(0, 0, 2.5f);
    point.m_normal = CVector(0, 0, 1);
    a->m_vecMoveSpeed = CVector(0, 0, -0.2f);
    float impulse = 0;
    // Arriving at 0.2 with elasticity 0.5, the body leaves at 0.1.
    EXPECT_TRUE(a->ApplyCollision(point, impulse, 1.0f, 1.0f, nullptr));
    EXPECT_NEAR(a->m_vecMoveSpeed.z, 0.1f, 1e-6f);
    // The same contact again does nothing, since the body is now moving away from the surface.
    EXPECT_FALSE(a->ApplyCollision(point, impulse, 1.0f, 1.0f, nullptr));
}

// The downward part is turned into level speed along the existing heading: (3, 0, -4) has length 5
// and becomes (5, 0, 0).
TEST_F(Physics, DownwardContributionTurnsFlatKeepingLength) {
    CVector v(3, 0, -4);
    CPhysical::ConvertDownwardContribution(v);
    EXPECT_FLOAT_EQ(v.x, 5.0f);
    EXPECT_EQ(v.z, 0.0f);
    // Straight down there is no level heading to turn towards, so the result is zero.
    CVector straightDown(0, 0, -1);
    CPhysical::ConvertDownwardContribution(straightDown);
    EXPECT_EQ(straightDown, CVector(0, 0, 0));
}

// A ped and a stone it has thrown, tied together by record 0 of the projectile table. The tests
// hand contacts straight to AddCollisionRecord, so no flight or overlap is needed.
class ProjectileHits : public Physics {
protected:
    void SetUp() override {
        Physics::SetUp();
        thrower_ = Place<CPed>(kKid, {0, 0, 0});
        stone_ = new CProjectile();
        stone_->SetModelIndexNoCreate(kPebble);
        stone_->SetFlag(EF_PROJECTILE, true);
        stone_->SetPosition(0, 0, 1.0f);
        stone_->m_vecMoveSpeed = CVector(0.5f, 0, 0);
        // The stone is built by hand and not by Place, so it has to be put in the fixture's list
        // here.
        placed_.push_back(stone_);
        CProjectileInfo& info = CProjectileInfo::ms_aProjectileInfo[0];
        // The stone finds its owner and launch time through this index, so it must match the
        // record filled in below.
        stone_->m_nInfoIndex = 0;
        info.m_pOwner = thrower_;
        info.m_nLaunchTime = 1000;
        info.m_fDamage = 5.0f;
        info.m_weaponType = 77;
        trace::Enable(true);
    }
    // Picks out the hit reactions from the trace. rfind with position 0 tests only the start of
    // the string, so it works as a prefix check.
    std::vector<std::string> Reactions() {
        std::vector<std::string> out;
        for (const std::string& e : trace::Take()) {
            if (e.rfind("CPed::PlayHitReaction", 0) == 0) out.push_back(e);
        }
        return out;
    }
    CPed* thrower_ = nullptr;
    CProjectile* stone_ = nullptr;
};

TEST_F(ProjectileHits, OwnerIsSparedForTheFirst200Ms) {
    CColPoint point;
    point.m_point = CVector(0, 0, 1);
    point.m_normal = CVector(1, 0, 0);
    struct Case {
        uint32_t now;
        bool reacts;
    };
    // With a launch at 1000 the grace runs out at 1200: 1199 is still spared and 1200 is already a
    // hit.
    const Case cases[] = {{1000, false}, {1199, false}, {1200, true}, {5000, true}};
    for (const Case& c : cases) {
        CTimer::m_snTimeInMilliseconds = c.now;
        // Put back so that each case begins as a first contact, whatever the case before it did.
        stone_->m_nBounceCount = 0;
        trace::Clear();
        stone_->AddCollisionRecord(thrower_, &point, 0.0f);
        EXPECT_EQ(Reactions().size(), c.reacts ? 1u : 0u) << c.now;
    }
}

TEST_F(ProjectileHits, PlayerIsNeverStruckByItsOwnProjectile) {
    thrower_->m_nPedType = 13;
    CColPoint point;
    // 59 seconds after launch, far past the 200 ms grace, so the grace cannot be what spares the
    // owner here.
    CTimer::m_snTimeInMilliseconds = 60000;
    trace::Clear();
    stone_->AddCollisionRecord(thrower_, &point, 0.0f);
    // Not even reported as a contact.
    EXPECT_TRUE(Reactions().empty());
    EXPECT_FALSE(thrower_->GetFlag(CPhysical::kEfCollidedThisFrame));
    // The contact is dropped before it can count as a bounce.
    EXPECT_EQ(stone_->m_nBounceCount, 0);
}

TEST_F(ProjectileHits, SlowProjectileAtAPedsFeetIsNoHit) {
    // A second ped who is not the owner, so neither owner rule can be what suppresses the hit.
    CPed* other = Place<CPed>(kKid, {0, 0, 0});
    CColPoint point;
    CTimer::m_snTimeInMilliseconds = 60000;
    stone_->SetPosition(0, 0, 0.6f);  // 0.6 - 0.184794 < 0.5
    stone_->m_vecMoveSpeed = CVector(0.05f, 0, 0);
    trace::Clear();
    stone_->AddCollisionRecord(other, &point, 0.0f);
    EXPECT_TRUE(Reactions().empty());
    EXPECT_FALSE(other->GetFlag(CPhysical::kEfCollidedThisFrame));
    // Faster, the same spot is a hit.
    stone_->m_vecMoveSpeed = CVector(0.5f, 0, 0);
    // Only the speed has changed, from 0.05 to 0.5. A low position is therefore not enough to be
    // ignored; the projectile must be slow as well.
    stone_->AddCollisionRecord(other, &point, 0.0f);
    EXPECT_EQ(Reactions().size(), 1u);
    EXPECT_TRUE(other->GetFlag(CPhysical::kEfCollidedThisFrame));
}

TEST_F(ProjectileHits, BallComesToRestOnAFloor) {
    CBuilding* floor = Place<CBuilding>(kFloor, {0, 0, 0});
    CColPoint point;
    // A unit normal that leans a little, since 0.19 + 0.81 = 1. A surface need not be level to
    // rest a projectile.
    point.m_normal = CVector(0, 0.43589f, 0.9f);
    point.m_pEntity = floor;
    stone_->m_vecMoveSpeed = CVector(0.005f, 0, 0);
    stone_->AddCollisionRecord(floor, &point, 0.0f);
    EXPECT_TRUE(stone_->GetFlag(EF_STATIC));
    // One contact is enough here. The count is put straight to 10, the value a body has when it
    // turns static through ProcessControl.
    EXPECT_EQ(stone_->m_nStaticFrames, 10);
    EXPECT_EQ(stone_->m_vecMoveSpeed, CVector(0, 0, 0));
}

TEST_F(Physics, SeventhEntityIsNotRecordedButStillReported) {
    CObject* mover = Body(kBall, {0, 0, 3});
    // Asks for contacts to be kept in the mover's records, which hold six entities.
    mover->SetFlag(CPhysical::kEfRecordsCollisions, true);
    std::vector<CObject*> crates;
    for (int i = 0; i < 7; ++i) crates.push_back(Body(kBall, {static_cast<float>(2 * i + 2), 0, 3}));
    trace::Enable(true);
    trace::Clear();
    CColPoint point;
    for (CObject* c : crates) {
        mover->AddCollisionRecord(c, &point, 0.0f);
        mover->AddCollisionRecord(c, &point, 0.0f);  // no duplicates
    }
    EXPECT_EQ(mover->m_nNumCollisionRecords, 6);
    EXPECT_TRUE(mover->GetHasCollidedWith(crates[5]));
    EXPECT_FALSE(mover->GetHasCollidedWith(crates[6]));
    EXPECT_TRUE(crates[6]->GetFlag(CPhysical::kEfCollidedThisFrame));
    // Taken from the middle on purpose: the entries after it must survive, so crate 5, the last
    // one recorded, is looked up again.
    mover->RemoveRefsToEntity(crates[2]);
    EXPECT_EQ(mover->m_nNumCollisionRecords, 5);
    EXPECT_FALSE(mover->GetHasCollidedWith(crates[2]));
    EXPECT_TRUE(mover->GetHasCollidedWith(crates[5]));
}

TEST_F(Physics, DamageRecordKeepsTheStrongestHitAndLetsGoOfItsAttacker) {
    CObject* holder = Body(kBall, {3, 3, 3});
    CObject* first = Body(kBall, {6, 3, 3});
    CObject* second = Body(kBall, {9, 3, 3});
    // An impulse of 2 becomes the one to beat. The next call is weaker, and the one after is
    // stronger but has no attacker, so neither replaces it.
    holder->SetDamagedPieceRecord(4, 2.0f, first, CVector(1, 0, 0));
    holder->SetDamagedPieceRecord(5, 1.0f, second, CVector(0, 1, 0));  // weaker: ignored
    holder->SetDamagedPieceRecord(6, 9.0f, nullptr, CVector(0, 1, 0));  // nobody: ignored
    EXPECT_EQ(holder->m_nDamagedPiece, 4);
    EXPECT_EQ(holder->m_pDamageEntity.Get(), first);
    // The attacker going away clears the record's pointer.
    CWorld::Remove(first);
    // Taken out of the fixture's list so that it does not handle a deleted body later.
    placed_.erase(std::find(placed_.begin(), placed_.end(), first));
    delete first;
    EXPECT_EQ(holder->m_pDamageEntity.Get(), nullptr);
    // A flushed record no longer names its attacker, so the attacker may
    // outlive the holder.
    holder->SetDamagedPieceRecord(7, 3.0f, second, CVector(0, 0, 1));
    holder->FlushDamagedPieceRecord();
    EXPECT_EQ(holder->m_fDamageImpulse, 0.0f);
    CWorld::Remove(holder);
    placed_.erase(std::find(placed_.begin(), placed_.end(), holder));
    // The holder goes before its former attacker, so deleting the attacker afterwards must not
    // reach back into the holder's record.
    delete holder;
    CWorld::Remove(second);
    placed_.erase(std::find(placed_.begin(), placed_.end(), second));
    delete second;
}

TEST_F(Physics, SpringPushesBackByCompression) {
    struct Case {
        float ratio;
        float speed;  // move speed along z afterwards
    };
    // f = -bias * step * (1 - ratio) * 2 * 0.008 * mass * k, over the mass.
    const Case cases[] = {{0.5f, -0.008f}, {0.0f, -0.016f}, {1.0f, 0.0f}, {1.5f, 0.0f}};
    CObject* o = Body(kBall, {3, 3, 3});
    for (const Case& c : cases) {
        o->m_vecMoveSpeed = CVector(0, 0, 0);
        CVector dir(0, 0, 1), point(0, 0, 0);
        EXPECT_TRUE(o->ApplySpringCollision(1.0f, dir, point, c.ratio, 1.0f));
        EXPECT_NEAR(o->m_vecMoveSpeed.z, c.speed, 1e-7f) << c.ratio;
    }
    // The time step counts up to 3 only.
    CTimer::ms_fTimeStep = 10.0f;
    o->m_vecMoveSpeed = CVector(0, 0, 0);
    CVector dir(0, 0, 1), point(0, 0, 0);
    // A step of 10 is held to 3, so the push is 3 * 0.008 = 0.024 and not 0.08.
    o->ApplySpringCollision(1.0f, dir, point, 0.5f, 1.0f);
    EXPECT_NEAR(o->m_vecMoveSpeed.z, -0.024f, 1e-7f);
}

// A move is given by two matrices and a two-sphere model, and tested against a body of four
// spheres. The mover's own model plays no part in the set-up, since the moving shape is passed in.
TEST_F(Physics, PedCombatSpheresKeepTheRealMoveForEachSphere) {
    // The moving model: two small spheres side by side.
    CColModel* dart = SphereModel({0, 0, 0}, 0.1f);
    CColData& d = *dart->m_pColData;
    // The sphere that came with the model is dropped before a new array is attached, and the count
    // is then set to the new array's length.
    d.RemoveCollisionVolumes();
    d.m_pSpheres = static_cast<CColSphere*>(CColData::AllocArray(2, sizeof(CColSphere)));
    d.m_pSpheres[0].Set(0.1f, CVector(0, 0, 0), 1, 0);
    d.m_pSpheres[1].Set(0.1f, CVector(0, 5, 0), 1, 0);
    d.m_numSpheres = 2;
    models_.push_back(dart);
    // The body: sphere 0 in the path, 3 further along it, 2 within reach of
    // the second sphere only if its move were stretched.
    CColModel* body = SphereModel({0, 0, 0}, 0.5f);
    CColData& b = *body->m_pColData;
    b.RemoveCollisionVolumes();
    b.m_pSpheres = static_cast<CColSphere*>(CColData::AllocArray(4, sizeof(CColSphere)));
    b.m_pSpheres[0].Set(0.5f, CVector(2, 0, 0), 26, 1);
    // Lies far to the side of both moving spheres' paths.
    b.m_pSpheres[1].Set(0.5f, CVector(0, -30, 0), 26, 2);
    b.m_pSpheres[2].Set(0.5f, CVector(20, 5, 0), 26, 3);
    b.m_pSpheres[3].Set(0.5f, CVector(10, 0, 0), 26, 4);
    b.m_numSpheres = 4;
    models_.push_back(body);

    CObject* mover = Body(kBall, {0, 0, 0});
    CMatrix from, to, ped;
    from.SetUnity();
    to.SetUnity();
    to.pos = CVector(4, 0, 0);
    ped.SetUnity();
    CColPoint out;
    ASSERT_TRUE(mover->ProcessPedCombatSpheres(from, to, *dart, ped, *body, &out));
    // The depth is the fraction of the move at first touch. Sphere 0 is met after 2 - 0.5 - 0.1 =
    // 1.4 of the 4 units, which is 0.35.
    EXPECT_NEAR(out.m_depth, 0.35f, 1e-4f);
    // The sphere named is not the one that set the depth. Sphere 3 is on the same line but 9.4
    // units away, beyond the end of the move, and its index and piece are the ones reported.
    EXPECT_EQ(out.m_volumeIndex, 3);
    EXPECT_EQ(out.m_pieceB, 4);
    EXPECT_NEAR(out.m_normal.x, -1.0f, 1e-4f);
}

TEST_F(Physics, TwinMissilesWithin30DegreesPassThrough) {
    constexpr int kRocket = 9406;
    AddModel(kRocket, MODELINFO_SIMPLE, SphereModel({0, 0, 0}, 0.3f));
    // The global outlives the test, so it is put back at the end. The checks in between are EXPECT
    // and not ASSERT, which would return early and skip that.
    const int savedRocket = MI_WEAPON_BROCKET;
    MI_WEAPON_BROCKET = kRocket;
    struct Case {
        float degrees;
        bool collide;
    };
    for (const Case c : {Case{20.0f, false}, Case{40.0f, true}}) {
        auto* a = Place<CProjectile>(kRocket, {0, 0, 3});
        auto* b = Place<CProjectile>(kRocket, {1.0f, 0, 3});
        for (CProjectile* p : {a, b}) {
            p->SetFlag(EF_PROJECTILE, true);
            p->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);
        }
        // Only the second rocket is turned, so this angle is the whole difference between the two
        // headings.
        b->SetHeading(c.degrees * 3.14159265f / 180.0f);
        // Surfaces are 0.4 apart and the move is 1.5, so a rocket that collides stops near x = 0.4
        // and one that passes through ends at 1.5.
        a->m_vecMoveSpeed = CVector(1.5f, 0, 0);
        a->ProcessShift(false);
        if (c.collide) {
            EXPECT_LT(a->GetPosition().x, 0.5f) << c.degrees;
            EXPECT_TRUE(b->GetFlag(CPhysical::kEfCollidedThisFrame)) << c.degrees;
        } else {
            EXPECT_FLOAT_EQ(a->GetPosition().x, 1.5f) << c.degrees;
        }
        for (CEntity* e : {static_cast<CEntity*>(a), static_cast<CEntity*>(b)}) {
            // Both rockets leave the world before the next case, so the second pair meets only
            // each other.
            CWorld::Remove(e);
            delete e;
            placed_.erase(std::find(placed_.begin(), placed_.end(), e));
        }
    }
    MI_WEAPON_BROCKET = savedRocket;
}

}  // namespace
