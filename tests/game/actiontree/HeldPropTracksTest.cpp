// The held-prop tracks: choosing the weapon to draw, taking it away with or
// without letting go, dropping it as a pickup and taking it back with its
// hit count, a pickup kept for another errand, catching from the air; and
// the weapon-state tracks beside them: the ammunition shown on a weapon,
// its scale, its damage level and the pushes a ped gives a loose ball.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Hash.h"
#include "base/Timer.h"

#include "engine/actiontree/ActionIntention.h"
#include "game/actiontree/conditions/WeaponConditions.h"
#include "game/actiontree/tracks/HeldPropTracks.h"
#include "game/actiontree/tracks/WeaponImpulseTracks.h"
#include "game/ai/SimpleObjectives.h"
#include "game/core/ModelIndices.h"
#include "game/physics/Projectile.h"
#include "game/progress/Pickups.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/WorldQueryFixture.h"
#include "support/AnimModels.h"
#include "support/StreamingRecords.h"
#include "support/TestSupport.h"

namespace {

using query_fixture::SphereModel;

constexpr int kBat = 690, kBall = 691, kKid = 692;

class HeldProps : public query_fixture::QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        EnsureRegistries();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        StartStreamingRecords();
        const char* names[] = {"bat", "ball"};
        for (int i = 0; i < 2; ++i) {
            CBaseModelInfo* mi = AddTestModel(kBat + i, names[i], MODELINFO_WEAPON);
            butes[i].Reset();
            butes[i].m_nWeaponModel = -1;
            butes[i].m_nInventoryCategory = 1;  // taken into the inventory
            mi->m_pButes = &butes[i];
            CStreaming::GetStreamingInfo(kBat + i)->m_status = STREAMSTATE_LOADED;
        }
        MI_FIRSTWEAPON = kBat;
        MI_LASTWEAPON = kBall;
        AddModel(kKid, MODELINFO_PED, SphereModel({0, 0, 0}, 0.5f));
        CProjectileInfo::Initialise();
        CPickups::Init();
        kid = Place<CPed>(kKid, {0, 0, 0});
        kid->GetContext()->m_Ped = kid;
        context = kid->GetContext();
    }
    void TearDown() override {
        kid->m_pWeapon->Shutdown();
        kid->m_pTargetProp = nullptr;
        CProjectileInfo::RemoveAllProjectiles();
        CPickups::RemoveAllPickups();
        MI_FIRSTWEAPON = MI_LASTWEAPON = -1;
        CStreaming::ResetIndex();
        QueryWorld::TearDown();
    }
    template <typename T>
    void Run(T& track) {
        track.Reset();
        track.Begin(context);
    }
    CPickup* PickupOf(int model) {
        for (CPickup& p : CPickups::aPickUps)
            if (p.Has(CPickup::kInUse) && p.m_nModel == model) return &p;
        return nullptr;
    }

    ObjectButes butes[2];
    CPed* kid = nullptr;
    ActionContext* context = nullptr;
};

TEST_F(HeldProps, TheWeaponToDrawNext) {
    struct Case {
        const char* name;
        int before, after;
    };
    const Case cases[] = {{"NoWeapon", kBat, -1}, {"ball", 0, kBall}, {"nosuchthing", kBat, kBat}};
    ActionIntention* intention = kid->GetActionIntention();
    for (const Case& c : cases) {
        PropSetDesiredTrack desire;
        desire.Reset();
        desire.m_Weapon = ActionTreeName(c.name);
        intention->m_DesiredWeapon = c.before;
        desire.Begin(context);
        EXPECT_EQ(intention->m_DesiredWeapon, c.after) << c.name;
    }
    // Drawing takes the wish as the weapon going into the hand.
    PropGetDesiredTrack take;
    Run(take);
    EXPECT_EQ(kid->m_nLastWeapon, kBat);
    EXPECT_EQ(intention->m_DesiredWeapon, 0);
}

// Without the drop flag the weapon stays in the hand and nothing is kept as
// the last weapon; with it the weapon goes and is kept.
TEST_F(HeldProps, TakingTheWeaponAwayLetsGoOnlyWithTheDropFlag) {
    for (bool drop : {false, true}) {
        kid->m_pWeapon->Initialise(kBat, 0);
        ASSERT_EQ(kid->m_pWeapon->GetModelIndex(), kBat);
        kid->m_bWeaponDrop = drop;
        kid->m_nPendingWeaponValue = 4;
        PropDetachTrack detach;
        Run(detach);
        EXPECT_EQ(kid->m_nLastWeapon, drop ? kBat : -1) << drop;
        EXPECT_EQ(kid->m_pWeapon->GetModelIndex(), drop ? -1 : kBat) << drop;
        EXPECT_EQ(kid->m_nPendingWeaponValue, 0u);
    }
}

// The bat's two hits go with it into the pickup and back into the hand.
TEST_F(HeldProps, ADroppedWeaponKeepsItsHitCountThroughThePickup) {
    butes[0].m_nItemKind = PickupClassEnum::Weapon;
    kid->m_pWeapon->Initialise(kBat, 2);
    PropDetachTrack detach;
    Run(detach);
    PropSpawnTrack spawn;
    Run(spawn);
    CPickup* pickup = PickupOf(kBat);
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->m_nWeaponValue, 2u);
    EXPECT_NEAR(pickup->m_vecPos.z, 0.5f + butes[0].m_fHeightAboveGround, 1e-5f) << "half a unit above the ped";
    pickup->UpdatePickupObject();
    ASSERT_NE(pickup->m_pObject, nullptr);

    // Another pickup the kid is on its way to keeps this one where it is.
    kid->m_pTargetProp = pickup->m_pObject;
    kid->m_ObjectiveQueue.AddObjective(new PickupObjective(kid, static_cast<uint32_t>(pickup->m_nHandle) + 1));
    PropPickupTrack pick;
    Run(pick);
    EXPECT_EQ(kid->m_nLastWeapon, -1);
    EXPECT_TRUE(pickup->Has(CPickup::kInUse));
    kid->m_ObjectiveQueue.RemoveCurrentObjective();

    Run(pick);
    EXPECT_EQ(kid->m_nLastWeapon, kBat);
    EXPECT_EQ(kid->m_nPendingWeaponValue, 2u);
    PropAttachTrack attach;
    Run(attach);
    EXPECT_EQ(kid->m_pWeapon->GetModelIndex(), kBat);
    EXPECT_EQ(kid->m_pWeapon->m_hitCount, 2u);
}

// A ball in flight is caught only by a ped allowed to and when its model
// may be taken from the air.
TEST_F(HeldProps, CatchingABallInFlight) {
    struct Case {
        bool pickUp;
        int targetable;
        bool caught;
    };
    for (const Case& c : {Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        CProjectile* ball = CProjectileInfo::AddProjectile(nullptr, kBall, CVector(0, 1, 1), CVector(0, -0.1f, 0), nullptr, 0.0f,
                                                           0.0f, nullptr, 0, 0, CVector(0, 0, 0), CVector(0, 0, 0), nullptr, false);
        ASSERT_NE(ball, nullptr);
        const int slot = ball->GetProjectileInfoIndex();
        kid->m_pTargetProp = ball;
        kid->m_bPickUpFlag = c.pickUp;
        butes[1].m_nTargetable = c.targetable;
        kid->m_nLastWeapon = kBat;
        ProjectilePickupTrack catchIt;
        Run(catchIt);
        EXPECT_EQ(kid->m_nLastWeapon, c.caught ? kBall : -1) << c.pickUp << c.targetable;
        EXPECT_EQ(CProjectileInfo::ms_aProjectileInfo[slot].m_bActive, !c.caught) << c.pickUp << c.targetable;
        CProjectileInfo::RemoveAllProjectiles();
    }
}

// Five balls, three shown from slot 0: slots 0 to 2 hold one each; down to
// one ball, slots 1 and 2 are emptied.
TEST_F(HeldProps, AmmunitionShownOnTheWeapon) {
    kid->m_pWeapon->Initialise(kBat, 0);
    kid->m_pWeapon->m_ammoModel = kBall;
    kid->m_pWeaponInventory->Add(kBall, 5, false, false);
    AmmoAttachmentTrack shown;
    shown.Reset();
    shown.Begin(context);
    shown.Update(0.02f);
    CWeapon* weapon = kid->m_pWeapon;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(weapon->GetAttachedWeapon(i), nullptr) << i;
        EXPECT_EQ(weapon->GetAttachedWeapon(i)->GetModelIndex(), kBall) << i;
    }
    EXPECT_EQ(weapon->GetAttachedWeapon(3), nullptr);
    kid->m_pWeaponInventory->FindSetCount(kBall, 1, false);
    shown.Update(0.02f);
    EXPECT_NE(weapon->GetAttachedWeapon(0), nullptr);
    EXPECT_EQ(weapon->GetAttachedWeapon(1), nullptr);
    EXPECT_EQ(weapon->GetAttachedWeapon(2), nullptr);
    kid->m_pWeaponInventory->FindSetCount(kBall, 0, false);
    shown.Update(0.02f);
    EXPECT_EQ(weapon->GetAttachedWeapon(0), nullptr) << "emptied";
}

// The default scale leaves the weapon as drawn; a grow over one second is
// half done after half of it, and the end sets the end scale.
TEST_F(HeldProps, ScalingTheWeapon) {
    WeaponScaleTrack scale;
    scale.Reset();
    scale.m_fTimeStart = 0.0f;
    scale.m_fTimeEnd = 1.0f;
    scale.Begin(context);
    scale.Update(0.5f);
    scale.End();
    EXPECT_FLOAT_EQ(kid->m_pWeapon->GetScale().x, 1.0f);
    scale.m_End = CVector(2.0f, 2.0f, 0.5f);
    scale.Begin(context);
    scale.Update(0.5f);
    EXPECT_FLOAT_EQ(kid->m_pWeapon->GetScale().x, 1.5f);
    EXPECT_FLOAT_EQ(kid->m_pWeapon->GetScale().z, 0.75f);
    scale.Update(5.0f);
    EXPECT_FLOAT_EQ(kid->m_pWeapon->GetScale().x, 2.0f) << "held at the end";
    scale.End();
    EXPECT_FLOAT_EQ(kid->m_pWeapon->GetScale().z, 0.5f);
    kid->m_pWeapon->SetScale(CVector(1.0f, 1.0f, 1.0f));
}

// The bat breaks into its stump, which the kid keeps as the weapon going
// into the hand with no hits; a weapon with no next level loses its hits.
TEST_F(HeldProps, TheNextDamageLevelIsKeptOnThePed) {
    butes[0].m_nNextDamageLevel = ActionTreeName("ball");
    kid->m_pWeapon->Initialise(kBat, 3);
    WeaponSetNextDamageLevelTrack breaks;
    Run(breaks);
    EXPECT_EQ(kid->m_pWeapon->GetModelIndex(), kBall);
    EXPECT_EQ(kid->m_nLastWeapon, kBall);
    EXPECT_EQ(kid->m_nPendingWeaponValue, 0u);
    kid->m_pWeapon->m_hitCount = 2;
    Run(breaks);
    EXPECT_EQ(kid->m_pWeapon->GetModelIndex(), kBall);
    EXPECT_EQ(kid->m_pWeapon->m_hitCount, 0u);
}

// Without a best target the aimed push is the plain one: the same velocity,
// and the ball becomes the kid's, thrown now.
TEST_F(HeldProps, APushWithoutATargetIsThePlainPush) {
    CVector speeds[2];
    for (int i = 0; i < 2; ++i) {
        CProjectile* ball = CProjectileInfo::AddProjectile(nullptr, kBall, CVector(0, 1, 0.5f), CVector(0, 0, 0), nullptr, 0.0f,
                                                           0.0f, nullptr, 0, 0, CVector(0, 0, 0), CVector(0, 0, 0), nullptr, false);
        ASSERT_NE(ball, nullptr);
        kid->m_pTargetProp = ball;
        CTimer::m_snTimeInMilliseconds = 5000 + static_cast<uint32_t>(i);
        if (i == 0) {
            WeaponImpulseTrack push;
            Run(push);
        } else {
            WeaponTargetImpulseTrack push;
            Run(push);
        }
        speeds[i] = ball->m_vecMoveSpeed;
        const CProjectileInfo* info = CProjectileInfo::GetProjectileInfo(ball->GetProjectileInfoIndex());
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->m_pOwner.Get(), kid);
        EXPECT_EQ(info->m_nLaunchTime, CTimer::m_snTimeInMilliseconds);
    }
    // Speed 1 at 30 degrees along the kid's forward (+y).
    EXPECT_NEAR(speeds[0].y, std::cos(3.14159265f / 6.0f), 1e-5f);
    EXPECT_NEAR(speeds[0].z, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(speeds[1].y, speeds[0].y);
    EXPECT_FLOAT_EQ(speeds[1].z, speeds[0].z);
}

// Counted weapons: more than none carried, and the model in, makes the
// weapon the wish; a model still out answers false whatever the count.
TEST_F(HeldProps, CountedWeapons) {
    struct Case {
        int balls;
        bool loaded, answer;
    };
    ActionIntention* intention = kid->GetActionIntention();
    for (const Case& c : {Case{0, true, false}, Case{2, true, true}, Case{2, false, false}}) {
        kid->m_pWeaponInventory->Clear();
        if (c.balls > 0) kid->m_pWeaponInventory->Add(kBall, c.balls, false, false);
        CStreaming::GetStreamingInfo(kBall)->m_status = c.loaded ? STREAMSTATE_LOADED : STREAMSTATE_NOTLOADED;
        intention->m_DesiredWeapon = 0;
        ConditionWeaponCount count;
        count.Reset();
        count.m_Name.SetString("ball");
        count.m_bMakeDesired = 1;
        EXPECT_EQ(count.Match(context), c.answer) << c.balls << c.loaded;
        EXPECT_EQ(intention->m_DesiredWeapon, c.balls > 0 ? kBall : 0) << c.balls << c.loaded;
        count.m_Name.SetString(nullptr);
    }
}

// A bat whose animated model (written as a model list's entry) has a grip
// and two hooks. Balls hang on it in the first free slots at the hook
// named (a socket it lacks is the first one), the removal takes the first
// at that hook, a scatter throws the one at its hook off as a projectile
// and leaves nothing to throw there after; the hundred slots full, no
// more hang on; a weapon without a model takes none.
TEST_F(HeldProps, AttachmentsOnTheHeldWeaponsSockets) {
    AM_Model* hooked = animtest::RegisterModel("HELDPROPS/HOOKEDBAT", {"Grip", "HookA", "HookB"});
    ASSERT_NE(hooked, nullptr);
    CWeapon* weapon = kid->m_pWeapon;
    weapon->Initialise(kBat, 0);
    weapon->GetAnimObject()->m_pModel = hooked;
    EXPECT_EQ(HelperGetSocket(weapon, HashUCstring("HookB")), 2);
    EXPECT_EQ(HelperGetSocket(weapon, HashUCstring("Nowhere")), -1);
    EXPECT_EQ(HelperGetSocket(kid, HashUCstring("Grip")), -1) << "a figure without a body";

    PropAttachToPropTrack hang;
    hang.Reset();
    hang.m_Attachment.SetString("ball");
    auto hangAt = [&](const char* socket) {
        hang.m_HeldSocket.SetString(socket);
        hang.Begin(context);
    };
    hangAt("HookB");
    hangAt("HookB");
    hangAt("HookA");
    hangAt("Nowhere");
    const int sockets[] = {2, 2, 1, 0};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(weapon->GetAttachedWeapon(i), nullptr) << i;
        EXPECT_EQ(weapon->GetAttachedWeapon(i)->GetModelIndex(), kBall) << i;
        EXPECT_EQ(weapon->GetAttachedWeapon(i)->m_parentSocket, sockets[i]) << i;
    }

    PropRemoveAttachmentTrack off;
    off.Reset();
    off.m_HeldSocket.SetString("HookB");
    off.Begin(context);
    EXPECT_EQ(weapon->GetAttachedWeapon(0), nullptr) << "the first at the hook";
    EXPECT_NE(weapon->GetAttachedWeapon(1), nullptr);

    PropScatterAttachmentTrack toss;
    toss.Reset();
    toss.m_Socket.SetString("HookA");
    auto live = [] {
        int n = 0;
        for (const CProjectileInfo& p : CProjectileInfo::ms_aProjectileInfo) n += p.m_bActive ? 1 : 0;
        return n;
    };
    toss.Begin(context);
    EXPECT_EQ(weapon->GetAttachedWeapon(2), nullptr) << "thrown off";
    EXPECT_EQ(live(), 1);
    toss.Begin(context);
    EXPECT_EQ(live(), 1) << "nothing left at that hook";
    EXPECT_NE(weapon->GetAttachedWeapon(1), nullptr) << "the other hook keeps its ball";

    for (int i = 0; i < 100; ++i) hangAt("HookA");
    EXPECT_EQ(weapon->GetNumAttachedSlots(), 100);
    for (int i = 0; i < 100; ++i) EXPECT_NE(weapon->GetAttachedWeapon(i), nullptr) << i;

    weapon->RemoveAllWeaponAttachments();
    weapon->GetAnimObject()->m_pModel = nullptr;
    hangAt("HookA");
    EXPECT_EQ(weapon->GetAttachedWeapon(0), nullptr) << "no model, nothing hangs";
    animtest::ForgetModels();
}

}  // namespace
