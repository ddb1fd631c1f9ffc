// A ped's health and its punishment points: the floor and the ceiling,
// regeneration, damage and its refusals, the hit multipliers, death and its
// statistics, and points that are held, capped, decay and warn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "base/Timer.h"
#include "game/core/GameState.h"
#include "game/core/Progress.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/SpawnManager.h"
#include "game/vehicles/CarAI.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"
#include "game/ai/Objective.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/weapons/PropAnim.h"
#include "game/world/WorldQueryFixture.h"
#include "support/ServiceDoubles.h"

namespace {

constexpr int kPlayerType = PedTypeEnum::PLAYER1;

// Tests compare this whole list, so both the number of entries and their order matter. It lives at
// file scope and keeps what earlier calls added, so a test clears it just before the call it wants
// to look at.
std::vector<std::pair<int, int>> gStatsAdded;
void RecordStat(int stat, int amount) { gStatsAdded.emplace_back(stat, amount); }

// Passes each stat on to the file-level list, so a test can read and clear the record without
// reaching into the sink object itself.
class RecordedStats final : public StatsSinkDouble {
public:
    void AddToStat(int stat, int amount) override { RecordStat(stat, amount); }
};

// Builds each test on a world with a fixed clock, known model indices and a list of recorded
// stats. Peds made through its helpers belong to the fixture and live until TearDown, so whatever
// a test hangs on them must outlive them or be taken off first.
class PedHealth : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        CTimer::ms_fTimeStep = 1.0f;
        // Expected hold times are absolute: a hold of 5000 set now ends at 6000. Changing this
        // start value changes the sums in the punishment tests.
        CTimer::m_snTimeInMilliseconds = 1000;
        CGameState::currArea = 0;
        // Held in an optional so that the sink is built after the base world is set up and
        // destroyed before that world is torn down.
        stats_.emplace();
        gStatsAdded.clear();
        // The tuning is static and shared by all peds, so it goes back to its defaults before each
        // test.
        CPed::ms_PunishmentTuning = PedPunishmentTuning{};
        // The whole table is kept, because the ids handed out below overwrite globals that outlive
        // the test.
        std::copy(std::begin(g_aModelIndexGlobals), std::end(g_aModelIndexGlobals), std::begin(savedModels_));
        // Each listed model gets a distinct id, from 9001 for the pitbull to 9007 for the
        // newspaper. The egg therefore gets 9004, the number later tests pass when they just need
        // a weapon that is not a bare hand.
        int model = 9001;
        for (int32_t* mi : {&MI_PITBULL, &MI_RATPED, &MI_PUNCHBAG, &MI_WEAPON_EGG, &MI_WEAPON_CHERRYBOMB,
                            &MI_WEAPON_BANANA, &MI_WEAPON_NEWSPAPER}) {
            *mi = model++;
        }
    }
    void TearDown() override {
        stats_.reset();
        std::copy(std::begin(savedModels_), std::end(savedModels_), std::begin(g_aModelIndexGlobals));
        // The peds go while the base world still stands, so their destructors run before
        // QueryWorld::TearDown.
        for (CPed* p : peds_) delete p;
        peds_.clear();
        CGameState::currArea = 0;
        QueryWorld::TearDown();
    }
    // The returned ped is owned by peds_ and must not be deleted by the test. Its type is written
    // after construction, so the constructor never sees it.
    CPed* Ped(int pedType = PedTypeEnum::NERD) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        peds_.push_back(ped);
        ped->m_nPedType = pedType;
        return ped;
    }
    // Makes a player ped but does not enter it in CWorld::Player. A test whose code looks the
    // player up there has to set and restore that pointer itself.
    CPlayerPed* Player() {
        auto* ped = new CPlayerPed;
        peds_.push_back(ped);
        ped->m_nPedType = kPlayerType;
        return ped;
    }
    std::optional<RecordedStats> stats_;
    int32_t savedModels_[kNumModelIndexGlobals] = {};
    std::vector<CPed*> peds_;
};

// Damage stops at the floor, and a floor above zero keeps a ped without a
// mission callback from reaching the mission-critical notice at all.
TEST_F(PedHealth, HealthStopsAtItsFloorAndTheCeilingHoldsIncreases) {
    // In the first row 60 - 30 = 30 lies under the floor of 50, so the result is 50. In the third,
    // 20 - 80 = -60 stops at 0. The last row starts below its floor, so even a decrease lifts the
    // health, from 60 to 70.
    struct Case {
        float minHealth, health, damage, expected;
    } cases[] = {
        {50.0f, 60.0f, 30.0f, 50.0f},
        {0.0f, 60.0f, 30.0f, 30.0f},
        {0.0f, 20.0f, 80.0f, 0.0f},  // never negative
        {70.0f, 60.0f, 5.0f, 70.0f}, // below the floor rises to it
    };
    for (const Case& c : cases) {
        CPed* ped = Ped();
        ped->m_PedFlags.Set(kPedFlagMissionCritical, true);
        ped->m_fMinHealth = c.minHealth;
        ped->m_fHealth = c.health;
        ped->DecreaseHealth(c.damage);
        EXPECT_FLOAT_EQ(ped->m_fHealth, c.expected) << c.minHealth << " " << c.health << " " << c.damage;
        EXPECT_FALSE(ped->m_bIsDead);
    }
    CPed* ped = Ped();
    ped->m_fMinHealth = 40.0f;
    // Setting health directly obeys the floor as well: 10 becomes 40.
    ped->SetHealth(10.0f);
    EXPECT_FLOAT_EQ(ped->m_fHealth, 40.0f);

    ped->m_fMaxHealth = 100.0f;
    ped->m_fHealth = 95.0f;
    // 95 + 20 = 115 is cut to the ceiling of 100. The case after it starts above the ceiling and
    // shows that an increase does not pull such a value down.
    ped->IncreaseHealth(20.0f);
    EXPECT_FLOAT_EQ(ped->m_fHealth, 100.0f);
    ped->m_fHealth = 120.0f;  // above the ceiling: left alone
    ped->IncreaseHealth(5.0f);
    EXPECT_FLOAT_EQ(ped->m_fHealth, 120.0f);
    ped->m_fHealth = 50.0f;
    // A dead ped ignores healing. The 50 is well under the ceiling, so it is the death flag alone
    // that holds the value.
    ped->m_bIsDead = true;
    ped->IncreaseHealth(5.0f);
    EXPECT_FLOAT_EQ(ped->m_fHealth, 50.0f);
}

TEST_F(PedHealth, RegenerationRunsOnlyBetweenZeroAndTheCeiling) {
    // Fifty step units make a second, so a step of 25 at 200 hundredths a second adds 200 / 100 *
    // 25 / 50 = 1. That takes 50 to 51, and 99.5 to 100.5, which is clamped. At zero or below
    // nothing is added, so regeneration does not bring round a ped who is knocked out.
    struct Case {
        float health, expected;
    } cases[] = {
        {100.0f, 100.0f},  // at the ceiling
        {130.0f, 130.0f},  // above it
        {0.0f, 0.0f},      // knocked out
        {-5.0f, -5.0f},
        {50.0f, 51.0f},    // 200 hundredths a second over a 25-unit step
        {99.5f, 100.0f},   // clamped to the ceiling
    };
    CTimer::ms_fTimeStep = 25.0f;
    for (const Case& c : cases) {
        CPed* ped = Ped();
        ped->m_fMaxHealth = 100.0f;
        ped->m_fHealthRegenRate = 200.0f;
        ped->m_fHealth = c.health;
        ped->UpdateHealth();
        EXPECT_FLOAT_EQ(ped->m_fHealth, c.expected) << c.health;
    }
}

// Refused damage still records the attack and a player's first hit.
TEST_F(PedHealth, DamageIsRefusedByTheVictimsFlags) {
    CPed* player = Player();
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    // A flag of -1 sets none. The last two rows share a flag and differ in the attacker, which
    // shows that the protection applies to the player's blows and lets another ped's through.
    struct Case {
        int flag;
        bool byPlayer, taken;
    } cases[] = {
        {-1, true, true},
        {kPedFlagHitsDisabled, false, false},
        {kPedFlagInvulnerable, false, false},
        {kPedFlagInvulnerableToPlayer, true, false},
        {kPedFlagInvulnerableToPlayer, false, true},
    };
    for (const Case& c : cases) {
        CPed* victim = Ped();
        victim->m_fHealth = 50.0f;
        if (c.flag >= 0) victim->m_PedFlags.Set(c.flag, true);
        // Differs from the fixture's 1000, so a last attack time of 4321 can only come from this
        // time and not from an earlier value.
        CTimer::m_snTimeInMilliseconds = 4321;
        EXPECT_EQ(victim->DamagePedNoReaction(10.0f, c.byPlayer ? player : thug), c.taken) << c.flag;
        EXPECT_FLOAT_EQ(victim->m_fHealth, c.taken ? 40.0f : 50.0f) << c.flag;
        EXPECT_EQ(victim->m_PedMemory.m_nLastAttackTime, 4321u);
        // Follows who struck, not whether the damage was taken: a refused blow from the player
        // still sets the flag.
        EXPECT_EQ(victim->m_PedFlags.Get(kPedFlagHitByPlayer), c.byPlayer) << c.flag;
    }
}

// With the one-shot-kill cheat on, only the player's hit on another ped
// kills outright.
TEST_F(PedHealth, TheOneShotKillCheatEmptiesOnlyAnotherPedHitByThePlayer) {
    CPed* player = Player();
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    // An ordinary hit leaves 50 - 10 = 40. The cheat empties the health only in the second row.
    // The last two rows keep it on but let another ped strike, first at a plain ped and then at a
    // player, and both lose the usual 10.
    struct Case {
        bool cheat, byPlayer, victimIsPlayer;
        float left;
    } cases[] = {
        {false, true, false, 40.0f},
        {true, true, false, 0.0f},
        {true, false, false, 40.0f},
        {true, false, true, 40.0f},
    };
    for (const Case& c : cases) {
        CPed* victim = c.victimIsPlayer ? Player() : Ped();
        victim->m_fHealth = 50.0f;
        CPed::s_bOneShotKillsCheat = c.cheat;
        EXPECT_TRUE(victim->DamagePedNoReaction(10.0f, c.byPlayer ? player : thug));
        EXPECT_FLOAT_EQ(victim->m_fHealth, c.left) << c.cheat << c.byPlayer << c.victimIsPlayer;
    }
    // The cheat is static and SetUp does not reset it, so left on it would change the damage in
    // later tests.
    CPed::s_bOneShotKillsCheat = false;
}

// The collision kind picks one of three pairs of multipliers: special, unarmed or general. The
// attacker's factor is applied first and rounded up, then the victim's is applied and rounded
// down.
TEST_F(PedHealth, HitMultipliersFollowTheCollisionKind) {
    CPed* attacker = Ped();
    attacker->m_fDamageGivenMultiplier = 1.5f;
    attacker->m_fUnarmedDamageGivenMultiplier = 2.0f;
    attacker->m_fSpecialDamageGivenMultiplier = 3.0f;
    CPed* victim = Ped();
    victim->m_fDamageTakenMultiplier = 0.5f;
    victim->m_fUnarmedDamageTakenMultiplier = 0.25f;
    victim->m_fSpecialDamageTakenMultiplier = 0.9f;
    struct Case {
        bool recordFlag;
        int weapon, type;
        const CPed* by;
        float expected;
    } cases[] = {
        {true, 7, 4, attacker, 9.0f},     // ceil(3.3 * 3) = 10, floor(10 * 0.9) = 9
        {false, 7, 4, attacker, 3.3f},    // type 4 without the flag: unchanged
        {false, 7, 2, attacker, 2.0f},    // ceil(4.95) = 5, floor(2.5) = 2
        {false, 7, 3, nullptr, 1.0f},     // no attacker term: floor(1.65)
        {false, 7, 1, attacker, 1.0f},    // ceil(6.6) = 7, floor(1.75) = 1
        {false, -1, 0, attacker, 1.0f},   // unarmed counts as type 1
        {false, 7, 0, attacker, 3.3f},    // an armed type 0: unchanged
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CPed::ScaleHitDamage(3.3f, c.by, *victim, c.recordFlag, c.weapon, static_cast<CollisionType>(c.type)),
                        c.expected)
            << c.type << " " << c.weapon;
    }
}

TEST_F(PedHealth, TrackStatsCountsEachWeaponUnderItsFlag) {
    CPed* victim = Ped();
    // The rows read the model globals when the test runs, so they carry the ids SetUp handed out.
    // The egg and the cherry bomb want opposite values of the flag, and a weapon of -1 counts for
    // nothing.
    struct Case {
        int weapon;
        bool flag;
        int stat;  // 0: nothing
    } cases[] = {
        {MI_WEAPON_EGG, false, 117},        {MI_WEAPON_EGG, true, 0},
        {MI_WEAPON_CHERRYBOMB, true, 111},  {MI_WEAPON_CHERRYBOMB, false, 0},
        {MI_WEAPON_BANANA, false, 128},     {MI_WEAPON_NEWSPAPER, false, 169},
        {-1, false, 0},
    };
    for (const Case& c : cases) {
        gStatsAdded.clear();
        victim->TrackStats(c.weapon, c.flag);
        if (c.stat == 0) {
            EXPECT_TRUE(gStatsAdded.empty()) << c.weapon;
        } else {
            EXPECT_EQ(gStatsAdded, (std::vector<std::pair<int, int>>{{c.stat, 1}})) << c.weapon;
        }
    }
    CPed* dog = Ped();
    // The victim matters as well as the weapon: the newspaper that books 169 on an ordinary ped
    // books 170 on this model.
    dog->m_nModelIndex = MI_PITBULL;
    gStatsAdded.clear();
    dog->TrackStats(MI_WEAPON_NEWSPAPER, false);
    EXPECT_EQ(gStatsAdded, (std::vector<std::pair<int, int>>{{170, 1}}));

    // A potato counts only from the player's spud gun.
    MI_WEAPON_POTATO = 9101;
    // These two ids lie outside the 9001 to 9007 given in SetUp, so neither can be mistaken for
    // another weapon there.
    MI_WEAPON_SPUDGUN = 9102;
    CPlayerPed* player = Player();
    // The weapon in hand is read from the world's player, a global that outlives this test, so the
    // old pointer is kept and put back at the end.
    CPed* savedPlayer = CWorld::Player.m_pPed;
    CWorld::Player.m_pPed = player;
    CWeapon gun;
    player->m_pWeapon = &gun;
    // Bare hands and another weapon's id both book nothing. Only the spud gun's own id lets the
    // potato count.
    for (int held : {-1, 9004, 9102}) {
        gun.SetModelIndex(held);
        gStatsAdded.clear();
        victim->TrackStats(MI_WEAPON_POTATO, false);
        EXPECT_EQ(gStatsAdded.size(), held == 9102 ? 1u : 0u) << held;
    }
    // The gun is a local object, while the player lives until TearDown, so the pointer has to go
    // before the gun does.
    player->m_pWeapon = nullptr;
    CWorld::Player.m_pPed = savedPlayer;
}

TEST_F(PedHealth, DeathBooksTheKnockOutOnceAndSparesTheImmortal) {
    CPed* player = Player();
    // A model of -1 leaves the ped's own model in place. The last two rows share a ped type, so
    // the difference between a rat's one stat and a pitbull's none comes from the model.
    struct Case {
        int pedType, model;
        std::vector<std::pair<int, int>> stats;
    } cases[] = {
        {PedTypeEnum::JOCK, -1, {{92, 1}, {198, 1}}},
        {PedTypeEnum::GRISP, -1, {{86, 1}, {198, 1}}},
        {PedTypeEnum::TOWNPERSON, MI_RATPED, {{96, 1}}},  // a rat: 96, not 198
        {PedTypeEnum::TOWNPERSON, MI_PITBULL, {}},
    };
    for (const Case& c : cases) {
        CPed* victim = Ped(c.pedType);
        if (c.model >= 0) victim->m_nModelIndex = c.model;
        HitRecord* record = victim->GetHitRecord();
        ASSERT_NE(record, nullptr);
        // OnDeath takes no attacker as an argument and finds him in the hit record, so writing the
        // player there is enough to credit him.
        record->m_Hitter = player;
        gStatsAdded.clear();
        CTimer::m_snTimeInMilliseconds = 7000;
        victim->OnDeath(false, false);
        EXPECT_EQ(gStatsAdded, c.stats) << c.pedType;
        EXPECT_TRUE(victim->m_bIsDead);
        // Death sets a fixed negative health and does not leave it at zero, so a dead ped and one
        // merely at zero health differ in this value too.
        EXPECT_FLOAT_EQ(victim->m_fHealth, -100.0f);
        EXPECT_EQ(victim->m_nTimeOfDeath, 7000);
        gStatsAdded.clear();
        victim->OnDeath(false, false);  // already dead: nothing more
        EXPECT_TRUE(gStatsAdded.empty());
    }
    CPed* ghost = Ped();
    ghost->m_PedFlags.Set(kPedFlagImmortal, true);
    // Zero health is what a knock-out would leave. Since OnDeath would write -100, finding 0
    // afterwards shows that it turned back before changing anything here.
    ghost->m_fHealth = 0.0f;
    ghost->OnDeath(false, false);
    EXPECT_FALSE(ghost->m_bIsDead);
    EXPECT_FLOAT_EQ(ghost->m_fHealth, 0.0f);
}

TEST_F(PedHealth, SomePedsNeverCollectPunishmentPoints) {
    for (int model : {MI_PITBULL, MI_RATPED, MI_PUNCHBAG}) {
        CPed* ped = Ped();
        ped->m_nModelIndex = model;
        // Both ways in are tried, adding and setting, since either one alone could let points
        // through.
        ped->IncPunishmentPoints(80);
        ped->SetPunishmentPoints(150);
        EXPECT_EQ(ped->m_nPunishmentPoints, 0) << model;
    }
}

TEST_F(PedHealth, PointsAreHeldByTheirSizeAndCapped) {
    // The hold follows the size: 200 still gets the short one and 250 the long one. The cap turns
    // 400 into 300, a negative amount is stored as 0, and even that starts a short hold.
    struct Case {
        int set, stored;
        uint32_t hold;
    } cases[] = {
        {250, 250, 30000}, {150, 150, 5000}, {200, 200, 5000}, {400, 300, 30000}, {-20, 0, 5000},
    };
    for (const Case& c : cases) {
        CPed* ped = Ped();
        ped->SetPunishmentPoints(c.set);
        EXPECT_EQ(ped->m_nPunishmentPoints, c.stored) << c.set;
        EXPECT_EQ(ped->m_nPunishmentHoldTime, 1000u + c.hold) << c.set;
    }
    // Offences add up to the cap, and a huge one does not wrap.
    CPed* ped = Ped();
    ped->IncPunishmentPoints(120);
    // 120 plus the largest int does not fit in an int. The sum has to be limited before it can
    // overflow, so that the result is the cap of 300.
    ped->IncPunishmentPoints(INT32_MAX);
    EXPECT_EQ(ped->m_nPunishmentPoints, 300);
    ped->IncPunishmentPoints(-400);
    EXPECT_EQ(ped->m_nPunishmentPoints, 0);
}

TEST_F(PedHealth, PointsDecayOnlyAfterTheHoldAndWhenUnseen) {
    CPed* ped = Ped();
    ped->SetPunishmentPoints(150);
    // The points were set at 1000 with a hold of 5000, so 5999 is the last moment without decay
    // and 6000 the first with it. A time step of 1 then takes off one point per update.
    CTimer::m_snTimeInMilliseconds = 5999;
    ped->UpdatePunishmentPoints();
    EXPECT_EQ(ped->m_nPunishmentPoints, 150);
    CTimer::m_snTimeInMilliseconds = 6000;
    ped->UpdatePunishmentPoints();
    EXPECT_EQ(ped->m_nPunishmentPoints, 149);
    // No authority is about: the seen flag falls and decay goes on.
    ped->m_PedFlags.Set(kPedFlagSeenByAuthority, true);
    ped->UpdatePunishmentPoints();
    // The flag falls and the point is lost in the same update, 149 to 148, so the check for
    // onlookers comes before the decay.
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagSeenByAuthority));
    EXPECT_EQ(ped->m_nPunishmentPoints, 148);
}

TEST_F(PedHealth, ThePlayersFloorAndHidingPlace) {
    CPlayerPed* player = Player();
    player->SetPunishmentPoints(60);
    // Setting points books no stat. Only the increase at the end of this test does, with the
    // amount as its value.
    EXPECT_EQ(gStatsAdded.size(), 0u);
    player->m_nMinPunishmentPoints = 50;
    player->m_bInStealthProp = true;  // the hold ends at once, decay is faster
    player->UpdatePunishmentPoints();
    EXPECT_EQ(player->m_nPunishmentHoldTime, 0u);
    // The hiding place takes 4 points in a step where plain decay takes 1: 60 - 4 = 56.
    EXPECT_EQ(player->m_nPunishmentPoints, 56);
    // Ten more steps at 4 points each would bring 56 down to 16, so a result of 50 shows that the
    // floor stops the decay.
    for (int i = 0; i < 10; ++i) player->UpdatePunishmentPoints();
    EXPECT_EQ(player->m_nPunishmentPoints, 50);
    // A reset goes below the floor and clears the floor too, so it is not bound by the minimum
    // that limits decay.
    player->ResetPunishmentPoints();
    EXPECT_EQ(player->m_nPunishmentPoints, 0);
    EXPECT_EQ(player->m_nMinPunishmentPoints, 0);
    player->IncPunishmentPoints(70);
    EXPECT_EQ(gStatsAdded, (std::vector<std::pair<int, int>>{{154, 70}}));
}

// While the warned flag is up, small offences are counted as warnings but still add their points.
// The flag and the count always fall together here, whether the limit is passed or one offence is
// large.
TEST_F(PedHealth, SmallOffencesWarnUntilTheLimitAndLargeOnesEndTheWarning) {
    CPed* ped = Ped();
    ped->m_PedFlags.Set(kPedFlagWarned, true);
    for (int i = 1; i <= 3; ++i) {
        ped->IncPunishmentPoints(5);
        EXPECT_EQ(ped->m_nWarningCount, i);
        EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagWarned));
    }
    ped->IncPunishmentPoints(5);  // past the limit of 3
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagWarned));
    EXPECT_EQ(ped->m_nWarningCount, 0);
    EXPECT_EQ(ped->m_nPunishmentPoints, 20);

    ped->m_PedFlags.Set(kPedFlagWarned, true);
    // Two warnings are under the limit, so a small offence would only have made it three. It is
    // the size of the next one that ends the warning.
    ped->m_nWarningCount = 2;
    ped->IncPunishmentPoints(60);
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagWarned));
    EXPECT_EQ(ped->m_nWarningCount, 0);
}

// A generic hit: no node, counting as an attack, of the given kind.
bool Hit(CPed* victim, float damage, CPed* by, int weapon = -1, int type = 0) {
    // A weapon of -1 is a bare hand, and the -1 near the end is the byte stored in the record as
    // m_nHitByte. Tests that need a forced hit or a named collision flag call PlayHitReaction
    // directly.
    return victim->PlayHitReaction(damage, 0.0f, by, weapon, nullptr, nullptr, nullptr, false, nullptr, false, 0.0f, 0.0f,
                                   false, true, false, -1, 0.0f, static_cast<CollisionType>(type));
}

TEST_F(PedHealth, HitsThatDoNotCount) {
    CPed* player = Player();
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    // The invulnerable flag splits by victim: an ordinary ped refuses the hit, while a player
    // reacts and still gets the full 10 as pending damage. Protection against the player again
    // depends on who strikes.
    struct Case {
        const char* what;
        int flag;
        bool victimIsPlayer, byPlayer, taken;
    } cases[] = {
        {"plain", -1, false, false, true},
        {"hits disabled", kPedFlagHitsDisabled, false, true, false},
        {"invulnerable", kPedFlagInvulnerable, false, false, false},
        {"an invulnerable player still reacts", kPedFlagInvulnerable, true, false, true},
        {"invulnerable to the player", kPedFlagInvulnerableToPlayer, false, true, false},
        {"invulnerable to the player, hit by another", kPedFlagInvulnerableToPlayer, false, false, true},
    };
    for (const Case& c : cases) {
        CPed* victim = c.victimIsPlayer ? Player() : Ped();
        if (c.flag >= 0) victim->m_PedFlags.Set(c.flag, true);
        victim->m_PedFlags.Set(kPedFlagAsleep, true);
        CTimer::m_snTimeInMilliseconds += 1000;
        EXPECT_EQ(Hit(victim, 10.0f, c.byPlayer ? player : thug), c.taken) << c.what;
        EXPECT_FALSE(victim->m_PedFlags.Get(kPedFlagAsleep)) << c.what;  // woken either way
        EXPECT_EQ(victim->GetHitRecord()->m_bHit, c.taken) << c.what;
        if (c.taken) {
            EXPECT_FLOAT_EQ(victim->GetHitRecord()->m_fDamagePending, 10.0f) << c.what;
            EXPECT_EQ(victim->GetHitRecord()->m_Hitter.Get(), c.byPlayer ? player : thug) << c.what;
        }
    }
}

// Hits at the same record time are ranked by damage. After 10, an equal 10 and a weaker 4 are
// refused and 12 gets through, replacing the first hitter. Only a harder blow, one from the
// grapple partner or a later record time gets in.
TEST_F(PedHealth, ASecondHitInTheSameFrameMustBeHarder) {
    CPed* victim = Ped();
    CPed* first = Ped(PedTypeEnum::JOCK);
    CPed* second = Ped(PedTypeEnum::JOCK);
    EXPECT_TRUE(Hit(victim, 10.0f, first));
    EXPECT_FALSE(Hit(victim, 10.0f, second));
    EXPECT_FALSE(Hit(victim, 4.0f, second));
    EXPECT_TRUE(Hit(victim, 12.0f, second));
    EXPECT_EQ(victim->GetHitRecord()->m_Hitter.Get(), second);
    // From the grapple partner it counts whatever its size.
    victim->SetGrappleTarget(first);
    // Without a grapple link the blow of 1 below would be refused as weaker than the 12 already
    // recorded.
    ASSERT_EQ(victim->GetGrappleTarget(), first);
    EXPECT_TRUE(Hit(victim, 1.0f, first));
    victim->SetGrappleTarget(nullptr);
    // Once the record's time has moved on, a small hit is a new hit.
    victim->GetHitRecord()->Update(0.1f);
    EXPECT_TRUE(Hit(victim, 1.0f, second));
}

TEST_F(PedHealth, AScenarioPedHitByAnotherPedReactsWithoutDamage) {
    CPed* player = Player();
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    for (CPed* by : {thug, player}) {
        CPed* victim = Ped();
        victim->m_bScenarioPed = true;
        EXPECT_TRUE(Hit(victim, 10.0f, by));
        // Both blows return true, so the caller cannot tell them apart by the result. Only the
        // pending damage shows that another ped's blow was emptied and the player's was not.
        EXPECT_FLOAT_EQ(victim->GetHitRecord()->m_fDamagePending, by == player ? 10.0f : 0.0f);
    }
}

// The record's sides: front or rear and the side the attacker stands on;
// a blow along the centre line has no side.
TEST_F(PedHealth, TheHitRecordNamesTheSideAndScalesTheDamage) {
    CPed* attacker = Ped(PedTypeEnum::JOCK);
    // The blows below are bare-handed, so this multiplier applies and 3 becomes 6 in the record.
    attacker->m_fUnarmedDamageGivenMultiplier = 2.0f;
    // At heading 0 the victim faces along positive y, with positive x on his right. An attacker at
    // (-2, 0.5) stands mostly to the left but still counts as in front, because front or rear is
    // marked along with the flank.
    struct Case {
        CVector from;
        HitRecord::HitFlags side, flank;
    } cases[] = {
        {{0.0f, 2.0f, 0.0f}, HitRecord::FRONT, HitRecord::NONE},
        {{0.0f, -2.0f, 0.0f}, HitRecord::REAR, HitRecord::NONE},
        {{0.3f, -2.0f, 0.0f}, HitRecord::REAR, HitRecord::RIGHT},
        {{-2.0f, 0.5f, 0.0f}, HitRecord::FRONT, HitRecord::LEFT},
        {{-2.0f, -0.5f, 0.0f}, HitRecord::REAR, HitRecord::LEFT},
    };
    for (const Case& c : cases) {
        CPed* victim = Ped();
        victim->SetPosition(CVector(0.0f, 0.0f, 0.0f));
        victim->SetHeading(0.0f);
        attacker->SetPosition(c.from);
        ASSERT_TRUE(Hit(victim, 3.0f, attacker));
        const HitRecord* record = victim->GetHitRecord();
        // The HitFlags values are bit numbers, not masks, so each is shifted into place. A blow
        // from behind on the right sets two bits, and NONE adds no bit.
        const uint8_t expected = static_cast<uint8_t>((1u << c.side) | (c.flank != HitRecord::NONE ? 1u << c.flank : 0u));
        EXPECT_EQ(record->m_HitFlags, expected) << c.from.x << " " << c.from.y;
        EXPECT_FLOAT_EQ(record->m_fDamagePending, 6.0f);
        EXPECT_NEAR(record->m_HitDirection.Magnitude(), 1.0f, 1e-5f);
    }
}

// A driver's one flag: ahead, behind, or the side the blow came from, the
// same sides as a ped on foot.
TEST_F(PedHealth, ADriversHitHasOneSide) {
    constexpr float kQuarter = 3.14159265f / 2.0f;
    struct Case {
        float h;
        HitRecord::HitFlags flag;
    } cases[] = {
        {0.0f, HitRecord::FRONT}, {0.7f, HitRecord::FRONT},   {3.0f, HitRecord::REAR},
        {kQuarter, HitRecord::LEFT}, {-kQuarter, HitRecord::RIGHT},
    };
    // The angle is in radians, with positive values on the left. At 0.7 the blow is still in
    // front, and at a quarter turn it becomes a side.
    for (const Case& c : cases) {
        HitRecord record;
        CPed::SetHitSides(record, c.h, true);
        // Compared as a whole, so a driver's record may hold this one bit and no other. On foot
        // only the presence of the flank is checked, since front or rear may be set beside it.
        EXPECT_EQ(record.m_HitFlags, 1u << c.flag) << c.h;
        HitRecord onFoot;
        CPed::SetHitSides(onFoot, c.h, false);
        if (c.flag == HitRecord::LEFT || c.flag == HitRecord::RIGHT) {
            EXPECT_TRUE(onFoot.HasFlag(c.flag)) << c.h;
        }
    }
}

TEST_F(PedHealth, ThePlayersDeathCountsArrestsAndBooksTheHitter) {
    CPlayerPed* player = Player();
    CPed* jock = Ped(PedTypeEnum::JOCK);
    // The player's own death looks up its hitter in the record too, so the jock is placed there
    // without a blow.
    player->GetHitRecord()->m_Hitter = jock;
    // The first argument marks an arrest and raises the busted count. The stats are compared as a
    // list, so 93 has to be booked before 53.
    player->OnDeath(true, false);
    EXPECT_EQ(player->m_nBustedCount, 1);
    EXPECT_EQ(gStatsAdded, (std::vector<std::pair<int, int>>{{93, 1}, {53, 1}}));
    EXPECT_TRUE(player->m_bIsDead);
}

int gCallbacksFreed = 0;
// The callback is released through a plain function pointer, which cannot carry state, so the
// count is kept in a global and set to zero for each floor.
void FreeCallback(NLuaFuncReferences::CLuaFuncRef*) { ++gCallbacksFreed; }

// The mission-critical callback goes once zero health is reached, and never
// while the floor holds the ped above it. Its script is gone here, so it is
// only released.
TEST_F(PedHealth, TheMissionCallbackIsReleasedOnceAtZeroHealth) {
    // Only the address is used, as a token to adopt and release. There is no real reference behind
    // it, so nothing may read through the pointer.
    static char fakeRef;
    auto* ref = reinterpret_cast<NLuaFuncReferences::CLuaFuncRef*>(&fakeRef);
    for (float floor : {0.0f, 50.0f}) {
        gCallbacksFreed = 0;
        CPed* ped = Ped();
        ped->m_PedFlags.Set(kPedFlagMissionCritical, true);
        ped->m_fMinHealth = floor;
        ped->m_fHealth = 60.0f;
        ped->m_MissionCriticalCallback.Adopt(ref, &FreeCallback);
        // 60 - 5 = 55 lies above both floors, so nothing is released yet. The next 100 takes the
        // first ped to 0 and leaves the second at 50. The third decrease shows that staying at
        // zero does not release again.
        ped->DecreaseHealth(5.0f);
        EXPECT_EQ(gCallbacksFreed, 0);
        ped->DecreaseHealth(100.0f);
        EXPECT_EQ(gCallbacksFreed, floor > 0.0f ? 0 : 1) << floor;
        ped->DecreaseHealth(100.0f);
        EXPECT_EQ(gCallbacksFreed, floor > 0.0f ? 0 : 1) << floor;
        // Comes after the counts are checked. The ped with a floor of 50 still holds its callback
        // at this point.
        ped->m_MissionCriticalCallback.Release();
    }
}

// Hits refused before anything is recorded: allies, a bare hand against a
// kind the attacker adores, a player on a vehicle's back.
TEST_F(PedHealth, AlliesAndAdoredKindsRefuseTheHit) {
    CPed* player = Player();
    struct Case {
        const char* what;
        bool allied, byPlayer, targeted, adores;
        int weapon;
        bool forced, taken;
    } cases[] = {
        {"an ally", true, false, false, false, -1, false, false},
        {"an ally of the player, not his target", true, true, false, false, -1, false, false},
        {"an ally the player targets", true, true, true, false, -1, false, true},
        {"an adored kind, bare-handed", false, false, false, true, -1, false, false},
        {"an adored kind, with a weapon", false, false, false, true, 9004, false, true},
        {"an adored kind, forced", false, false, false, true, -1, true, true},
    };
    for (const Case& c : cases) {
        CPed* victim = Ped(PedTypeEnum::NERD);
        CPed* by = c.byPlayer ? player : Ped(PedTypeEnum::JOCK);
        if (c.allied) {
            by->m_PedAlly.m_pAllyFollower = victim;
            // The alliance is written from both ends, the attacker as leader and the victim as
            // follower, because each ped keeps its own pointer.
            victim->m_PedAlly.m_pAllyLeader = by;
        }
        by->m_PedTarget.SetTarget(c.targeted ? victim : nullptr);
        if (c.adores) {
            ASSERT_NE(by->m_pAttitudeSet, nullptr);
            by->SetAttitudeTo(PedTypeEnum::NERD, AttitudeEnum::Adore);
        }
        CTimer::m_snTimeInMilliseconds += 1000;
        // Calls the reaction directly because the Hit helper fixes the forced argument at false.
        const bool taken = victim->PlayHitReaction(10.0f, 0.0f, by, c.weapon, nullptr, nullptr, nullptr, false, nullptr,
                                                   false, 0.0f, 0.0f, c.forced, true, false, -1, 0.0f,
                                                   COLLISION_TYPE_NONE);
        EXPECT_EQ(taken, c.taken) << c.what;
        EXPECT_EQ(victim->GetHitRecord()->m_bHit, c.taken) << c.what;
        by->m_PedAlly.m_pAllyFollower = nullptr;
        // The same player strikes in several rows, so links left in place would carry an alliance
        // into the next one.
        victim->m_PedAlly.m_pAllyLeader = nullptr;
        by->ResetAttitudes();
    }
}

TEST_F(PedHealth, ARiderOnAVehiclesBackIsHurtOnlyWhenAScriptAsks) {
    CVehicle* car = new CAutomobile;
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    CPlayerPed* rider = Player();
    rider->SetFixedToBackOfVehicle(car);
    rider->m_fHealth = 50.0f;
    EXPECT_FALSE(Hit(rider, 20.0f, thug));
    // The return value alone does not prove this, because a later hit also returns false and yet
    // hurts the rider. Health has to be checked on its own.
    EXPECT_FLOAT_EQ(rider->m_fHealth, 50.0f);

    rider->m_PedFlags.Set(kPedFlagTakeDamageWhenAttached, true);
    CTimer::m_snTimeInMilliseconds += 1000;
    EXPECT_FALSE(Hit(rider, 20.0f, thug));  // hurt, but still riding
    // Attached, he loses 3 points to a blow of 20, and the result is still false because no
    // reaction is played.
    EXPECT_FLOAT_EQ(rider->m_fHealth, 47.0f);
    EXPECT_EQ(rider->GetFixedToBackOfVehicle(), car);

    // A blow that knocks him out throws him off the vehicle with a heavy
    // reaction of his own.
    rider->m_fHealth = 2.0f;
    CTimer::m_snTimeInMilliseconds += 1000;
    // The loss of 3 is more than the 2 points he has left, so this blow knocks him out. The record
    // then holds the reaction from the fall, 100 with no hitter, and not the thug's 20.
    EXPECT_TRUE(Hit(rider, 20.0f, thug));
    EXPECT_EQ(rider->GetFixedToBackOfVehicle(), nullptr);
    EXPECT_FLOAT_EQ(rider->GetHitRecord()->m_fDamagePending, 100.0f);
    EXPECT_EQ(rider->GetHitRecord()->m_Hitter.Get(), nullptr);

    // Back on his feet, the blows land again.
    rider->m_PedFlags.Set(kPedFlagTakeDamageWhenAttached, false);
    rider->m_fHealth = 50.0f;
    // The fall left 100 in the record. Without moving its time on, the next blow of 20 would count
    // as a weaker hit in the same frame and be refused.
    rider->GetHitRecord()->Update(0.1f);
    CTimer::m_snTimeInMilliseconds += 1000;
    EXPECT_TRUE(Hit(rider, 20.0f, thug));
    EXPECT_EQ(rider->GetHitRecord()->m_Hitter.Get(), thug);
    delete car;
}

// What every counted hit does besides the record.
TEST_F(PedHealth, AHitWakesDropsPropsAndMarksTheAggressor) {
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    CPed* victim = Ped();
    CVehicle* car = new CAutomobile;
    // Gives the victim a dive in progress, a vehicle to dive from, an animation group and a
    // weapon, so that each thing the hit cancels has a value to lose.
    victim->m_nDiveState = 2;
    victim->m_pDiveVehicle = car;
    victim->m_aAnimGroupRefs[0] = {7, 10.0f};
    CWeapon weapon;
    victim->m_pWeapon = &weapon;
    EXPECT_TRUE(victim->PlayHitReaction(5.0f, 0.0f, thug, -1, nullptr, nullptr, nullptr, false, "NULLCollisionFlag",
                                        false, 0.0f, 0.0f, false, true, false, 3, 0.0f, COLLISION_TYPE_NONE));
    EXPECT_EQ(victim->m_nDiveState, -30);
    EXPECT_EQ(victim->m_pDiveVehicle, nullptr);
    // The negative dive state blocks a new dive: the call leaves it at -30 and does not start one.
    victim->SetEvasiveDive(car);  // a fresh hit holds dives off
    EXPECT_EQ(victim->m_nDiveState, -30);
    EXPECT_EQ(victim->m_aAnimGroupRefs[0].group, -1);
    EXPECT_FLOAT_EQ(weapon.m_fChargeTime, -100.0f);
    EXPECT_EQ(victim->GetHitRecord()->m_nHitByte, 3);
    EXPECT_EQ(victim->GetHitByPed(), thug);
    EXPECT_FALSE(thug->m_PedMemory.m_bHasAggressed);  // that name marks no aggression
    // The weapon is local to this test while the victim is deleted in TearDown, so the pointer is
    // cleared here.
    victim->m_pWeapon = nullptr;

    // The next blow is also 5, and an equal blow at the same record time would be refused.
    victim->GetHitRecord()->Update(0.1f);
    EXPECT_TRUE(Hit(victim, 5.0f, thug));
    EXPECT_TRUE(thug->m_PedMemory.m_bHasAggressed);

    // An ambient driver holds the blow against the attacker's kind.
    CPed* driver = Ped();
    ASSERT_NE(driver->m_pAttitudeSet, nullptr);
    driver->SetVehicle(car);
    CTimer::m_snTimeInMilliseconds += 1000;
    EXPECT_TRUE(Hit(driver, 5.0f, thug));
    // The grudge is held against the attacker's ped type, so it covers other dropouts as well as
    // this one.
    EXPECT_EQ(driver->GetAttitudeTo(PedTypeEnum::DROPOUT), AttitudeEnum::Abhor);
    driver->SetVehicle(nullptr);
    delete car;
}

// A player's bare-handed blow scales with how rested he is; weapons and
// other peds' blows do not.
TEST_F(PedHealth, ThePlayersBlowFollowsHisPhysicalState) {
    CPed* player = Player();
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    // The factors for states 0, 1 and 2 are 1, 0.75 and 0.25, so 8 becomes 8, 6 and 2. The last
    // two rows keep the worst state and get the full 8, once for another attacker and once for a
    // weapon.
    struct Case {
        int state;
        bool byPlayer;
        int weapon;
        float damage;
    } cases[] = {
        {0, true, -1, 8.0f}, {1, true, -1, 6.0f}, {2, true, -1, 2.0f},
        {2, false, -1, 8.0f}, {2, true, 9004, 8.0f},
    };
    for (const Case& c : cases) {
        CWorld::Player.m_nPhysicalState = static_cast<uint8_t>(c.state);
        CPed* victim = Ped();
        EXPECT_TRUE(Hit(victim, 8.0f, c.byPlayer ? player : thug, c.weapon));
        EXPECT_FLOAT_EQ(victim->GetHitRecord()->m_fDamagePending, c.damage) << c.state << " " << c.weapon;
    }
    // The physical state belongs to the global player and not to a fixture ped, so TearDown would
    // not put it back.
    CWorld::Player.m_nPhysicalState = 0;
}

// Counts the notices and keeps the entity from the latest one, so a test can tell both that it was
// told once and about whom.
class CountingSpawner : public CSpawner {
public:
    void OnSpawnedDeath(CPhysical* entity) override {
        ++deaths;
        last = entity;
    }
    int deaths = 0;
    CEntity* last = nullptr;
};

bool gKilled = false;
bool gKilledArgs[3] = {};
void RecordKillPlayer(bool arrested, bool knockedOut, bool asleep) {
    gKilled = true;
    gKilledArgs[0] = arrested;
    gKilledArgs[1] = knockedOut;
    gKilledArgs[2] = asleep;
}

// Hands the three arguments to file-level variables, which a test has to reset itself before the
// death it watches.
class RecordedDefeat final : public PlayerDefeatDouble {
public:
    void KillPlayer(bool arrested, bool knockedOut, bool asleep) override {
        RecordKillPlayer(arrested, knockedOut, asleep);
    }
};

// Death tells the spawner once, hides the health ring, and a dead player
// loses his allies and tells the game logic.
TEST_F(PedHealth, DeathTellsTheSpawnerTheAlliesAndTheGame) {
    CountingSpawner spawner;
    CPed* ped = Ped();
    ped->m_pSpawner = &spawner;
    ped->m_PedFlags.Set(kPedFlagHealthRing, true);
    ped->OnDeath(false, false);
    EXPECT_EQ(spawner.deaths, 1);
    EXPECT_EQ(spawner.last, ped);
    // The ped lets go of its spawner on death. Here that also matters for lifetime, since the
    // spawner is local and the ped is deleted later, in TearDown.
    EXPECT_EQ(ped->m_pSpawner, nullptr);
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagHealthRing));

    RecordedDefeat defeat;
    gKilled = false;
    CPlayerPed* player = Player();
    CPed* first = Ped();
    CPed* second = Ped();
    // The allies form a chain, player to first to second, with every link written in both
    // directions. The second is the player's ally only through the first.
    player->m_PedAlly.m_pAllyFollower = first;
    first->m_PedAlly.m_pAllyLeader = player;
    first->m_PedAlly.m_pAllyFollower = second;
    second->m_PedAlly.m_pAllyLeader = first;
    ASSERT_TRUE(second->m_PedAlly.IsAllyOfPlayer());
    player->OnDeath(true, true);
    EXPECT_TRUE(gKilled);
    EXPECT_TRUE(gKilledArgs[0]);
    // An arrest is not reported as a knock-out: OnDeath is given arrested and asleep, and the
    // knocked-out argument arrives false.
    EXPECT_FALSE(gKilledArgs[1]);
    EXPECT_TRUE(gKilledArgs[2]);
    for (CPed* ally : {first, second}) {
        // The whole chain breaks up, including the link between the two followers, not just the
        // one that touches the player.
        EXPECT_FALSE(ally->m_PedAlly.IsAllyFollower());
        EXPECT_FALSE(ally->m_PedAlly.IsAllyLeader());
    }
    EXPECT_FALSE(player->m_PedAlly.IsAllyLeader());
}

// Only the driver is told to get out, first of everything he does.
TEST_F(PedHealth, OnlyTheDriverIsToldToLeaveTheCar) {
    CVehicle* car = new CAutomobile;
    // A car without a driver and a null car both give false, so the result tells the caller
    // whether anyone was told to get out.
    EXPECT_FALSE(CCarAI::TellOccupantsToLeaveCar(car));
    EXPECT_FALSE(CCarAI::TellOccupantsToLeaveCar(nullptr));
    CPed* driver = Ped();
    CPed* passenger = Ped();
    car->m_seatList.SetDriver(driver);
    car->m_seatList.SetOccupant(1, passenger);
    EXPECT_TRUE(CCarAI::TellOccupantsToLeaveCar(car));
    ASSERT_EQ(driver->m_ObjectiveQueue.GetNumObjectives(), 1u);
    EXPECT_EQ(driver->m_ObjectiveQueue.GetCurrentObjective()->GetKind(), kObjectiveExitVehicle);
    EXPECT_EQ(passenger->m_ObjectiveQueue.GetNumObjectives(), 0u);
    // The seats are emptied before the car is deleted, because the peds live on until TearDown.
    car->m_seatList.RemoveDriver();
    car->m_seatList.RemoveOccupant(passenger);
    delete car;
}

// Scripts hear of every hit taken, and of no refused one.
TEST_F(PedHealth, ScriptsHearOfTheHitsTaken) {
    objective_test::RecordingScripts scripts;
    // Scripts are reached through a global pointer to this local recorder, so it has to be cleared
    // again before the recorder goes out of scope.
    SetScriptEvents(&scripts);
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    CPed* victim = Ped();
    EXPECT_TRUE(Hit(victim, 5.0f, thug));
    CPed* shielded = Ped();
    shielded->m_PedFlags.Set(kPedFlagHitsDisabled, true);
    EXPECT_FALSE(Hit(shielded, 5.0f, thug));
    SetScriptEvents(nullptr);
    // The pair is victim first, then attacker. The refused hit on the second ped must add no
    // entry.
    EXPECT_EQ(scripts.pedHits_, (std::vector<std::pair<CPed*, CPed*>>{{victim, thug}}));
}

// A blow knocks a ped off the prop it uses, unless the prop holds it.
TEST_F(PedHealth, APropIsLetGoUnlessItHoldsThePed) {
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    // The second row sets no flag but has no attacker, and the prop is kept: it takes a blow from
    // someone to part them.
    struct Case {
        int flag;
        bool byAttacker, released;
    } cases[] = {
        {-1, true, true},
        {-1, false, false},
        {kPedFlagOnRails, true, false},
        {kPedFlagOnBalanceBeam, true, false},
        {kPedFlagInteractionsDisabled, true, false},
    };
    for (const Case& c : cases) {
        auto* prop = new CPropAnim;
        ASSERT_NE(prop, nullptr);
        CPed* user = Ped();
        user->m_PedMemory.m_pUsedProp = prop;
        if (c.flag >= 0) user->m_PedFlags.Set(c.flag, true);
        Hit(user, 1.0f, c.byAttacker ? thug : nullptr);
        EXPECT_EQ(user->m_PedMemory.m_pUsedProp.Get() == nullptr, c.released) << c.flag << " " << c.byAttacker;
        // In the rows where the ped keeps the prop it still points to it, so the pointer is
        // cleared before the prop is deleted.
        user->m_PedMemory.m_pUsedProp = nullptr;
        delete prop;
    }
}

// A clock that stands where the test puts it and records being set.
class StandingClock final : public NoProgress {
public:
    int ClockHours() const override { return hours; }
    int ClockMinutes() const override { return minutes; }
    void SetClock(int h, int m) override {
        hours = h;
        minutes = m;
        ++sets;
    }
    int hours = 12, minutes = 0, sets = 0;
};

// Knocked out in the small hours, the player wakes at two and rested.
TEST_F(PedHealth, APlayerDownInTheSmallHoursWakesAtTwo) {
    // The window runs from 1:25, included, to 8:00, excluded, so 1:24 and 8:00 are the nearest
    // times left alone. From 7:59 the clock is turned back to two, not on to the next night.
    struct Case {
        int hours, minutes;
        bool wakesAtTwo;
    } cases[] = {
        {1, 24, false}, {1, 25, true}, {5, 0, true}, {7, 59, true}, {8, 0, false}, {23, 30, false},
    };
    for (const Case& c : cases) {
        StandingClock clock;
        clock.hours = c.hours;
        clock.minutes = c.minutes;
        SetProgress(&clock);
        CWorld::Player.m_nPhysicalState = 2;
        CPlayerPed* player = Player();
        player->OnDeath(false, false);
        // The clock is local to this round, so it is taken out before the round ends.
        SetProgress(nullptr);
        EXPECT_EQ(clock.sets, c.wakesAtTwo ? 1 : 0) << c.hours << ":" << c.minutes;
        if (c.wakesAtTwo) {
            EXPECT_EQ(clock.hours * 60 + clock.minutes, 120) << c.hours << ":" << c.minutes;
        }
        // Rest comes with the clock change: outside the window the player stays in state 2.
        EXPECT_EQ(CWorld::Player.m_nPhysicalState, c.wakesAtTwo ? 0 : 2) << c.hours << ":" << c.minutes;
    }
    CWorld::Player.m_nPhysicalState = 0;
}

// A counted blow raises the hit stimulus from the attacker; a bare-handed
// blow back at whoever struck first raises the retaliation one too.
TEST_F(PedHealth, ABlowRaisesTheHitAndRetaliationStimuli) {
    // The buffer is a single shared instance. The test starts it only if nobody has, and at the
    // end shuts down only what it started itself.
    const bool started = CStimulusBuffer::m_spInstance == nullptr;
    if (started) CStimulusBuffer::Initialise();
    CStimulusBuffer::Flush();
    struct Case {
        const char* what;
        bool playerStruckFirst;
        int weapon;
        bool hit, retaliation;
    } cases[] = {
        {"a plain blow", false, -1, true, false},
        {"a blow back at the player who struck first", true, -1, true, true},
        {"the same with a weapon", true, 9004, true, false},
    };
    for (const Case& c : cases) {
        CPlayerPed* player = Player();
        CPed* thug = Ped(PedTypeEnum::DROPOUT);
        if (c.playerStruckFirst) {
            ASSERT_TRUE(Hit(thug, 1.0f, player));
            // The player's first blow raised stimuli of its own. They are cleared so that whatever
            // is found below comes from the thug's blow.
            CStimulusBuffer::Flush();
        }
        ASSERT_TRUE(Hit(player, 1.0f, thug, c.weapon)) << c.what;
        // The lookup goes by the attacker and the kind, 4 for the hit and 5 for the retaliation.
        // The ped struck is kept in the stimulus as its object.
        const CStimulus* hit = CStimulusBuffer::FindStimulus(thug, 4, -1);
        EXPECT_EQ(hit != nullptr, c.hit) << c.what;
        if (hit != nullptr) {
            EXPECT_EQ(hit->GetPedObject(), player) << c.what;
        }
        // Retaliation needs both conditions: the last row repeats the blow back at the player with
        // a weapon in hand and gets only the hit stimulus.
        EXPECT_EQ(CStimulusBuffer::FindStimulus(thug, 5, -1) != nullptr, c.retaliation) << c.what;
        CStimulusBuffer::Flush();
    }
    if (started) CStimulusBuffer::Shutdown();
}

}  // namespace
