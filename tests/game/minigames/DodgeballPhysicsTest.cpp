// The ball physics of thrown projectiles: a fast ball bounces within its
// limits, a slow contact slides, a ball that keeps touching slowly comes to
// rest; in a match a readied catch takes the ball and team mates are spared,
// and a hit on the player's side's lead rumbles his controller.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "game/minigames/dodgeball/DodgeballGame.h"
#include "game/minigames/dodgeball/DodgeballPhysics.h"
#include "game/physics/Projectile.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/WorldQueryFixture.h"

namespace {

constexpr int kBall = 670, kFloor = 671, kKid = 672;
constexpr float kRadius = 0.1f;
// The sweep uses the ball's bound radius: the half diagonal of its box.
const float kSweep = std::sqrt(3.0f) * kRadius;

class DodgeballPhysicsTest : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kBall, MODELINFO_SIMPLE, query_fixture::SphereModel({0, 0, 0}, kRadius));
        AddModel(kFloor, MODELINFO_SIMPLE, query_fixture::BoxModel({-20, -20, -1}, {20, 20, 0}));
        Place<CBuilding>(kFloor, {0, 0, 0});
        CProjectileInfo::Initialise();
        CTimer::m_snTimeInMilliseconds = 1000;
        CTimer::ms_fTimeStep = 1.0f;
        m_butes.Reset();
        m_butes.m_uEffect = 0xFFFF;
        m_butes.m_fStreakWidth = 0.0f;
        m_butes.m_nLifeTime = 0;
    }
    void TearDown() override {
        CProjectileInfo::RemoveAllProjectiles();
        QueryWorld::TearDown();
    }
    CProjectile* Launch(const CVector& at, const CVector& velocity) {
        CProjectile* p = CProjectileInfo::AddProjectile(nullptr, kBall, at, velocity, &m_butes, 1.0f, 0.0f, nullptr,
                                                        0, 0, CVector(), CVector(), nullptr, false);
        if (p != nullptr) p->m_vecMoveSpeed = velocity;
        return p;
    }
    ProjectileButes m_butes;
};

TEST_F(DodgeballPhysicsTest, AFastBallBouncesUpAtMostTheRiseLimitAndTheSpeedLimit) {
    CProjectile* ball = Launch({0, 0, 0.5f}, {0.0f, 0.0f, -1.0f});
    ASSERT_NE(ball, nullptr);
    ASSERT_TRUE(CDodgeballGame_ProcessCollision(ball));
    // 0.6 back up from the floor, held to 0.15 upwards and 0.4 in all, then
    // this frame's gravity.
    const CVector v = ball->m_vecMoveSpeed;
    EXPECT_LE(v.Magnitude(), 0.4f + 1e-4f);
    EXPECT_GT(v.z, 0.0f);
    EXPECT_LE(v.z, 0.15f);
    EXPECT_GE(ball->GetPosition().z, kSweep - 1e-3f) << "the ball never sinks into the floor";
}

TEST_F(DodgeballPhysicsTest, ASlowContactSlidesKeepingMostOfItsSpeedAlongTheFloor) {
    CProjectile* ball = Launch({0, 0, kSweep + 0.02f}, {0.2f, 0.0f, -0.05f});
    ASSERT_NE(ball, nullptr);
    ball->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);
    CDodgeballGame_ProcessCollision(ball);
    const CVector v = ball->m_vecMoveSpeed;
    // Not a bounce: no rise, and 60 % of the along-floor speed kept (or
    // less, should the slide go on touching within the frame).
    EXPECT_LT(v.z, 0.01f);
    EXPECT_LE(v.x, 0.12f + 1e-4f);
    EXPECT_GT(ball->GetPosition().x, 0.0f);
    EXPECT_FALSE(ball->GetFlag(EF_STATIC));
}

TEST_F(DodgeballPhysicsTest, SixSlowContactsInARowPutTheBallAtRest) {
    CProjectile* ball = Launch({0, 0, kSweep + 0.0005f}, {0.0f, 0.0f, -0.001f});
    ASSERT_NE(ball, nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        ball->m_vecMoveSpeed = CVector(0.0f, 0.0f, -0.001f);
        CDodgeballGame_ProcessCollision(ball);
        ASSERT_FALSE(ball->GetFlag(EF_STATIC)) << "at rest too early, frame " << frame;
    }
    ball->m_vecMoveSpeed = CVector(0.0f, 0.0f, -0.001f);
    CDodgeballGame_ProcessCollision(ball);
    EXPECT_TRUE(ball->GetFlag(EF_STATIC));
}

TEST_F(DodgeballPhysicsTest, TheSweepIgnoresTheBallItsOwnerAndNothingElse) {
    CProjectile* ball = Launch({0, 0, 3}, {0, 0, 0});
    ASSERT_NE(ball, nullptr);
    CDodgeballGame_ProcessCollision(ball);
    // Cleared after every sweep.
    for (CEntity* e : CDodgeballPhysics::s_pIgnoredEntity) EXPECT_EQ(e, nullptr);
    EXPECT_FALSE(CDodgeballPhysics::IsEntityIgnored(ball));
    EXPECT_TRUE(CDodgeballPhysics::IsEntityIgnored(nullptr));
}

TEST_F(DodgeballPhysicsTest, InAMatchACatchWithinTheWindowTakesTheBallAndTeamMatesAreSpared) {
    AddModel(kKid, MODELINFO_PED, query_fixture::SphereModel({0, 0, 1}, 0.5f));
    struct Case {
        const char* what;
        int thrower;      // participant index of the thrower
        int readiedMsAgo; // 0: no catch readied
        bool moves;       // HandleCollisionDamage lets the ball go on
        bool hitMarked;   // BallHitEnemy
        bool recorded;    // the catcher counts as hit by this sweep
        int catcher = 2;  // participant index of the one the ball meets
        bool rumbles = false;  // pad 0 rumbles: a hit on the player's side's lead
    };
    const Case cases[] = {
        {"enemy throw, catch readied 100 ms ago", 4, 100, false, false, false},
        {"enemy throw, catch readied 200 ms ago", 4, 200, true, true, true},
        {"enemy throw, no catch", 4, 0, true, true, true},
        {"team mate's throw", 1, 0, true, false, false},
        {"enemy throw on the player's side's lead", 4, 0, true, true, true, 0, true},
        {"enemy throw on the other side's lead", 1, 0, true, true, true, 4, false},
        {"the lead's catch", 4, 100, false, false, false, 0, false},
    };
    Pad* pad = CPads::GetPad(0);
    for (const Case& c : cases) {
        pad->StopVibration();
        CDodgeballGame game;
        g_pDodgeballGame = &game;
        DodgeballGameFlags flags = game.GetGameFlags();
        flags.Set(DodgeballGameFlags::Active, true);
        game.SetGameFlags(flags);
        CPed* thrower = Place<CPed>(kKid, {5, 0, 0.5f});
        CPed* catcher = Place<CPed>(kKid, {0, 0, 0.5f});
        game.m_Peds[c.thrower].m_pPed = thrower;
        CDodgeballPed& victim = game.m_Peds[c.catcher];
        victim.m_pPed = catcher;
        victim.m_fDuckingPercent = 0.3f;
        victim.m_Flags.Set(DodgeballFlags::MyTurn, true);
        victim.m_nBallTime = c.readiedMsAgo == 0 ? 0 : int(CTimer::m_snTimeInMilliseconds) - c.readiedMsAgo;
        CProjectile* ball = CProjectileInfo::AddProjectile(thrower, kBall, {1, 0, 1}, {-0.5f, 0, 0}, &m_butes, 1.0f,
                                                           0.0f, nullptr, 0, 0, CVector(), CVector(), nullptr, false);
        ASSERT_NE(ball, nullptr) << c.what;
        ball->m_vecMoveSpeed = CVector(-0.5f, 0, 0);
        game.m_pBall = ball;
        CColPoint contact;
        contact.m_pEntity = catcher;
        contact.m_normal = CVector(1, 0, 0);
        contact.m_point = CVector(0.5f, 0, 1);
        ::CDodgeballPhysics physics;
        EXPECT_EQ(physics.HandleCollisionDamage(*ball, contact, ball->m_vecMoveSpeed), c.moves) << c.what;
        EXPECT_EQ(game.GetGameFlags().Test(DodgeballGameFlags::BallHitEnemy), c.hitMarked) << c.what;
        EXPECT_EQ(physics.AlreadyDamaged(catcher), c.recorded) << c.what;
        if (!c.moves) {
            EXPECT_EQ(victim.m_nBallTime, 0) << c.what;
        }
        // A hit resets the victim's ducking and its turn.
        EXPECT_EQ(victim.m_fDuckingPercent == 0.0f, c.hitMarked) << c.what;
        EXPECT_EQ(victim.m_Flags.Test(DodgeballFlags::MyTurn), !c.hitMarked) << c.what;
        EXPECT_EQ(pad->GetVibrationTimeLeft() > 0, c.rumbles) << c.what;
        g_pDodgeballGame = nullptr;
        CProjectileInfo::RemoveAllProjectiles();
    }
    pad->StopVibration();
}

}  // namespace
