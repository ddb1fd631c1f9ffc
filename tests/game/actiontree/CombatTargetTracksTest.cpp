// The combat bookkeeping tracks: what a compiled tree gives them, choosing
// the target, the rights, tokens and semaphore kept on the target, the ally
// leader's target, an authority's target upkeep and grapple pairing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CombatTrackFixture.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/tracks/CombatTargetTracks.h"
#include "game/actiontree/tracks/FightRequestTracks.h"
#include "game/ai/AttackObjectives.h"
#include "game/core/Pools.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/vehicles/Automobile.h"
#include "game/weapons/TargetingSystem.h"

namespace {

using combat_tracks::CombatRig;

class CombatTargets : public CombatRig {
protected:
    void TearDown() override {
        for (CVehicle* v : cars_) delete v;
        cars_.clear();
        CombatRig::TearDown();
    }
    CVehicle* Vehicle(VehicleType type, const CVector& at) {
        auto* v = new CAutomobile;
        cars_.push_back(v);
        v->m_vehicleType = type;
        v->SetPosition(at);
        return v;
    }
    std::vector<CVehicle*> cars_;
};

// Every short name builds its class with the node-keeping of its kind, and
// the stored values of a compiled tree reach the fields.
TEST_F(CombatTargets, CompiledTreesFillTheTracksAndEachKeepsItsNodeAsItsKindDoes) {
    const struct {
        const char* name;
        int keepAlive;
    } kinds[] = {
        {"SetTargetAsGrappleTarget", 1}, {"TargetAttackRightsAcquire", 1}, {"TargetAttackRightsRelease", 1},
        {"TandemHelperClear", 0},        {"EquipRangedWeapon", 0},         {"AttackMyLeadersTarget", 0},
        {"SetMyTargetToMyLeadersTarget", 1}, {"SetTarget", 1},             {"TargetPlayer", 0},
        {"TargetNearestCar", 0},         {"SetTargetSemaphore", 0},        {"ManageTargets", 1},
        {"SetStationary", 1},            {"DisableFightTokens", 1},        {"EnableFightTokens", 1},
        {"ReleaseFightToken", 1},        {"Evade", 1},                     {"Block", 1},
        {"Attack", 1},                   {"RangedWeaponFire", 1},          {"EvadeProjectile", 1},
        {"EvadeGrenade", 1},
    };
    for (const auto& kind : kinds) {
        std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName(kind.name)));
        auto* track = dynamic_cast<Track*>(made.get());
        ASSERT_NE(track, nullptr) << kind.name;
        EXPECT_EQ(track->m_bKeepNodeAlive, kind.keepAlive) << kind.name;
    }

    std::string error;
    auto tree = test_trees::CompileTreeText(R"(
track grab SetTargetAsGrappleTarget s32 24 1 s32 32 1 text 44 "../Give" text 60 "../Take"
track lead AttackMyLeadersTarget s32 28 0 s32 32 0
track mark SetTargetSemaphore f32 24 2.5
track off DisableFightTokens f32 24 3
track hit Attack f32 24 0.25 f32 28 1.5 s32 36 3000
track fire RangedWeaponFire f32 24 0.1 f32 28 0.2 s32 32 3 f32 36 0.3 s32 44 1 s32 52 1
track block Block s32 24 1 f32 28 0.75
track duck EvadeGrenade s32 24 0
bank Root {
  leaf Loaded play grab lead mark off hit fire block duck
  leaf Give
  leaf Take
}
)",
                                            "Loaded.cat", &error);
    ASSERT_TRUE(tree) << error;
    ActionNode* loaded = tree->GetChild(0);
    auto build = [&](int i) { return std::unique_ptr<Track>(loaded->DecompressTrack(i)); };
    auto grabTrack = build(0);
    auto* grab = dynamic_cast<SetTargetAsGrappleTargetTrack*>(grabTrack.get());
    ASSERT_NE(grab, nullptr);
    EXPECT_EQ(grab->m_nGrappleFlag, 1);
    EXPECT_EQ(grab->m_bGiverTracksOnly, 0);
    EXPECT_EQ(grab->m_bReceiverTracksOnly, 1);
    EXPECT_STREQ(grab->m_GiverNode.m_Path.GetString(), "../Give");
    EXPECT_STREQ(grab->m_ReceiverNode.m_Path.GetString(), "../Take");
    grab->SetActionNodeParent(loaded);
    EXPECT_TRUE(grab->IsActionNodeResolved());

    auto leadTrack = build(1);
    auto* lead = dynamic_cast<AttackMyLeadersTargetTrack*>(leadTrack.get());
    ASSERT_NE(lead, nullptr);
    EXPECT_EQ(lead->m_bLockedRule, 0);
    EXPECT_EQ(lead->m_bAppend, 0);
    auto markTrack = build(2);
    auto offTrack = build(3);
    EXPECT_EQ(dynamic_cast<SetTargetSemaphoreTrack&>(*markTrack).m_fSeconds, 2.5f);
    EXPECT_EQ(dynamic_cast<DisableFightTokensTrack&>(*offTrack).m_fSeconds, 3.0f);
    auto hitTrack = build(4);
    const auto& hit = dynamic_cast<AttackTrack&>(*hitTrack);
    EXPECT_EQ(hit.m_fGapScale, 0.25f);
    EXPECT_EQ(hit.m_fAttackDistance, 1.5f);
    EXPECT_EQ(hit.m_nBaseGapMs, 3000);
    auto fireTrack = build(5);
    const auto& fire = dynamic_cast<RangedWeaponFireTrack&>(*fireTrack);
    EXPECT_EQ(fire.m_fInitialDelay, 0.1f);
    EXPECT_EQ(fire.m_fChargeTime, 0.2f);
    EXPECT_EQ(fire.m_nShots, 3);
    EXPECT_EQ(fire.m_fGap, 0.3f);
    EXPECT_EQ(fire.m_bRandomDelay, 0);
    EXPECT_EQ(fire.m_bRandomCharge, 1);
    EXPECT_EQ(fire.m_Request, ActionIntention::LIGHT_PUNCH);
    auto blockTrack = build(6);
    EXPECT_EQ(dynamic_cast<BlockTrack&>(*blockTrack).m_bDoNotBlock, 1);
    EXPECT_EQ(dynamic_cast<BlockTrack&>(*blockTrack).m_fMaxBlockSeconds, 0.75f);
    auto duckTrack = build(7);
    EXPECT_EQ(dynamic_cast<EvadeGrenadeTrack&>(*duckTrack).m_bCrouch, 0);
}

// Cars only, the nearest on the ground plane, the lower pool slot on a tie;
// with no car the track ends and the target stands.
TEST_F(CombatTargets, TheNearestCarIsTargetedAndBikesAreIgnored) {
    TargetNearestCarTrack track;
    track.Reset();
    track.Begin(&context_);
    EXPECT_FALSE(track.Update(0.02f)) << "no car";
    CVehicle* bike = Vehicle(VEHICLE_TYPE_BIKE, CVector(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(track.Update(0.02f)) << "a bike is no car";
    EXPECT_EQ(owner_->GetTarget(), target_);

    CVehicle* high = Vehicle(VEHICLE_TYPE_CAR, CVector(0.0f, 4.0f, 30.0f));  // near on the ground plane
    CVehicle* far = Vehicle(VEHICLE_TYPE_CAR, CVector(6.0f, 0.0f, 0.0f));
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_EQ(owner_->GetTarget(), high);
    (void)bike, (void)far;

    CVehicle* twin = Vehicle(VEHICLE_TYPE_CAR, CVector(0.0f, -4.0f, 0.0f));
    auto* pool = CPools::ms_pVehiclePool;
    int highSlot = -1, twinSlot = -1;
    for (int i = 0; i < pool->GetSize(); ++i) {
        if (pool->GetSlot(i) == high) highSlot = i;
        if (pool->GetSlot(i) == twin) twinSlot = i;
    }
    ASSERT_GE(highSlot, 0);
    ASSERT_GE(twinSlot, 0);
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_EQ(owner_->GetTarget(), highSlot < twinSlot ? high : twin) << "the lower slot wins a tie";
}

// The rights, the token and the semaphore live on the target; each track
// acts there for the owner, and does nothing without a target ped.
TEST_F(CombatTargets, RightsTokensAndTheSemaphoreAreKeptOnTheTarget) {
    PedCombat& theirs = target_->m_PedCombat;
    CPed* rival = Fighter(CVector(1.0f, 1.0f, 0.0f));

    TargetAttackRightsAcquireTrack acquire;
    acquire.Reset();
    EXPECT_FALSE(acquire.Begin(&context_));
    EXPECT_EQ(theirs.GetAttackRightsHolder(), owner_);
    TargetAttackRightsReleaseTrack release;
    release.Reset();
    context_.m_Ped = rival;  // another ped's release leaves the rights alone
    rival->m_PedTarget.SetTarget(target_);
    release.Begin(&context_);
    EXPECT_EQ(theirs.GetAttackRightsHolder(), owner_);
    context_.m_Ped = owner_;
    release.Begin(&context_);
    EXPECT_FALSE(theirs.IsAttackRightsTaken());

    ASSERT_GT(theirs.GetNumTokens(kTokenMelee), 0);
    theirs.GetEmptyToken(kTokenMelee)->Register(owner_);
    ReleaseFightTokenTrack giveBack;
    giveBack.Reset();
    giveBack.Begin(&context_);
    EXPECT_FALSE(giveBack.Update(0.02f));
    EXPECT_FALSE(theirs.CarryingToken(owner_));

    SetTargetSemaphoreTrack mark;
    mark.Reset();
    EXPECT_EQ(mark.m_bKeepNodeAlive, 0);
    mark.Begin(&context_);
    EXPECT_FALSE(theirs.CheckTargetSemaphore(rival));
    EXPECT_TRUE(theirs.CheckTargetSemaphore(owner_));
    theirs.ClearTargetSemaphore(owner_);
    EXPECT_TRUE(mark.Update(0.02f));
    EXPECT_FALSE(theirs.CheckTargetSemaphore(rival)) << "marked again at every update";
    EXPECT_TRUE(mark.End());

    // Without a target ped nothing is touched.
    owner_->m_PedTarget.SetTarget(nullptr);
    acquire.Begin(&context_);
    EXPECT_FALSE(theirs.IsAttackRightsTaken());
    ActionContext empty;
    acquire.Begin(&empty);
    giveBack.Begin(&empty);
    EXPECT_FALSE(giveBack.Update(0.02f));
}

// The owner's own tokens: no time, or a negative one, passes 0 ms (the
// tuning's idle limit); a positive one its milliseconds.
TEST_F(CombatTargets, DisabledTokensLastTheStoredTimeOrTheIdleLimit) {
    CPed* reference = Fighter(CVector(5.0f, 5.0f, 0.0f));
    reference->m_PedCombat.DisableAllTokens(0);
    const uint32_t idleUntil = reference->m_PedCombat.m_nTokensDisabledUntil;
    const struct {
        float seconds;
        uint32_t until;
    } cases[] = {{-1.0f, idleUntil}, {0.0f, idleUntil}, {1.5f, 11500u}, {1.0e30f, 10000u + 86400000u}};
    for (const auto& c : cases) {
        DisableFightTokensTrack off;
        off.Reset();
        off.m_fSeconds = c.seconds;
        off.Begin(&context_);
        EXPECT_FALSE(off.Update(0.02f));
        EXPECT_TRUE(owner_->m_PedCombat.m_bAllTokensDisabled) << c.seconds;
        EXPECT_EQ(owner_->m_PedCombat.m_nTokensDisabledUntil, c.until) << c.seconds;
        EnableFightTokensTrack on;
        on.Reset();
        on.Begin(&context_);
        EXPECT_FALSE(on.Update(0.02f));
        EXPECT_FALSE(owner_->m_PedCombat.m_bAllTokensDisabled);
    }
}

// Rule 2 when the field asks for it, else 3; appended behind what the
// queue holds, or in front of it. No leader, or a leader's target that is
// no ped: nothing queued.
TEST_F(CombatTargets, TheLeadersTargetIsAttackedByTheStoredRuleAndPlace) {
    CPed* leader = Fighter(CVector(-2.0f, 0.0f, 0.0f));
    CPed* bully = Fighter(CVector(-2.0f, 3.0f, 0.0f));
    leader->m_PedTarget.SetTarget(bully);
    const struct {
        int locked, append;
        int rule;
        unsigned index;  // where the attack lands in the queue
    } cases[] = {{1, 1, 2, 1}, {0, 1, 3, 1}, {1, 0, 2, 0}, {0, 0, 3, 0}};
    for (const auto& c : cases) {
        owner_->m_ObjectiveQueue.ClearObjectives();
        owner_->m_ObjectiveQueue.AddObjective(new objective_test::Probe(owner_, kObjectiveWander));
        owner_->m_PedAlly.m_pAllyLeader = nullptr;
        AttackMyLeadersTargetTrack track;
        track.Reset();
        track.m_bLockedRule = c.locked;
        track.m_bAppend = c.append;
        EXPECT_TRUE(track.Begin(&context_));
        EXPECT_EQ(owner_->m_ObjectiveQueue.GetNumObjectives(), 1u) << "no leader";
        owner_->m_PedAlly.m_pAllyLeader = leader;
        track.Begin(&context_);
        ASSERT_EQ(owner_->m_ObjectiveQueue.GetNumObjectives(), 2u);
        auto* attack = ObjectiveCast<AttackPedObjective>(owner_->m_ObjectiveQueue.GetObjective(c.index));
        ASSERT_NE(attack, nullptr) << c.locked << c.append;
        EXPECT_EQ(attack->GetTarget(), bully);
        EXPECT_EQ(attack->m_eTargetRule, c.rule);
        EXPECT_FALSE(track.Update(0.02f));
    }
    CAutomobile* car = new CAutomobile;
    leader->m_PedTarget.SetTarget(car);
    owner_->m_ObjectiveQueue.ClearObjectives();
    AttackMyLeadersTargetTrack track;
    track.Reset();
    track.Begin(&context_);
    EXPECT_EQ(owner_->m_ObjectiveQueue.GetNumObjectives(), 0u);

    // Taking the leader's target takes it as it is, and evaluates it as a ped.
    SetMyTargetToMyLeadersTargetTrack follow;
    follow.Reset();
    EXPECT_TRUE(follow.Begin(&context_));
    EXPECT_EQ(owner_->GetTarget(), car);
    EXPECT_EQ(owner_->m_PedMemory.GetEvaluatedPed(), nullptr);
    leader->m_PedTarget.SetTarget(bully);
    follow.Begin(&context_);
    EXPECT_EQ(owner_->GetTarget(), bully);
    EXPECT_EQ(owner_->m_PedMemory.GetEvaluatedPed(), bully);
    leader->m_PedTarget.SetTarget(nullptr);
    delete car;
}

// The player is targeted while he lives; the evaluated ped becomes the
// memory's and the targeting system's target.
TEST_F(CombatTargets, ThePlayerAndTheEvaluatedPedBecomeTheTarget) {
    TargetPlayerTrack chase;
    chase.Reset();
    EXPECT_EQ(chase.m_bKeepNodeAlive, 0);
    chase.Begin(&context_);
    EXPECT_FALSE(chase.Update(0.02f)) << "no player";
    CPed* player = Fighter(CVector(3.0f, 3.0f, 0.0f));
    CWorld::Player.m_pPed = player;
    EXPECT_TRUE(chase.Begin(&context_));
    EXPECT_EQ(owner_->GetTarget(), player) << "from Begin";
    owner_->m_PedTarget.SetTarget(target_);
    EXPECT_TRUE(chase.Update(0.02f));
    EXPECT_EQ(owner_->GetTarget(), player);
    player->m_bIsDead = true;
    EXPECT_FALSE(chase.Update(0.02f));

    CPed* picked = Fighter(CVector(-3.0f, 2.0f, 0.0f));
    SetTargetTrack set;
    set.Reset();
    set.Begin(&context_);
    owner_->m_PedTarget.SetTarget(target_);
    EXPECT_FALSE(set.Update(0.02f));
    EXPECT_EQ(owner_->GetTarget(), target_) << "no evaluated ped: the target stands";
    owner_->m_PedMemory.SetEvaluatedPed(picked);
    set.Update(0.02f);
    EXPECT_EQ(owner_->m_PedMemory.GetTarget(), picked);
    if (TargetingSystem* targeting = owner_->GetTargetingSystem()) {
        EXPECT_EQ(targeting->GetTarget(), picked);
    }
}

// An authority keeps only a target with punishment points: none drops the
// attack on it; few (up to the first alert level) loosen the target rule;
// a seen target is marked seen by authority.
TEST_F(CombatTargets, AnAuthorityKeepsOnlyAPunishableTarget) {
    owner_->m_nPedType = PedTypeEnum::PREFECT;
    owner_->m_PedSense.SetVision(3.1415927f, 20.0f);
    const int level = CPed::ms_PunishmentTuning.alertThresholds[0];
    const struct {
        int points;
        bool kept;
        int rule;
    } cases[] = {{0, false, 2}, {level / 2, true, 0}, {level, true, 0}, {level + 1, true, 2}};
    for (const auto& c : cases) {
        owner_->m_ObjectiveQueue.ClearObjectives();
        owner_->m_ObjectiveQueue.AddObjective(new AttackPedObjective(owner_, target_, 2));
        owner_->m_PedTarget.SetTarget(target_, 2, CVector());
        owner_->m_PedSense.Clear();
        owner_->m_PedSense.SetVision(3.1415927f, 20.0f);
        target_->m_nPunishmentPoints = c.points;
        target_->m_PedFlags.Set(kPedFlagSeenByAuthority, false);
        owner_->m_PedMemory.LastAttacker(target_);
        ManageTargetsTrack track;
        track.Reset();
        EXPECT_TRUE(track.Begin(&context_));
        EXPECT_EQ(owner_->m_PedMemory.GetAttacker(1), nullptr) << "attackers forgotten";
        EXPECT_EQ(track.Update(0.02f), c.kept) << c.points;
        EXPECT_EQ(owner_->m_ObjectiveQueue.GetNumObjectives(), c.kept ? 1u : 0u) << c.points;
        EXPECT_EQ(owner_->m_PedTarget.m_eTargetRule, c.rule) << c.points;
        EXPECT_EQ(target_->m_PedFlags.Get(kPedFlagSeenByAuthority), c.points > 0) << c.points;
        EXPECT_TRUE(track.End());
    }

    // An ordinary ped with the player field: the player becomes its target;
    // a dead target ends the track.
    owner_->m_nPedType = PedTypeEnum::JOCK;
    CPed* player = Fighter(CVector(2.0f, 2.0f, 0.0f));
    CWorld::Player.m_pPed = player;
    ManageTargetsTrack hunter;
    hunter.Reset();
    hunter.m_bTargetPlayer = 1;
    hunter.Begin(&context_);
    EXPECT_TRUE(hunter.Update(0.02f));
    EXPECT_EQ(owner_->GetTarget(), player);
    player->m_bIsDead = true;
    EXPECT_FALSE(hunter.Update(0.02f));
}

// Both peds hold each other and the stored flag; the giver node plays on
// the owner, the receiver's tracks join the target's node. A target at a
// door is left alone.
TEST_F(CombatTargets, GrapplePairingStartsBothNodes) {
    std::string error;
    auto tree = test_trees::CompileTreeText(R"(
track grab SetTargetAsGrappleTarget s32 24 1 s32 32 1 text 44 "../Give" text 60 "../Take"
track keep Print s32 8 1
bank Root {
  leaf Grab play grab
  leaf Give play keep
  leaf Take play keep
}
)",
                                            "Grab.cat", &error);
    ASSERT_TRUE(tree) << error;
    ActionNode* grabNode = tree->GetChild(0);
    std::unique_ptr<Track> built(grabNode->DecompressTrack(0));
    auto* grab = static_cast<SetTargetAsGrappleTargetTrack*>(built.get());
    grab->SetActionNodeParent(grabNode);

    target_->m_pDoorRef = Fighter(CVector(0.0f, 2.0f, 0.0f));  // whatever it works counts as its door
    EXPECT_TRUE(grab->Begin(owner_->GetContext()));
    EXPECT_EQ(owner_->GetGrappleTarget(), nullptr) << "a target at a door";
    target_->m_pDoorRef = nullptr;

    Plays(target_, "Rest");
    EXPECT_TRUE(grab->Begin(owner_->GetContext()));
    EXPECT_EQ(owner_->GetGrappleTarget(), target_);
    EXPECT_EQ(target_->GetGrappleTarget(), owner_);
    EXPECT_TRUE(owner_->m_PedFlags.Get(kPedFlagKeepsGrappleCollision));
    EXPECT_TRUE(target_->m_PedFlags.Get(kPedFlagKeepsGrappleCollision));
    EXPECT_EQ(owner_->GetActionController()->GetCurrentNode(), tree->GetChild(1)) << "the giver played";
    EXPECT_EQ(target_->GetActionController()->GetCurrentNode()->GetName(), ActionTreeName("Rest"))
        << "only the receiver's tracks";
    EXPECT_NE(target_->GetActionController()->m_SequencedTracks.GetHead(), nullptr);
    owner_->GetActionController()->Kill();
    target_->GetActionController()->Kill();
    owner_->SetGrappleTarget(nullptr);
    target_->SetGrappleTarget(nullptr);
}

// The stationary flag follows the field; clearing the tandem helper parts
// both peds.
TEST_F(CombatTargets, StationaryFlagAndTandemHelper) {
    for (int still : {1, 0}) {
        SetStationaryTrack track;
        track.Reset();
        track.m_bStationary = still;
        track.Begin(&context_);
        EXPECT_FALSE(track.Update(0.02f));
        EXPECT_EQ(owner_->m_pPedActionTree->m_bStationary, still != 0);
    }
    CPed* helper = Fighter(CVector(1.0f, 0.0f, 0.0f));
    owner_->m_PedCombat.m_pHelper = helper;
    helper->m_PedCombat.m_pHelping = owner_;
    TandemHelperClearTrack clear;
    clear.Reset();
    EXPECT_EQ(clear.m_bKeepNodeAlive, 0);
    EXPECT_FALSE(clear.Begin(&context_));
    EXPECT_EQ(owner_->m_PedCombat.m_pHelper.Get(), nullptr);
    EXPECT_EQ(helper->m_PedCombat.m_pHelping.Get(), nullptr);
}

}  // namespace
