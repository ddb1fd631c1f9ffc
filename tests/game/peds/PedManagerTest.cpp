// Peds across an area transition: who follows the player, who is left
// behind, and how the followers come back.
#include <gtest/gtest.h>

#include <vector>

#include "base/Timer.h"
#include "game/ai/AttackObjectives.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PedManager.h"
#include "game/physics/Physical.h"
#include "base/General.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/world/WorldQueryFixture.h"
#include "support/PropModelTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Runs CPedManager's handling of a transition on real peds in the pool: OnAreaTransition decides
// who stays, AddTransitionPed puts a follower to wait in a slot, and Update lets the waiting back
// in. The first Update after queuing turns delays into due times, so the tests call it again
// before they expect a ped to appear. Slots, clock, area and player pointer are globals shared
// between tests, so they have to be put in a known state before use. A second fixture supplies
// doors, because a door near the player decides where and when followers return.
class PedManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        g_AreaTransitionManager->Reset();  // the player stood at the origin before the move
        CPedManager::Initialise();
        savedArea_ = CGameState::currArea;
        savedTime_ = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = 50000;
        player_ = Ped({0, 0, 0}, PedTypeEnum::PLAYER1, 2);
        g_Controller0Ped = player_;
    }
    // Emptying the slots comes first, as that deletes the peds waiting in them; the loop then
    // deletes what is left in the pool.
    void TearDown() override {
        CPedManager::Initialise();
        g_Controller0Ped = nullptr;
        for (auto* pool = CPools::ms_pPedPool; CPed* ped : Alive(pool)) {
            CWorld::Remove(ped);
            delete ped;
        }
        CGameState::currArea = savedArea_;
        CTimer::m_snTimeInMilliseconds = savedTime_;
    }
    // Copies the live pointers out of the pool, so that TearDown can delete peds while it walks
    // the result.
    static std::vector<CPed*> Alive(CPool<CPed, CPlayerPed>* pool) {
        std::vector<CPed*> peds;
        for (int i = 0; i < pool->GetSize(); ++i)
            if (CPed* p = pool->GetSlot(i)) peds.push_back(p);
        return peds;
    }
    // Compares addresses without reading through the pointer, so it may be asked about a ped
    // already deleted. Ask before creating another ped, which could be given the same address.
    static bool Exists(const CPed* ped) {
        for (CPed* p : Alive(CPools::ms_pPedPool))
            if (p == ped) return true;
        return false;
    }
    // A ped made with createdBy 1 is one DeleteAllPeds removes, with 2 one it keeps. The test need
    // not free it, since TearDown deletes whatever is still in the pool.
    CPed* Ped(const CVector& at, int type, uint8_t createdBy = 1) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), createdBy);
        ped->m_nPedType = type;
        ped->SetPosition(at);
        CWorld::Add(ped);
        return ped;
    }
    // The remembered target and the attack objective both take player_, so player_ must be set
    // before this is called.
    CPed* Attacker(const CVector& at, int type = PedTypeEnum::GREASER) {
        CPed* ped = Ped(at, type);
        ped->m_PedMemory.SetTargetPed(player_);
        ped->m_ObjectiveQueue.AddObjective(new AttackPedObjective(ped, player_, 1));
        return ped;
    }
    CPed* player_ = nullptr;
    int savedArea_ = 0;
    uint32_t savedTime_ = 0;
};

// Attackers stand on the x axis with the player at the origin, so x is the distance: 10 still
// follows, 11 does not. Being close is not enough: a greaser at 5 follows from areas 0 and 14 but
// not from 35 or 36, nor from 0 when ambient transitions are disallowed.
TEST_F(PedManagerTest, AttackersNearTheDoorFollowAndTheRestGo) {
    const struct {
        int area;
        int type;
        float distance;
        bool allowed;
        bool follows;
    } cases[] = {
        {0, PedTypeEnum::GREASER, 10.0f, true, true},   {0, PedTypeEnum::GREASER, 11.0f, true, false},
        {0, PedTypeEnum::GREASER, 5.0f, false, false},  {9, PedTypeEnum::PREFECT, 5.0f, true, true},
        {20, PedTypeEnum::PREFECT, 5.0f, true, false},  {36, PedTypeEnum::GREASER, 5.0f, true, false},
        {2, PedTypeEnum::TOWNPERSON, 5.0f, true, false}, {0, PedTypeEnum::TOWNPERSON, 5.0f, true, true},
        {35, PedTypeEnum::GREASER, 5.0f, true, false},   {14, PedTypeEnum::GREASER, 5.0f, true, true},
    };
    for (const auto& c : cases) {
        CGameState::currArea = c.area;
        CPedManager::ms_bAmbientTransitionsAllowed = c.allowed ? 1 : 0;
        CPed* ped = Attacker({c.distance, 0, 0}, c.type);
        // At (3, 3) it is about 4.2 from the player, well inside the attackers' limit of 10, so
        // distance is not why it is deleted.
        CPed* bystander = Ped({3, 3, 0}, PedTypeEnum::STUDENT);
        CPedManager::OnAreaTransition();
        EXPECT_FALSE(Exists(bystander)) << "an ambient bystander is deleted";
        EXPECT_EQ(CPedManager::IsTransitionPed(ped), c.follows) << c.area << " " << c.type << " at " << c.distance;
        EXPECT_EQ(Exists(ped), c.follows) << "who does not follow is deleted";
        // A follower waits asleep and without gravity. Release has to undo both, which the test
        // with five followers checks.
        if (c.follows) {
            EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagAsleep));
            EXPECT_EQ(ped->m_nPhysicsFlagsA & CPhysical::kPfaGravity, 0);
            EXPECT_EQ(ped->m_ObjectiveQueue.Find<AttackPedObjective>()->m_eTargetRule, 3);
        }
        // Also empties the slots for the next case, so that followers of earlier cases do not use
        // them up.
        CPedManager::Initialise();
        EXPECT_FALSE(Exists(ped)) << "a waiting ped goes with the slots";
    }
    EXPECT_TRUE(Exists(player_));
}

// The ally stands about 56.6 from the player, far past the attackers' limit, in an area that
// refused an attacker at 5, and with transitions disallowed. It is still moved straight to the
// arrival point, without waiting in a slot.
TEST_F(PedManagerTest, AlliesComeAlongAtOnceEvenWhenAttackersMayNot) {
    CGameState::currArea = 20;  // not an authority area
    CPedManager::ms_bAmbientTransitionsAllowed = 0;
    CPed* ally = Ped({40, 40, 0}, PedTypeEnum::JOCK);
    ally->m_PedAlly.m_pAllyLeader = player_;
    CPedManager::OnAreaTransition();
    ASSERT_TRUE(Exists(ally));
    EXPECT_FALSE(CPedManager::IsTransitionPed(ally));
    const CVector arrival = g_AreaTransitionManager->GetTargetPosition();
    // An offset of 3 on both axes gives 3 * sqrt(2) = 4.24, just under the bound.
    EXPECT_LT((ally->GetPosition() - arrival).Magnitude2D(), 4.3f);  // within 3 on x and on y
    EXPECT_EQ(ally->m_ObjectiveQueue.GetNumObjectives(), 0u);
}

// Slot i gets a delay of i * 2000 ms, so five peds wait 0 to 8000 ms and the sixth finds no slot.
// The clock stays at 50000 throughout: slot 2 is due at 54000, yet the second Update releases it,
// because a follower without a door position does not wait for its due time.
TEST_F(PedManagerTest, FiveFollowAndTheSixthStays) {
    std::vector<CPed*> attackers;
    for (int i = 0; i < 6; ++i) attackers.push_back(Attacker({static_cast<float>(i), 1, 0}));
    for (CPed* a : attackers) CPedManager::AddTransitionPed(a);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(CPedManager::ms_aTransitionPeds[i].m_nDelay, i * 2000);
        EXPECT_EQ(CPedManager::ms_aTransitionPeds[i].m_pPed.Get(), attackers[size_t(i)]);
    }
    EXPECT_FALSE(CPedManager::IsTransitionPed(attackers[5]));
    // A waiting ped destroyed frees its slot's reference; the slot is skipped.
    CWorld::Remove(attackers[1]);
    delete attackers[1];
    EXPECT_EQ(CPedManager::ms_aTransitionPeds[1].m_pPed.Get(), nullptr);
    // No door near the player: after loading they appear by the arrival
    // point, at once.
    CPedManager::Update();  // due times start
    EXPECT_EQ(CPedManager::ms_aTransitionPeds[2].m_nDueTime, 50000 + 4000);
    CPedManager::Update();
    for (int i : {0, 2, 3, 4}) {
        EXPECT_FALSE(CPedManager::IsTransitionPed(attackers[size_t(i)]));
        EXPECT_FALSE(attackers[size_t(i)]->m_PedFlags.Get(kPedFlagAsleep));
        EXPECT_NE(attackers[size_t(i)]->m_nPhysicsFlagsA & CPhysical::kPfaGravity, 0);
    }
}

// The two nerds differ in their creation value and one unit of x, so the creation value is what
// saves the second.
TEST_F(PedManagerTest, DeleteAllPedsSparesThePlayerAndScriptPeds) {
    CPed* ambient = Ped({5, 5, 0}, PedTypeEnum::NERD);
    CPed* scripted = Ped({6, 5, 0}, PedTypeEnum::NERD, 2);
    CPedManager::DeleteAllPeds();
    EXPECT_FALSE(Exists(ambient));
    EXPECT_TRUE(Exists(scripted));
    EXPECT_TRUE(Exists(player_));
}

}  // namespace

namespace {

// Puts the player at (100, 103) and registers a door model, but places no door: tests place their
// own, so they control how many there are and how far away.
class TransitionDoors : public query_fixture::QueryWorld {
protected:
    static constexpr int kTestDoor = 9401;
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kTestDoor, MODELINFO_PANIM, query_fixture::BoxModel({-0.5f, -0.1f, 0}, {0.5f, 0.1f, 2}));
        // The model must be registered before it can be looked up and made a door here, and before
        // a test places one.
        MakeTestDoor(*CModelInfo::GetPAnimModelInfo(kTestDoor), true);
        player_ = Place<CPed>(-1, {100, 103, 0});
        player_->m_nPedType = PedTypeEnum::PLAYER1;
        g_Controller0Ped = player_;
    }
    CPed* player_ = nullptr;
};

// The follower's point lies half a unit beyond the nearest door, on the
// side away from the player, facing the player.
TEST_F(TransitionDoors, TheNearestUnlockedDoorWithinTenGivesThePoint) {
    CPropAnim* door = Place<CPropAnim>(kTestDoor, {100, 100, 0});  // facing +y, the player in front
    Place<CPropAnim>(kTestDoor, {100, 90, 0});                      // 13 away: too far
    // No expected result equals these start values, so the checks prove that both outputs were
    // written.
    CVector pos(1, 2, 3);
    float heading = 9.0f;
    ASSERT_TRUE(CPedManager::CalculateTransitionPosition(pos, heading, nullptr));
    EXPECT_NEAR(pos.x, 100.0f, 1e-4f);
    EXPECT_NEAR(pos.y, 99.5f, 1e-4f);
    EXPECT_NEAR(heading, CGeneral::GetHeading(CVector(0, 1, 0)), 1e-4f);

    // From y = 97 both doors are in range, 3 and 7 away. The nearer one must win: it gives 100 +
    // 0.5, while the other would give 89.5.
    player_->SetPosition(CVector(100, 97, 0));  // behind the door now
    ASSERT_TRUE(CPedManager::CalculateTransitionPosition(pos, heading, nullptr));
    EXPECT_NEAR(pos.y, 100.5f, 1e-4f);

    player_->SetPosition(CVector(100, 103, 0));
    door->SetPropFlag(PropFlag::kLockedToPeds, true);  // and the other is 13 away
    // The earlier calls overwrote pos. Fresh start values show that a failed search leaves it as
    // it was.
    pos = CVector(1, 2, 3);
    EXPECT_FALSE(CPedManager::CalculateTransitionPosition(pos, heading, nullptr));
    EXPECT_EQ(pos, CVector(1, 2, 3));
}

}  // namespace

namespace {

// Followers come in through the door one after another, 2 s apart, each
// once its point is clear of vehicles (the door itself never counts).
TEST_F(TransitionDoors, FollowersComeThroughTheDoorTwoSecondsApart) {
    Place<CPropAnim>(kTestDoor, {100, 100, 0});
    g_AreaTransitionManager->Reset();
    const uint32_t saved = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds = 10000;
    CPed* a = Place<CPed>(-1, {0, 0, 0});
    CPed* b = Place<CPed>(-1, {0, 2, 0});
    // The slots outlive a test and this fixture's SetUp does not clear them; emptied here, they
    // give a slot 0 and b slot 1.
    CPedManager::Initialise();
    CPedManager::AddTransitionPed(a);
    CPedManager::AddTransitionPed(b);
    ASSERT_TRUE(CPedManager::ms_aTransitionPeds[1].m_bHasPosition);
    CPedManager::Update();  // due at 10000 and 12000
    // The clock still reads 10000, so a's due time counts as reached when it is equal, while b has
    // 2000 ms to go.
    CPedManager::Update();
    EXPECT_FALSE(CPedManager::IsTransitionPed(a));
    EXPECT_NEAR(a->GetPosition().y, 99.5f, 1e-3f);
    EXPECT_EQ(a->m_ObjectiveQueue.GetNumObjectives(), 1u);  // walks in
    EXPECT_TRUE(CPedManager::IsTransitionPed(b));
    // From here b is due and the clock stands still, so the car is all that holds it back: the
    // same Update lets b in once the car is gone.
    CTimer::m_snTimeInMilliseconds = 12000;
    auto* car = new CAutomobile;  // parked on the point: b waits
    car->SetPosition(CVector(100, 99.5f, 0));
    CWorld::Add(car);
    CPedManager::Update();
    EXPECT_TRUE(CPedManager::IsTransitionPed(b));
    CWorld::Remove(car);
    delete car;
    CPedManager::Update();
    EXPECT_FALSE(CPedManager::IsTransitionPed(b));
    CPedManager::Initialise();
    CTimer::m_snTimeInMilliseconds = saved;
}

}  // namespace
