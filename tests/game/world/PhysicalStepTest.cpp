// The collision step's remaining rules: darts, the disc's push off walls,
// decals and broken lights, the dodgeball's rest, the alternate spring and
// the damping rule, the rotation of a swept sphere, and the speed a body
// keeps at a contact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/GameState.h"
#include "game/visuals/WindowGlowManager.h"
#include "game/visuals/DecalManager.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "support/StageHooks.h"
#include "game/core/ModelIndices.h"
#include "game/flow/EngineHooks.h"
#include "game/minigames/MGDarts.h"
#include "game/physics/Projectile.h"
#include "game/world/World.h"
#include "game/world/PhysicalFixture.h"
#include "support/StandIns.h"

namespace {

using query_fixture::BoxModel;
using physical_fixture::ModelIndexOverride;
using query_fixture::SphereModel;
using query_fixture::TriangleModel;

constexpr int kFloor = 9501, kWall = 9502, kBall = 9503, kPebble = 9504, kKid = 9505, kLamp = 9506, kSlope = 9507;
constexpr float kPi = 3.14159265f;

class PhysicalStep : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        AddModel(kFloor, MODELINFO_SIMPLE, BoxModel({-20, -20, -1}, {20, 20, 0}));
        AddModel(kWall, MODELINFO_SIMPLE, BoxModel({-0.5f, -20, -1}, {0.5f, 20, 10}));
        AddModel(kBall, MODELINFO_SIMPLE, SphereModel({0, 0, 0}, 0.5f));
        AddModel(kPebble, MODELINFO_SIMPLE, SphereModel({0, 0, 0}, 0.1f));
        AddModel(kKid, MODELINFO_PED, SphereModel({0, 0, 1}, 0.5f));
        AddModel(kLamp, MODELINFO_SIMPLE, BoxModel({-0.2f, -0.2f, 0}, {0.2f, 0.2f, 4}));
    }
    // A projectile flying without gravity, driven by record 0.
    CProjectile* Missile(int model, const CVector& at, const CVector& speed) {
        CProjectile* p = Place<CProjectile>(model, at);
        p->SetFlag(EF_PROJECTILE, true);
        p->m_nInfoIndex = 0;
        p->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);
        p->m_fElasticity = 0.75f;
        p->m_vecMoveSpeed = speed;
        return p;
    }
    static std::vector<std::string> Matching(const std::vector<std::string>& events, const char* prefix) {
        std::vector<std::string> out;
        for (const std::string& e : events) {
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }
};

TEST_F(PhysicalStep, DartSticksJustInsideWhatItStrikes) {
    ModelIndexOverride dartModel(MI_DART, kPebble);
    Place<CBuilding>(kWall, {10, 0, 0});
    CProjectile* dart = Missile(kPebble, {8, 0, 3}, {2, 0, 0});
    dart->m_nPhysicsFlagsA |= CPhysical::kPfaGravity;
    dart->m_vecMoveSpeed.z = 0.008f;  // gravity cancelled for this frame
    InstallGameHooks();  // the darts game's sound and shadow, as the stages answer them
    ASSERT_TRUE(Minigame::Create(Minigame::DARTS));
    auto* darts = static_cast<MGDarts*>(Minigame::ms_pCurMinigame);
    darts->Start();
    dart->ProcessShift(false);
    // Face at 9.5, radius 0.1: contact at 0.7 of the move, backed off 0.005
    // of it, then 0.1 further along the flight.
    EXPECT_NEAR(dart->GetPosition().x, 8.0f + 2.0f * 0.695f + 0.1f, 2e-3f);
    EXPECT_EQ(dart->m_vecMoveSpeed, CVector(0, 0, 0));
    EXPECT_TRUE(dart->GetFlag(EF_STATIC));
    EXPECT_FALSE(dart->GetFlag(EF_USES_COLLISION));
    EXPECT_EQ(dart->m_nPhysicsFlagsA & CPhysical::kPfaGravity, 0);
    // The darts game took the landing: one shadow on the wall's face and the
    // score rising from just in front of the dart.
    EXPECT_EQ(darts->m_nNumShadows, 1);
    EXPECT_EQ(darts->m_aNumbers[0].life, 2.0f);
    EXPECT_NEAR(darts->m_aNumbers[0].world.x, dart->GetPosition().x + 0.02f, 1e-4f);
    Minigame::Destroy(false);
    stage_hooks::RemoveServices();
}

TEST_F(PhysicalStep, ProjectilesBounceAndTheDiscIsPushedOffWalls) {
    struct Case {
        bool disc;
        CVector after;
    };
    // Outside a match both keep the physical step. Head on into the wall's
    // face (normal -x), elasticity 0.75; the disc also gains 0.03 away from
    // the wall and 0.03 downwards.
    const Case cases[] = {{false, {-1.5f, 0, 0}}, {true, {-1.53f, 0, -0.03f}}};
    Place<CBuilding>(kWall, {10, 0, 0});
    InstallGameHooks();  // the minigames' ball physics, as the stages answer it
    for (const Case& c : cases) {
        ModelIndexOverride disc(MI_WEAPON_FRISBEE, c.disc ? kPebble : -5);
        CProjectile* p = Missile(kPebble, {8, 0, 3}, {2, 0, 0});
        p->m_vecMoveSpeed.z = 0.0f;
        p->ProcessShift(false);
        EXPECT_NEAR(p->m_vecMoveSpeed.x, c.after.x, 1e-5f) << c.disc;
        EXPECT_NEAR(p->m_vecMoveSpeed.y, c.after.y, 1e-5f) << c.disc;
        EXPECT_NEAR(p->m_vecMoveSpeed.z, c.after.z, 1e-5f) << c.disc;
        // It stops at the contact rather than sliding along.
        EXPECT_NEAR(p->GetPosition().x, 8.0f + 2.0f * 0.695f, 2e-3f) << c.disc;
        CWorld::Remove(p);
        placed_.pop_back();
        delete p;
    }
    stage_hooks::RemoveServices();
}

TEST_F(PhysicalStep, ProjectileStrikingABuildingLeavesItsDecal) {
    ModelIndexOverride first(MI_FIRSTWEAPON, kPebble);
    ModelIndexOverride last(MI_LASTWEAPON, kPebble);
    CBuilding* wall = Place<CBuilding>(kWall, {10, 0, 0});
    CProjectile* p = Missile(kPebble, {8, 0, 3}, {1, 0, 0});
    ProjectileButes butes;
    butes.Reset();
    butes.m_uFloorDecal = 11;  // floor
    butes.m_uWallDecal = 12;  // wall
    CProjectileInfo::ms_aProjectileInfo[0].m_pButes = &butes;
    struct Case {
        float normalZ;
        int decal;
    };
    const Case cases[] = {{0.0f, 12}, {-0.29f, 12}, {0.3f, 11}, {-1.0f, 11}};
    for (const Case& c : cases) {
        CColPoint point;
        point.m_point = CVector(9.5f, 0, 3);
        point.m_normal = CVector(-std::sqrt(1.0f - c.normalZ * c.normalZ), 0, c.normalZ);
        point.m_surfaceB = 4;
        point.m_pEntity = wall;
        const int before = DecalManager::NextIndex();
        p->AddCollisionRecord(wall, &point, 0.0f);
        ASSERT_EQ(DecalManager::NextIndex(), (before + 1) % DecalManager::kDecals) << c.normalZ;
        const DecalManager::Decal& made = DecalManager::DecalAt(before);
        EXPECT_EQ(made.effect, c.decal) << c.normalZ;
        // Lifted a hundredth off the wall.
        const CVector lifted = CVector(9.5f, 0, 3) + point.m_normal * 0.01f;
        EXPECT_NEAR((made.position - lifted).Magnitude(), 0.0f, 1e-5f) << c.normalZ;
    }

    // No decal: an id of none, a model that is not a weapon, no tuning.
    CColPoint point;
    point.m_normal = CVector(-1, 0, 0);
    butes.m_uWallDecal = 0xFFFF;
    const int decals = DecalManager::NextIndex();
    p->AddCollisionRecord(wall, &point, 0.0f);
    butes.m_uWallDecal = 12;
    {
        ModelIndexOverride notWeapon(MI_FIRSTWEAPON, kPebble + 1);
        p->AddCollisionRecord(wall, &point, 0.0f);
    }
    CProjectileInfo::ms_aProjectileInfo[0].m_pButes = nullptr;
    p->AddCollisionRecord(wall, &point, 0.0f);
    EXPECT_EQ(DecalManager::NextIndex(), decals);
}

TEST_F(PhysicalStep, BreakableLightShattersOnceAtEachOfItsLights) {
    CBaseModelInfo* lampModel = CModelInfo::GetModelInfo(kLamp);
    // The model's list is newest first: add the second light first.
    for (int i = 1; i >= 0; --i) {
        auto* light = new C2dEffect;
        ASSERT_NE(light, nullptr);
        light->m_pos = CVector(static_cast<float>(i), 0, 3);
        light->m_lightBytes[0] = i == 0 ? 1 : 0;
        lampModel->Add2dEffect(light);
    }
    CBuilding* lamp = Place<CBuilding>(kLamp, {5, 5, 0});
    CBuilding* plainWall = Place<CBuilding>(kWall, {-10, 0, 0});
    EXPECT_TRUE(lamp->IsBreakableLight());
    EXPECT_TRUE(lamp->IsDamageable());
    EXPECT_FALSE(plainWall->IsBreakableLight());

    CPed* walker = Place<CPed>(kKid, {5, 4, 0});
    CObject* crate = Body(kBall, {5, 4, 2});
    trace::Enable(true);
    trace::Clear();
    CColPoint point;
    walker->AddCollisionRecord(lamp, &point, 0.0f);  // a ped breaks no light
    EXPECT_FALSE(lamp->GetFlag(EF_BROKEN_LIGHT));
    crate->AddCollisionRecord(plainWall, &point, 0.0f);
    trace::Clear();
    // Window glows centred at the lamp's two lights and one further off.
    WindowGlowManager& glows = WindowGlowManager::getInstance();
    glows.Reset();
    glows.CreateAreaEffects(CGameState::currArea);
    for (float x : {5.0f, 6.0f, 7.5f})
        glows.AddWindowGlow(CVector(x - 0.5f, 5, 3.5f), CVector(x + 0.5f, 5, 3.5f), CVector(x + 0.5f, 5, 2.5f),
                            CVector(x - 0.5f, 5, 2.5f), CGameState::currArea, 0.0f, 1.0f, 0.0f, false, false, 0);
    const int sounds = standins::LightBreakSounds();

    crate->AddCollisionRecord(lamp, &point, 0.0f);
    EXPECT_TRUE(lamp->GetFlag(EF_BROKEN_LIGHT));
    std::vector<std::string> events = trace::Take();
    // Every 2D effect of the model shatters, at its place in the world.
    EXPECT_EQ(Matching(events, "EffectManager::CreateEffectAt").size(), 2u);
    // Each light turns off the glows within a unit of it.
    EXPECT_FALSE(glows.Glow(1).on);
    EXPECT_FALSE(glows.Glow(2).on);
    EXPECT_TRUE(glows.Glow(3).on);
    EXPECT_EQ(standins::LightBreakSounds(), sounds + 1);
    EXPECT_EQ(standins::LastLightBreakSound(), CVector(5, 5, 0));
    // Broken, it breaks no more.
    crate->AddCollisionRecord(lamp, &point, 0.0f);
    EXPECT_EQ(standins::LightBreakSounds(), sounds + 1);
    glows.Reset();
}

TEST_F(PhysicalStep, DodgeballRestsOnlyWhenAlmostStill) {
    CBuilding* floor = Place<CBuilding>(kFloor, {0, 0, 0});
    struct Case {
        uint8_t type;
        float speed;
        bool rests;
    };
    const Case cases[] = {
        {CProjectile::kTypeProjectile, 0.003f, true},
        {CProjectile::kTypeProjectile, 0.011f, false},
        {CObject::kTypeDodgeball, 0.003f, false},
        {CObject::kTypeDodgeball, 0.000009f, true},
    };
    for (const Case& c : cases) {
        CProjectile* ball = Missile(kBall, {3, 3, 0.5f}, {c.speed, 0, 0});
        ball->m_nObjectType = c.type;
        CColPoint point;
        point.m_normal = CVector(0, 0, 1);
        point.m_pEntity = floor;
        ball->AddCollisionRecord(floor, &point, 0.0f);
        // The dodgeball rests by holding until hit rather than by turning
        // static.
        const bool rested = ball->GetFlag(EF_STATIC) || ball->GetFlag(CPhysical::kEfHoldUntilHit);
        EXPECT_EQ(rested, c.rests) << int(c.type) << " " << c.speed;
        EXPECT_EQ(ball->m_vecMoveSpeed == CVector(0, 0, 0), c.rests) << int(c.type) << " " << c.speed;
        CWorld::Remove(ball);
        placed_.pop_back();
        delete ball;
    }
}

TEST_F(PhysicalStep, AlternateSpringPushesAlongTheNormalFacingTheSpring) {
    CObject* o = Body(kBall, {3, 3, 3});
    struct Case {
        CVector normal;
        bool inLiquid;
        float ratio;
        float speedZ;
        float normalZAfter;
    };
    // f = bias * step * (1 - ratio) * 2 * 0.008 * mass * k = 0.08 for a
    // half-compressed spring; over the mass 10: 0.008.
    const Case cases[] = {
        {{0, 0, 1}, false, 0.5f, -0.008f, -1.0f},  // facing the spring: reversed in place
        {{0, 0, -1}, false, 0.5f, -0.008f, -1.0f},
        {{0, 0, -1}, true, 0.5f, -0.006f, -1.0f},
        {{0, 0, 1}, false, 1.0f, 0.0f, 1.0f},  // not compressed: nothing, normal kept
    };
    for (const Case& c : cases) {
        o->m_vecMoveSpeed = CVector(0, 0, 0);
        o->m_nPhysicsFlagsA = c.inLiquid ? CPhysical::kPfaInLiquid : 0;
        CVector dir(0, 0, 1), point(0, 0, 0), normal = c.normal;
        EXPECT_TRUE(o->ApplySpringCollisionAlt(1.0f, dir, point, c.ratio, 1.0f, normal));
        EXPECT_NEAR(o->m_vecMoveSpeed.z, c.speedZ, 1e-7f) << c.normal.z << " " << c.inLiquid;
        EXPECT_EQ(normal.z, c.normalZAfter);
    }
}

TEST_F(PhysicalStep, DampingOpposesTheSpeedAlongTheSpringWithinItsLimit) {
    CObject* o = Body(kBall, {3, 3, 3});
    struct Case {
        float damping;
        bool inLiquid;
        float speedZ;
    };
    // s = -0.1; f = 0.53 * step * mass * damping * 0.1, held to
    // q = turn mass / (2 mass) = 0.5 times |s| * mass.
    const Case cases[] = {
        {0.1f, false, -0.1f + 0.0053f},
        {0.1f, true, -0.1f + 0.0106f},
        {2.0f, false, -0.1f + 0.05f},  // 1.06 held to 0.5
    };
    for (const Case& c : cases) {
        o->m_vecMoveSpeed = CVector(0, 0, -0.1f);
        o->m_nPhysicsFlagsA = c.inLiquid ? CPhysical::kPfaInLiquid : 0;
        CVector dir(0, 0, 1), point(0, 0, 0), speed(0, 0, -0.1f);
        EXPECT_TRUE(o->ApplySpringDampening(c.damping, dir, point, speed));
        EXPECT_NEAR(o->m_vecMoveSpeed.z, c.speedZ, 1e-6f) << c.damping << " " << c.inLiquid;
    }
    // Without speed along the spring nothing changes.
    o->m_vecMoveSpeed = CVector(0.2f, 0, 0);
    CVector dir(0, 0, 1), point(0, 0, 0), still(0, 0, 0);
    o->ApplySpringDampening(1.0f, dir, point, still);
    EXPECT_EQ(o->m_vecMoveSpeed, CVector(0.2f, 0, 0));
}

TEST_F(PhysicalStep, SweptSphereRotationIsInterpolatedAtTheContact) {
    CObject* o = Body(kBall, {3, 3, 3});
    o->SetHeading(kPi / 2.0f);
    CMatrix from;
    from.SetUnity();
    from.pos = CVector(-50, -50, -50);
    CColPoint point;
    struct Case {
        float depth, heading;
    };
    for (const Case c : {Case{0.5f, kPi / 4.0f}, Case{0.0f, 0.0f}, Case{1.0f, kPi / 2.0f}}) {
        o->SetHeading(kPi / 2.0f);
        point.m_depth = c.depth;
        o->ProcessRotationForSweptSphere(from, point, false);
        EXPECT_NEAR(o->GetHeading(), c.heading, 1e-4f) << c.depth;
        EXPECT_EQ(o->GetPosition(), CVector(3, 3, 3));
    }
}

// A body dropped onto the floor through the world's frame step falls, lands,
// keeps no speed into the floor, comes to rest within a few frames of
// landing, turns static and leaves the moving list.
TEST_F(PhysicalStep, DroppedBodyLandsComesToRestAndLeavesTheMovingList) {
    Place<CBuilding>(kFloor, {0, 0, 0});
    CObject* ball = Body(kBall, {2, 3, 6.0f});
    ball->SetIsStatic(false);
    ball->m_vecMoveSpeed = CVector(0, 0, -0.01f);
    ASSERT_NE(ball->m_pMovingListNode, nullptr);
    int landedAt = -1, restedAt = -1;
    for (int frame = 0; frame < 150 && restedAt < 0; ++frame) {
        CWorld::Process();
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMilliseconds += 20;
        ASSERT_GE(ball->GetPosition().z, 0.5f - 0.01f) << frame;
        if (landedAt < 0 && (ball->m_nPhysicsFlagsB & CPhysical::kPfbLanded) != 0) {
            landedAt = frame;
            EXPECT_GE(ball->m_vecMoveSpeed.z, 0.0f) << "no speed into the floor once landed";
        }
        if (ball->GetFlag(EF_STATIC)) restedAt = frame;
    }
    // About 35 frames of fall from 6 m; once landed the averaged speed
    // halves each frame until below the rest limit, then eleven still frames.
    ASSERT_GT(landedAt, 30);
    ASSERT_GT(restedAt, landedAt);
    EXPECT_LE(restedAt, landedAt + 20);
    EXPECT_EQ(ball->m_pMovingListNode, nullptr);
    EXPECT_EQ(ball->m_vecMoveSpeed, CVector(0, 0, 0));
    EXPECT_NEAR(ball->GetPosition().z, 0.5f, 0.02f);
    EXPECT_EQ(ball->GetPosition().x, 2.0f);
    EXPECT_EQ(ball->GetPosition().y, 3.0f);
}

// At a contact only the speed into the surface goes: sliding along a wall
// keeps the speed along it, and landing on a slope keeps the speed across
// the slope's face, so the body runs on down it.
TEST_F(PhysicalStep, ContactTakesOnlyTheSpeedIntoTheSurface) {
    Place<CBuilding>(kWall, {10, 0, 0});
    CObject* slider = Body(kBall, {8.5f, 0, 3});
    slider->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);
    slider->m_vecMoveSpeed = CVector(1.0f, 0.6f, 0.1f);
    slider->ProcessShift(false);
    ASSERT_TRUE(slider->GetFlag(CPhysical::kEfHitFixed));
    EXPECT_NEAR(slider->m_vecMoveSpeed.x, 0.0f, 1e-5f);
    EXPECT_NEAR(slider->m_vecMoveSpeed.y, 0.6f, 1e-5f);
    EXPECT_NEAR(slider->m_vecMoveSpeed.z, 0.1f, 1e-5f);

    // The plane z = -x / 2, facing up and down the slope towards +x.
    AddModel(kSlope, MODELINFO_SIMPLE, TriangleModel({-20, -20, 10}, {-20, 20, 10}, {20, 0, -10}));
    Place<CBuilding>(kSlope, {0, 40, 0});
    const CVector n = CVector(1, 0, 2) * (1.0f / std::sqrt(5.0f));
    CObject* ball = Body(kBall, CVector(0, 40, 0) + n * 0.51f);
    const CVector speed(0.02f, 0.01f, -0.05f);
    ball->m_vecMoveSpeed = speed;
    ball->ProcessShift(false);
    ASSERT_NE(ball->m_nPhysicsFlagsB & CPhysical::kPfbLanded, 0);
    CVector fallen = speed;
    fallen.z -= ball->GetGravityForce();
    ASSERT_LT(DotProduct(fallen, n), 0.0f);
    const CVector across = fallen - n * DotProduct(fallen, n);
    const CVector kept = ball->m_vecMoveSpeed;
    EXPECT_NEAR(DotProduct(kept, n), 0.0f, 1e-5f);
    EXPECT_NEAR(kept.x, across.x, 1e-5f);
    EXPECT_NEAR(kept.y, across.y, 1e-5f);
    EXPECT_NEAR(kept.z, across.z, 1e-5f);
    EXPECT_GT(kept.x, speed.x) << "gathering speed down the slope";
}

}  // namespace
