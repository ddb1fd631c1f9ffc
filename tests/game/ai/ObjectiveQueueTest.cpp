// The per-ped objective queue: capacity, the duplicate rule at the compared
// end, insertion that leaves a refused objective with its caller, moving to
// the head, the default objective, the removed callback and the frame's
// update.
#include <gtest/gtest.h>

#include <vector>

#include "game/ai/AttackObjectives.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/ObjectiveTestSupport.h"

namespace {

using objective_test::Probe;

// Adds to the shared world one reading of the recorder: tests compare the kinds a removal
// reported, in order, instead of picking apart raw calls.
class ObjectiveQueueTest : public objective_test::ObjectiveWorld {
protected:
    // The kinds the removed callback was told of, in order.
    std::vector<int> ToldKinds() const {
        std::vector<int> kinds;
        // Calls pile up in the recorder until a test clears them, so this returns what was told
        // since the last clear. Reading also checks that no call was made as the ped's own script.
        // The kind is the first argument, and at() throws if a call came without one.
        for (const auto& call : scripts_.calls_) {
            EXPECT_FALSE(call.asItsScript);
            kinds.push_back(call.args.at(0));
        }
        return kinds;
    }
};

// A refused objective has no other owner, so the queue must destroy it itself. The counter shows
// this: the two refusals give 2, and clearing the twenty stored ones brings it to 22.
TEST_F(ObjectiveQueueTest, TwentyFitAndTheTwentyFirstIsRefusedAndDestroyed) {
    CPed* ped = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    int destroyed = 0;
    // Twenty probes of one kind sit side by side because idling is not subject to the duplicate
    // rule. Were it so, the count would stay at 1 and the limit would not be reached.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(queue.AddObjective(new Probe(ped, kObjectiveIdle, &destroyed)));
    EXPECT_FALSE(queue.AddObjective(new Probe(ped, kObjectiveIdle, &destroyed)));
    EXPECT_FALSE(queue.JumpQueue(new Probe(ped, kObjectiveIdle, &destroyed)));
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(queue.GetNumObjectives(), 20u);
    // Valid indices run from 0 to 19, and one past the end gives null instead of reading beyond
    // the storage.
    EXPECT_EQ(queue.GetObjective(20), nullptr);
    // The probes must go while the local counter still exists. Left queued, they would be
    // destroyed by the fixture after the test body has returned.
    queue.ClearObjectives();
    EXPECT_EQ(destroyed, 22);
}

// Only the compared end counts: the tail for AddObjective, the head for
// JumpQueue; two attacks without a target are the same attack.
TEST_F(ObjectiveQueueTest, DuplicateAttacksAndBreaksAreDroppedAtTheComparedEndOnly) {
    CPed* ped = Ped();
    CPed* a = Ped();
    CPed* b = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;

    EXPECT_TRUE(queue.AddObjective(new AttackPedObjective(ped, a, 0)));
    // A dropped duplicate still returns true, so the result alone doesn't say whether the
    // objective was stored; the count does. The differing last argument, 0 against 1, does not
    // make it another attack.
    EXPECT_TRUE(queue.AddObjective(new AttackPedObjective(ped, a, 1)));
    EXPECT_EQ(queue.GetNumObjectives(), 1u);
    EXPECT_TRUE(queue.AddObjective(new BreakPropObjective(ped, b, 0, 0.0f, 0.0f, 0.0f)));
    // For a break the target alone decides: the id (0 and 3) and the position differ, yet the
    // second is dropped.
    EXPECT_TRUE(queue.AddObjective(new BreakPropObjective(ped, b, 3, 1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(queue.GetNumObjectives(), 2u);
    // The same attack as the head, but the tail is now the break, so it is stored. The queue then
    // reads attack a, break b, attack a.
    EXPECT_TRUE(queue.AddObjective(new AttackPedObjective(ped, a, 0)));
    EXPECT_EQ(queue.GetNumObjectives(), 3u);

    // The head attacks a; jumping in with another attack on a is dropped,
    // anything else becomes the head.
    EXPECT_TRUE(queue.JumpQueue(new AttackPedObjective(ped, a, 0)));
    EXPECT_EQ(queue.GetNumObjectives(), 3u);
    auto* other = new AttackPedObjective(ped, b, 0);
    // The target b differs from the head's a, so this one goes in front, and the pointer itself is
    // found there.
    EXPECT_TRUE(queue.JumpQueue(other));
    EXPECT_EQ(queue.GetCurrentObjective(), other);

    queue.ClearObjectives();
    EXPECT_TRUE(queue.AddObjective(new AttackPedObjective(ped, nullptr, 0)));
    EXPECT_TRUE(queue.AddObjective(new AttackPedObjective(ped, nullptr, 0)));
    EXPECT_EQ(queue.GetNumObjectives(), 1u);
    // A cover objective is not an attack for the rule.
    EXPECT_TRUE(queue.AddObjective(new CoverObjective(ped, nullptr, 0, nullptr)));
    EXPECT_EQ(queue.GetNumObjectives(), 2u);
}

// InsertAt differs from AddObjective in ownership: on refusal the caller keeps the objective and
// must dispose of it, whereas AddObjective destroys what it refuses.
TEST_F(ObjectiveQueueTest, InsertAtRefusesWithoutTakingTheObjectiveAndOtherwiseSkipsTheDuplicateRule) {
    CPed* ped = Ped();
    CPed* a = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    queue.AddObjective(new AttackPedObjective(ped, a, 0));
    queue.AddObjective(new IdleObjective(ped));

    // Lives on the stack, so a queue that released it to destruction would delete memory it
    // doesn't own. The reference count after each refusal shows that it was neither kept nor let
    // go.
    AttackPedObjective mine(ped, a, 0);
    mine.AddRef();  // the test's own reference: it must be the only one left
    // With two objectives queued, 3 lies beyond the end and -1 before the start.
    EXPECT_FALSE(queue.InsertAt(&mine, 3));
    EXPECT_FALSE(queue.InsertAt(&mine, -1));
    EXPECT_EQ(mine.GetRefCount(), 1);

    // Equal to the attack at index 0 and placed right behind it. AddObjective would have dropped
    // it there; here it is stored and the idle moves from 1 to 2.
    auto* middle = new AttackPedObjective(ped, a, 0);
    EXPECT_TRUE(queue.InsertAt(middle, 1));
    ASSERT_EQ(queue.GetNumObjectives(), 3u);
    EXPECT_EQ(queue.GetObjective(1), middle);
    EXPECT_EQ(queue.GetObjective(2)->GetKind(), kObjectiveIdle);

    while (queue.GetNumObjectives() < ObjectiveQueue::kMaxObjectives) queue.AddObjective(new IdleObjective(ped));
    // Index 0 is valid here, so this refusal comes from the queue being full and not from the
    // range.
    EXPECT_FALSE(queue.InsertAt(&mine, 0));
    EXPECT_EQ(mine.GetRefCount(), 1);
    queue.ClearObjectives();
}

TEST_F(ObjectiveQueueTest, RemovalsTellTheScriptTheirKindsInQueueOrder) {
    CPed* ped = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    queue.SetObjectiveRemovedCallback(scripts_.Make());

    queue.AddObjective(new IdleObjective(ped));
    queue.AddObjective(new WanderObjective(ped, 0.3f));
    queue.AddObjective(new ExitVehicleObjective(ped));
    // Clearing reports from front to back, the order in which the three were added.
    queue.ClearObjectives();
    EXPECT_EQ(ToldKinds(), (std::vector<int>{kObjectiveIdle, kObjectiveWander, kObjectiveExitVehicle}));
    scripts_.calls_.clear();

    // Two adjacent wanders both go.
    queue.AddObjective(new WanderObjective(ped, 0.3f));
    // Wandering is outside the duplicate rule, so two equal ones can stand next to each other. A
    // removal loop that stepped on after taking out the first would skip the second.
    queue.AddObjective(new WanderObjective(ped, 0.3f));
    queue.AddObjective(new IdleObjective(ped));
    queue.AddObjective(new WanderObjective(ped, 0.3f));
    queue.RemoveObjectiveOfType(kObjectiveWander);
    EXPECT_EQ(ToldKinds(), (std::vector<int>(3, kObjectiveWander)));
    ASSERT_EQ(queue.GetNumObjectives(), 1u);
    // The two predicates have opposite senses: FilterObjectives keeps what matches,
    // RemoveObjectives takes it out. The same test for idle therefore leaves 1 here and 0 below.
    queue.FilterObjectives([](Objective* o) { return o->GetKind() == kObjectiveIdle; });
    EXPECT_EQ(queue.GetNumObjectives(), 1u);
    queue.RemoveObjectives([](Objective* o) { return o->GetKind() == kObjectiveIdle; });
    EXPECT_EQ(queue.GetNumObjectives(), 0u);
    EXPECT_FALSE(queue.RemoveObjective(0));
    scripts_.calls_.clear();

    // The third to the head: told once, the other two behind in order.
    auto* first = new IdleObjective(ped);
    auto* second = new WanderObjective(ped, 0.3f);
    auto* third = new ExitVehicleObjective(ped);
    queue.AddObjective(first);
    queue.AddObjective(second);
    queue.AddObjective(third);
    // Moving counts as a removal for the callback, yet the objective must live through it, since
    // the same pointer is expected at the head afterwards.
    queue.MoveObjectiveToHead(third);
    EXPECT_EQ(ToldKinds(), (std::vector<int>{kObjectiveExitVehicle}));
    EXPECT_EQ(queue.GetObjective(0), third);
    EXPECT_EQ(queue.GetObjective(1), first);
    EXPECT_EQ(queue.GetObjective(2), second);
    IdleObjective stranger(ped);
    // Neither an objective that isn't queued nor null may change the order or reach the callback,
    // so the count of calls stays at the one from the move.
    queue.MoveObjectiveToHead(&stranger);
    queue.MoveObjectiveToHead(nullptr);
    EXPECT_EQ(scripts_.calls_.size(), 1u);
}

TEST_F(ObjectiveQueueTest, TheDefaultObjectiveStandsInForAnEmptyQueueAndIsReplacedWithTheCallback) {
    CPed* ped = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    queue.SetObjectiveRemovedCallback(scripts_.Make());
    int destroyed = 0;
    auto* idle = new Probe(ped, kObjectiveIdle, &destroyed);
    queue.SetDefaultObjective(idle);
    // The first default replaces nothing, so there is no removal to tell.
    EXPECT_TRUE(scripts_.calls_.empty());
    EXPECT_EQ(queue.GetCurrentObjective(), idle);
    // Access by index and the search by kind look at queued objectives and miss the default, while
    // GetCurrentObjective falls back to it. RemoveCurrentObjective likewise fails instead of
    // taking the default away.
    EXPECT_EQ(queue.GetObjective(0), nullptr);
    EXPECT_EQ(queue.FindObjectiveOfType(kObjectiveIdle), nullptr);
    EXPECT_FALSE(queue.RemoveCurrentObjective());
    EXPECT_EQ(queue.GetCurrentObjective(), idle);

    // The current default given again survives, though the callback hears
    // of the old one going.
    queue.SetDefaultObjective(idle);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(queue.GetDefaultObjective(), idle);
    EXPECT_EQ(idle->GetRefCount(), 1);

    queue.SetDefaultObjective(new WanderObjective(ped, 0.3f));
    EXPECT_EQ(destroyed, 1);
    // One idle was told when the default was replaced by itself, the other when the wander took
    // its place.
    EXPECT_EQ(ToldKinds(), (std::vector<int>{kObjectiveIdle, kObjectiveIdle}));
    // Unlike FindObjectiveOfType, the typed Find does see the default: nothing is queued here.
    EXPECT_NE(queue.Find<WanderObjective>(), nullptr);
    queue.SetDefaultObjective(nullptr);
    EXPECT_EQ(queue.GetCurrentObjective(), nullptr);
}

TEST_F(ObjectiveQueueTest, UpdateDropsEveryCompletedObjectiveFromTheHeadButKeepsACompletedDefault) {
    CPed* ped = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    auto* first = new Probe(ped, kObjectiveIdle);
    auto* second = new Probe(ped, kObjectiveWander);
    auto* third = new Probe(ped, kObjectiveExitVehicle);
    first->completed_ = second->completed_ = true;
    queue.AddObjective(first);
    queue.AddObjective(second);
    queue.AddObjective(third);
    auto* fallback = new Probe(ped, kObjectiveIdle);
    fallback->completed_ = true;
    queue.SetDefaultObjective(fallback);

    // One update removes the two completed probes in a row and stops at the third, which is asked
    // once and isn't done. The default is not asked while something is queued.
    queue.Update();
    ASSERT_EQ(queue.GetNumObjectives(), 1u);
    EXPECT_EQ(queue.GetCurrentObjective(), third);
    EXPECT_EQ(third->asked_, 1);
    EXPECT_EQ(fallback->asked_, 0);

    third->completed_ = true;
    // The ped's own frame runs the queue's update. The third goes, the default is asked in that
    // same frame, and it stays although it answers that it is completed.
    ped->ProcessControl();
    EXPECT_EQ(queue.GetNumObjectives(), 0u);
    EXPECT_EQ(queue.GetCurrentObjective(), fallback);
    EXPECT_EQ(fallback->asked_, 1);
}

// A script told of a removal may change the queue itself; the removal in
// hand is already done and nothing is released twice.
TEST_F(ObjectiveQueueTest, ACallbackThatClearsTheQueueDuringARemovalLeavesItWhole) {
    CPed* ped = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    queue.SetObjectiveRemovedCallback(scripts_.Make());
    int destroyed = 0;
    for (int i = 0; i < 3; ++i) queue.AddObjective(new Probe(ped, kObjectiveIdle, &destroyed));
    // Clearing removes the other two probes and calls back for them, which would enter this
    // function again. The flag lets the nested calls return at once.
    bool inside = false;
    // Captures locals by reference, while the ped is deleted after the test body. The queue has to
    // be empty by then, or the removals at the ped's end would call into variables that are gone.
    scripts_.onCall_ = [&] {
        if (inside) return;
        inside = true;
        queue.ClearObjectives();
    };
    EXPECT_TRUE(queue.RemoveObjective(1));
    EXPECT_EQ(queue.GetNumObjectives(), 0u);
    // One probe from the removal in hand and two from the nested clear. A higher count would mean
    // that something was released twice.
    EXPECT_EQ(destroyed, 3);
}

TEST_F(ObjectiveQueueTest, ThePedsEndRemovesItsObjectivesWithTheCallbackAndItsDefaultSilently) {
    CPed* ped = Ped();
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    queue.SetObjectiveRemovedCallback(scripts_.Make());
    int destroyed = 0;
    queue.AddObjective(new Probe(ped, kObjectiveIdle, &destroyed));
    queue.AddObjective(new Probe(ped, kObjectiveWander, &destroyed));
    queue.SetDefaultObjective(new Probe(ped, kObjectiveExitVehicle, &destroyed));
    // The queue is part of the ped, so its reference is dead from here on. The checks below use
    // the test's own counter and the recorder.
    Delete(ped);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(ToldKinds(), (std::vector<int>{kObjectiveIdle, kObjectiveWander}));
    // The queue owns the callback it was given and frees it once with the ped.
    EXPECT_EQ(objective_test::RecordingScripts::freed_, 1);
}

TEST_F(ObjectiveQueueTest, APedTurnedAmbientIsLetGoByItsScriptAndLeftToIdleOrWander) {
    struct Case {
        uint8_t createdBy;
        int defaultObjective;
        ObjectiveEnum expected;
        bool forgotten;
    };
    // A starting value of 2 has the scripts told to forget the ped, 4 does not. Idle and wander
    // are taken as asked; the attack can't serve as a default and becomes a wander.
    const Case cases[] = {
        {2, kObjectiveWander, kObjectiveWander, true},
        {2, kObjectiveIdle, kObjectiveIdle, true},
        {4, kObjectiveAttackPed, kObjectiveWander, false},
    };
    for (const Case& c : cases) {
        CPed* ped = Ped();
        ped->m_nCreatedBy = c.createdBy;
        scripts_.forgotten_.clear();
        ped->SetCharCreatedBy(1, c.defaultObjective, false, false);
        const Objective* fallback = ped->m_ObjectiveQueue.GetDefaultObjective();
        ASSERT_NE(fallback, nullptr) << int(c.createdBy);
        EXPECT_EQ(fallback->GetKind(), c.expected) << int(c.createdBy);
        if (const auto* wander = ObjectiveCast<WanderObjective>(ped->m_ObjectiveQueue.GetDefaultObjective())) {
            EXPECT_FLOAT_EQ(wander->m_fSpeed, 0.3f);
        }
        EXPECT_EQ(scripts_.forgotten_, c.forgotten ? std::vector<CPed*>{ped} : std::vector<CPed*>{})
            << int(c.createdBy);
        // Made a script's again, it keeps what it was left to do.
        ped->SetCharCreatedBy(2, c.defaultObjective, false, false);
        // Compares pointers, so a fresh default of the same kind would fail too.
        EXPECT_EQ(ped->m_ObjectiveQueue.GetDefaultObjective(), fallback);
    }
}

}  // namespace
