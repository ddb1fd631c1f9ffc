// Ped memory: the target and its cooldowns, the attacker ring, the ignore
// list, used props and prop candidates, destination points and the
// per-frame flags; and the broadcast stimuli and the player's audible range.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/AnimationCycleInfo.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/ai/BroadcastStimulusManager.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/PedMemory.h"
#include "game/ai/PlayerAwarenessMeter.h"
#include "game/ai/StimulusBuffer.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/physics/Object.h"
#include "game/tuning/PedButes.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// The fixture of the ped tests. The pools and the world are started once for the suite, while the
// clock goes back to 5000 ms before each test, so expected times can be plain numbers. peds_ owns
// the peds; TearDown deletes what is left, which keeps one test's peds out of the next test's
// counts.
class Memory : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    void SetUp() override { CTimer::m_snTimeInMilliseconds = 5000; }
    void TearDown() override {
        for (CPed* p : peds_) {
            if (ActionController* c = p->GetActionController()) c->Kill();
            delete p;
        }
        peds_.clear();
    }
    CPed* NewPed(int type = PedTypeEnum::NERD) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_nPedType = type;
        if (ActionContext* context = ped->GetContext()) context->m_Ped = ped;
        return ped;
    }
    // Deletes a ped in the middle of a test. It must leave peds_ first, or TearDown would delete
    // it a second time.
    void Drop(CPed* ped) {
        std::erase(peds_, ped);
        delete ped;
    }
    std::vector<CPed*> peds_;
};

TEST_F(Memory, ChangingTheTargetDropsTheCooldownsButNotTheSameTargetOrSelf) {
    CPed* me = NewPed();
    CPed* foe = NewPed();
    PedMemory& m = me->m_PedMemory;
    const ActionTreeName jab("Jab"), shove("Shove"), kick("Kick");
    m.SetTarget(foe);
    // HasNodeCooldown answers true when a node holds no cooldown: right after Jab gets its own,
    // the call gives false. Two cooldowns fit, so Kick, the third, is not stored and still reads
    // true.
    m.AddNodeCooldown(jab, 1000);
    m.AddNodeCooldown(shove, 3000);
    m.AddNodeCooldown(kick, 1000);
    EXPECT_FALSE(m.HasNodeCooldown(jab));
    EXPECT_TRUE(m.HasNodeCooldown(kick)) << "a third cooldown is not kept";
    // A change of target would empty the cooldowns. Setting the same ped again is no change, and a
    // ped is refused as its own target, so Jab stays held through both calls.
    m.SetTarget(foe);
    m.SetTarget(me);
    EXPECT_EQ(m.GetTarget(), foe);
    EXPECT_FALSE(m.HasNodeCooldown(jab)) << "neither call changed the target";

    // Jab was added at 5000 for 1000 ms, so at 6000 it has just run out. The query does not look
    // at the clock; Update removes the expired entry, and Shove, held until 8000, stays.
    CTimer::m_snTimeInMilliseconds += 1000;
    EXPECT_FALSE(m.HasNodeCooldown(jab)) << "expired, but held until the update";
    m.Update();
    EXPECT_TRUE(m.HasNodeCooldown(jab));
    EXPECT_FALSE(m.HasNodeCooldown(shove));

    EXPECT_EQ(m.ValidateTarget(), foe);
    foe->m_bIsDead = true;
    EXPECT_EQ(m.ValidateTarget(), nullptr);
    // Shove had 2000 ms left, so it reads free here because the target went, not because its time
    // ran out.
    m.SetTarget(nullptr);
    EXPECT_TRUE(m.HasNodeCooldown(shove));
    m.SetTargetPed(foe);
    // The memory refers to the target weakly: deleting the ped empties the reference, so no caller
    // gets a dangling pointer.
    Drop(foe);
    EXPECT_EQ(m.GetTarget(), nullptr) << "a deleted target reads null";
}

TEST_F(Memory, TheAttackerRingKeepsTheLastFiveAndForgetsDeletedPeds) {
    CPed* me = NewPed();
    PedMemory& m = me->m_PedMemory;
    std::vector<CPed*> attackers;
    // Six peds go into five slots, so the ring wraps once. The checks count occurrences, so they
    // do not depend on where the ring starts.
    for (int i = 0; i < 6; ++i) {
        attackers.push_back(NewPed());
        m.LastAttacker(attackers.back());
    }
    std::vector<CPed*> held;
    for (int i = 0; i < PedMemory::kNumAttackers; ++i) held.push_back(m.GetAttacker(i));
    EXPECT_EQ(std::count(held.begin(), held.end(), attackers[0]), 0) << "the sixth overwrote the first";
    for (int i = 1; i < 6; ++i) EXPECT_EQ(std::count(held.begin(), held.end(), attackers[i]), 1) << i;
    // m_nAttackerIndex names the slot written last, not the next one to write.
    EXPECT_EQ(m.GetAttacker(m.m_nAttackerIndex), attackers[5]);
    EXPECT_EQ(m.m_pLastAttacker.Get(), attackers[5]);

    Drop(attackers[3]);
    for (int i = 0; i < PedMemory::kNumAttackers; ++i) EXPECT_NE(m.GetAttacker(i), attackers[3]);
    m.ClearAttackers();
    for (int i = 0; i < PedMemory::kNumAttackers; ++i) EXPECT_EQ(m.GetAttacker(i), nullptr);
    EXPECT_EQ(m.m_nAttackerIndex, 0);

    // The attack time, back-dated and clamped at the clock's start.
    m.RecordAttackTime(1500);
    // The argument is how long ago the attack was: 5000 - 1500 = 3500. The next call would give
    // 5000 - 9000, which wraps to a huge time in unsigned arithmetic, so it is held at 0.
    EXPECT_EQ(m.m_nLastAttackTime, 3500u);
    m.RecordAttackTime(9000);
    EXPECT_EQ(m.m_nLastAttackTime, 0u);
}

// The close peds every AI reader walks are the ones the ped's own list
// building finds: in range, nearest first, and emptied with the memory.
TEST_F(Memory, TheClosePedsAreThoseTheListBuildingFindsNearestFirst) {
    CPed* me = NewPed();
    me->SetPosition({0.0f, 0.0f, 0.0f});
    auto at = [this](float x, float y) {
        CPed* p = NewPed();
        p->SetPosition({x, y, 0.0f});
        return p;
    };
    // The peds are made at 12, 3 and 7 m, so a list in creation order would fail. The dead one at
    // 1 m would come first if the list building took it.
    CPed* far = at(0.0f, 12.0f);
    CPed* nearest = at(3.0f, 0.0f);
    CPed* middle = at(-7.0f, 0.0f);
    CPed* outOfRange = at(31.0f, 0.0f);
    CPed* dead = at(1.0f, 0.0f);
    dead->m_bIsDead = true;
    me->BuildPedLists(true);

    const PedMemory& m = me->m_PedMemory;
    ASSERT_EQ(m.m_nKnownPeds, 3);
    EXPECT_EQ(m.m_apKnownPeds[0].Get(), nearest);
    EXPECT_EQ(m.m_apKnownPeds[1].Get(), middle);
    EXPECT_EQ(m.m_apKnownPeds[2].Get(), far);
    for (int i = 3; i < PedMemory::kMaxKnownPeds; ++i) EXPECT_EQ(m.m_apKnownPeds[i].Get(), nullptr) << i;
    EXPECT_NE(outOfRange, nullptr);
    EXPECT_EQ(me->GetNearbyPed(0), nearest) << "the ped reads the same list";

    me->m_PedMemory.Clear();
    EXPECT_EQ(m.m_nKnownPeds, 0);
    EXPECT_EQ(me->GetNumNearbyPeds(), 0);
    EXPECT_EQ(m.m_apKnownPeds[0].Get(), nullptr);
}

TEST_F(Memory, TheIgnoreListRefusesAThirtyFirstEntryAndForgetsDeletedPeds) {
    CPed* me = NewPed();
    PedMemory& m = me->m_PedMemory;
    CPed* first = NewPed();
    CPed* twice = NewPed();
    CPed* gone = NewPed();
    CPed* extra = NewPed();
    ASSERT_TRUE(m.AddIgnorePed(first));
    ASSERT_TRUE(m.AddIgnorePed(twice));
    ASSERT_TRUE(m.AddIgnorePed(twice)) << "duplicates are allowed";
    ASSERT_TRUE(m.AddIgnorePed(gone));
    while (m.m_IgnoreList.GetSize() < PedMemory::kMaxIgnoredPeds) ASSERT_TRUE(m.AddIgnorePed(first));
    // A full list refuses the ped and says so by returning false; no older entry makes room for
    // it, unlike in the attacker ring.
    EXPECT_FALSE(m.AddIgnorePed(extra));
    EXPECT_FALSE(m.IgnorePed(extra));
    // Each removal takes out one occurrence, so a ped added twice has to be removed twice before
    // it is free of the list. The two freed slots then let extra in.
    m.RemoveIgnorePed(twice);
    EXPECT_TRUE(m.IgnorePed(twice)) << "only the first occurrence goes";
    m.RemoveIgnorePed(twice);
    EXPECT_FALSE(m.IgnorePed(twice));
    EXPECT_TRUE(m.AddIgnorePed(extra));
    EXPECT_TRUE(m.IgnorePed(gone));
    // The entry of the deleted ped now reads null. Without a check for null, asking about a null
    // ped would match that entry and answer true.
    Drop(gone);
    EXPECT_FALSE(m.IgnorePed(nullptr)) << "the deleted ped's entry reads null, and null is never ignored";
    // The close peds: seen only when listed.
    EXPECT_FALSE(m.HasSeenClosePed(extra));
    EXPECT_FALSE(m.HasSeenClosePed(nullptr));
}

TEST_F(Memory, UsedPropsPropCandidatesAndDestinationPoints) {
    CPed* me = NewPed();
    PedMemory& m = me->m_PedMemory;
    // The queue remembers two models. After 40, 40, 41 it still holds 40, and 42 then pushes it
    // out, leaving 41 and 42.
    m.PushModelIndexIntoUsedPropQueue(40);
    m.PushModelIndexIntoUsedPropQueue(40);
    m.PushModelIndexIntoUsedPropQueue(41);
    EXPECT_TRUE(m.IsModelIndexInUsedPropQueue(40));
    m.PushModelIndexIntoUsedPropQueue(42);
    EXPECT_FALSE(m.IsModelIndexInUsedPropQueue(40));
    EXPECT_TRUE(m.IsModelIndexInUsedPropQueue(41));

    // One candidate per model; a lower score replaces it.
    std::vector<std::unique_ptr<CObject>> props;
    for (int model : {300, 300, 301}) {
        props.push_back(std::make_unique<CObject>());
        props.back()->m_nModelIndex = static_cast<int16_t>(model);
    }
    m.m_SecondaryPropTargets.Clear();
    m.AddSecondaryPropTarget(props[0].get(), 1, 5.0f);
    m.AddSecondaryPropTarget(props[1].get(), 2, 5.0f);
    ASSERT_EQ(m.m_SecondaryPropTargets.GetSize(), 1u);
    EXPECT_EQ(m.m_SecondaryPropTargets[0].m_pEntity.Get(), props[0].get()) << "an equal score keeps the first";
    m.AddSecondaryPropTarget(props[1].get(), 2, 4.0f);
    EXPECT_EQ(m.m_SecondaryPropTargets[0].m_pEntity.Get(), props[1].get());
    EXPECT_EQ(m.m_SecondaryPropTargets[0].m_nId, 2u);
    m.AddSecondaryPropTarget(props[2].get(), 3, 9.0f);
    EXPECT_EQ(m.m_SecondaryPropTargets.GetSize(), 2u);
    m.m_SecondaryPropTargets.Clear();

    EXPECT_FALSE(m.HasDestPoint());
    // Three points fit. The fourth add is dropped without an error, and each GetDestPoint also
    // removes the point it returns, so three reads empty the queue.
    for (float x : {1.0f, 2.0f, 3.0f, 4.0f}) m.AddDestPoint(CVector(x, 0, 0));
    for (float x : {1.0f, 2.0f, 3.0f}) {
        ASSERT_TRUE(m.HasDestPoint());
        EXPECT_EQ(m.GetDestPoint().x, x) << "first in, first out; the fourth was refused";
    }
    EXPECT_FALSE(m.HasDestPoint());
    // Two points are waiting when Clear runs. If it reset the queue's positions only in part, the
    // add and the read that follow could bring 7 or 8 back.
    m.AddDestPoint(CVector(7, 0, 0));
    m.AddDestPoint(CVector(8, 0, 0));
    m.Clear();
    EXPECT_FALSE(m.HasDestPoint());
    m.AddDestPoint(CVector(9, 0, 0));
    m.GetDestPoint();
    EXPECT_FALSE(m.HasDestPoint()) << "no point of before the clear comes back";
}

TEST_F(Memory, FrameFlagsFollowTheHitTreeAndTheCollisionStart) {
    // The tree needs a HitTree, an Offense and a plain Idle, as Update sets the flags by the part
    // of the tree in which the ped is playing.
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(actc::CompileCatText(R"(track keep Print s32 8 1
bank Moves {
  playable HitTree {
    leaf Stagger play keep
  }
  playable Offense {
    leaf Jab play keep
  }
  leaf Idle play keep
}
)",
                                     &image, &error))
        << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Moves.cat", &error));
    ASSERT_TRUE(tree) << error;
    auto node = [&](const char* path) { return ActionNode::Find(path, tree.get()); };
    CPed* me = NewPed();
    PedMemory& m = me->m_PedMemory;

    me->GetActionController()->Play(node("./HitTree/Stagger"));
    // Update sets this frame's hit-tree state against that of the frame before, so the checks need
    // one Update per played node. m_bHitReactionEnded marks the change: false in Stagger, true on
    // the first Update in Jab, false again in Idle.
    m.Update();
    EXPECT_TRUE(m.m_bInHitReaction);
    EXPECT_FALSE(m.m_bHitReactionEnded);
    me->GetActionController()->Play(node("./Offense/Jab"));
    m.Update();
    EXPECT_TRUE(m.m_bHitReactionEnded) << "the frame after the hit tree stopped";
    EXPECT_TRUE(m.m_bHasAttacked);
    me->GetActionController()->Play(node("./Idle"));
    m.Update();
    EXPECT_FALSE(m.m_bHitReactionEnded) << "for one frame only";
    EXPECT_TRUE(m.m_bHasAttacked) << "kept until cleared";

    m.m_bCollisionStarted = true;
    // The flag outlives its frame count by one Update: the first uses up the count of 1, the
    // second finds it spent and clears the flag.
    m.m_nCollisionStartedFrames = 1;
    m.Update();
    EXPECT_TRUE(m.m_bCollisionStarted);
    m.Update();
    EXPECT_FALSE(m.m_bCollisionStarted);
    // The controller must stop here: tree is destroyed when the test body ends, before TearDown
    // runs, and the controller would be left playing freed nodes.
    me->GetActionController()->Kill();
}

TEST_F(Memory, ABroadcastMakesEveryNonPlayerPedItsSubjectForItsDuration) {
    CStimulusBuffer::Initialise();
    CStimulusBuffer::Flush();
    CBroadcastStimulusManager::Clear();
    CPed* a = NewPed();
    CPed* b = NewPed();
    CPed* player = NewPed(PedTypeEnum::PLAYER1);
    const StimulusEnum alarm = 33, siren = 34;
    // The alarm gets a duration in seconds; with 0 the siren lasts until it is removed or given a
    // duration.
    CBroadcastStimulusManager::AddStimulus(alarm, 2.0f);
    CBroadcastStimulusManager::AddStimulus(siren, 0.0f);
    const uint32_t start = CTimer::m_snTimeInMilliseconds;
    auto frame = [](int ms) {
        CTimer::m_snTimeInMilliseconds += ms;
        CTimer::m_snPreviousTimeInMilliseconds = CTimer::m_snTimeInMilliseconds - ms;
        CBroadcastStimulusManager::Update();
    };
    frame(100);
    frame(100);
    // Two peds times two kinds gives 4 after two frames: the second frame refreshed the entries of
    // the first, and the player got none.
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 4u) << "one per ped and kind, refreshed";
    EXPECT_NE(CStimulusBuffer::FindStimulus(a, alarm, -1), nullptr);
    EXPECT_NE(CStimulusBuffer::FindStimulus(b, siren, -1), nullptr);
    EXPECT_EQ(CStimulusBuffer::FindStimulus(player, alarm, -1), nullptr);
    EXPECT_EQ(CStimulusBuffer::FindStimulus(a, alarm, -1)->m_nTime, start + 200);
    // Twenty more frames bring the total to 2200 ms, past the alarm's 2000. Its stimulus is still
    // in the buffer, but its time no longer moves on.
    for (int i = 0; i < 20; ++i) frame(100);
    EXPECT_EQ(CBroadcastStimulusManager::m_sBroadcastStimulusManager.m_Stimuli.GetSize(), 1u);
    EXPECT_LT(CStimulusBuffer::FindStimulus(a, alarm, -1)->m_nTime, CTimer::m_snTimeInMilliseconds)
        << "no longer raised";
    EXPECT_EQ(CStimulusBuffer::FindStimulus(a, siren, -1)->m_nTime, CTimer::m_snTimeInMilliseconds);

    // Broadcasting again with a duration makes the untimed one timed.
    CBroadcastStimulusManager::AddStimulus(siren, 0.15f);
    // The siren now has 150 ms: after 100 ms it is still listed, after 200 ms it is gone.
    frame(100);
    EXPECT_EQ(CBroadcastStimulusManager::m_sBroadcastStimulusManager.m_Stimuli.GetSize(), 1u);
    frame(100);
    EXPECT_TRUE(CBroadcastStimulusManager::m_sBroadcastStimulusManager.m_Stimuli.IsEmpty());
    CBroadcastStimulusManager::AddStimulus(alarm, 0.0f);
    CBroadcastStimulusManager::RemoveStimulus(alarm);
    CBroadcastStimulusManager::RemoveStimulus(alarm);
    EXPECT_TRUE(CBroadcastStimulusManager::m_sBroadcastStimulusManager.m_Stimuli.IsEmpty());
    CStimulusBuffer::Shutdown();
}

// The meter hears the player by the speed his locomotion asks for; crouched
// he is in cover and quiet.
TEST_F(Memory, ThePlayersOwnPaceSetsTheAudibleRange) {
    ASSERT_EQ(PlayerAwarenessButes::s_pPlayerAwarenessButes, nullptr) << "the record defaults";
    auto* player = new CPed;
    peds_.push_back(player);
    player->m_nPedType = PedTypeEnum::PLAYER1;
    player->m_nSurfaceTypeStandingOn = 22;
    AnimationCycleInfo* cycle = player->GetAnimationCycleInfo();
    ASSERT_NE(cycle, nullptr);
    // The speed is read from the animation cycle, not from how far the ped moves. A full run is
    // worth 1.0 and surface 22 multiplies by 4, giving 4.0.
    cycle->m_fCycleValue4 = 1.49f;
    PlayerAwarenessMeter::Update(player);
    EXPECT_NEAR(PlayerAwarenessMeter::GetAudibleRange(), 4.0f, 1e-5f) << "a full run on a loud surface";
    player->m_PedFlags.Set(kPedFlagCrouching, true);
    cycle->m_fCycleValue4 = 0.3f;
    player->m_nSurfaceTypeStandingOn = 3;
    PlayerAwarenessMeter::Update(player);
    EXPECT_NEAR(PlayerAwarenessMeter::GetAudibleRange(), 0.2f, 1e-5f) << "creeping crouched";
    cycle->m_fCycleValue4 = -1.0f;  // no speed asked for
    PlayerAwarenessMeter::Update(player);
    EXPECT_EQ(PlayerAwarenessMeter::GetAudibleRange(), 0.0f);
}

TEST(AudibleRange, BySpeedCoverSurfaceAndHiding) {
    ASSERT_EQ(PlayerAwarenessButes::s_pPlayerAwarenessButes, nullptr) << "the record defaults";
    struct Case {
        float speed;
        bool cover, hidden;
        unsigned surface;
        float range;
    };
    // The range is a base from speed and cover times the surface's factor, and hiding makes it
    // zero. The run at 1.49 has base 1.0, so its rows show the factor directly: 2.5 for surface
    // 45, 1.5 for 58.
    const Case cases[] = {
        {0.0f, false, false, 3, 0.0f},     // standing
        {0.09f, true, false, 3, 0.0f},     // standing in cover
        {0.3f, true, false, 3, 0.2f},      // creeping in cover
        {0.5f, true, false, 3, 0.4f},
        {1.49f, false, false, 3, 1.0f},    // a full run on surface 3 (factor 1)
        {1.49f, false, false, 22, 4.0f},   // ... on surface 22 (factor 4)
        {0.745f, false, false, 3, 0.7f},   // halfway between the walking ranges
        {1.49f, false, false, 45, 2.5f},
        {1.49f, false, false, 58, 1.5f},
        {1.49f, false, false, 0, 2.0f},
        {1.49f, false, false, 200, 2.0f},  // unknown surface: surface 0's factor
        {1.49f, false, true, 22, 0.0f},    // hidden in a stealth prop
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PlayerAwarenessMeter::UpdateAudibleRange(c.speed, c.cover, c.hidden, c.surface), c.range, 1e-5f)
            << c.speed << " on " << c.surface;
        // UpdateAudibleRange both returns the range and stores it for GetAudibleRange. The two
        // calls here may run in either order; the check before has already stored the same value,
        // so the result does not depend on it.
        EXPECT_EQ(PlayerAwarenessMeter::GetAudibleRange(), PlayerAwarenessMeter::UpdateAudibleRange(
                                                               c.speed, c.cover, c.hidden, c.surface));
    }
    const unsigned loud[] = {4, 15, 25, 26, 30, 31, 32, 35, 36, 37, 59, 61};
    for (unsigned s : loud) EXPECT_EQ(PlayerAwarenessMeter::GetSurfaceFactor(s), 3.0f) << s;
    for (unsigned s : {16u, 57u, 62u, 63u, 64u, 65u}) EXPECT_EQ(PlayerAwarenessMeter::GetSurfaceFactor(s), 1.0f) << s;
    EXPECT_EQ(PlayerAwarenessMeter::GetSurfaceFactor(56), 4.0f);
}

}  // namespace

namespace {
// The objectives set and empty the memory's prop targets through their
// built-in links: the entity and id change, the scores stay.
TEST_F(Memory, ObjectivesSetTheChosenPropAndEmptyBothPropTargets) {
    SetObjectivePedLinks(nullptr);
    CPed* me = NewPed();
    CPed* prop = NewPed();  // any entity serves as the prop here
    PedMemory& m = me->m_PedMemory;
    // The scores start at values other than zero, so that a call which wiped them would show.
    m.m_ChosenProp.m_fScore = 2.5f;
    m.m_InteractiveTarget = PedInteractiveTarget{prop, 7u, 1.5f};
    ObjectivePeds().SetChosenProp(*me, prop, 0x5eedu);
    EXPECT_EQ(m.m_ChosenProp.m_pEntity.Get(), prop);
    EXPECT_EQ(m.m_ChosenProp.m_nId, 0x5eedu);
    EXPECT_FLOAT_EQ(m.m_ChosenProp.m_fScore, 2.5f);
    ObjectivePeds().ClearPropTargets(*me);
    for (const PedInteractiveTarget* t : {&m.m_ChosenProp, &m.m_InteractiveTarget}) {
        EXPECT_EQ(t->m_pEntity.Get(), nullptr);
        EXPECT_EQ(t->m_nId, 0u);
    }
    EXPECT_FLOAT_EQ(m.m_ChosenProp.m_fScore, 2.5f);
    EXPECT_FLOAT_EQ(m.m_InteractiveTarget.m_fScore, 1.5f);
}
}  // namespace
