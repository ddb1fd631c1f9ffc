// The scripts' prop commands: a prop named by its trigger, its trigger's
// name hash, its pool pair or its model and place; the targeting words
// written negated; a door opened, closed and deleted by its trigger; the
// action-tree forms that answer nothing; a prop riding a path; and the
// props registered for a placement file's triggers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/script/LuaParam.h"
#include "engine/script/ScriptVM.h"
#include "game/ai/EntityPathWrappers.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathWrapper.h"
#include "game/areas/DATManager.h"
#include "game/areas/Perimeter.h"
#include "game/areas/RegisteredAnimProps.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/core/Pools.h"
#include "game/progress/SeasonManager.h"
#include "game/script/commands/AreaCommands.h"
#include "game/script/commands/PropAnimCommands.h"
#include "game/script/commands/PropAnimDoorCommands.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"
#include "support/CommandCall.h"
#include "support/PropModelTestSupport.h"
#include "support/SampleDoorProps.h"

namespace {

using query_fixture::BoxModel;

// NewProp compares against this number to decide which props get the door tree, so a second door
// model would have to be added there as well.
constexpr int kDoorModel = 9741;
constexpr int kPropCrateModel = 9742;
constexpr uint32_t kDoorName = 0x5EA1D00Du;

// Most tests build props with NewProp, tie them to triggers with OnTrigger or Placing, and call
// the command functions directly through call, with no script text in between. Each call returns
// the command's result count, and that count is part of what is tested: a false answer and no
// answer at all are different things to a script.
class PropAnimCommands : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        DATManager::Init();
        std::string error;
        // A failed assertion in SetUp keeps the test body from running, so no test goes on without
        // the door tree.
        ASSERT_TRUE(tree_.Load(&error)) << error;
        // The door's box starts at x 0 and reaches 1.2, which puts the prop's origin at one edge,
        // while the crate's box is centred on its origin.
        AddModel(kDoorModel, MODELINFO_PANIM, BoxModel({0, -0.05f, 0}, {1.2f, 0.05f, 2.5f}));
        MakeTestDoor(*CModelInfo::GetPAnimModelInfo(kDoorModel), true);
        AddModel(kPropCrateModel, MODELINFO_PANIM, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}));
    }
    void TearDown() override {
        // The path slots are looked up by entity, so they are emptied while the props they refer
        // to still exist.
        g_EntityPathWrappers.Clear();
        RegisteredAnimProps::Clear();
        // Every prop, the commands' own too.
        CPool<CPropAnim, CPropAnim>* pool = CPools::ms_pPropAnimPool;
        // Walking by slot number stays valid while props are deleted, since a freed slot just
        // answers null. It also never touches a pointer to a prop that a test has already deleted.
        for (int slot = 0; slot < pool->GetSize(); ++slot) {
            CPropAnim* p = pool->GetSlot(slot);
            if (p == nullptr) continue;
            if (p->m_pQvlObject == &drawn_) p->m_pQvlObject = nullptr;  // not the prop's to free
            // The prop leaves the world before it is deleted, so the world isn't left holding a
            // dead pointer.
            CWorld::Remove(p);
            delete p;
        }
        for (Trigger* t : triggers_) {
            // The props are gone by this point, so the trigger drops its pointer before it is
            // deleted.
            t->m_pProp = nullptr;
            // Placing makes the perimeter with new, and it is freed here by hand.
            delete t->m_pPerimeter;
            delete t;
        }
        tree_.Reset();
        DATManager::Shutdown();
        QueryWorld::TearDown();
    }
    // A prop standing in the world; a door plays the sample's door tree.
    CPropAnim* NewProp(int model, const CVector& at) {
        CPropAnim* prop = PlaceTestProp(model, at, 0, &drawn_, model == kDoorModel);
        props_.push_back(prop);
        return prop;
    }
    // A trigger holding the prop; its number.
    double OnTrigger(CPropAnim* prop, uint32_t nameHash = 0) {
        auto* trigger = new Trigger(-2);
        trigger->m_nNameHash = nameHash;
        trigger->m_pProp = prop;
        // The link is made in both directions. The prop also gets the address of the trigger's own
        // pointer, which allows that pointer to be cleared from the prop's side when the prop is
        // deleted.
        if (prop != nullptr) {
            prop->m_pTrigger = trigger;
            prop->m_ppTriggerProp = &trigger->m_pProp;
        }
        triggers_.push_back(trigger);
        return g_TriggerManager.GetTriggerIndex(trigger);
    }
    // A trigger in the area that places the model; its number.
    double Placing(int model, int area, uint8_t flags = 0, int kind = 0) {
        // The trigger starts without a prop, so the command under test has to make it. OnTrigger
        // has just appended the trigger, which is why it is found at the back of the list.
        const double t = OnTrigger(nullptr);
        Trigger* trigger = triggers_.back();
        trigger->m_pPerimeter = new Perimeter();
        trigger->m_pPerimeter->m_nPlacementModel = model;
        trigger->m_nAreaCode = static_cast<int8_t>(area);
        trigger->m_nFlags = flags;
        trigger->m_nKind = static_cast<int8_t>(kind);
        // The trigger's number serves as its x, so each one gets a place of its own: triggers 5
        // and 6 stand at x 5 and x 6.
        trigger->m_vecPosition = CVector(float(t), 40.0f, 0.0f);
        return t;
    }
    static bool Plays(CPropAnim* prop, const char* name) {
        prop->PreActionTreeUsage();
        return prop->m_ActionController.IsPlaying(name, true, true);
    }

    CommandCall call;

private:
    SampleDoorTree tree_;
    std::vector<CPropAnim*> props_;
    std::vector<Trigger*> triggers_;
    // One drawn object is shared by every prop from NewProp and belongs to the fixture. A prop
    // must have m_pQvlObject set to null before it is deleted, or it would free a member of this
    // class.
    NrBase drawn_;
};

TEST_F(PropAnimCommands, APropIsNamedByEachFormOfReference) {
    CPropAnim* door = NewProp(kDoorModel, {10, 10, 0});
    CPropAnim* crate = NewProp(kPropCrateModel, {20, 20, 0});
    const double t = OnTrigger(door, kDoorName);
    const double handle = CPools::GetPropIndex(crate);
    ASSERT_GE(t, 0);

    // One argument after the reference: the count chooses the form.
    struct Case {
        std::initializer_list<CommandArg> args;
        CPropAnim* named;
        int flag;
    };
    // The last two arguments are the flag and its value. One argument before them is a trigger,
    // two are a pool pair, and four are a model with x, y and z. The crate stands at x 20, so 20.5
    // is half a unit off and finds it, while 21.5 is 1.5 off and doesn't. Every row uses a flag of
    // its own, so an earlier row can't make a later one pass.
    const Case cases[] = {
        {{t, 11, true}, door, 11},                           // a trigger
        {{handle, 5, 12, true}, crate, 12},                  // a pool pair
        {{kPropCrateModel, 20.5, 20, 0, 13, true}, crate, 13},   // a model and a place
        {{kPropCrateModel, 21.5, 20, 0, 14, true}, nullptr, 14}, // nothing within 1.0
        {{handle, 4, 15, true}, nullptr, 15},                // not a building
        {{"nine", 16, true}, nullptr, 16},                   // neither number nor hash
    };
    for (const Case& c : cases) {
        EXPECT_EQ(call(cmdPAnimSetPropFlag, c.args), 0);
        // Both props are checked each time: the named one must have the flag and the other must
        // not. When the reference names nothing, neither may have it.
        EXPECT_EQ(door->GetPropFlag(c.flag), c.named == door) << c.flag;
        EXPECT_EQ(crate->GetPropFlag(c.flag), c.named == crate) << c.flag;
    }

    // The trigger's name hash names its prop as its number does.
    ScriptVM::SetTop(call.L, 0);
    LuaParam::PushHashID(call.L, kDoorName);
    ScriptVM::PushNumber(call.L, 11);
    ASSERT_EQ(cmdPAnimGetPropFlag(call.L), 1);
    EXPECT_TRUE(LuaParam::GetBool(call.L, 2));
    ASSERT_EQ(call(cmdPAnimGetPropFlag, {-1, 11}), 1);
    EXPECT_FALSE(call.Bool(0)) << "a trigger naming nothing";

    // The model form is the pool pair PAnimGetPoolIndex answers.
    ASSERT_EQ(call(cmdPAnimGetPoolIndex, {kPropCrateModel, 20, 20.2, 0, 1}), 2);
    EXPECT_EQ(call.Number(0), handle);
    EXPECT_EQ(call.Number(1), 5);
    // A miss still answers two numbers, both -1, so a script can test either of them.
    ASSERT_EQ(call(cmdPAnimGetPoolIndex, {kPropCrateModel, 40, 40, 0, 1}), 2);
    EXPECT_EQ(call.Number(0), -1);
    EXPECT_EQ(call.Number(1), -1);
}

TEST_F(PropAnimCommands, TargetingWordsAreWrittenNegated) {
    CPropAnim* crate = NewProp(kPropCrateModel, {5, 5, 0});
    const double t = OnTrigger(crate);
    struct Case {
        int (*command)(lua_State*);
        int word;
    };
    // The two commands have a word each, 41 and 55, with the same reversed sense: true clears the
    // word and false sets it. Code that reads these words must take a set word to mean not
    // targetable.
    for (const Case& c : {Case{cmdPAnimMakeTargetable, 41}, Case{cmdPAnimMakeVisuallyTargetable, 55}}) {
        call(c.command, {t, true});
        EXPECT_FALSE(crate->GetFlag(c.word)) << c.word << ": targetable clears the word";
        call(c.command, {t, false});
        EXPECT_TRUE(crate->GetFlag(c.word)) << c.word;
    }
}

TEST_F(PropAnimCommands, ADoorOpensClosesAndGoesByItsTrigger) {
    CPropAnim* door = NewProp(kDoorModel, {10, 10, 0});
    CPropAnim* farther = NewProp(kDoorModel, {13, 10, 0});
    const double t = OnTrigger(door);
    const double none = OnTrigger(nullptr);

    ASSERT_EQ(call(cmdPAnimIsOpen, {t}), 1);
    EXPECT_FALSE(call.Bool(0));
    call(cmdPAnimOpenDoor, {t});
    EXPECT_TRUE(Plays(door, "Opening"));
    call(cmdPAnimIsOpen, {t});
    // The door counts as open as soon as the command has started the opening, with no frame run in
    // between, so the answer doesn't wait for the movement to end.
    EXPECT_TRUE(call.Bool(0));
    call(cmdPAnimCloseDoor, {t});
    EXPECT_TRUE(Plays(door, "Closing"));
    call(cmdPAnimIsOpen, {t});
    EXPECT_FALSE(call.Bool(0));

    // Without a radius only the door nearest the point opens.
    call(cmdPAnimOpenDoors, {10.5, 10, 0});
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kOpen));
    EXPECT_FALSE(farther->GetPropFlag(PropFlag::kOpen));
    // From x 11 the doors are 1 and 2 away, so a radius of 5 takes in both.
    call(cmdPAnimOpenDoors, {11, 10, 0, 5});
    EXPECT_TRUE(farther->GetPropFlag(PropFlag::kOpen)) << "within the radius";

    call(cmdPAnimDoorStayOpen, {t});
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kStaysOpen));

    // A trigger without a prop: queries answer nothing there.
    EXPECT_EQ(call(cmdPAnimGetPosition, {none}), 0);
    EXPECT_EQ(call(cmdPAnimGetSocketXYZ, {none, "hinge"}), 0);
    ASSERT_EQ(call(cmdPAnimExists, {-1}), 1);
    EXPECT_FALSE(call.Bool(0));
    ASSERT_EQ(call(cmdPAnimGetSocketXYZ, {t, "hinge"}), 3) << "no such socket: the prop's own place";
    EXPECT_EQ(call.Number(0), 10);

    // Deleted by its pool pair, a prop is still forgotten by its trigger.
    const double second = OnTrigger(farther);
    farther->m_pQvlObject = nullptr;  // the stand-in object is not the prop's to free
    call(cmdPAnimForceDelete, {double(CPools::GetPropIndex(farther)), 5});
    EXPECT_EQ(g_TriggerManager.GetProp(int(second)), nullptr);

    // The shared drawn object is detached first, because the deletion would otherwise free it.
    // From the next call on, door is a dead pointer and only the trigger's number may be used.
    door->m_pQvlObject = nullptr;
    call(cmdPAnimDelete, {t});
    EXPECT_EQ(g_TriggerManager.GetProp(int(t)), nullptr) << "the trigger forgets its prop";
    call(cmdPAnimIsOpen, {t});
    EXPECT_FALSE(call.Bool(0));
}

TEST_F(PropAnimCommands, AnAreasPropsAreRebuiltAndATriggerKeepsTheOneItHas) {
    constexpr int kOutOfSeason = 9743;
    AddModel(kOutOfSeason, MODELINFO_PANIM, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}));
    PropButes offSeason;
    const int season = g_SeasonManager.GetCurrentSeason();
    // Every season's field is set true except the current one. In season 2, for example, fields 0,
    // 1 and 3 are true and field 2 is false, so the test works in whichever season it runs.
    offSeason.m_nInSeason0 = season != 0, offSeason.m_nInSeason1 = season != 1;
    offSeason.m_nInSeason2 = season != 2, offSeason.m_nInSeason3 = season != 3;
    CModelInfo::GetPAnimModelInfo(kOutOfSeason)->m_pPropButes = &offSeason;

    // Two triggers stand in area 3, one of them with the out-of-season model. The three in area 4
    // share one model and differ only in flag and kind, so any difference in what happens to them
    // comes from those two fields.
    const double here = Placing(kPropCrateModel, 3), offHere = Placing(kOutOfSeason, 3);
    const double away = Placing(kPropCrateModel, 4), mission = Placing(kPropCrateModel, 4, Trigger::kFlagMissionSpecific);
    const double kept = Placing(kPropCrateModel, 4, 0, 5);
    for (double t : {away, mission, kept}) call(cmdPAnimCreate, {t});
    CPropAnim* awayProp = g_TriggerManager.GetProp(int(away));
    ASSERT_NE(awayProp, nullptr);
    EXPECT_TRUE(awayProp->HasObstacle()) << "made with the flag's default";
    // This call asks for a prop without an obstacle, but the trigger already has a prop, so the
    // first one stays.
    call(cmdPAnimCreate, {away, 0, false});
    EXPECT_EQ(g_TriggerManager.GetProp(int(away)), awayProp) << "no second prop on one trigger";

    // Rebuilding for area 3 makes the props its triggers lack and removes those of other areas.
    // Props on mission triggers and on triggers of kind 5 survive although they belong to area 4.
    // After this call awayProp is a dead pointer.
    call(cmdPAnimAreaProps, {3});
    CPropAnim* made = g_TriggerManager.GetProp(int(here));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_pTrigger, g_TriggerManager.GetTrigger(int(here)));
    EXPECT_EQ(g_TriggerManager.GetProp(int(offHere)), nullptr) << "out of season";
    EXPECT_EQ(g_TriggerManager.GetProp(int(away)), nullptr) << "another area's prop goes";
    EXPECT_NE(g_TriggerManager.GetProp(int(mission)), nullptr);
    EXPECT_NE(g_TriggerManager.GetProp(int(kept)), nullptr);
    call(cmdPAnimAreaProps, {3});
    EXPECT_EQ(g_TriggerManager.GetProp(int(here)), made) << "a trigger that has its prop keeps it";
    // The model must let go of offSeason before that local goes out of scope.
    CModelInfo::GetPAnimModelInfo(kOutOfSeason)->m_pPropButes = nullptr;
}

TEST_F(PropAnimCommands, RegisteredPropsAreMadeInTheirSlotOnceForTriggersThatHaveNone) {
    // The three names cover the three situations an entry can be in: its trigger has no prop yet,
    // its trigger already has one, and no trigger goes by that name.
    constexpr uint32_t kCrateName = 0xC7A7E001u, kHeldName = 0xC7A7E002u, kGoneName = 0xC7A7E003u;
    const double crate = Placing(kPropCrateModel, 0), held = Placing(kPropCrateModel, 0);
    g_TriggerManager.GetTrigger(int(crate))->m_nNameHash = kCrateName;
    g_TriggerManager.GetTrigger(int(held))->m_nNameHash = kHeldName;
    call(cmdPAnimCreate, {held});
    CPropAnim* heldProp = g_TriggerManager.GetProp(int(held));
    ASSERT_NE(heldProp, nullptr);

    // The second argument is the slot the prop is made for, and it comes back below as the prop's
    // m_nIplIndex.
    ASSERT_TRUE(RegisteredAnimProps::Add(kCrateName, 7, false));
    ASSERT_TRUE(RegisteredAnimProps::Add(kHeldName, 7, false));
    ASSERT_TRUE(RegisteredAnimProps::Add(kGoneName, 7, false));  // its trigger unloaded since
    // The entry whose trigger is gone is passed over and doesn't stop the others from being made.
    call(cmdRegisterAnimProps, {});
    CPropAnim* made = g_TriggerManager.GetProp(int(crate));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_nIplIndex, 7);
    EXPECT_EQ(made->m_pTrigger, g_TriggerManager.GetTrigger(int(crate)));
    EXPECT_EQ(g_TriggerManager.GetProp(int(held)), heldProp) << "a trigger keeps the prop it has";
    call(cmdRegisterAnimProps, {});
    EXPECT_EQ(g_TriggerManager.GetProp(int(crate)), made) << "made once";

    // The list holds 600.
    while (RegisteredAnimProps::GetCount() < RegisteredAnimProps::kMaxEntries)
        ASSERT_TRUE(RegisteredAnimProps::Add(kGoneName, 0, false));
    // The filling loop added one name over and over, so repeated names are not merged and each
    // takes an entry. Once the list is full, Add refuses and returns false.
    EXPECT_FALSE(RegisteredAnimProps::Add(kCrateName, 0, false));
}

TEST_F(PropAnimCommands, ActionTreeFormsItDoesNotTakeAnswerNothing) {
    CPropAnim* door = NewProp(kDoorModel, {10, 10, 0});
    const double t = OnTrigger(door);
    // This is the accepted form: a trigger number, a path that begins with a separator, and a
    // flag. Each call after it changes one thing and gets no result, which a script sees as nil
    // and not as false.
    ASSERT_EQ(call(cmdPAnimIsPlaying, {t, "/Global/Door", true}), 1);
    EXPECT_TRUE(call.Bool(0));
    EXPECT_EQ(call(cmdPAnimIsPlaying, {t, "/Global/Door", true, 1}), 0) << "four arguments";
    EXPECT_EQ(call(cmdPAnimIsPlaying, {t, "Global/Door", true}), 0) << "no leading separator";
    EXPECT_EQ(call(cmdPAnimIsPlaying, {"t", "/Global/Door", true}), 0) << "a name is no trigger";

    // The door is put into Opening first, so that a restart of its tree by the refused path would
    // show.
    call(cmdPAnimOpenDoor, {t});
    ASSERT_TRUE(Plays(door, "Opening"));
    call(cmdPAnimSetActionNode, {t, "Global/Door", "Act/Props/Door.act"});
    EXPECT_TRUE(Plays(door, "Opening")) << "a path without a separator changes nothing";
}

TEST_F(PropAnimCommands, APropRidesAPathByItsTriggerOrItsPoolHandle) {
    Path* path = PathManager::NewPlaced(2, 0xF1, 5);
    ASSERT_NE(path, nullptr);
    // Three points in a straight line along x make a path 8 units long.
    for (float x : {0.0f, 4.0f, 8.0f}) {
        WorldPathPoint point;
        point.m_vecPosition = CVector(x, 0.0f, 0.0f);
        path->PushPointBack(point);
    }
    // The commands take the path's index and not its hash, so the index is looked up once here.
    const double line = PathManager::GetPathIndexFromHash(0xF1);
    CPropAnim* gate = NewProp(kPropCrateModel, {0, 0, 0});
    CPropAnim* lift = NewProp(kPropCrateModel, {30, 30, 0});
    const double t = OnTrigger(gate);
    const double handle = CPools::GetPropIndex(lift), kind = 5;

    // A trigger without a prop: nothing moves, the queries say so.
    ASSERT_EQ(call(cmdIsPathDone, {-1}), 1);
    EXPECT_FALSE(call.Bool(0));
    EXPECT_EQ(call(cmdPAnimGetPathFollowSpeed, {-1}), 0) << "no result at all";
    call(cmdPAnimFollowPath, {-1, line, true});
    EXPECT_EQ(g_EntityPathWrappers.GetCount(), 0) << "no slot taken";

    // The trigger's prop on the path at a speed, then the pool pair's.
    call(cmdPAnimFollowPath, {t, line, true});
    ASSERT_TRUE(g_EntityPathWrappers.HasPathWrapper(gate));
    call(cmdPAnimFollowPath, {handle, kind, line, false});
    ASSERT_TRUE(g_EntityPathWrappers.HasPathWrapper(lift));
    // The two props get different speeds, so reading them back shows that each reference reached
    // its own slot.
    call(cmdPAnimSetPathFollowSpeed, {t, 2.5});
    call(cmdPAnimSetPathFollowSpeed, {handle, kind, 1.5});
    call(cmdPAnimGetPathFollowSpeed, {t});
    EXPECT_EQ(call.Number(0), 2.5);
    call(cmdPAnimGetPathFollowSpeed, {handle, kind});
    EXPECT_EQ(call.Number(0), 1.5);
    call(cmdIsPathDone, {t});
    EXPECT_FALSE(call.Bool(0));
    // 8 m at 2.5 m/s, a twentieth of a second a frame.
    const float savedStep = CTimer::ms_fTimeStep;
    // A step of 2.5 stands for 0.05 seconds, so the 80 frames make 4 seconds. At 2.5 m/s the 8 m
    // take 3.2 seconds, or 64 frames, which leaves some to spare. The step is global and is put
    // back afterwards.
    CTimer::ms_fTimeStep = 2.5f;
    for (int frame = 0; frame < 80; ++frame) g_EntityPathWrappers.Update();
    CTimer::ms_fTimeStep = savedStep;
    call(cmdIsPathDone, {t});
    EXPECT_TRUE(call.Bool(0));
    ASSERT_EQ(call(cmdPAnimGetPosition, {t}), 3) << "the prop's place on its path";
    // In 4 seconds the speed would cover 10 m, so a place of 8 shows that the prop stops at the
    // last point.
    EXPECT_NEAR(call.Number(0), 8.0, 0.01);
    call(cmdPAnimFollowPathReset, {t});
    call(cmdIsPathDone, {t});
    EXPECT_FALSE(call.Bool(0));

    // Sounds: a trailing true stops the loop; the pool pair's own.
    const uint32_t hum = cSfxAudioManager::ConvertFromString("GateHum");
    SoundLoopQueue::Clear();
    call(cmdPAnimFollowPathSoundLoop, {t, "GateHum"});
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(gate, nullptr, hum));
    call(cmdPAnimFollowPathSoundLoop, {t, "GateHum", true});
    EXPECT_FALSE(SoundLoopQueue::IsPlaying(gate, nullptr, hum));
    // This loop is left playing on purpose, so that the last check can show that giving up the
    // slot ends it.
    call(cmdPAnimFollowPathSoundLoop, {handle, kind, "GateHum"});
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(lift, nullptr, hum));

    // An unknown path still takes the entity, with nothing to follow.
    call(cmdPAnimFollowPath, {t, 4000, true});
    ASSERT_TRUE(g_EntityPathWrappers.HasPathWrapper(gate));
    // A slot can exist without a path behind it, so code that asks a slot for its wrapper must be
    // ready for null.
    EXPECT_EQ(g_EntityPathWrappers.GetEntityPathWrapper(gate)->GetWrapper(), nullptr);
    call(cmdPAnimStopFollowPath, {t});
    call(cmdPAnimStopFollowPath, {handle, kind});
    EXPECT_FALSE(g_EntityPathWrappers.HasPathWrapper(gate) || g_EntityPathWrappers.HasPathWrapper(lift));
    EXPECT_EQ(SoundLoopQueue::Count(), 0) << "the loop stops with its slot";
}

}  // namespace
