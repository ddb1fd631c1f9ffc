// The fighter's request tracks: stepping aside, holding a block, the
// scripted melee attacker's taunts, blocks, dodges and attack timing, the
// shooter's bursts, and dodging projectiles and grenades.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CombatTrackFixture.h"
#include "game/actiontree/tracks/FightRequestTracks.h"
#include "game/ai/PedCombatLinks.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedFlags.h"
#include "game/vehicles/Automobile.h"

namespace {

using combat_tracks::CombatRig;
using FightIntent = ActionIntention;

class FightRequests : public CombatRig {
protected:
    void TearDown() override {
        SetPedCombatLinks(nullptr);
        CombatRig::TearDown();
    }
    // A fresh attacker for the owner, begun.
    AttackTrack Attacker() {
        AttackTrack track;
        track.Reset();
        track.Begin(&context_);
        return track;
    }
    // What the owner asked for in the update just run: 'L' light, 'H'
    // heavy, 'B' block, 'J' jump, 'T' taunt, '-' nothing.
    char Asked() {
        char asked = '-';
        if (Taken(owner_, FightIntent::LIGHT_PUNCH)) asked = 'L';
        if (Taken(owner_, FightIntent::HEAVY_PUNCH)) asked = 'H';
        if (Taken(owner_, FightIntent::BLOCK)) asked = 'B';
        if (Taken(owner_, FightIntent::JUMP)) asked = 'J';
        if (Taken(owner_, FightIntent::TAUNT_NEG)) asked = 'T';
        return asked;
    }
};

bool FightNear(const CVector& a, const CVector& b) { return (a - b).Magnitude() < 1e-4f; }

// Right of the line to the target, straight back, and left for any other
// value; the jump is asked for once and the evade time stamped.
TEST_F(FightRequests, EvadeJumpsAsideOrBack) {
    const struct {
        int direction;
        CVector expected;
    } cases[] = {{0, {1, 0, 0}}, {2, {0, -1, 0}}, {1, {-1, 0, 0}}, {7, {-1, 0, 0}}};
    for (const auto& c : cases) {
        Tick();
        EvadeTrack track;
        track.Reset();
        track.m_Direction = c.direction;
        track.Begin(&context_);
        EXPECT_FALSE(track.Update(0.02f));
        EXPECT_EQ(Taken(owner_, FightIntent::JUMP), kOneShot) << c.direction;
        EXPECT_TRUE(FightNear(Intended(owner_), c.expected)) << c.direction;
        EXPECT_EQ(owner_->m_nLastEvadeTime, CTimer::m_snTimeInMilliseconds);
    }
    owner_->m_PedTarget.SetTarget(nullptr);
    EvadeTrack alone;
    alone.Reset();
    alone.Begin(&context_);
    EXPECT_FALSE(alone.Update(0.02f));
    EXPECT_EQ(Taken(owner_, FightIntent::JUMP), 0);
}

// The block is charged at every update and released when the node ends,
// however long the drawn countdown; it runs down only while the target is
// not light-attacking. Asked not to block, the track stamps the block time
// and ends.
TEST_F(FightRequests, BlockHoldsUntilTheNodeEnds) {
    BlockTrack block;
    block.Reset();
    block.m_fMaxBlockSeconds = 0.5f;
    block.Begin(&context_);
    Plays(target_, "LightAttacks/Jab");
    EXPECT_TRUE(block.Update(0.02f));
    const int drawn = block.m_nCountdownMs;
    EXPECT_GE(drawn, 0);
    EXPECT_LT(drawn, 500);
    for (int i = 0; i < 3; ++i) {
        Tick();
        EXPECT_TRUE(block.Update(0.02f));
        EXPECT_EQ(Taken(owner_, FightIntent::BLOCK), kCharge);
    }
    EXPECT_EQ(block.m_nCountdownMs, drawn) << "held while the target attacks";
    Plays(target_, "Rest");
    for (int i = 0; i < 100; ++i) {
        Tick();
        EXPECT_TRUE(block.Update(0.02f)) << "the countdown ends nothing";
    }
    EXPECT_LT(block.m_nCountdownMs, drawn);
    EXPECT_EQ(owner_->m_nLastBlockTime, CTimer::m_snTimeInMilliseconds);
    EXPECT_TRUE(block.End());
    EXPECT_EQ(Taken(owner_, FightIntent::BLOCK), kRelease);

    BlockTrack refuse;
    refuse.Reset();
    refuse.m_bDoNotBlock = 1;
    refuse.Begin(&context_);
    Tick();
    EXPECT_FALSE(refuse.Update(0.02f));
    EXPECT_EQ(owner_->m_nLastBlockTime, CTimer::m_snTimeInMilliseconds);
    EXPECT_EQ(Taken(owner_, FightIntent::BLOCK), 0);
}

// A target beyond the attack distance is only taunted, about one update in
// two hundred; an immune one (hits disabled or invulnerable) is never
// attacked; an ordinary one is, once the gap has passed.
TEST_F(FightRequests, TauntsOutOfReachAndNeverAttacksTheImmune) {
    target_->SetPosition(CVector(0.0f, 3.0f, 0.0f));
    AttackTrack far = Attacker();
    int taunts = 0;
    for (int i = 0; i < 4000; ++i) {
        Tick();
        EXPECT_TRUE(far.Update(0.02f));
        const char asked = Asked();
        ASSERT_TRUE(asked == '-' || asked == 'T') << asked;
        taunts += asked == 'T';
    }
    EXPECT_GT(taunts, 5);
    EXPECT_LT(taunts, 45);

    target_->SetPosition(CVector(0.0f, 1.0f, 0.0f));
    for (int flag : {int(kPedFlagHitsDisabled), int(kPedFlagInvulnerable), -1}) {
        if (flag >= 0) target_->m_PedFlags.Set(flag, true);
        AttackTrack near = Attacker();
        int attacks = 0;
        for (int i = 0; i < 150; ++i) {  // 3 s: past the longest gap of 2 s
            Tick();
            EXPECT_TRUE(near.Update(0.02f));
            const char asked = Asked();
            attacks += asked == 'L' || asked == 'H';
        }
        EXPECT_EQ(attacks > 0, flag < 0) << flag;
        if (flag >= 0) target_->m_PedFlags.Set(flag, false);
    }

    owner_->m_PedTarget.SetTarget(nullptr);
    AttackTrack alone = Attacker();
    EXPECT_FALSE(alone.Update(0.02f));
}

// After blocking a light attack, or dodging a heavy one, the attacker
// strikes on the first update after the target's attack ends, without
// waiting for a gap; a second dodge waits 2 s.
TEST_F(FightRequests, AfterABlockOrADodgeTheAttackComesAtOnce) {
    // Blocked: the owner plays the block that took the light hit.
    AttackTrack blocker = Attacker();
    Plays(target_, "LightAttacks/Jab");
    Plays(owner_, "BlockHitsLight");
    Tick();
    blocker.Update(0.02f);
    EXPECT_EQ(Asked(), 'B');
    EXPECT_EQ(blocker.m_nNextAttackMs, AttackTrack::kAttackAtOnce);
    Plays(target_, "Rest");
    Plays(owner_, "Rest");
    Tick();
    blocker.Update(0.02f);
    const char first = Asked();
    EXPECT_TRUE(first == 'L' || first == 'H') << first;

    // Dodged: a jump in one of three directions away or aside.
    AttackTrack dodger = Attacker();
    Plays(target_, "HeavyAttacks/Haymaker");
    Tick();
    dodger.Update(0.02f);
    EXPECT_EQ(Asked(), 'J');
    const CVector d = Intended(owner_);
    EXPECT_TRUE(FightNear(d, {0, -1, 0}) || FightNear(d, {1, 0, 0}) || FightNear(d, {-1, 0, 0}));
    for (int i = 0; i < 99; ++i) {  // 1.98 s more of heavy attacks
        Tick();
        dodger.Update(0.02f);
        ASSERT_EQ(Asked(), '-') << i;
    }
    Tick(40);
    dodger.Update(0.02f);
    EXPECT_EQ(Asked(), 'J') << "2 s after the last dodge";
    Plays(target_, "Rest");
    Tick();
    dodger.Update(0.02f);
    const char strike = Asked();
    EXPECT_TRUE(strike == 'L' || strike == 'H') << strike;

    // Out of dodging reach (2 m, within a long attack distance): no jump.
    AttackTrack reach = Attacker();
    reach.m_fAttackDistance = 5.0f;
    target_->SetPosition(CVector(0.0f, 2.5f, 0.0f));
    Plays(target_, "HeavyAttacks/Haymaker");
    Tick();
    reach.Update(0.02f);
    EXPECT_EQ(Asked(), '-');
}

// A flurry of 31 light-attack updates takes the counter from 99 to 130,
// blocking all the while; there it starts again at 0 one time in four (no
// block that update), and then blocks only from 10 on. A hit on the target blocks at once.
TEST_F(FightRequests, TheBlockCounterOfALightFlurry) {
    Plays(target_, "LightAttacks/Jab");
    int restarts = 0;
    constexpr int kRuns = 200;
    for (int run = 0; run < kRuns; ++run) {
        AttackTrack track = Attacker();
        for (int i = 0; i < 30; ++i) {
            Tick();
            track.Update(0.02f);
            ASSERT_EQ(Asked(), 'B');
        }
        EXPECT_EQ(track.m_nBlockCounter, 129);
        Tick();
        track.Update(0.02f);
        ASSERT_TRUE(track.m_nBlockCounter == 0 || track.m_nBlockCounter == 130) << track.m_nBlockCounter;
        EXPECT_EQ(Asked() == 'B', track.m_nBlockCounter == 130);
        if (track.m_nBlockCounter != 0) continue;
        ++restarts;
        for (int i = 1; i <= 10; ++i) {
            Tick();
            track.Update(0.02f);
            EXPECT_EQ(Asked() == 'B', i >= 10) << i;
        }
    }
    EXPECT_GT(restarts, kRuns / 4 - 25);
    EXPECT_LT(restarts, kRuns / 4 + 25);

    AttackTrack hit = Attacker();
    hit.m_nBlockCounter = 0;
    Plays(target_, "LightAttacks/HitTree/Flinch");
    Tick();
    hit.Update(0.02f);
    EXPECT_EQ(hit.m_nBlockCounter, AttackTrack::kBlockFrom);
    EXPECT_EQ(Asked(), 'B');
}

// Three shots with every time 0 charge and release on alternate updates,
// three releases in all, and end on the update after the third. A shooter
// in a vehicle is held still while it fires, and freed at the end.
TEST_F(FightRequests, ARangedBurstChargesAndReleasesInTurn) {
    owner_->m_PedTarget.SetTarget(nullptr);
    CAutomobile* car = new CAutomobile;
    owner_->m_pMyVehicle = car;
    owner_->m_bInVehicle = true;
    RangedWeaponFireTrack fire;
    fire.Reset();
    fire.m_nShots = 3;
    EXPECT_TRUE(fire.Begin(&context_));
    EXPECT_TRUE(owner_->m_pPedActionTree->m_bStationary);
    std::vector<int> seen;
    int updates = 0;
    bool running = true;
    while (running && updates < 20) {
        Tick();
        running = fire.Update(0.02f);
        ++updates;
        const int flags = Taken(owner_, FightIntent::WEAPON);
        if (flags != 0) seen.push_back(flags);
        if (flags == kRelease) {
            EXPECT_EQ(owner_->m_PedMemory.m_nLastAttackTime, CTimer::m_snTimeInMilliseconds);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{kCharge, kRelease, kCharge, kRelease, kCharge, kRelease}));
    EXPECT_EQ(updates, 7);
    EXPECT_TRUE(fire.End());
    EXPECT_EQ(Taken(owner_, FightIntent::WEAPON), kRelease);
    EXPECT_FALSE(owner_->m_pPedActionTree->m_bStationary);
    owner_->m_pMyVehicle = nullptr;
    owner_->m_bInVehicle = false;
    delete car;

    // Waits: nothing before the delay, the release after the charge time;
    // the stored request is the one posted; a hit ends the burst.
    RangedWeaponFireTrack slow;
    slow.Reset();
    slow.m_fInitialDelay = 0.1f;
    slow.m_fChargeTime = 0.2f;
    slow.m_Request = FightIntent::HEAVY_PUNCH;
    slow.Begin(&context_);
    const char* const expected = "----C----------R";  // 20 ms a tick
    for (const char* e = expected; *e != '\0'; ++e) {
        Tick();
        EXPECT_TRUE(slow.Update(0.02f));
        const int flags = Taken(owner_, FightIntent::HEAVY_PUNCH);
        EXPECT_EQ(flags, *e == 'C' ? kCharge : *e == 'R' ? kRelease : 0) << (e - expected);
    }
    Plays(owner_, "LightAttacks/HitTree/Flinch");
    EXPECT_FALSE(slow.Update(0.02f));
}

// A combat world whose projectile table the test fills.
class ThreatLinks : public PedCombatLinks {
public:
    bool Projectile(int slot, CombatProjectile& out) override {
        if (slot < 0 || slot >= static_cast<int>(table.size())) return false;
        out = table[static_cast<size_t>(slot)];
        return true;
    }
    std::vector<CombatProjectile> table;
};

// A projectile whose line passes a metre in front: the ped steps away from
// the line at full speed without crouching. Once out of its reach it
// stands and crouches until the evade time runs out; the end lifts the
// crouch. With nothing in the air the track ends at once.
TEST_F(FightRequests, AProjectileIsSteppedAwayFromOrCrouchedUnder) {
    ThreatLinks links;
    SetPedCombatLinks(&links);
    owner_->m_PedSense.SetVision(2.0f * 3.1415927f, 30.0f);
    EvadeProjectileTrack evade;
    evade.Reset();
    evade.Begin(&context_);
    EXPECT_FALSE(evade.Update(0.02f)) << "nothing seen";
    EXPECT_FALSE(owner_->m_PedFlags.Get(kPedFlagCrouching));

    CombatProjectile stone;
    stone.active = true;
    stone.dodgeable = true;
    stone.thrower = target_;
    stone.position = CVector(-5.0f, 1.0f, 0.0f);
    stone.velocity = CVector(10.0f, 0.0f, 1.0f);
    links.table = {stone};
    EvadeProjectileTrack track;
    track.Reset();
    track.Begin(&context_);
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_TRUE(FightNear(Intended(owner_), {0, -1, 0})) << "away from the line at y = 1";
    EXPECT_EQ(owner_->GetMotionSpeed(), 1.0f);
    EXPECT_FALSE(owner_->m_PedFlags.Get(kPedFlagCrouching));

    links.table.clear();
    owner_->SetPosition(CVector(0.0f, -5.0f, 0.0f));
    Tick();
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_TRUE(owner_->m_PedFlags.Get(kPedFlagCrouching));
    Tick(1000);
    EXPECT_FALSE(track.Update(0.02f)) << "the evade time is over";
    EXPECT_TRUE(track.End());
    EXPECT_FALSE(owner_->m_PedFlags.Get(kPedFlagCrouching));
}

// A grenade near by is run from (or crouched under when there is no way)
// for its short evade time; the ped's own grenade lying beyond its blast is
// nothing to run from, and nothing at all ends the track at once.
TEST_F(FightRequests, AGrenadeIsRunFromForAMoment) {
    ThreatLinks links;
    SetPedCombatLinks(&links);
    EvadeGrenadeTrack none;
    none.Reset();
    none.Begin(&context_);
    EXPECT_GE(none.m_fExtraDistance, 0.5f);
    EXPECT_LE(none.m_fExtraDistance, 2.0f);
    EXPECT_FALSE(none.Update(0.02f));

    CombatProjectile own;
    own.active = true;
    own.thrower = owner_;
    own.grenade = true;
    own.blastRadius = 2.0f;
    own.fuse = 2.0f;
    own.position = CVector(10.0f, 0.0f, 0.0f);
    links.table = {own};
    EvadeGrenadeTrack mine;
    mine.Reset();
    mine.Begin(&context_);
    EXPECT_FALSE(mine.Update(0.02f));
    EXPECT_FALSE(owner_->m_PedFlags.Get(kPedFlagCrouching));

    CombatProjectile theirs = own;
    theirs.thrower = target_;
    theirs.dodgeable = true;
    theirs.position = CVector(1.0f, 0.0f, 0.0f);
    links.table = {theirs};
    EvadeGrenadeTrack run;
    run.Reset();
    run.Begin(&context_);
    EXPECT_TRUE(run.Update(0.02f));
    const bool moving = owner_->GetMotionSpeed() > 0.0f;
    EXPECT_EQ(owner_->m_PedFlags.Get(kPedFlagCrouching), !moving);
    Tick(320);
    EXPECT_FALSE(run.Update(0.02f));
    run.End();
    EXPECT_FALSE(owner_->m_PedFlags.Get(kPedFlagCrouching));
}

}  // namespace
