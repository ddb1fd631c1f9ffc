/*
 * Flies projectiles through single handlers or through the whole control and shift steps, then
 * checks speeds, flags, hits and traced calls. The fixture points projectile record 3 at a freshly
 * reset tuning record for each test, and tests change that record or the static info entry before
 * the step that reads it. Traced checks need the trace enabled before the step, and reading the
 * trace also empties it. Speeds are distances per 0.02 s step, so 0.2 stands for 10 m/s.
 */
#include "game/physics/Projectile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/tuning/ObjectButes.h"
#include "game/audio/SfxAudioManager.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/core/ModelIndices.h"
#include "game/world/TempColModels.h"
#include "game/world/PhysicalFixture.h"
#include "support/StageHooks.h"
#include "support/StandIns.h"

namespace {

using physical_fixture::ModelIndexOverride;
using query_fixture::SphereModel;

constexpr int kShot = 9601, kKid = 9602;

class Projectiles : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        AddModel(kShot, MODELINFO_SIMPLE, SphereModel({0, 0, 0}, 0.2f));
        AddModel(kKid, MODELINFO_PED, SphereModel({0, 0, 1}, 0.5f));
        butes_.Reset();
        // The info entry is static and outlives the test, so each test must point it at its own
        // fixture's record.
        info().m_pButes = &butes_;
        stage_hooks::Install();  // the triggers' projectile events, as the stages hook them
    }
    void TearDown() override {
        stage_hooks::Remove();
        FrisbeeButes::s_pFrisbeeButes = nullptr;
        PhysicalWorld::TearDown();
    }
    static CProjectileInfo& info() { return CProjectileInfo::ms_aProjectileInfo[3]; }
    // A projectile of record 3 placed in the world.
    CProjectile* Launch(const CVector& at, const CVector& speed) {
        auto* p = new CProjectile(kShot, 3);
        // The position is set before the projectile enters the world, so that it is filed under
        // the sectors where it really is.
        p->SetPosition(at);
        p->m_vecMoveSpeed = speed;
        CWorld::Add(p);
        placed_.push_back(p);
        return p;
    }
    static std::vector<std::string> Matching(const char* prefix) {
        std::vector<std::string> out;
        // Takes the whole trace: entries without the prefix are dropped too, and a second call
        // sees only what was traced since.
        for (const std::string& e : trace::Take()) {
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }
    ProjectileButes butes_;
};

TEST_F(Projectiles, ConstructionValues) {
    CProjectile* p = Launch({0, 0, 5}, {0, 0, 0});
    EXPECT_EQ(p->m_fMass, 1.0f);
    EXPECT_EQ(p->m_fTurnMass, 1.0f);
    EXPECT_EQ(p->m_fAirResistance, 0.99999f);
    EXPECT_EQ(p->m_fElasticity, 0.75f);
    EXPECT_FLOAT_EQ(p->m_fBuoyancyConstant, 0.0008f);
    EXPECT_TRUE(p->GetFlag(EF_PROJECTILE));
    EXPECT_TRUE(p->GetFlag(10));  // explosion-proof
    EXPECT_EQ(p->m_nObjectKind, OBJECT_KIND_MISSION);
    EXPECT_EQ(p->m_nBounceCount, 0);
    EXPECT_EQ(p->m_fGravityScale, 1.0f);
    EXPECT_EQ(p->m_fHitForce, 0.0f);
    EXPECT_EQ(p->GetInfo(), &info());
    EXPECT_EQ(GetEntityAsProjectile(p), p);
    // An object that only carries the flag is no projectile.
    CObject* plain = Place<CObject>(kShot, {4, 4, 4});
    plain->SetFlag(EF_PROJECTILE, true);
    EXPECT_EQ(GetEntityAsProjectile(plain), nullptr);
    EXPECT_EQ(GetEntityAsProjectile(static_cast<CEntity*>(nullptr)), nullptr);
}

TEST_F(Projectiles, GravityIsScaledAndNeedsNoGround) {
    // Nothing below: a projectile falls all the same.
    CProjectile* p = Launch({100, 100, 50}, {0.1f, 0, 0});
    p->m_fGravityScale = 0.5f;
    p->m_fTimeScale = 2.0f;
    p->ApplyMoveSpeed();
    EXPECT_FLOAT_EQ(p->m_vecMoveSpeed.z, -0.5f * 0.008f * 2.0f);
    EXPECT_FLOAT_EQ(p->m_vecMoveSpeed.x, 0.1f);
    // The force carries the gravity scale but not the time scale: 0.5 * 0.008 at mass 1 is 0.004,
    // half of the speed change above.
    EXPECT_FLOAT_EQ(p->GetGravityForce(), 0.004f);
}

TEST_F(Projectiles, RocketThrustFadesOverItsLifetime) {
    butes_.m_fRocketThrust = 0.1f;   // thrust
    butes_.m_fRocketLift = 0.01f;  // lift
    butes_.m_fRocketFullThrustFraction = 0.5f;   // full thrust for the first half
    info().m_nRocketTime = 1000;
    info().m_nLaunchTime = 20000;
    CProjectile* p = Launch({0, 0, 5}, {0, 0, 0});
    struct Case {
        uint32_t elapsed;
        float thrust;  // share of full thrust
    };
    // Past 500 ms the share falls in a straight line to zero at 1000: at 750 it is (1000 - 750) /
    // 500 = 0.5, at 999 it is 1 / 500 = 0.002. Later times stay at zero instead of turning into a
    // backward push.
    const Case cases[] = {{0, 1.0f}, {500, 1.0f}, {750, 0.5f}, {999, 0.002f}, {1000, 0.0f}, {5000, 0.0f}};
    for (const Case& c : cases) {
        CTimer::m_snTimeInMilliseconds = 20000 + c.elapsed;
        // HandleRocket adds to the speed, so each case has to start again from the same value.
        p->m_vecMoveSpeed = CVector(1, 0, 0);
        p->HandleRocket();
        EXPECT_NEAR(p->m_vecMoveSpeed.x, 1.0f + 0.1f * c.thrust, 1e-5f) << c.elapsed;
        EXPECT_NEAR(p->m_vecMoveSpeed.z, 0.01f * c.thrust, 1e-6f) << c.elapsed;
    }
    // Through the control step the rocket flies rather than triggering.
    CTimer::m_snTimeInMilliseconds = 20100;
    p->m_vecMoveSpeed = CVector(1, 0, 0);
    trace::Enable(true);
    trace::Clear();
    p->ProcessControl();
    EXPECT_GT(p->m_vecMoveSpeed.x, 1.09f);
    EXPECT_TRUE(Matching("TriggerManager::GenerateEvents").empty());
}

TEST_F(Projectiles, PlainProjectileRaisesTriggerEvents) {
    CProjectile* p = Launch({0, 0, 5}, {1, 0, 0});
    trace::Enable(true);
    trace::Clear();
    p->ProcessControl();
    EXPECT_EQ(Matching("TriggerManager::GenerateEvents").size(), 1u);
    // Held until hit, it does nothing at all.
    p->SetFlag(CPhysical::kEfHoldUntilHit, true);
    p->ProcessControl();
    // The trace was emptied by the check above, so an event found here could only come from the
    // held step.
    EXPECT_TRUE(Matching("TriggerManager::GenerateEvents").empty());
}

TEST_F(Projectiles, FallsFasterPastTheTopOfItsArc) {
    butes_.m_nAcceleratesAfterApex = 1;
    butes_.m_fAfterApexTimeScale = 1.8f;
    CProjectile* p = Launch({0, 0, 5}, {0, 0, 0});
    struct Case {
        float speedZ, timeScale;
    };
    // The limit is strict: -0.1 keeps normal time and -0.11 switches to 1.8. The order matters, as
    // the last case follows the fast one and shows that the scale goes back to 1 when the fall
    // ends.
    for (const Case c : {Case{0.2f, 1.0f}, Case{-0.1f, 1.0f}, Case{-0.11f, 1.8f}, Case{0.0f, 1.0f}}) {
        p->m_vecMoveSpeed = CVector(0, 0, c.speedZ);
        p->HandleAccelerateAfterApex();
        EXPECT_EQ(p->m_fTimeScale, c.timeScale) << c.speedZ;
    }
    p->m_vecMoveSpeed = CVector(0, 0, -0.5f);
    p->ProcessControl();
    EXPECT_EQ(p->m_fTimeScale, 1.8f);
}

TEST_F(Projectiles, DiscFlightLiftsWithSpeedAndSlidesToAStop) {
    CProjectile* p = Launch({0, 0, 5}, {0.2f, 0, 0});  // 10 m/s, lying flat
    // Default tuning: lift 0.02 + 0.5 log10(1 + 100 * 10 / 15), about 0.935,
    // so at this speed the lift nearly holds the disc up.
    p->HandleFrisbee();
    // log10(67.67) is about 1.830, so the lift is 0.935 of gravity, or 9.165 against 9.8. That
    // leaves vz at about -0.0127 m/s after one step. Drag then takes 0.4% off both axes, and the
    // last 0.02 turns m/s back into distance per step.
    const float liftAccel = (0.02f + 0.5f * std::log10(1.0f + 1000.0f / 15.0f)) * 9.8f;
    const float vz = (-9.8f + liftAccel) * 0.02f;
    EXPECT_NEAR(p->m_vecMoveSpeed.x, 10.0f * (1.0f - 0.2f * 0.02f) * 0.02f, 1e-5f);
    EXPECT_NEAR(p->m_vecMoveSpeed.z, vz * (1.0f - 0.2f * 0.02f) * 0.02f, 1e-5f);

    // A tuning record in the tree takes over; a zero speed scale stops it.
    FrisbeeButes still;
    still.Reset();
    still.m_fSpeedScale = 0.0f;
    FrisbeeButes::s_pFrisbeeButes = &still;
    p->HandleFrisbee();
    EXPECT_EQ(p->m_vecMoveSpeed, CVector(0, 0, 0));
    // Back to the default tuning, as a zero speed scale would hide the friction measured next.
    FrisbeeButes::s_pFrisbeeButes = nullptr;

    // Resting: no vertical speed, ground friction, and slower than 0.01 m/s
    // in the plane it stops colliding.
    p->SetFlag(CPhysical::kEfHoldUntilHit, true);
    p->m_vecMoveSpeed = CVector(0.02f, 0, 0.1f);  // 1 m/s
    p->HandleFrisbee();
    EXPECT_NEAR(p->m_vecMoveSpeed.x, 0.02f * (1.0f - 3.0f * 0.02f), 1e-6f);
    EXPECT_EQ(p->m_vecMoveSpeed.z, 0.0f);
    EXPECT_TRUE(p->GetFlag(EF_USES_COLLISION));
    p->m_vecMoveSpeed = CVector(0.0001f, 0, 0);  // 0.005 m/s
    p->HandleFrisbee();
    EXPECT_FALSE(p->GetFlag(EF_USES_COLLISION));
}

TEST_F(Projectiles, DiscComesToRestLyingFlat) {
    info().m_bFrisbee = true;
    CProjectile* p = Launch({0, 0, 5}, {0, 0, 0});
    CMatrix tilted;
    // Tilted by 0.6 rad about X, up.z starts near 0.825 and forward.z near 0.565. Turning static
    // has to level both while the heading along +Y stays.
    tilted.SetRotateX(0.6f);
    tilted.pos = p->GetPosition();
    p->SetMatrix(tilted, false);
    p->SetIsStatic(true);
    EXPECT_TRUE(p->GetFlag(EF_STATIC));
    EXPECT_NEAR(p->GetMatrix()->up.z, 1.0f, 1e-5f);
    EXPECT_NEAR(p->GetMatrix()->forward.z, 0.0f, 1e-5f);
    EXPECT_NEAR(p->GetMatrix()->forward.y, 1.0f, 1e-5f);
}

TEST_F(Projectiles, FlyBySoundPlaysOnceNearThePlayersHead) {
    butes_.m_sFlyBySound = ActionTreeString("whoosh_fixture");
    CPed* player = Place<CPed>(kKid, {10, 0, 0});
    g_Controller0Ped = player;
    cSfxAudioManager screamer;
    gpScreamer = &screamer;
    trace::Enable(true);
    struct Case {
        CVector at;
        int plays;
    };
    // The head is 1.5 above the player; within 2 of it the sound plays.
    const Case cases[] = {{{10, 3, 1.5f}, 0}, {{10, 1.9f, 1.5f}, 1}, {{10, 1.0f, 1.5f}, 0}};
    CProjectile* p = Launch({0, 0, 0}, {1, 0, 0});
    // One projectile goes through the cases in order, at 3, 1.9 and 1 from the head. The last is
    // nearest yet silent, because the second has already set kFlyByPlayed.
    for (const Case& c : cases) {
        p->SetPosition(c.at);
        trace::Clear();
        p->ProcessControl();
        EXPECT_EQ(Matching("cSfxAudioManager::PlaySound").size(), static_cast<size_t>(c.plays)) << c.at.y;
    }
    EXPECT_NE(p->m_nProjectileFlags & CProjectile::kFlyByPlayed, 0);
    // The global points at a local object, so it is cleared before that object goes out of scope.
    gpScreamer = nullptr;
}

TEST_F(Projectiles, LandedAltFireKeepsHittingPedsWhoStepOnIt) {
    CProjectile* p = Launch({5, 5, 0.2f}, {0, 0, 0});
    p->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);
    info().m_weaponType = 42;
    info().m_fDamage = 3.0f;
    // The reach is 0.66 of the shared ped sphere radius plus the shot's own 0.2; the 0.5 sphere of
    // the ped's model plays no part. The first two peds stand 0.01 inside and 0.01 outside it.
    const float reach = 0.66f * CTempColModels::ms_PedSphereRadius + 0.2f;
    CPed* onIt = Place<standins::HitRecordingPed>(kKid, {5 + reach - 0.01f, 5, 0.2f});
    CPed* beside = Place<standins::HitRecordingPed>(kKid, {5 + reach + 0.01f, 5, 0.2f});  // just out of reach
    CPed* above = Place<standins::HitRecordingPed>(kKid, {5, 5, 0.2f + 0.23f});           // too far above
    const auto hits = [&] {
        return std::vector<int>{standins::HitsTaken(*onIt), standins::HitsTaken(*beside),
                                standins::HitsTaken(*above)};
    };
    p->ProcessShift(false);
    EXPECT_EQ(hits(), (std::vector<int>{0, 0, 0})) << "not landed yet";
    info().m_bAltFire = true;
    info().m_bLanded = true;
    p->ProcessShift(false);
    EXPECT_EQ(hits(), (std::vector<int>{1, 0, 0}));
    const auto& hit = standins::LastHit(*onIt);
    EXPECT_EQ(hit.damage, 3.0f);
    EXPECT_EQ(hit.weapon, 42);
    EXPECT_EQ(hit.piece, -1);
    EXPECT_EQ(static_cast<int>(hit.type), 3);
    // A ped in more than one sector is stepped on once.
    onIt->SetPosition(0.05f, 0.05f, 0.2f);
    // Taken out and put back so that the sector lists match the new position, where the ped lies
    // across the borders meeting at the origin.
    CWorld::Remove(onIt);
    CWorld::Add(onIt);
    p->SetPosition(0, 0, 0.2f);
    p->RemoveAndAdd();
    p->ProcessShift(false);
    // The counts add up over the test, so 2 means a single new hit from this shift, not one for
    // each sector.
    EXPECT_EQ(hits(), (std::vector<int>{2, 0, 0}));
}

TEST_F(Projectiles, LyingTissueRollShowsAMarker) {
    // While this override lives, the test model's index counts as the tissue roll's.
    ModelIndexOverride roll(MI_WEAPON_TPROLL, kShot);
    CProjectile* p = Launch({5, 5, 0.2f}, {0, 0, 0});
    trace::Enable(true);
    trace::Clear();
    p->ProcessShift(false);
    EXPECT_TRUE(Matching("C3dMarkers::AddMarkerHack").empty());
    // Lying is read from this flag alone: position and speed are the same as in the shift that
    // drew no marker.
    p->SetFlag(EF_STATIC, true);
    p->ProcessShift(false);
    EXPECT_EQ(Matching("C3dMarkers::AddMarkerHack").size(), 1u);
}

TEST_F(Projectiles, DestructionClearsItsTriggerEvents) {
    // Made without Launch, so it is in neither the world nor placed_ and the test can delete it
    // itself.
    auto* p = new CProjectile(kShot, 3);
    trace::Enable(true);
    trace::Clear();
    delete p;
    EXPECT_EQ(Matching("TriggerManager::ClearEvents").size(), 1u);
}

}  // namespace
