// Combat coordination: zones by distance, fight tokens, attack rights and
// the target semaphore (and what happens to them when their holder is
// deleted), the attack cone, the reach cache, the line of fire, blasts near
// friends, projectile and grenade detection, and the weighted choice's
// exclusions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/ConditionWeightedRandom.h"
#include "game/ai/PedCombat.h"
#include "game/ai/PedCombatLinks.h"
#include "game/ai/PedTargetLinks.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/physics/Projectile.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/TempColModels.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"
#include "support/WorldTestSupport.h"

namespace {

constexpr float kCombatPi = 3.1415927f;
constexpr int kSlingshot = 300;  // a distance weapon firing itself
constexpr int kLauncher = 301;   // a ranged weapon whose shot bursts

// Weapons, projectiles and the reach tests as a test sets them.
class CombatDouble : public PedCombatLinks {
public:
    // Only the two models above are known. For the rest it returns false and leaves the output
    // untouched, which is how a test gets a weapon without tuning. The two records differ only in
    // their last value, the blast radius: 0 for the slingshot, the adjustable field for the
    // launcher.
    bool WeaponInfo(int model, CombatWeaponInfo& out) override {
        if (model == kSlingshot) {
            out = CombatWeaponInfo{-1, true, false, true, 0.0f};
            return true;
        }
        if (model == kLauncher) {
            out = CombatWeaponInfo{-1, true, false, true, blast};
            return true;
        }
        return false;
    }
    // -1 stands for empty hands, and is the answer for a ped that no test has armed.
    int WeaponInHand(const CPed& ped) override {
        auto it = inHand.find(&ped);
        return it != inHand.end() ? it->second : -1;
    }
    // Five rounds of whatever is in hand and none of anything else, so the ammunition checks
    // expect 5 or 0.
    int InventoryCount(const CPed& ped, int model) override { return WeaponInHand(ped) == model ? 5 : 0; }
    // An inventory of at most one entry: index 0 is the weapon in hand, and an unarmed ped has no
    // entry at all.
    bool InventoryModel(const CPed& ped, int index, int& model) override {
        if (index != 0 || WeaponInHand(ped) < 0) return false;
        model = WeaponInHand(ped);
        return true;
    }
    // The slot is simply an index into the test's list. False past its end lets combat scan a
    // fixed range of slots while a test fills only one or two.
    bool Projectile(int slot, CombatProjectile& out) override {
        if (slot < 0 || slot >= static_cast<int>(projectiles.size())) return false;
        out = projectiles[static_cast<size_t>(slot)];
        return true;
    }
    float LocomotionSpeed(const CPed& ped) override {
        auto it = speeds.find(&ped);
        return it != speeds.end() ? it->second : 0.0f;
    }
    // Each call is counted, so a test can tell an answer worked out anew from one taken out of the
    // cache.
    bool UnreachableOffMesh(const CPed&, const CPed&, float) override {
        ++meshQueries;
        return offMesh;
    }
    // One switch for every ped, whichever is asked about.
    bool HighStateSet(const CPed&) override { return climbing; }

    // Keyed by address, so an entry outlives its ped. A ped made later at the same address would
    // inherit it unless the map is cleared or overwritten.
    std::map<const CPed*, int> inHand;
    std::map<const CPed*, float> speeds;
    std::vector<CombatProjectile> projectiles;
    float blast = 3.0f;
    bool offMesh = false;
    bool climbing = false;
    int meshQueries = 0;
};

// Fixture that puts the double in place of the game's weapon, projectile and reach queries, fixes
// the clock and owns every ped made through NewPed.
class Combat : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
        CTempColModels::Initialise();
    }
    void SetUp() override {
        // Time moves only when a test adds to it, which lets the limits below be checked to the
        // millisecond.
        CTimer::m_snTimeInMilliseconds = 10000;
        SetPedCombatLinks(&links_);
    }
    void TearDown() override {
        // The double is a member of this fixture and dies with it, so the global pointer to it is
        // dropped first.
        SetPedCombatLinks(nullptr);
        for (CPed* p : peds_) delete p;
        peds_.clear();
    }
    // A ped at (x, y) facing heading (0 north, +y) with a wide 20 m cone.
    CPed* NewPed(float x, float y, float heading = 0.0f, int type = PedTypeEnum::TOWNPERSON) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_nPedType = type;
        ped->SetPosition(CVector(x, y, 1.0f));
        ped->SetHeading(heading);
        ped->m_PedSense.SetVision(kCombatPi * 2.0f / 3.0f, 20.0f);
        return ped;
    }
    void Drop(CPed* ped) {
        // Taken off the list before it is deleted, or TearDown would delete it a second time.
        std::erase(peds_, ped);
        delete ped;
    }
    // The victim's close peds: a bystander first (the token walk may start
    // at index 1), then the given peds.
    void SetClosePeds(CPed* ped, const std::vector<CPed*>& close) {
        CPed* bystander = NewPed(40.0f, 40.0f);
        PedMemory& m = ped->m_PedMemory;
        // The count is reset, so a second call replaces the list instead of adding to it. The
        // bystander at (40, 40) has no target and is no candidate for a token.
        m.m_nKnownPeds = 0;
        m.m_apKnownPeds[m.m_nKnownPeds++] = bystander;
        for (CPed* p : close) m.m_apKnownPeds[m.m_nKnownPeds++] = p;
    }

    CombatDouble links_;
    std::vector<CPed*> peds_;
};

TEST_F(Combat, AttackersTakeZonesByDistanceAndOnlyNearOnesGetMeleeTokens) {
    CPed* victim = NewPed(0.0f, 0.0f, kCombatPi);  // its back to them: no attack cone
    CPed* near = NewPed(0.0f, 0.8f);
    CPed* mid = NewPed(0.0f, 1.5f);
    CPed* far = NewPed(0.0f, 3.0f);
    CPed* beyond = NewPed(0.0f, 4.0f);
    // The zone is worked out against the ped's target, so the target is set before any zone is
    // asked for. The distances of 0.8, 1.5, 3 and 4 m then fall into zones 0, 1, 2 and none.
    for (CPed* p : {near, mid, far, beyond}) p->m_PedMemory.SetTarget(victim);
    EXPECT_TRUE(near->m_PedCombat.DetermineCombatZone());
    EXPECT_TRUE(mid->m_PedCombat.DetermineCombatZone());
    EXPECT_TRUE(far->m_PedCombat.DetermineCombatZone());
    EXPECT_FALSE(beyond->m_PedCombat.DetermineCombatZone()) << "beyond the farthest range";
    EXPECT_EQ(near->m_PedCombat.GetMyZone(), kCombatZone0);
    EXPECT_EQ(mid->m_PedCombat.GetMyZone(), kCombatZone1);
    EXPECT_EQ(far->m_PedCombat.GetMyZone(), kCombatZone2);
    EXPECT_EQ(beyond->m_PedCombat.GetMyZone(), kCombatZoneNone);
    EXPECT_TRUE(victim->m_PedCombat.IsInFight());
    EXPECT_TRUE(near->m_PedCombat.IsInFight());
    EXPECT_FALSE(beyond->m_PedCombat.IsInFight());

    // Only the far attacker and the near ones: the one melee token goes to
    // zone 0 or 1, never to zone 2.
    SetClosePeds(victim, {far, near});
    victim->m_PedCombat.DistributeFightTokens();
    EXPECT_TRUE(victim->m_PedCombat.CarryingToken(near));
    EXPECT_FALSE(victim->m_PedCombat.CarryingToken(far));
    EXPECT_EQ(victim->m_PedCombat.GetToken(near)->m_eKind, kTokenMelee);

    // Zone 0 holds two: a third close attacker moves out to nowhere nearer.
    CPed* third = NewPed(0.5f, -0.5f);
    CPed* fourth = NewPed(-0.5f, -0.5f);
    // The last argument of 0 makes the join real. The first attacker already holds one of the two
    // places in zone 0 and this one takes the other, leaving the zone full for the next.
    EXPECT_TRUE(third->m_PedCombat.JoinCombatZone(victim, kCombatZone0, 0));
    EXPECT_FALSE(fourth->m_PedCombat.JoinCombatZone(victim, kCombatZone0, 0)) << "full, and no member to bump";
    EXPECT_EQ(fourth->GetTarget(), victim) << "a real join attempt takes the victim as target";
    // Changing target leaves the zone and gives the token back.
    near->m_PedMemory.SetTarget(beyond);
    EXPECT_FALSE(victim->m_PedCombat.IsZoneMember(0, near));
    EXPECT_FALSE(victim->m_PedCombat.CarryingToken(near));
    // The same request that was refused above now succeeds, because the change of target opened a
    // place.
    EXPECT_TRUE(fourth->m_PedCombat.JoinCombatZone(victim, kCombatZone0, 0));
}

TEST_F(Combat, AGunHolderStaysOutOfTheNearZonesAndTakesADistanceToken) {
    CPed* victim = NewPed(0.0f, 0.0f);
    CPed* gunner = NewPed(0.0f, 0.5f);
    // From here on the double reports the slingshot as in hand, and the ped counts as a gunner
    // although it stands at 0.5 m, well within zone 0's distance.
    links_.inHand[gunner] = kSlingshot;
    EXPECT_TRUE(gunner->m_PedCombat.HasRangedWeaponEquipped());
    EXPECT_TRUE(gunner->m_PedCombat.HasRangedWeapon());
    // Target selection asks the same question of combat.
    EXPECT_TRUE(PedTargetPeds().HasRangedWeaponEquipped(*gunner));
    EXPECT_FALSE(PedTargetPeds().HasRangedWeaponEquipped(*victim));
    EXPECT_FALSE(gunner->m_PedCombat.JoinCombatZone(victim, kCombatZone0, 0));
    EXPECT_FALSE(gunner->m_PedCombat.JoinCombatZone(victim, kCombatZone1, 0));
    EXPECT_EQ(gunner->GetTarget(), nullptr) << "a refused gunner does not take the target";
    gunner->m_PedMemory.SetTarget(victim);
    // The ped's own choice of zone follows the weapon as well: the distance alone would give zone
    // 0, but the two near zones refuse it.
    EXPECT_TRUE(gunner->m_PedCombat.DetermineCombatZone()) << "zone 2 takes it though it stands close";
    EXPECT_EQ(gunner->m_PedCombat.GetMyZone(), kCombatZone2);
    SetClosePeds(victim, {gunner});
    victim->m_PedCombat.DistributeFightTokens();
    ASSERT_NE(victim->m_PedCombat.GetToken(gunner), nullptr);
    EXPECT_EQ(victim->m_PedCombat.GetToken(gunner)->m_eKind, kTokenDistance);

    // Ammunition: none without tuning, the count of the model otherwise.
    EXPECT_EQ(gunner->m_PedCombat.GetWeaponAmmo(0), 0);
    // 999 is a model the weapon query does not know, so it counts as no ammunition whatever the
    // inventory says.
    EXPECT_EQ(gunner->m_PedCombat.GetWeaponAmmo(999), 0);
    EXPECT_EQ(gunner->m_PedCombat.GetWeaponAmmo(kSlingshot), 5);
}

TEST_F(Combat, AnAuthorityBumpsAMemberUnlessItHoldsTheRights) {
    CPed* victim = NewPed(0.0f, 0.0f);
    // Zone 1 is cut to a single place, so each later join has to push out the one member or fail.
    victim->m_PedCombat.SetZoneCapacity(1, 1);
    CPed* wide = NewPed(1.5f, 1.5f);  // 2.1 m: outside zone 1's range
    CPed* late = NewPed(0.0f, 1.9f);
    CPed* cop = NewPed(0.0f, -1.9f, 0.0f, PedTypeEnum::COP);
    CPed* close = NewPed(1.0f, 0.0f);
    ASSERT_TRUE(cop->IsAuthority());
    // A join does not itself check the distance: this ped stands sqrt(1.5² + 1.5²) = 2.1 m off and
    // still gets the empty place. Its distance only makes it easier to push out.
    ASSERT_TRUE(wide->m_PedCombat.JoinCombatZone(victim, kCombatZone1, 0));
    // A plain attacker within the range bumps a member outside it.
    EXPECT_TRUE(late->m_PedCombat.JoinCombatZone(victim, kCombatZone1, 1)) << "only reported";
    EXPECT_TRUE(victim->m_PedCombat.IsZoneMember(1, wide));
    EXPECT_TRUE(late->m_PedCombat.JoinCombatZone(victim, kCombatZone1, 0));
    EXPECT_FALSE(victim->m_PedCombat.IsZoneMember(1, wide));
    EXPECT_EQ(wide->m_PedCombat.GetMyZone(), kCombatZoneNone);
    EXPECT_EQ(late->m_PedCombat.GetMyZone(), kCombatZone1);

    // The rights holder keeps its place even against an authority.
    victim->m_PedCombat.AcquireAttackRights(late);
    // An authority could otherwise push this member out, as it does four lines on. The attack
    // rights are the one thing that changes between the two attempts.
    EXPECT_FALSE(cop->m_PedCombat.JoinCombatZone(victim, kCombatZone1, 0));
    victim->m_PedCombat.ReleaseAttackRights(cop);
    EXPECT_TRUE(victim->m_PedCombat.IsAttackRightsTaken()) << "only the holder's release counts";
    victim->m_PedCombat.ReleaseAttackRights(late);
    // The member stands at 1.9 m, inside the range, where a plain attacker could not displace it.
    // The authority can as soon as the rights are released.
    EXPECT_TRUE(cop->m_PedCombat.JoinCombatZone(victim, kCombatZone1, 0));
    EXPECT_FALSE(victim->m_PedCombat.IsZoneMember(1, late));
    // A plain attacker cannot bump a member standing within the range.
    EXPECT_FALSE(close->m_PedCombat.JoinCombatZone(victim, kCombatZone1, 0));
    EXPECT_TRUE(victim->m_PedCombat.IsZoneMember(1, cop));
    // A zone the ped's mask refuses.
    close->m_PedCombat.SetCombatZoneMask(2, false);
    EXPECT_FALSE(close->m_PedCombat.JoinCombatZone(victim, kCombatZone2, 0));
    EXPECT_TRUE(close->m_PedCombat.JoinCombatZone(victim, kCombatZone0, 0));
}

TEST_F(Combat, TheAttackConeHasItsEdges) {
    struct Case {
        float distance;
        float degreesOff;
        bool inside;
    };
    // The rows bracket both limits: the reach lies between 1.9 and 2.1 m, and the half angle
    // between 29 and 35 degrees, on either side alike. The last row is close enough but stands
    // right behind the victim.
    const Case cases[] = {
        {1.9f, 0.0f, true}, {2.1f, 0.0f, false}, {1.9f, 29.0f, true}, {1.9f, -29.0f, true},
        {1.9f, 35.0f, false}, {1.0f, 180.0f, false},
    };
    for (const Case& c : cases) {
        CPed* victim = NewPed(0.0f, 0.0f, 0.0f);  // faces +y
        const float a = c.degreesOff * kCombatPi / 180.0f;
        // Headings turn from +y towards -x, so a positive angle puts the attacker on the victim's
        // -x side. At 1.9 m and 29 degrees that is about (-0.92, 1.66).
        const float x = -std::sin(a) * c.distance, y = std::cos(a) * c.distance;
        // This heading makes the attacker face the victim at the origin. Straight ahead at (0,
        // 1.9) it gives pi, which looks along -y.
        CPed* attacker = NewPed(x, y, std::atan2(x, -y));
        EXPECT_EQ(attacker->m_PedCombat.InAttackCone(victim), c.inside) << c.distance << " m, " << c.degreesOff;
        Drop(attacker);
        Drop(victim);
    }
    EXPECT_FALSE(NewPed(0.0f, 0.0f)->m_PedCombat.InAttackCone(nullptr));
}

TEST_F(Combat, TheTempTokenGoesToTheAttackerInTheCone) {
    CPed* victim = NewPed(0.0f, 0.0f, 0.0f);
    CPed* front = NewPed(0.0f, 1.5f, kCombatPi);
    CPed* side = NewPed(1.5f, 0.0f, kCombatPi / 2.0f);
    for (CPed* p : {front, side}) p->m_PedMemory.SetTarget(victim);
    // With no melee tokens to hand out, the temporary token is the only one these two can get, and
    // being in the victim's cone decides who does.
    victim->m_PedCombat.SetNumTokens(kTokenMelee, 0);
    SetClosePeds(victim, {side, front});
    victim->m_PedCombat.DistributeFightTokens();
    EXPECT_EQ(victim->m_PedCombat.GetTempToken().m_pHolder.Get(), front);
    EXPECT_TRUE(front->m_PedCombat.HaveTempToken());
    EXPECT_FALSE(side->m_PedCombat.HaveTempToken());
    // It steps out of the cone: the token is given back.
    front->SetPosition(CVector(-1.5f, 0.0f, 1.0f));
    victim->m_PedCombat.DistributeFightTokens();
    EXPECT_TRUE(victim->m_PedCombat.GetTempToken().IsFree());
}

TEST_F(Combat, TokensRightsAndTheSemaphorePassOnWhenTheirHolderGoes) {
    CPed* victim = NewPed(0.0f, 0.0f, kCombatPi);
    CPed* first = NewPed(0.0f, 0.8f);
    CPed* second = NewPed(0.8f, 0.0f);
    for (CPed* p : {first, second}) {
        p->m_PedMemory.SetTarget(victim);
        ASSERT_TRUE(p->m_PedCombat.DetermineCombatZone());
    }
    SetClosePeds(victim, {first, second});
    victim->m_PedCombat.DistributeFightTokens();
    // Either attacker may receive the single melee token, depending on where the walk over the
    // close peds starts, so the roles are read from the result and not assumed.
    CPed* holder = victim->m_PedCombat.CarryingToken(first) ? first : second;
    CPed* other = holder == first ? second : first;
    ASSERT_TRUE(victim->m_PedCombat.CarryingToken(holder));
    ASSERT_FALSE(victim->m_PedCombat.CarryingToken(other));

    // The holder now has all four at once: a zone place, a token, the attack rights and the
    // semaphore. Deleting it further down must free each of them.
    victim->m_PedCombat.AcquireAttackRights(holder);
    victim->m_PedCombat.SetTargetSemaphore(holder, 30.0f);
    EXPECT_TRUE(victim->m_PedCombat.IsAttackRightsTaken());
    EXPECT_FALSE(victim->m_PedCombat.CheckTargetSemaphore(other));
    EXPECT_TRUE(victim->m_PedCombat.CheckTargetSemaphore(holder));
    // A null ped is turned away while someone holds the semaphore.
    EXPECT_FALSE(victim->m_PedCombat.CheckTargetSemaphore(nullptr));
    victim->m_PedCombat.ClearTargetSemaphore(other);
    EXPECT_FALSE(victim->m_PedCombat.CheckTargetSemaphore(other)) << "only its holder clears it";

    // The rights, the semaphore and the zone place are free as soon as the ped is deleted. The
    // token passes on only with the Update below, when tokens are handed out again.
    Drop(holder);
    EXPECT_FALSE(victim->m_PedCombat.IsAttackRightsTaken());
    EXPECT_TRUE(victim->m_PedCombat.CheckTargetSemaphore(other));
    EXPECT_EQ(victim->m_PedCombat.CountZoneMembers(0), 1);
    victim->m_PedCombat.Update();
    EXPECT_TRUE(victim->m_PedCombat.CarryingToken(other)) << "the token went to the one left";
    victim->m_PedCombat.AcquireAttackRights(other);
    EXPECT_EQ(victim->m_PedCombat.GetAttackRightsHolder(), other);
    // The zone slot of the deleted ped is reused.
    CPed* newcomer = NewPed(-0.8f, 0.0f);
    EXPECT_TRUE(newcomer->m_PedCombat.JoinCombatZone(victim, kCombatZone0, 0));
    // Two is the remaining attacker and the newcomer. A third entry would mean that the dead ped's
    // place had been skipped and a new one opened.
    EXPECT_EQ(victim->m_PedCombat.m_anZoneMembers[0], 2);

    // Rights run out after 15 s, the semaphore by its timer.
    victim->m_PedCombat.SetTargetSemaphore(other, 1.0f);
    // The rights were given at clock 10000 and now have 1 ms left of their 15 s. The semaphore was
    // set for 1 s at the same moment, so it is open again while the rights still hold.
    CTimer::m_snTimeInMilliseconds += 14999;
    victim->m_PedCombat.Update();
    EXPECT_TRUE(victim->m_PedCombat.IsAttackRightsTaken());
    EXPECT_TRUE(victim->m_PedCombat.CheckTargetSemaphore(newcomer));
    CTimer::m_snTimeInMilliseconds += 1;
    victim->m_PedCombat.Update();
    EXPECT_FALSE(victim->m_PedCombat.IsAttackRightsTaken());
}

TEST_F(Combat, AnIdleAttackerLosesItsTokenAndDisabledTokensComeBack) {
    CPed* victim = NewPed(0.0f, 0.0f, kCombatPi);
    CPed* idle = NewPed(0.0f, 0.8f);
    idle->m_PedMemory.SetTarget(victim);
    ASSERT_TRUE(idle->m_PedCombat.DetermineCombatZone());
    SetClosePeds(victim, {idle});
    victim->m_PedCombat.DistributeFightTokens();
    ASSERT_TRUE(victim->m_PedCombat.HaveValidToken(idle));
    CTimer::m_snTimeInMilliseconds += 2000;
    // This is called on the attacker, not on the victim. In its own pass a ped gives back a token
    // it has held idle too long; the victim's pass hands tokens out.
    idle->m_PedCombat.DistributeFightTokens();
    EXPECT_TRUE(victim->m_PedCombat.CarryingToken(idle)) << "2 s exactly is not beyond the limit";
    // One millisecond later the token has been held for 2001 ms, past the 2 s limit, and it goes
    // back.
    CTimer::m_snTimeInMilliseconds += 1;
    idle->m_PedCombat.DistributeFightTokens();
    EXPECT_FALSE(victim->m_PedCombat.CarryingToken(idle));

    // The attacker is the only candidate, yet this pass leaves the token free because the last
    // holder is passed over once. The next pass may give it back to the same ped.
    victim->m_PedCombat.DistributeFightTokens();
    EXPECT_FALSE(victim->m_PedCombat.CarryingToken(idle)) << "the last holder is skipped once";
    victim->m_PedCombat.DistributeFightTokens();
    EXPECT_TRUE(victim->m_PedCombat.CarryingToken(idle));

    // A duration of 0 does not mean no time at all: the checks below show the token still disabled
    // after 1999 ms and valid again at 2000.
    victim->m_PedCombat.DisableAllTokens(0);
    EXPECT_FALSE(victim->m_PedCombat.HaveValidToken(idle));
    CTimer::m_snTimeInMilliseconds += 1999;
    victim->m_PedCombat.Update();
    EXPECT_FALSE(victim->m_PedCombat.HaveValidToken(idle));
    CTimer::m_snTimeInMilliseconds += 1;
    victim->m_PedCombat.Update();
    EXPECT_TRUE(victim->m_PedCombat.HaveValidToken(idle));
}

TEST_F(Combat, ARiderKeepsTheVehicleTokenLongerAndACarIsOutOfReach) {
    CPed* victim = NewPed(0.0f, 0.0f, kCombatPi);
    CPed* rider = NewPed(0.0f, 3.0f);
    CVehicle* bike = new CAutomobile;
    // An automobile relabelled as a bike. The ped is seated by setting its two vehicle fields by
    // hand.
    bike->m_vehicleType = VEHICLE_TYPE_BIKE;
    rider->m_pMyVehicle = bike;
    rider->m_bInVehicle = true;
    rider->m_PedMemory.SetTarget(victim);
    SetClosePeds(victim, {rider});
    // The token need not arrive with the first call, so up to 30 are allowed, stopping at the
    // first that hands it over.
    for (int frame = 0; frame < 30 && !victim->m_PedCombat.CarryingToken(rider); ++frame) {
        victim->m_PedCombat.DistributeFightTokens();
    }
    ASSERT_NE(victim->m_PedCombat.GetToken(rider), nullptr);
    EXPECT_EQ(victim->m_PedCombat.GetToken(rider)->m_eKind, kTokenVehicle);
    // Ten times the 2 s allowed on foot. As there, the limit itself still counts as within it, and
    // the token goes 1 ms later.
    CTimer::m_snTimeInMilliseconds += 20000;
    rider->m_PedCombat.DistributeFightTokens();
    EXPECT_TRUE(victim->m_PedCombat.CarryingToken(rider)) << "20 s is the rider's limit";
    CTimer::m_snTimeInMilliseconds += 1;
    rider->m_PedCombat.DistributeFightTokens();
    EXPECT_FALSE(victim->m_PedCombat.CarryingToken(rider));

    // A bike can be chased; a car cannot.
    EXPECT_FALSE(victim->m_PedCombat.IsOutOfReachTest(rider, 0.0f, 2.0f));
    // Only the vehicle type changes between the two checks, so it alone turns the answer.
    bike->m_vehicleType = VEHICLE_TYPE_CAR;
    EXPECT_TRUE(victim->m_PedCombat.IsOutOfReachTest(rider, 0.0f, 2.0f));
    // The ped outlives the vehicle until TearDown, so its pointer is cleared before the vehicle is
    // deleted.
    rider->m_pMyVehicle = nullptr;
    delete bike;
}

TEST_F(Combat, TheWeightedChoiceWaitsForTheTargetsToken) {
    CPed* victim = NewPed(0.0f, 0.0f);
    CPed* attacker = NewPed(0.0f, 0.8f);
    attacker->m_PedMemory.SetTarget(victim);
    ConditionWeightedRandom condition;
    condition.m_fThreshold = 1.0f;
    condition.m_bFailWithoutToken = 1;
    ActionContext context;
    context.m_Ped = attacker;
    EXPECT_FALSE(condition.Match(&context));
    // Registered by hand into a free melee token, with no zone joined and no tokens distributed,
    // so the condition is shown to look at the victim's tokens alone.
    victim->m_PedCombat.GetEmptyToken(kTokenMelee)->Register(attacker);
    EXPECT_TRUE(condition.Match(&context));
    victim->m_PedCombat.DisableAllTokens(500);
    EXPECT_FALSE(condition.Match(&context)) << "a disabled token is no leave to strike";
    condition.m_bFailWithoutToken = 0;
    // The same disabled token no longer matters once the condition is not told to fail without
    // one.
    EXPECT_TRUE(condition.Match(&context));
    context.m_Ped = nullptr;
}

TEST_F(Combat, TheReachAnswerIsKeptForAFewFramesAndHeightIsSticky) {
    CPed* me = NewPed(0.0f, 0.0f);
    CPed* target = NewPed(0.0f, 3.0f);
    EXPECT_FALSE(me->m_PedCombat.IsOutOfReach(target, 0.0f, 2.0f));
    // The query's answer changes while the cached one stays. The count of one query proves that
    // the second call never reached the double.
    links_.offMesh = true;
    EXPECT_FALSE(me->m_PedCombat.IsOutOfReach(target, 0.0f, 2.0f)) << "the cached answer";
    EXPECT_EQ(links_.meshQueries, 1);
    // The two distances are part of the key: 2.5 in place of 2.0 misses the cache and picks up the
    // new answer at once.
    EXPECT_TRUE(me->m_PedCombat.IsOutOfReach(target, 0.0f, 2.5f)) << "another key is asked anew";
    // An entry lives for at most 15 updates, so 16 outlast it whatever age it was given. With
    // fewer the next check could still see the old answer.
    for (int frame = 0; frame < 16; ++frame) me->m_PedCombat.Update();
    EXPECT_TRUE(me->m_PedCombat.IsOutOfReach(target, 0.0f, 2.0f)) << "aged out after at most 15 frames";
    links_.offMesh = false;

    // A climber 5 m up is out of reach and stays so until it is back within
    // the limit.
    struct Step {
        float height;
        bool climbing;
        bool out;
    };
    // The steps depend on one another and must run in this order. At 5 m only climbing starts the
    // state; it then lasts without climbing until the target is down at 1 m, after which 5 m
    // without climbing is no longer out of reach.
    const Step steps[] = {{5.0f, true, true}, {5.0f, false, true}, {1.0f, false, false}, {5.0f, false, false}};
    for (const Step& s : steps) {
        target->SetPosition(CVector(0.0f, 3.0f, 1.0f + s.height));
        links_.climbing = s.climbing;
        // The uncached test is asked here, since the cached one could repeat the last step's
        // answer when no update runs in between.
        EXPECT_EQ(me->m_PedCombat.IsOutOfReachTest(target, 0.0f, 2.0f), s.out) << s.height << " " << s.climbing;
    }
}

TEST_F(Combat, APedNearTheLineOfFireBlocksIt) {
    struct Case {
        float x, y;
        bool walking;
        unsigned flags;
        bool clear;
        const char* what;
    };
    // The shot runs from (0, 0) to (0, 10). The two first rows put the width of the blocked strip
    // between 0.9 and 1.1 m; the next two show that only peds between the ends count.
    const Case cases[] = {
        {0.9f, 5.0f, false, 0u, false, "0.9 m beside the middle"},
        {1.1f, 5.0f, false, 0u, true, "1.1 m beside the middle"},
        {0.0f, -2.0f, false, 0u, true, "behind the shooter"},
        {0.0f, 12.0f, false, 0u, true, "behind the target"},
        {0.0f, 5.0f, true, PedCombat::kLofIgnoreMoving, true, "walking, moving peds ignored"},
        {0.0f, 5.0f, true, 0u, false, "walking, moving peds counted"},
        {0.0f, 5.0f, false, 0u, true, "4 m above the line"},
    };
    for (const Case& c : cases) {
        CPed* shooter = NewPed(0.0f, 0.0f);
        CPed* target = NewPed(0.0f, 10.0f, kCombatPi, PedTypeEnum::GREASER);
        CPed* friendly = NewPed(c.x, c.y);
        // The raised row is picked out by its text, so rewording that text in the table would
        // leave the friend standing on the line.
        if (std::string(c.what) == "4 m above the line") friendly->SetPosition(CVector(c.x, c.y, 5.0f));
        if (c.walking) links_.speeds[friendly] = 0.5f;
        // The line is checked against the peds the shooter knows, so both are entered by hand.
        // Target and friend differ in ped type: the friend shares the shooter's.
        shooter->m_PedMemory.m_nKnownPeds = 2;
        shooter->m_PedMemory.m_apKnownPeds[0] = target;
        shooter->m_PedMemory.m_apKnownPeds[1] = friendly;
        EXPECT_EQ(shooter->m_PedCombat.CheckLineOfFire(target, c.flags), c.clear) << c.what;
        Drop(friendly);
        Drop(target);
        Drop(shooter);
    }
    CPed* shooter = NewPed(0.0f, 0.0f);
    EXPECT_FALSE(shooter->m_PedCombat.CheckLineOfFire(nullptr, 0u));
    // A target 5 cm away leaves no usable direction of fire, so the answer is no even with nobody
    // in between.
    EXPECT_FALSE(shooter->m_PedCombat.CheckLineOfFire(NewPed(0.0f, 0.05f), 0u)) << "too close to aim";
}

TEST_F(Combat, ABlastIsRefusedNearTheShooterOrAFriend) {
    struct Case {
        float targetY;
        bool friendBehindTarget;
        bool launcher;
        bool clear;
        const char* what;
    };
    // The launcher's blast is 3 m. A target at 2 m therefore puts the shooter inside it, while at
    // 10 m the shooter is clear and only the friend, 1 m behind the target, can be caught.
    const Case cases[] = {
        {2.0f, false, true, false, "the blast reaches the shooter"},
        {10.0f, true, true, false, "a friend stands by the target"},
        {10.0f, false, true, true, "nobody near the target"},
        {10.0f, true, false, true, "a slingshot makes no blast"},
    };
    for (const Case& c : cases) {
        CPed* shooter = NewPed(0.0f, 0.0f);
        CPed* target = NewPed(0.0f, c.targetY, kCombatPi, PedTypeEnum::GREASER);
        CPed* friendly = NewPed(0.0f, c.targetY + 1.0f);
        links_.inHand[shooter] = c.launcher ? kLauncher : kSlingshot;
        shooter->m_PedMemory.m_nKnownPeds = 2;
        shooter->m_PedMemory.m_apKnownPeds[0] = target;
        // The friend is made in every row but known only in some. A row without it leaves a null
        // in a list of two, which the walk over known peds has to step over.
        shooter->m_PedMemory.m_apKnownPeds[1] = c.friendBehindTarget ? friendly : nullptr;
        EXPECT_EQ(shooter->m_PedCombat.CheckLineOfFire(target, PedCombat::kLofBlast), c.clear) << c.what;
        // The friend stands behind the target, so the plain line is clear in every row. A refusal
        // above can then come only from the blast.
        EXPECT_TRUE(shooter->m_PedCombat.CheckLineOfFire(target, 0u)) << c.what << ", blast unchecked";
        links_.inHand.clear();
        Drop(friendly);
        Drop(target);
        Drop(shooter);
    }
    // The collision spheres against a blast's edge.
    CPed* ped = NewPed(0.0f, 0.0f);
    // A blast centred on the ped reaches it however small its radius; one 30 m off with a 3 m
    // radius does not.
    EXPECT_TRUE(PedCombat::ExplosionCheck(CVector(0.0f, 0.0f, 1.0f), 0.1f, ped));
    EXPECT_FALSE(PedCombat::ExplosionCheck(CVector(0.0f, 30.0f, 1.0f), 3.0f, ped));
}

TEST_F(Combat, IncomingProjectilesAreDetectedOnlyWhenTheyComeClose) {
    CPed* me = NewPed(0.0f, 0.0f, 0.0f);  // looks north
    CPed* thrower = NewPed(0.0f, 20.0f, kCombatPi);
    auto ball = [&](float x, float y, float vx, float vy) {
        CombatProjectile p;
        p.active = true;
        p.thrower = thrower;
        p.position = CVector(x, y, 2.0f);
        p.velocity = CVector(vx, vy, 0.0f);
        p.dodgeable = true;
        return p;
    };
    struct Case {
        CombatProjectile p;
        bool seen;
        const char* what;
    };
    CombatProjectile own = ball(0.0f, 10.0f, 0.0f, -0.5f);
    own.thrower = me;
    CombatProjectile stiff = ball(0.0f, 10.0f, 0.0f, -0.5f);
    stiff.dodgeable = false;
    // The throw comes in along y, so the ball's x is how far it misses by. The limit lies between
    // 2.9 and 3.2 m, and the slow row shows that a ball heading straight for the ped is ignored at
    // a speed of 0.01.
    const Case cases[] = {
        {ball(0.0f, 19.5f, 0.0f, -0.5f), true, "aimed at the ped from 19.5 m"},
        {ball(3.2f, 19.5f, 0.0f, -0.5f), false, "passing 3.2 m wide"},
        {ball(2.9f, 19.5f, 0.0f, -0.5f), true, "passing 2.9 m wide"},
        {ball(0.0f, 19.5f, 0.0f, 0.5f), false, "flying away"},
        {ball(0.0f, 19.5f, 0.0f, -0.01f), false, "too slow"},
        {ball(0.0f, -10.0f, 0.0f, 0.5f), false, "behind the ped's eyes"},
        {own, false, "its own throw"},
        {stiff, false, "not dodgeable"},
    };
    for (const Case& c : cases) {
        links_.projectiles = {c.p};
        CVector position, direction, closest;
        EXPECT_EQ(me->m_PedCombat.DetectProjectile(position, direction, closest), c.seen) << c.what;
        if (c.seen) {
            EXPECT_EQ(position, c.p.position);
            // The direction comes back with unit length: a velocity of -0.5 along y gives -1.
            EXPECT_NEAR(direction.y, -1.0f, 1e-5f);
            // The third output is the point of the flight line nearest the ped. The ped stands at
            // y = 0 and the ball flies along y, so that point has y = 0 however wide the ball
            // passes.
            EXPECT_NEAR(closest.y, 0.0f, 1e-4f) << c.what;
        }
    }
    // The nearest of two is the one described.
    links_.projectiles = {ball(0.0f, 15.0f, 0.0f, -0.5f), ball(1.0f, 6.0f, 0.0f, -0.5f)};
    CVector position, direction, closest;
    ASSERT_TRUE(me->m_PedCombat.DetectProjectile(position, direction, closest));
    EXPECT_EQ(position, CVector(1.0f, 6.0f, 2.0f));
}

TEST_F(Combat, GrenadesNearbyAreDetectedAndOwnOnesFarOffAnswerEarly) {
    CPed* me = NewPed(0.0f, 0.0f);
    CPed* thrower = NewPed(0.0f, 20.0f);
    auto grenade = [&](float y, const CPed* by, bool dodgeable, bool mark) {
        CombatProjectile p;
        p.active = true;
        p.thrower = by;
        p.position = CVector(0.0f, y, 1.0f);
        p.dodgeable = dodgeable;
        p.blastRadius = 2.0f;
        p.fuse = 3.0f;
        p.grenade = mark;
        return p;
    };
    struct Case {
        std::vector<CombatProjectile> slots;
        bool found;
        float y;  // of the position written out, or untouched (-99)
        const char* what;
    };
    // The ped's own grenade needs no dodgeable mark. It is described up to its 2 m blast plus 0.5
    // m. At 2.6 m the search stops with yes and writes nothing, although another grenade lies 4 m
    // off in the next slot, so a caller cannot take a yes to mean that a position was filled in.
    const Case cases[] = {
        {{grenade(5.0f, thrower, true, true)}, true, 5.0f, "5 m off"},
        {{grenade(11.0f, thrower, true, true)}, false, -99.0f, "beyond 10 m"},
        {{grenade(5.0f, thrower, false, true)}, false, -99.0f, "not dodgeable"},
        {{grenade(5.0f, thrower, true, false)}, false, -99.0f, "no grenade mark"},
        {{grenade(8.0f, thrower, true, true), grenade(4.0f, thrower, true, true)}, true, 4.0f, "the nearer of two"},
        {{grenade(2.0f, me, false, true)}, true, 2.0f, "own, within its blast"},
        {{grenade(2.6f, me, false, true), grenade(4.0f, thrower, true, true)}, true, -99.0f,
         "own, beyond blast and a half metre: early yes"},
    };
    for (const Case& c : cases) {
        links_.projectiles = c.slots;
        // Both outputs start at values that no grenade here has, -99 and -1, so an untouched
        // output can be told from one that was written.
        CVector position(0.0f, -99.0f, 0.0f);
        float radius = -1.0f;
        EXPECT_EQ(me->m_PedCombat.DetectGrenade(position, radius), c.found) << c.what;
        EXPECT_EQ(position.y, c.y) << c.what;
        // The radius is written exactly when the position is, never one without the other.
        EXPECT_EQ(radius, c.y != -99.0f ? 2.0f : -1.0f) << c.what;
    }
}

}  // namespace

// A record of the projectile table as combat reads it: what is left of its
// life is its fuse, one that waits for its fuse is a grenade, and one fading
// out at the end of its life is not worth dodging.
TEST_F(Combat, TheProjectileTableGivesFusesGrenadesAndWhatMayBeDodged) {
    // With the double removed, combat reads the real projectile table, which is what this test is
    // about.
    SetPedCombatLinks(nullptr);
    constexpr int kSlot = 5;
    ProjectileButes butes;
    CProjectile shot;
    shot.SetPosition(CVector(1.0f, 2.0f, 3.0f));
    shot.m_vecMoveSpeed = CVector(0.1f, 0.0f, 0.0f);
    CProjectileInfo& info = CProjectileInfo::ms_aProjectileInfo[kSlot];
    // The table now points at two locals, the shot and its tuning. Both pointers are cleared again
    // at the end, before the locals go out of scope.
    CProjectileInfo::ms_apProjectile[kSlot] = &shot;
    info.m_bActive = true;
    info.m_pButes = &butes;
    info.m_nLaunchTime = 9000;  // now is 10000

    struct Case {
        const char* what;
        uint32_t life;
        int32_t onImpact, onGround, onPed, fadeOut;
        float fuse;
        bool grenade, dodgeable;
    };
    // One second has passed since launch, so a life of 2500 ms leaves a 1.5 s fuse. A life of 500
    // ms gives 0, not a negative fuse, and so does unlimited life. A fade of 2000 ms is longer
    // than the 1500 ms left, so it has begun. Bursting on peds alone does not stop it from being a
    // grenade.
    const Case cases[] = {
        {"a lit fuse", 2500, 0, 0, 0, 0, 1.5f, true, true},
        {"bursts on any impact", 2500, 1, 0, 0, 0, 1.5f, false, true},
        {"bursts on the ground", 2500, 0, 1, 0, 0, 1.5f, false, true},
        {"bursts only on peds", 2500, 0, 0, 1, 0, 1.5f, true, true},
        {"unlimited life", 0, 0, 0, 0, 0, 0.0f, true, true},
        {"past its life", 500, 0, 0, 0, 0, 0.0f, true, true},
        {"fading out", 2500, 0, 0, 0, 2000, 1.5f, true, false},
    };
    for (const Case& c : cases) {
        // Everything the previous row set is wiped, so each row states its burst rules and fade in
        // full.
        butes.Reset();
        butes.m_fExplosionRadius = 3.0f;
        butes.m_bExplodeOnImpact = c.onImpact;
        butes.m_bExplodeOnGround = c.onGround;
        butes.m_bExplodeOnPed = c.onPed;
        butes.m_nFadeOutTime = c.fadeOut;
        info.m_nLifeTime = c.life;
        CombatProjectile p;
        ASSERT_TRUE(CombatLinks().Projectile(kSlot, p)) << c.what;
        EXPECT_TRUE(p.active) << c.what;
        EXPECT_EQ(p.position, CVector(1.0f, 2.0f, 3.0f)) << c.what;
        EXPECT_EQ(p.velocity, CVector(0.1f, 0.0f, 0.0f)) << c.what;
        EXPECT_FLOAT_EQ(p.blastRadius, 3.0f) << c.what;
        EXPECT_NEAR(p.fuse, c.fuse, 1e-6f) << c.what;
        EXPECT_EQ(p.grenade, c.grenade) << c.what;
        EXPECT_EQ(p.dodgeable, c.dodgeable) << c.what;
    }
    // A live grenade with a fuse left sends a ped near it running.
    butes.Reset();
    butes.m_fExplosionRadius = 3.0f;
    info.m_nLifeTime = 2500;
    // The ped stands 2 m from the shot, inside the 10 m within which grenades are noticed.
    CPed* me = NewPed(1.0f, 4.0f);
    CVector position;
    float radius = 0.0f;
    EXPECT_TRUE(me->m_PedCombat.DetectGrenade(position, radius));
    EXPECT_EQ(position, CVector(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(radius, 3.0f);
    // The slot still has its projectile pointer, but an inactive record is refused all the same.
    info.m_bActive = false;
    CombatProjectile none;
    EXPECT_FALSE(CombatLinks().Projectile(kSlot, none));
    info.m_pButes = nullptr;
    CProjectileInfo::ms_apProjectile[kSlot] = nullptr;
}

TEST_F(Combat, ATargetOutsideTheTetherIsOutOfReachUnlessTheTetherRidesOnIt) {
    CPed* me = NewPed(0.0f, 0.0f);
    CPed* target = NewPed(0.0f, 8.0f);
    struct Case {
        const char* what;
        int tether;  // 0 none, 1 round my place (5 m), 2 on the target (1 m)
        float targetY;
        bool out;
    };
    // The untethered row shows that 8 m alone is not out of reach, so the tether decides the
    // others. Exactly 5 m still counts as inside the circle.
    const Case cases[] = {
        {"untethered", 0, 8.0f, false},
        {"inside the circle", 1, 4.0f, false},
        {"on the edge", 1, 5.0f, false},
        {"beyond the circle", 1, 8.0f, true},
        {"tethered to the target itself", 2, 8.0f, false},
    };
    for (const Case& c : cases) {
        // Each row starts untethered, or the tether of the row before would still apply.
        me->m_PedTether.ClearTether();
        if (c.tether == 1) me->m_PedTether.SetTetherToCoords(CVector(0.0f, 0.0f, 1.0f), 5.0f);
        // The centre of this tether is the target itself, so it moves along when the target is
        // placed below. The target is always at its middle, and a radius of 1 m is enough at any
        // distance.
        if (c.tether == 2) me->m_PedTether.SetTetherToEntity(target, 1.0f, CVector(0.0f, 0.0f, 0.0f));
        target->SetPosition(CVector(0.0f, c.targetY, 1.0f));
        EXPECT_EQ(me->m_PedCombat.IsOutOfReachTest(target, 0.0f, 2.0f), c.out) << c.what;
    }
    me->m_PedTether.ClearTether();
}

TEST_F(Combat, ChangingTargetLetsGoTheOldTargetsSemaphoreRightsAndZone) {
    CPed* victim = NewPed(0.0f, 0.0f);
    CPed* attacker = NewPed(0.0f, 0.8f);
    CPed* elsewhere = NewPed(30.0f, 30.0f);
    // The target is set through the targeting component here, not through the memory as in the
    // other tests. The check below makes sure that both lead to the same target.
    attacker->m_PedTarget.SetTarget(victim);
    ASSERT_EQ(attacker->GetTarget(), victim);
    ASSERT_TRUE(attacker->m_PedCombat.DetermineCombatZone());
    victim->m_PedCombat.AcquireAttackRights(attacker);
    victim->m_PedCombat.SetTargetSemaphore(attacker, 30.0f);
    ASSERT_FALSE(victim->m_PedCombat.CheckTargetSemaphore(elsewhere));

    attacker->m_PedTarget.SetTarget(elsewhere);
    // The third ped was turned away while the attacker held the semaphore. It gets through now
    // although the 30 s have not run out, since the clock has not moved.
    EXPECT_TRUE(victim->m_PedCombat.CheckTargetSemaphore(elsewhere));
    EXPECT_FALSE(victim->m_PedCombat.IsAttackRightsTaken());
    EXPECT_EQ(victim->m_PedCombat.CountZoneMembers(kCombatZone0), 0);
    EXPECT_EQ(attacker->m_PedCombat.GetMyZone(), kCombatZoneNone);
}

TEST_F(Combat, TheWeightedChoiceWaitsWhileTheTaskControllerRunsItsControllerBranch) {
    std::string error;
    // A bank with two choices: a Controller branch holding one leaf, and a leaf outside it to
    // compare against.
    const char* const kTasks = R"(track keep Print s32 8 1
bank Tasks {
  playable Controller {
    leaf Steer play keep
  }
  leaf Loiter play keep
}
)";
    const std::unique_ptr<ActionNodeBankWithCompressedData> tree =
        test_trees::CompileTreeText(kTasks, "Tasks.cat", &error);
    ASSERT_TRUE(tree) << error;
    CPed* me = NewPed(0.0f, 0.0f);
    ASSERT_NE(me->GetTaskController(), nullptr);
    ConditionWeightedRandom condition;
    condition.m_fThreshold = 1.0f;
    ActionContext context;
    context.m_Ped = me;
    struct Case {
        const char* playing;  // null: the task controller is idle
        bool flag;
        bool matches;
    };
    // Playing the branch or a leaf beneath it both count as being in the controller. The last row
    // plays the same leaf with the flag off and matches, so the flag is what makes the condition
    // refuse.
    const Case cases[] = {
        {nullptr, true, true},      {"./Controller", true, false}, {"./Controller/Steer", true, false},
        {"./Loiter", true, true},   {"./Controller/Steer", false, true},
    };
    for (const Case& c : cases) {
        me->GetTaskController()->Kill();
        if (c.playing != nullptr) me->GetTaskController()->Play(ActionNode::Find(c.playing, tree.get()));
        condition.m_bFailInController = c.flag ? 1 : 0;
        // 0.5 is below the threshold of 1, so the random part lets every row through and only the
        // controller check can refuse.
        context.m_fWeightedRandom = 0.5f;
        EXPECT_EQ(condition.Match(&context), c.matches) << (c.playing ? c.playing : "idle") << " flag " << c.flag;
    }
    // The controller belongs to a ped that lives until TearDown, while the tree is freed when this
    // test returns. It is stopped first so that it is not left on a node of a freed tree.
    me->GetTaskController()->Kill();
    context.m_Ped = nullptr;
}
