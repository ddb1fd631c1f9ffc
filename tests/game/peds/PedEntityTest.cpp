// The ped entity: its pool slot and unique id, its companions, Clear and the
// stat profile, its end, the nearby list and fading.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Timer.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Geometry.h"
#include "support/StandIns.h"
#include "game/anim/BlendDriverGroup.h"
#include "game/anim/FloorMotionDriver.h"
#include "game/anim/MotionController.h"
#include "game/anim/ReachDriver.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/core/CameraService.h"
#include "game/core/HudService.h"
#include "game/effects/EntityEffectKeeper.h"
#include "game/peds/AttitudeSet.h"
#include "game/peds/CivilianPed.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/Population.h"
#include "game/tuning/ObjectButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/References.h"
#include "game/world/World.h"
#include "support/WorldTestSupport.h"

namespace {

// Peds made through Keep or PedAt are recorded in peds_ and deleted by TearDown, so a test may
// return early from a failed ASSERT without leaking them. A ped that has to end inside the test
// goes through Drop, which takes it off the record first. The ped pool must be empty before and
// after each test, so a leak shows up in the test that caused it.
class PedEntity : public ::testing::Test {
protected:
    // googletest calls this once per suite. PedFading inherits it, so the pools and the world are
    // started again when that suite begins in the same process.
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        // Later slot checks count on a pool with nothing in it. An ASSERT in SetUp also keeps the
        // test body from running on leftovers.
        ASSERT_EQ(CPools::ms_pPedPool->GetNoOfUsedSpaces(), 0);
        // Time and frame number stand still unless a test moves them, so stamps, time since death
        // and interval checks depend only on what the test sets.
        CTimer::m_snTimeInMilliseconds = 0;
        CTimer::m_FrameCounter = 0;
    }
    // The peds go before the pool is counted. The removal switch is a static that the dead-ped
    // test changes, so it is put back here for whichever test follows.
    void TearDown() override {
        for (CPed* p : peds_) delete p;
        peds_.clear();
        CPopulation::ms_bForceRemoval = false;
        EXPECT_EQ(CPools::ms_pPedPool->GetNoOfUsedSpaces(), 0);
    }
    // Null passes through unrecorded, because creating a ped yields null when the pool is full.
    // The caller gets the same pointer back and must not delete it directly, or TearDown would
    // delete it a second time.
    CPed* Keep(CPed* ped) {
        if (ped != nullptr) peds_.push_back(ped);
        return ped;
    }
    CPed* PedAt(const CVector& at) {
        CPed* ped = Keep(new CPed);
        ped->SetPosition(at);
        return ped;
    }
    // Taking the pointer off the record first is what keeps TearDown from deleting the ped again.
    // Use this whenever a test checks what a ped's destruction does.
    void Drop(CPed* ped) {
        std::erase(peds_, ped);
        delete ped;
    }

    // The peds still to be deleted by TearDown.
    std::vector<CPed*> peds_;
};

// Every companion pool, with what the ped holds from it.
struct CompanionCase {
    const char* name;
    CBasePool* pool;
    // Reads the pointer out of a given ped, so one table serves any number of peds. The result is
    // void because the companions have unrelated types and the tests only compare it with null.
    std::function<const void*(const CPed&)> held;
};

// The pool pointers are read on each call, so call this only after the pools have been started.
// The order is fixed, which lets a test match counts from one call with cases from another by
// index. The reach pool serves two drivers per ped, and its row looks at the second, the one that
// goes missing when a single slot is left.
std::vector<CompanionCase> Companions() {
    return {
        {"effect keeper", CPools::ms_pEntityEffectKeeperPool, [](const CPed& p) -> const void* { return p.m_pEffectKeeper; }},
        {"action tree", CPools::ms_pPedActionTreePool, [](const CPed& p) -> const void* { return p.m_pPedActionTree; }},
        {"targeting", CPools::ms_pTargetingSystemPool, [](const CPed& p) -> const void* { return p.m_pTargetingSystem; }},
        {"weapon accessories", CPools::ms_pWeaponAccessoryContainerPool,
         [](const CPed& p) -> const void* { return p.m_pWeaponAccessoryContainer; }},
        {"accessories", CPools::ms_pAccessoryContainerPool,
         [](const CPed& p) -> const void* { return p.m_pAccessoryContainer; }},
        {"attitudes", CPools::ms_pAttitudeSetPool, [](const CPed& p) -> const void* { return p.m_pAttitudeSet; }},
        {"motion controller", CPools::ms_pMotionControllerPool,
         [](const CPed& p) -> const void* { return p.m_pMotionController; }},
        {"floor driver", CPools::ms_pFloorMotionDriverPool,
         [](const CPed& p) -> const void* { return p.m_pFloorMotionDriver; }},
        {"second reach driver", CPools::ms_pReachDriverPool,
         [](const CPed& p) -> const void* { return p.m_apReachDrivers[1]; }},
    };
}

// Takes every free slot of a pool until released.
class PoolFiller {
public:
    // Keeps the last `leave` free slots in index order open. With 10 slots, 2 of them used, and
    // leave 1, eight are found, seven are taken and the highest free one stays open. `leave` must
    // not exceed the number of free slots, as the unsigned subtraction below would wrap.
    explicit PoolFiller(CBasePool* pool, int leave = 0) : m_pool(pool) {
        for (int i = 0; i < pool->GetSize(); ++i) {
            // Slots already in use are not recorded, so the destructor cannot free one that holds
            // a live object.
            if (pool->GetIsFree(i)) m_taken.push_back(i);
        }
        m_taken.resize(m_taken.size() - static_cast<size_t>(leave));
        // Only the slot's free mark changes. No object is built there, so nothing has to be
        // destroyed on release.
        for (int i : m_taken) m_pool->SetIsFree(i, false);
    }
    // Frees just the slots taken by the constructor. Objects created meanwhile in the slots left
    // open keep theirs.
    ~PoolFiller() {
        for (int i : m_taken) m_pool->SetIsFree(i, true);
    }

private:
    CBasePool* m_pool;
    std::vector<int> m_taken;
};

// The creation counter moves a civilian's id in steps of 256, while the slot can still be
// recovered from the id. An id kept from a dead civilian therefore differs from that of the next
// one in the same slot, until the counter wraps.
TEST_F(PedEntity, UniqueIdsNameTheSlotAndOutliveItsReuse) {
    CPed* first = Keep(new CPed);
    ASSERT_NE(first, nullptr);
    const int slot = first->GetPoolIndex();
    EXPECT_EQ(first->GetUniqueId(), static_cast<uint32_t>(slot)) << "a plain ped's id is its slot";
    Drop(first);

    // A start well below the maximum keeps the wrap from falling between the two creations
    // compared next.
    CCivilianPed::m_siCreationCounter = 40;
    auto* a = static_cast<CCivilianPed*>(Keep(new CCivilianPed(static_cast<unsigned int>(-1), 2, false)));
    // The difference of 256 checked below holds only if both civilians sit in the same slot, so
    // the test stops here if they don't.
    ASSERT_EQ(a->GetPoolIndex(), slot) << "the freed slot is taken again";
    const uint32_t idA = a->GetUniqueId();
    Drop(a);
    auto* b = static_cast<CCivilianPed*>(Keep(new CCivilianPed(static_cast<unsigned int>(-1), 2, false)));
    ASSERT_EQ(b->GetPoolIndex(), slot);
    EXPECT_EQ(b->GetUniqueId(), idA + 256) << "the same slot, one creation later";
    EXPECT_EQ(CCivilianPed::GetPoolIdx(static_cast<int>(b->GetUniqueId())), slot);

    // Past 65536 creations the counter starts again, so ids repeat.
    CCivilianPed::m_siCreationCounter = CCivilianPed::kMaxCreationCounter;
    // The civilian b is still alive and holds `slot`, so this one lands elsewhere and its id is
    // compared with its own pool index.
    CPed* wrapped = Keep(new CCivilianPed(static_cast<unsigned int>(-1), 2, false));
    // The counter has wrapped to 0 and the new ped already carries that value, so its id is the
    // bare slot number.
    EXPECT_EQ(CCivilianPed::m_siCreationCounter, 0);
    EXPECT_EQ(wrapped->GetUniqueId(), static_cast<uint32_t>(wrapped->GetPoolIndex()));
}

// Both counters are compared with their starting values, so peds counted earlier do not matter.
// One ped is made for each creator value from 0 to 4. All five raise the total, two of them the
// ambient count, and their destruction has to take back the same amounts.
TEST_F(PedEntity, PopulationCountsPedsAndTheAmbientOnesApart) {
    const int total = CPopulation::ms_nTotalPeds, ambient = CPopulation::ms_nAmbientPeds;
    std::vector<CPed*> made;
    for (uint8_t createdBy : {0, 1, 2, 3, 4}) made.push_back(Keep(new CPed(static_cast<unsigned int>(-1), createdBy)));
    EXPECT_EQ(CPopulation::ms_nTotalPeds, total + 5);
    EXPECT_EQ(CPopulation::ms_nAmbientPeds, ambient + 2) << "made by the population or on a patrol path";
    for (CPed* p : made) Drop(p);
    EXPECT_EQ(CPopulation::ms_nTotalPeds, total);
    EXPECT_EQ(CPopulation::ms_nAmbientPeds, ambient);
}

// A new expression can give null only when the class's operator new is declared non-throwing, and
// the constructor is then skipped. Code that creates peds must check the result. The filler ends
// with the test body, before TearDown counts the used slots.
TEST_F(PedEntity, FullPedPoolGivesNoPed) {
    PoolFiller full(CPools::ms_pPedPool);
    EXPECT_EQ(new CPed, nullptr);
    EXPECT_EQ(new CCivilianPed(static_cast<unsigned int>(-1), 1, false), nullptr);
}

TEST_F(PedEntity, EveryCompanionIsTakenAndGivenBack) {
    std::vector<int> before;
    // Counts are taken before the ped exists, so the comparison after its end catches a companion
    // that kept its slot.
    for (const CompanionCase& c : Companions()) before.push_back(c.pool->GetNoOfUsedSpaces());
    CPed* ped = Keep(new CPed);
    for (const CompanionCase& c : Companions()) EXPECT_NE(c.held(*ped), nullptr) << c.name;
    ASSERT_NE(ped->m_pWeaponInventory, nullptr);
    // The inventory and the effect keeper point back at their ped. These links have to name this
    // very ped, not merely be set.
    EXPECT_EQ(ped->m_pWeaponInventory->m_pPed, ped);
    EXPECT_NE(ped->m_pWeapon, nullptr);
    ASSERT_NE(ped->m_pEffectKeeper, nullptr);
    EXPECT_EQ(ped->m_pEffectKeeper->m_pOwner, ped);
    // Two separate drivers are needed. One driver stored twice would pass the null checks above.
    EXPECT_NE(ped->m_apReachDrivers[0], ped->m_apReachDrivers[1]);
    Drop(ped);
    const auto cases = Companions();
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].pool->GetNoOfUsedSpaces(), before[i]) << cases[i].name << " slot returned";
    }
}

// The ped holds a reference on each of its three motion drivers: a group
// that takes one and lets it go again leaves it alive, and the ped's end
// gives every slot back.
TEST_F(PedEntity, MotionDriversOutliveAGroupThatLetsThemGo) {
    const int floors = CPools::ms_pFloorMotionDriverPool->GetNoOfUsedSpaces();
    const int reaches = CPools::ms_pReachDriverPool->GetNoOfUsedSpaces();
    CPed* ped = Keep(new CPed);
    ASSERT_NE(ped->m_pFloorMotionDriver, nullptr);
    // The single reference is the ped's own. Without it, the group's release further down would
    // bring the count to zero and the ped would be left with a dead pointer.
    EXPECT_EQ(ped->m_pFloorMotionDriver->GetRefCount(), 1);
    EXPECT_FLOAT_EQ(ped->m_pFloorMotionDriver->GetBlendOutTime(), 0.25f);
    for (ReachDriver* reach : ped->m_apReachDrivers) {
        ASSERT_NE(reach, nullptr);
        EXPECT_EQ(reach->GetRefCount(), 1);
    }
    {
        // The two drivers leave the group in different ways: the floor driver by RemoveDriver, the
        // first reach driver by the group's destruction at the end of this block. Both ways must
        // give back exactly the one reference the group took.
        JointBlendDriverGroup group;
        group.AddDriver(ped->m_pFloorMotionDriver);
        group.AddDriver(ped->m_apReachDrivers[0]);
        EXPECT_EQ(ped->m_pFloorMotionDriver->GetRefCount(), 2);
        group.RemoveDriver(ped->m_pFloorMotionDriver);
    }
    EXPECT_EQ(ped->m_pFloorMotionDriver->GetRefCount(), 1) << "still the ped's";
    EXPECT_EQ(ped->m_apReachDrivers[0]->GetRefCount(), 1);
    EXPECT_EQ(CPools::ms_pFloorMotionDriverPool->GetNoOfUsedSpaces(), floors + 1);
    // Two slots, because each ped has two reach drivers, against one floor driver.
    EXPECT_EQ(CPools::ms_pReachDriverPool->GetNoOfUsedSpaces(), reaches + 2);
    Drop(ped);
    EXPECT_EQ(CPools::ms_pFloorMotionDriverPool->GetNoOfUsedSpaces(), floors);
    EXPECT_EQ(CPools::ms_pReachDriverPool->GetNoOfUsedSpaces(), reaches);
}

// Each round starves one pool, makes a ped and expects just that companion to be null. A missing
// companion must neither stop the ped from being made nor cost it the others.
TEST_F(PedEntity, CompanionFromAFullPoolStaysNullAndTheRestAreMade) {
    for (const CompanionCase& c : Companions()) {
        SCOPED_TRACE(c.name);
        // The reach drivers share one pool: leave one slot, so only the
        // second driver misses out.
        const bool reach = c.pool == CPools::ms_pReachDriverPool;
        // Declared outside the block so that the ped outlives the filler and is dropped once the
        // pool has its slots back. Its destruction then also covers the null companion.
        CPed* ped = nullptr;
        {
            PoolFiller full(c.pool, reach ? 1 : 0);
            ped = Keep(new CPed);
            ASSERT_NE(ped, nullptr);
            EXPECT_EQ(c.held(*ped), nullptr);
            for (const CompanionCase& other : Companions()) {
                // Compared by pool, since that is what was starved. The row under test was already
                // checked above.
                if (other.pool != c.pool) {
                    EXPECT_NE(other.held(*ped), nullptr) << other.name;
                }
            }
            if (reach) {
                EXPECT_NE(ped->m_apReachDrivers[0], nullptr);
            }
            // Users cope with the missing companion.
            ped->Remove();
            ped->SetAlpha(100, false);
            // In the round that starves the targeting pool both sides are null, so the getter has
            // to hand out null as it stands.
            EXPECT_EQ(ped->GetTargetingSystem(), ped->m_pTargetingSystem);
        }
        Drop(ped);
    }
}

// Fields are first given values that differ from what Clear leaves, so a field that Clear skips is
// noticed.
TEST_F(PedEntity, ClearResetsThePerLifeState) {
    CPed* ped = Keep(new CPed);
    // A newly built flag set is the reference, so the test follows the defaults and does not
    // repeat them.
    const CPedFlags fresh;
    ped->m_PedFlags.Set(kPedFlagFadingOut, true);
    // Set to the opposite of its default, whichever that is, so Clear has something to undo.
    ped->m_PedFlags.Set(kPedFlagOnGround, !fresh.Get(kPedFlagOnGround));
    ped->SetStat(4, 250);
    ped->m_nStealthBehaviour = 0;
    ped->m_fCurrentHeading = 2.0f;
    ped->m_nTimeOfDeath = 5;
    ped->m_vecNewVelocity = CVector(1.0f, 2.0f, 3.0f);
    ped->m_nPunishmentPoints = 12;
    // The stamp checked below must take the time of the Clear call, so the clock is moved away
    // from 0 first.
    CTimer::m_snTimeInMilliseconds = 4321;
    ped->Clear();

    for (int flag = 0; flag < CPedFlags::kNumFlags; ++flag) {
        EXPECT_EQ(ped->m_PedFlags.Get(flag), fresh.Get(flag)) << "flag " << flag;
    }
    for (int stat = 0; stat < CPed::kNumStats; ++stat) EXPECT_EQ(ped->GetStat(stat), 0) << "stat " << stat;
    EXPECT_EQ(ped->m_nStealthBehaviour, 1);
    EXPECT_EQ(ped->m_fCurrentHeading, 0.0f);
    EXPECT_EQ(ped->m_nTimeOfDeath, 0);
    EXPECT_EQ(ped->m_vecNewVelocity, CVector(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ped->m_nPunishmentPoints, 0);
    EXPECT_EQ(ped->m_nFlagStamp, 4321u);
    // The phase is drawn at random, so only its range can be checked: 0 is allowed, 1 is not.
    EXPECT_GE(ped->m_fRandomPhase, 0.0f);
    EXPECT_LT(ped->m_fRandomPhase, 1.0f);
    // One index below the range and one past it. GetStat answers 0 for both.
    EXPECT_EQ(ped->GetStat(-1), 0);
    EXPECT_EQ(ped->GetStat(CPed::kNumStats), 0);
}

// These values are static and shared by all peds. If a townsperson's Clear reset them, it would
// wipe the player's state in the middle of play.
TEST_F(PedEntity, OnlyAPlayersClearResetsThePlayerCollisionState) {
    for (int type : {static_cast<int>(PedTypeEnum::TOWNPERSON), static_cast<int>(PedTypeEnum::PLAYER1)}) {
        SCOPED_TRACE(type);
        // Dirtied before the ped is made, so a reset during construction would also show in the
        // townsperson's round.
        CPed::gPlayerLockedOntoWall = true;
        CPed::gNumPlayerLateralShifts = 3;
        CPed::gPlayerCornerLineRatios[1] = 0.5f;
        CPed* ped = Keep(new CPed);
        // The type must be set before Clear, which decides by it whether to touch the shared
        // values.
        ped->m_nPedType = type;
        ped->Clear();
        const bool player = type == PedTypeEnum::PLAYER1;
        EXPECT_EQ(CPed::gPlayerLockedOntoWall, !player);
        EXPECT_EQ(CPed::gNumPlayerLateralShifts, player ? 0 : 3);
        EXPECT_EQ(CPed::gPlayerCornerLineRatios[1], player ? 1.0f : 0.5f);
    }
    // The fixture does not restore these statics, so the values that a player's Clear leaves are
    // put back by hand.
    CPed::gPlayerLockedOntoWall = false;
    CPed::gNumPlayerLateralShifts = 0;
    CPed::gPlayerCornerLineRatios[1] = 1.0f;
}

TEST_F(PedEntity, StatProfileFillsTheMetersAndResetKeepsIt) {
    CPedStatProfile profile;
    // Each stat carries its own index, so a meter filled from the wrong stat shows which one it
    // was. A sprint of 1016 comes from stat 16, and 1023 special points from stat 23.
    for (int i = 0; i < CPedStatProfile::kNumStats; ++i) profile.m_stats[i] = 1000 + i;
    profile.m_stats[2] = 90;   // vision angle, degrees
    profile.m_stats[4] = 150;  // health
    CPed* ped = Keep(new CPed);
    // The ped starts with meters of its own, which hold until a profile replaces them.
    EXPECT_EQ(ped->m_fHealth, 100.0f) << "before any profile";
    EXPECT_EQ(ped->m_fSprint, 200.0f);
    ped->InitFromStatsProfile(nullptr, false);
    EXPECT_EQ(ped->m_fHealth, 100.0f) << "no profile anywhere: the meters stay";
    // Marked dead beforehand to show that taking on a profile brings the ped back to life.
    ped->m_bIsDead = true;
    ped->InitFromStatsProfile(&profile, false);
    EXPECT_EQ(ped->GetStat(63), 1063);
    EXPECT_EQ(ped->m_fHealth, 150.0f);
    EXPECT_EQ(ped->m_fMaxHealth, 150.0f);
    EXPECT_EQ(ped->m_fMinHealth, 0.0f);
    // The profile gives degrees and the ped stores radians: 90 becomes half of pi.
    EXPECT_NEAR(ped->m_fVisionAngle, 1.5707963f, 1e-6f);
    EXPECT_EQ(ped->m_fSprint, 1016.0f);
    EXPECT_EQ(ped->m_nSpecialPoints, 1023);
    EXPECT_FALSE(ped->m_bIsDead);

    // A changed stat goes back to the profile's value on Reset, here from 7 to 1063. The ped keeps
    // a pointer to the profile and not a copy, so the profile has to live for as long as the ped
    // may be reset.
    ped->SetStat(63, 7);
    ped->Reset();
    EXPECT_EQ(ped->m_pStatProfile, &profile) << "a null profile keeps the ped's own";
    EXPECT_EQ(ped->GetStat(63), 1063);
}

// The stats hand out their weapons: the one always carried, and with a
// chance of 100 a random one of the stat weapons with its rounds.
TEST_F(PedEntity, StatProfileHandsOutItsWeapons) {
    constexpr int kCarried = 2701, kRandom = 2702;
    ObjectButes carried;
    carried.Reset();
    carried.m_nInventoryCategory = 1;  // every model is an item carried
    // The tuning table is global, so the old pointer is kept and put back at the end of the test.
    ObjectButes* const saved = ObjectButes::s_pObjectButes;
    ObjectButes::s_pObjectButes = &carried;
    CPedStatProfile profile;
    for (int32_t& stat : profile.m_stats) stat = 0;
    // Each stat weapon takes four stats in a row: model, rounds, weight and mission gate. A model
    // of -1 marks the group as empty. Only the group at 45 is filled in below, so the random
    // choice has a single possible result.
    for (int group : {45, 49, 53, 57}) profile.m_stats[group] = -1;  // no stat weapon
    profile.m_stats[40] = kCarried;
    // The chance of a random weapon. 100 makes it certain and the test repeatable.
    profile.m_stats[44] = 100;
    profile.m_stats[45] = kRandom;
    profile.m_stats[46] = 3;   // rounds
    profile.m_stats[47] = 5;   // weight
    profile.m_stats[48] = -1;  // no mission gate

    CPed* ped = Keep(new CPed);
    ASSERT_NE(ped->m_pWeaponInventory, nullptr);
    ped->InitFromStatsProfile(&profile, false);
    // The carried weapon is handed out whatever the chance says, with a count of 1.
    EXPECT_EQ(ped->m_pWeaponInventory->FindGetCount(kCarried), 1);
    EXPECT_EQ(ped->m_pWeaponInventory->FindGetCount(kRandom), 3) << "the weapon and two more of it";

    // A ped that stays (a script's) takes the drawn weapon in hand when its
    // tuning says so; one that may go, or a weapon that says not, stays
    // pocketed.
    struct Case {
        const char* name;
        // 2 stands for a ped made by a script and 1 for one made by the population.
        uint8_t createdBy;
        int32_t takenInHand;
        bool inHand;
    };
    const Case cases[] = {
        {"a script's ped", 2, 1, true},
        {"an ambient ped", 1, 1, false},
        {"a script's ped, a weapon kept pocketed", 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The global pointer still refers to this record, so the change reaches the next ped's
        // setup.
        carried.m_nTakenInHand = c.takenInHand;
        CPed* holder = Keep(new CPed);
        // Must be set before the profile is applied, since the choice between hand and pocket is
        // made there.
        holder->m_nCreatedBy = c.createdBy;
        ASSERT_NE(holder->GetActionIntention(), nullptr);
        // Emptied first, so a match afterwards can only come from the profile.
        holder->GetActionIntention()->m_DesiredWeapon = -1;
        holder->InitFromStatsProfile(&profile, false);
        EXPECT_EQ(holder->GetActionIntention()->m_DesiredWeapon == kRandom, c.inHand);
    }
    carried.m_nTakenInHand = 1;

    // With the chance at 0 and no carried weapon, both sources are shut off and the inventory has
    // to stay empty, although the group at 45 is still filled in.
    profile.m_stats[44] = 0;  // never a random weapon
    profile.m_stats[40] = -1;
    CPed* plain = Keep(new CPed);
    plain->InitFromStatsProfile(&profile, false);
    EXPECT_EQ(plain->m_pWeaponInventory->FindGetCount(kRandom), 0);
    EXPECT_EQ(plain->m_pWeaponInventory->Size(), 0);
    ObjectButes::s_pObjectButes = saved;
}

// A radar that lists the blips it is asked to forget.
class BlipRecorder : public NoHudService {
public:
    // Calls are kept in the order they arrive, so a test can check the sequence as well as the
    // contents.
    void ClearBlipForEntity(int kind, int poolIndex) override { cleared.emplace_back(kind, poolIndex); }
    std::vector<std::pair<int, int>> cleared;
};

TEST_F(PedEntity, EndClearsTheRadarBlipsOfItsSlot) {
    BlipRecorder radar;
    SetHudService(&radar);
    CPed* ped = Keep(new CPed);
    // Read while the ped is alive. The blips are named by slot, and the ped cannot be asked for it
    // after Drop.
    const int slot = ped->GetPoolIndex();
    Drop(ped);
    // The recorder is a local object, so the service must be unhooked before it goes out of scope.
    SetHudService(nullptr);
    EXPECT_EQ(radar.cleared, (std::vector<std::pair<int, int>>{{2, slot}, {13, slot}, {6, slot}}));
}

// a and b hold each other, while c holds b without being held. The end of a must clear b's
// pointer, which would otherwise dangle. The end of c must leave b alone.
TEST_F(PedEntity, GrapplePartnerIsLetGoAtTheEnd) {
    CPed* a = Keep(new CPed);
    CPed* b = Keep(new CPed);
    CPed* c = Keep(new CPed);
    a->SetGrappleTarget(b);
    b->SetGrappleTarget(a);
    c->SetGrappleTarget(b);
    Drop(a);
    EXPECT_EQ(b->GetGrappleTarget(), nullptr) << "the mutual hold ends";
    Drop(c);
    EXPECT_EQ(b->GetGrappleTarget(), nullptr);
}

// What becomes of the ped's vehicle when the ped ends.
struct VehicleEndCase {
    const char* name;
    bool owned;
    bool otherDriver;
    bool referenced;
    bool deleted;
};

TEST_F(PedEntity, VehicleGoesWithItsOwnerOnlyWhenNobodyElseUsesIt) {
    const VehicleEndCase cases[] = {
        {"owned, alone", true, false, false, true},
        {"owned, another driver", true, true, false, false},
        {"owned, still referenced", true, false, true, false},
        {"borrowed", false, false, false, false},
    };
    for (const VehicleEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int vehiclesBefore = CPools::ms_pVehiclePool->GetNoOfUsedSpaces();
        auto* vehicle = new CAutomobile;
        ASSERT_NE(vehicle, nullptr);
        CPed* ped = Keep(new CPed);
        CPed* other = Keep(new CPed);
        ped->SetVehicle(vehicle);
        ped->m_bOwnsMyVehicle = c.owned;
        // Either the ped or the other one sits in the driver's seat. In the second case the ped
        // merely has the vehicle as its own.
        vehicle->m_seatList.SetDriver(c.otherDriver ? other : ped);
        {
            // Held across the ped's end and released at the end of this block, before the test
            // deletes a surviving vehicle.
            CVehiclePtr holder;
            if (c.referenced) holder = vehicle;
            Drop(ped);
            if (c.referenced) {
                EXPECT_EQ(holder.Get(), vehicle);
            }
        }
        // Whether the vehicle survived is read from the pool count, because the pointer may no
        // longer be used if it was deleted.
        const int vehiclesAfter = CPools::ms_pVehiclePool->GetNoOfUsedSpaces();
        EXPECT_EQ(vehiclesAfter, c.deleted ? vehiclesBefore : vehiclesBefore + 1);
        if (!c.deleted) {
            // Seat 0 is the driver's. It is empty if the ped was driving, and an unrelated driver
            // keeps the place.
            EXPECT_EQ(vehicle->m_seatList.GetOccupant(0), c.otherDriver ? other : nullptr) << "only the ped is unseated";
            delete vehicle;
        }
        Drop(other);
    }
}

// Distance ignores height. The high ped is 29.9 away in the plane but about 31.5 in space, farther
// than the one at 30.5 that is left out. The dead ped at distance 1 would come first if the dead
// were counted.
TEST_F(PedEntity, NearbyListKeepsTheNearestInThePlane) {
    CPed* me = PedAt({0, 0, 0});
    CPed* high = PedAt({29.9f, 0, 10});  // far up, but near in the plane
    CPed* nearest = PedAt({0, 2, 0});
    CPed* beyond = PedAt({30.5f, 0, 0});
    CPed* dead = PedAt({1, 0, 0});
    dead->m_bIsDead = true;
    // True forces a full rebuild, whatever the frame.
    me->BuildPedLists(true);
    ASSERT_EQ(me->GetNumNearbyPeds(), 2);
    EXPECT_EQ(me->GetNearbyPed(0), nearest);
    EXPECT_EQ(me->GetNearbyPed(1), high);
    EXPECT_EQ(me->GetNearbyPed(2), nullptr);
    (void)beyond;

    // Between rebuilds: a deleted ped and one that walked away leave the
    // list, and a pair out of order is swapped.
    // A frame between rebuilds, whatever seed the ped drew.
    while (me->CheckInterval(16)) ++CTimer::m_FrameCounter;
    CPed* walker = PedAt({0, 5, 0});
    // The list is now the ped at 2, the walker at 5 and the high one at 29.9. The moves that
    // follow upset all three places.
    me->BuildPedLists(true);
    ASSERT_EQ(me->GetNumNearbyPeds(), 3);
    walker->SetPosition({0, 1, 0});
    nearest->SetPosition({0, 40, 0});
    Drop(high);
    // On a frame without a rebuild, this call only tidies the existing list. The high ped is gone
    // and the one moved to 40 is out of range, so the walker, now at 1, moves up to first place.
    me->BuildPedLists(false);
    ASSERT_EQ(me->GetNumNearbyPeds(), 1);
    EXPECT_EQ(me->GetNearbyPed(0), walker);
}

TEST_F(PedEntity, NearbyListHoldsTheNearestSixteen) {
    CPed* me = PedAt({0, 0, 0});
    std::vector<CPed*> others;
    // Made from far to near, at distances 20 down to 1, so others[19] is the nearest. The list
    // should hold distances 1 to 16, which leaves out others[0] to others[3]. Place 0 is
    // others[19] and place 15 is others[4].
    for (int i = 0; i < 20; ++i) others.push_back(PedAt({0, 20.0f - static_cast<float>(i), 0}));
    me->BuildPedLists(true);
    ASSERT_EQ(me->GetNumNearbyPeds(), CPed::kMaxNearbyPeds);
    for (int i = 0; i < CPed::kMaxNearbyPeds; ++i) {
        EXPECT_EQ(me->GetNearbyPed(i), others[19 - i]) << "place " << i;
    }
}

// Adds a camera at the origin and a limited view range, so a ped's position decides whether it is
// on screen.
class PedFading : public PedEntity {
protected:
    void SetUp() override {
        PedEntity::SetUp();
        SetCameraService(&TheCameraService());
        g_CameraManager.m_vecPosition = CVector(0.0f, 0.0f, 0.0f);
        standins::SetViewRange(100.0f);  // (0, -500, 0) is out of view
    }
    // The view range and the camera service are global, so they are reset here for the tests of
    // other suites. The base class comes last, mirroring SetUp, and deletes the peds.
    void TearDown() override {
        standins::SetViewRange(0.0f);
        SetCameraService(nullptr);
        PedEntity::TearDown();
    }
    // A ped with a render object to fade.
    CPed* Shown(bool onScreen) {
        CPed* ped = PedAt(onScreen ? CVector(0, 10, 0) : CVector(0, -500, 0));
        ped->AttachToQvlObject(new CClump);
        // The flag agrees with the position, so a near ped counts as on screen without depending
        // on the view test.
        ped->SetFlag(EF_ALWAYS_ON_SCREEN, onScreen);
        return ped;
    }
};

TEST_F(PedFading, LivingPedFadesOutInSixtyFourFramesAndBackIn) {
    CPed* ped = Shown(true);
    ped->m_PedFlags.Set(kPedFlagFadingOut, true);
    int frames = 0;
    // The cap of 100 ends the loop if the alpha never reaches 0. Steps of 4 take 255 down to 0 in
    // 64 frames, the last one cut short.
    while (ped->GetAlpha() > 0 && frames < 100) {
        ped->UpdateFadeOut();
        ++frames;
    }
    EXPECT_EQ(frames, 64);
    ped->m_PedFlags.Set(kPedFlagFadingOut, false);
    ped->UpdateFadeOut();
    // Fading in is slower, 2 per frame from 0.
    EXPECT_EQ(ped->GetAlpha(), 2);

    // The second argument fixes the alpha. The fading flag is off at this point, so without it the
    // next update would raise 40 to 42.
    ped->SetAlpha(40, true);
    ped->UpdateFadeOut();
    EXPECT_EQ(ped->GetAlpha(), 40) << "a fixed alpha stays";
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagAlphaFixed));

    CPed* bare = PedAt({0, 0, 0});
    bare->m_PedFlags.Set(kPedFlagFadingOut, true);
    bare->UpdateFadeOut();
    EXPECT_EQ(bare->GetAlpha(), 255) << "nothing to fade without a render object";
}

// The materials' alpha each ped's draw of the model's geometry saw.
std::vector<int> g_drawnAlphas;
// Takes the place of the atomic's drawing and reads the first material during the draw, the only
// time at which the ped's alpha can be seen there. The geometry needs at least one material.
CAtomic* RecordPedDraw(CAtomic* atomic) {
    g_drawnAlphas.push_back(atomic->m_pGeometry->m_materials.m_pMaterials[0].m_colour.alpha);
    return atomic;
}

// Two peds of one model: each its own clump, one geometry and its materials
// between them. The fading one is see-through in its own draw only.
TEST_F(PedFading, AFadingPedLeavesTheOthersOfItsModelOpaque) {
    CGeometry shared;
    ASSERT_TRUE(shared.m_materials.SetNumMaterials(1));
    shared.m_materials.m_pMaterials[0].m_colour.alpha = 255;
    // These live on the stack, so a clump must never delete them. They are taken out of their
    // clumps before the end of the test.
    CAtomic parts[2];
    CPed* peds[2] = {PedAt({0, 10, 0}), PedAt({0, 12, 0})};
    for (int i = 0; i < 2; ++i) {
        parts[i].m_pGeometry = &shared;
        parts[i].SetRenderCallback(RecordPedDraw);
        auto* clump = new CClump;
        clump->AddAtomic(&parts[i]);
        peds[i]->AttachToQvlObject(clump);
        peds[i]->m_nModelIndex = 0;  // drawn as a model with no information
    }
    peds[0]->SetAlpha(60, false);
    peds[1]->SetAlpha(255, false);
    g_drawnAlphas.clear();
    // The fading ped is drawn on both sides of the opaque one. The shared alpha must be restored
    // after the first draw and set afresh for the third.
    for (CPed* ped : {peds[0], peds[1], peds[0]}) ped->Render();
    EXPECT_EQ(g_drawnAlphas, (std::vector<int>{60, 255, 60}));
    // Fading in, frame by frame, touches only its own draw too.
    peds[0]->UpdateFadeOut();
    g_drawnAlphas.clear();
    for (CPed* ped : {peds[1], peds[0]}) ped->Render();
    // One update took the first ped from 60 to 62. The other was not updated and stays at 255.
    EXPECT_EQ(g_drawnAlphas, (std::vector<int>{255, 62}));
    EXPECT_EQ(shared.m_materials.m_pMaterials[0].m_colour.alpha, 255);
    for (int i = 0; i < 2; ++i) {
        // The pointer is fetched before the detach. The ped then lets go of the clump, and the
        // atomic is removed so that deleting the clump does not reach the stack object.
        auto* clump = static_cast<CClump*>(peds[i]->m_pQvlObject);
        peds[i]->DetachFromQvlObject();
        clump->RemoveAtomic(&parts[i]);
        delete clump;
    }
}

// When a dead ped starts fading.
struct DeadFadeCase {
    const char* name;
    uint32_t deadFor;  // ms
    bool onScreen;
    bool killedByPlayer;
    bool forcedRemoval;
    bool fades;
};

TEST_F(PedFading, DeadPedFadesWhenNobodyNeedsIt) {
    const DeadFadeCase cases[] = {
        {"on screen, a minute dead", 60001, true, true, false, true},
        {"on screen, just under a minute", 60000, true, false, false, false},
        {"off screen, killed by a ped", 3001, false, false, false, true},
        {"off screen, not yet 3 s", 3000, false, false, false, false},
        {"off screen, killed by the player", 59000, false, true, false, false},
        {"off screen, the player's, forced removal", 3001, false, true, true, true},
        {"on screen, killed by a ped", 3001, true, false, false, false},
    };
    CPed* player = PedAt({0, 0, 0});
    player->m_nPedType = PedTypeEnum::PLAYER1;
    CPed* bystander = PedAt({0, 0, 0});
    for (const DeadFadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CPed* ped = Shown(c.onScreen);
        ped->m_bIsDead = true;
        ped->m_nTimeOfDeath = 1000;
        // The last attacker decides whose victim this is, so the two possible attackers differ
        // only in ped type.
        ped->m_PedMemory.m_pLastAttacker = c.killedByPlayer ? player : bystander;
        CPopulation::ms_bForceRemoval = c.forcedRemoval;
        // Time since death is the clock less the time of death. In the first row that is 61001
        // less 1000, just over a minute.
        CTimer::m_snTimeInMilliseconds = 1000 + c.deadFor;
        ped->UpdateFadeOut();
        EXPECT_EQ(ped->m_PedFlags.Get(kPedFlagFadingOut), c.fades);
        // The call that starts the fade also takes its first step, so the alpha is already down by
        // 2.
        EXPECT_EQ(ped->GetAlpha(), c.fades ? 253 : 255);
    }
}

// Both peds start in a state that processing would change: off the ground and marked as shifted.
// The idle one must come out as it went in, while the shopkeeper's values must both flip.
TEST_F(PedEntity, CivilianLeftAloneIsNotProcessed) {
    auto* idle = Keep(new CCivilianPed(static_cast<unsigned int>(-1), 3, false));
    auto* shopkeeper = Keep(new CCivilianPed(static_cast<unsigned int>(-1), 2, false));
    shopkeeper->m_nPedType = PedTypeEnum::SHOPKEEP;
    // Standing on something, the shop's ped is not held back waiting for
    // its ground to stream in.
    shopkeeper->m_pStandingOnEntity = idle;
    for (CPed* p : {idle, shopkeeper}) {
        p->m_PedFlags.Set(kPedFlagOnGround, false);
        p->SetFlag(CPhysical::kEfShifted, true);
    }
    idle->ProcessControl();
    shopkeeper->ProcessControl();
    EXPECT_FALSE(idle->m_PedFlags.Get(kPedFlagOnGround));
    EXPECT_TRUE(idle->GetFlag(CPhysical::kEfShifted)) << "untouched";
    EXPECT_TRUE(shopkeeper->m_PedFlags.Get(kPedFlagOnGround));
    EXPECT_FALSE(shopkeeper->GetFlag(CPhysical::kEfShifted)) << "the physical step ran";
}

}  // namespace
