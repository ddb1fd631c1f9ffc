/*
 * Checks how tracks and conditions are built from their short names, then tries a few engine
 * classes directly. The track and condition registries are static and shared, so the tests that
 * look names up in them call EnsureRegistries() first; the deregistering test uses a registry of
 * its own. Objects from Create belong to the caller and are held in unique_ptr here, while one
 * built in place needs its destructor called by hand. The last test resolves a node path relative
 * to a track's parent.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/TestSupport.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ConditionGroup.h"
#include "engine/actiontree/ConditionWeightedRandom.h"
#include "engine/actiontree/registry/EngineTracks.h"
#include "engine/actiontree/registry/NodeReferenceTrack.h"
#include "engine/actiontree/registry/TrackRegistry.h"

TEST(TrackRegistry, HoldsEveryClassOfTheTables) {
    EnsureRegistries();
    // These are exact totals, so registering or dropping a class means changing them. The tracks
    // come to 447 + 49 = 496, which fits the capacity of 800.
    EXPECT_EQ(Track::m_TrackRegistry.GetCount(), 447u + 49u);
    EXPECT_EQ(Condition::m_ConditionRegistry.GetCount(), 421u);
    EXPECT_EQ(Track::m_TrackRegistry.GetCapacity(), 800u);

    // The same short name in both registries builds different classes.
    std::unique_ptr<TrackOrCondition> printTrack(Track::m_TrackRegistry.Create(ActionTreeName("Print")));
    // The lower-case name finds the class too: names are matched without regard to case.
    std::unique_ptr<TrackOrCondition> printCondition(Condition::m_ConditionRegistry.Create(ActionTreeName("print")));
    ASSERT_TRUE(printTrack && printCondition);
    EXPECT_TRUE(printTrack->IsType(Track::GetTrack()));
    EXPECT_FALSE(printTrack->IsType(Condition::GetCondition()));
    EXPECT_TRUE(printCondition->IsType(Condition::GetCondition()));
    EXPECT_NE(dynamic_cast<PrintTrack*>(printTrack.get()), nullptr);
    EXPECT_NE(dynamic_cast<ConditionPrint*>(printCondition.get()), nullptr);

    std::unique_ptr<TrackOrCondition> butes(Track::m_TrackRegistry.Create(ActionTreeName("FightCamButes")));
    ASSERT_TRUE(butes);
    // IsType answers for the base types as well as for the class itself, so a Butes is also a
    // Track and a TrackOrCondition.
    EXPECT_TRUE(butes->IsType(Butes::GetButes()));
    EXPECT_TRUE(butes->IsType(Track::GetTrack()));
    EXPECT_TRUE(butes->IsType(TrackOrCondition::GetTrackOrCondition()));
    EXPECT_FALSE(butes->IsType(Condition::GetCondition()));
    // A name is looked up in one registry only, and an unknown name gives null, which a caller has
    // to expect.
    EXPECT_EQ(Condition::m_ConditionRegistry.Create(ActionTreeName("FightCamButes")), nullptr);
    EXPECT_EQ(Track::m_TrackRegistry.Create(ActionTreeName("NoSuchTrack")), nullptr);

    // Registration names classes by their short names.
    EXPECT_EQ(PrintTrack::m_MembersClassName, ActionTreeName("Print"));
    EXPECT_EQ(ConditionWeightedRandom::m_MembersClassName, ActionTreeName("WeightedRandom"));
    EXPECT_NE(Track::m_TrackRegistry.GetFactory(ActionTreeName("ChangeDay")), nullptr);
    EXPECT_NE(Condition::m_ConditionRegistry.GetFactory(ActionTreeName("IsUsingDoor")), nullptr);
}

TEST(TrackRegistry, CreateGivesDefaultsInPlaceConstructsAtTheAddress) {
    EnsureRegistries();
    std::unique_ptr<TrackOrCondition> made(Condition::m_ConditionRegistry.Create(ActionTreeName("ActionNodePlayTime")));
    auto* playTime = static_cast<ConditionActionNodePlayTime*>(made.get());
    EXPECT_EQ(playTime->m_fValue, 0.0f);
    EXPECT_EQ(playTime->m_Operator, 5);

    // The buffer needs the size of the class and an alignment that suits it, because the object is
    // constructed right at this address.
    alignas(std::max_align_t) unsigned char memory[sizeof(ConditionActionNodePlayTime)];
    // Without memory, CreateInPlace gives null and does not fall back on allocating.
    EXPECT_EQ(Condition::m_ConditionRegistry.CreateInPlace(ActionTreeName("ActionNodePlayTime"), nullptr), nullptr);
    TrackOrCondition* inPlace = Condition::m_ConditionRegistry.CreateInPlace(ActionTreeName("ActionNodePlayTime"), memory);
    EXPECT_EQ(static_cast<void*>(inPlace), static_cast<void*>(memory));
    EXPECT_TRUE(inPlace->IsType(Condition::GetCondition()));
    // The object lives in a stack buffer, so it is destroyed by hand; deleting it would try to
    // free memory that never came from new.
    inPlace->~TrackOrCondition();

    std::unique_ptr<TrackOrCondition> track(Track::m_TrackRegistry.Create(ActionTreeName("RandomDiceRoll")));
    auto* dice = static_cast<Track*>(track.get());
    EXPECT_EQ(dice->m_fTimeStart, 0.0f);
    EXPECT_EQ(dice->m_fTimeEnd, -1.0f);
    EXPECT_EQ(dice->m_pNext, nullptr);
}

TEST(TrackRegistry, DeregisterShrinksAndFreesTheArray) {
    TrackRegistry registry;
    TrackFactoryNew a, b, c, stranger;
    a.m_Name.SetString("A");
    b.m_Name.SetString("B");
    c.m_Name.SetString("A");  // a later entry with the same key never wins
    registry.RegisterTrackFactory(&a);
    registry.RegisterTrackFactory(&b);
    registry.RegisterTrackFactory(&c);
    // Two entries share the key, and the one registered first is found.
    EXPECT_EQ(registry.GetFactory(ActionTreeName("a")), &a);
    // Removing a factory that was never registered leaves the other three in place.
    registry.DeregisterTrackFactory(&stranger);
    EXPECT_EQ(registry.GetCount(), 3u);
    registry.DeregisterTrackFactory(&a);
    // The later entry was stored all along and only hidden; it is found once the first is gone.
    EXPECT_EQ(registry.GetFactory(ActionTreeName("A")), &c);
    registry.DeregisterTrackFactory(&b);
    registry.DeregisterTrackFactory(&c);
    // Removing the last entry frees the array, so the capacity falls to 0 and growth starts afresh
    // below.
    EXPECT_EQ(registry.GetCapacity(), 0u);
    registry.RegisterTrackFactory(&a);
    EXPECT_EQ(registry.GetCapacity(), 1u);
    registry.RegisterTrackFactory(&b);
    EXPECT_EQ(registry.GetCapacity(), 2u);
    registry.RegisterTrackFactory(&c);
    // The capacity doubles when the array is full, 1, 2, 4, so three entries leave one place
    // spare.
    EXPECT_EQ(registry.GetCapacity(), 4u);
    // The entries are the caller's: take them out before the registry goes.
    registry.DeregisterTrackFactory(&a);
    registry.DeregisterTrackFactory(&b);
    registry.DeregisterTrackFactory(&c);
}

TEST(EngineTracks, PrintAndDiceRoll) {
    ActionContext context;
    PrintTrack print;
    print.Reset();
    EXPECT_TRUE(print.Begin(&context));
    EXPECT_EQ(print.m_pContext, &context);
    EXPECT_TRUE(print.Update(0.1f));

    RandomDiceRollTrack dice;
    dice.m_SlotIndex = 2;
    EXPECT_FALSE(dice.Begin(&context));
    // Begin does the roll and writes it to the chosen slot of the context; slot 0 keeps its
    // starting value.
    EXPECT_GT(context.m_RandomSlots[2], 0.0f);
    EXPECT_EQ(context.m_RandomSlots[0], 0.0f);
    dice.m_SlotIndex = 7;  // not a slot: nothing is written
    dice.Begin(&context);
    EXPECT_FALSE(dice.Update(0.1f));

    ConditionNOT notMarker;
    ConditionOR orMarker;
    ConditionFalse no;
    EXPECT_EQ(notMarker.GetLogical(), 1);
    EXPECT_EQ(orMarker.GetLogical(), 2);
    EXPECT_FALSE(no.Match(&context));
    // The OR marker matches by itself, even against a context with no ped; GetLogical is what
    // tells it from NOT.
    EXPECT_TRUE(orMarker.Match(&context));
}

TEST(NodeReferenceTrack, ResolvesItsPathFromTheNodeItPlaysFor) {
    ActionNodeBank node;
    ActionNodePlayableLeafImplementation child;
    child.m_Name.SetString("Child");
    node.AddChildActionNode(&child);

    NodeReferenceTrack track;
    EXPECT_TRUE(track.IsType(INodeReferenceTrack::GetINodeReferenceTrack()));
    EXPECT_TRUE(track.IsType(Track::GetTrack()));
    EXPECT_FALSE(track.IsType(Butes::GetButes()));
    track.m_Reference.m_Path.SetString("./Child");
    EXPECT_FALSE(track.IsActionNodeResolved());  // no parent yet
    // The leading dot stands for the parent node, so the path can be resolved only from here on.
    track.SetActionNodeParent(&node);
    EXPECT_TRUE(track.IsActionNodeResolved());
    EXPECT_EQ(track.m_Reference.GetActionNode(-1), &child);
    track.ReleaseReference();
    // Releasing drops the resolved node, although the path and the parent were set before.
    EXPECT_EQ(track.m_Reference.GetActionNode(-1), nullptr);
    // The child is declared after the node and so is destroyed first; emptying the list keeps the
    // node from holding a dead child.
    node.m_Children.Clear();
}
