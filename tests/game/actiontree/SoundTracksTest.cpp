// The sound effect tracks: volume bytes, the cue never played, a door
// opening into a store ringing its bell before its own cue, a parametric
// cue crossing its threshold twice and its defaults, loop actions, the
// emitter switch, the bike's sound state and each layout's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AIConditionFixture.h"
#include "base/Hash.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "game/actiontree/tracks/SoundTracks.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/core/GameState.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/PropAnim.h"
#include "support/SoundServicesDouble.h"
#include "writers/actiontree/CatText.h"

namespace {

// Makes sound tracks from the registry, fills in their fields, begins or updates them and reads
// what they did from the trace, which records calls as strings. The fixture puts a sound manager
// and a double of the sound services in place; Plays then narrows the trace to the entries of the
// sound tracks. Loops are checked in SoundLoopQueue instead, since they go on after the track that
// started them. Queue and trace are global, so they are cleared before and after each test. The
// door tests add a prop with its own action tree, and the last test needs only the registries.
class SoundTrackWorld : public aiconditions::PedWorld {
protected:
    void SetUp() override {
        PedWorld::SetUp();
        gpScreamer = &screamer_;
        SoundLoopQueue::Clear();
        trace::Clear();
        // Switched on last, so that nothing done during the set-up leaves an entry in the test's
        // trace.
        trace::Enable(true);
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        SoundLoopQueue::Clear();
        // gpScreamer points at a member of this fixture, so it is taken back before the fixture is
        // destroyed.
        gpScreamer = nullptr;
        PedWorld::TearDown();
    }
    // Creates a track by its registered short name and hands it over only if it is of class T.
    // Otherwise the result is null, which the tests check before they use it.
    template <class T>
    static std::unique_ptr<T> Make(const char* shortName) {
        TrackOrCondition* made = Track::m_TrackRegistry.Create(ActionTreeName(shortName));
        T* typed = dynamic_cast<T*>(made);
        // After a failed cast nobody owns the object, so it is deleted here. If the registry made
        // nothing, this deletes null, which does nothing.
        if (typed == nullptr) delete made;
        return std::unique_ptr<T>(typed);
    }
    // Keeps the entries that start with "SoundTrack::", in their order, and drops others such as
    // the sound manager's own entry for the same cue. Searching backwards from position 0 can
    // match only at the start.
    static std::vector<std::string> Plays(const std::vector<std::string>& entries) {
        std::vector<std::string> out;
        for (const std::string& e : entries)
            if (e.rfind("SoundTrack::", 0) == 0) out.push_back(e);
        return out;
    }

    cSfxAudioManager screamer_;
    SoundServicesDouble services_;
};

TEST_F(SoundTrackWorld, TheVolumeByteIsTruncatedAndCappedAndOneCueIsNeverPlayed) {
    struct Case {
        float volume;
        int byte;
    };
    // The byte is the volume times 127, cut to a whole number and held within 0 to 127. 0.5 gives
    // 63.5 and so 63, not 64. 1.5 gives 190.5 and is capped. 2.1 gives 266.7, which would come out
    // as 10 if it were cut to a byte before the cap. A negative volume gives 0.
    for (const Case& c : {Case{1.5f, 127}, Case{1.0f, 127}, Case{0.5f, 63}, Case{0.0f, 0}, Case{2.1f, 127},
                          Case{-0.5f, 0}})
        EXPECT_EQ(SoundTrack::VolumeByte(c.volume), c.byte) << c.volume;

    std::unique_ptr<SoundTrack> cue = Make<SoundTrack>("SoundFX");
    ASSERT_TRUE(cue);
    cue->m_fVolume = 0.5f;
    cue->m_SoundName.SetString("KnockFixture");
    cue->Begin(&context);
    const std::vector<std::string> entries = trace::Take();
    // 63 is the byte for volume 0.5; the 1 before it and the true after it are the track's default
    // volume table and play flag.
    EXPECT_EQ(Plays(entries), std::vector<std::string>{"SoundTrack::playSound(KnockFixture, 1, 63, true, false)"});
    const std::string facade =
        "cSfxAudioManager::PlaySound(" + std::to_string(cSfxAudioManager::GetSfxID("KnockFixture")) + ", 1)";
    // The cue must also reach the sound manager, which knows it by the id made from its name.
    EXPECT_NE(std::find(entries.begin(), entries.end(), facade), entries.end());

    for (const char* silent : {"GROANER", static_cast<const char*>(nullptr)}) {
        cue->m_SoundName.SetString(silent);
        cue->Begin(&context);
        // The whole trace is empty, so the manager was not asked either.
        EXPECT_TRUE(trace::Take().empty()) << (silent ? silent : "no name");
    }
}

TEST_F(SoundTrackWorld, TheParametricCuePlaysOnceForTwoCrossingsWithinHalfASecond) {
    std::unique_ptr<SoundParametricTrack> cue = Make<SoundParametricTrack>("SoundFXParametric");
    ASSERT_TRUE(cue);
    cue->m_SoundName.SetString("SwishFixture");
    // The threshold is m_fNumerator / m_fDivisor, here 1 / 2 = 0.5.
    cue->m_fNumerator = 1.0f;
    cue->m_fDivisor = 2.0f;
    float value = 0.0f;
    // The track reads the value through this pointer, so changing the local variable before an
    // Update is all it takes to feed it. The pointer is taken back at the end, because the
    // variable ends with the test.
    context.m_pParametricValue = &value;
    cue->Begin(&context);
    // Up through 0.5, down, and up again 0.2 s later: one play, with the
    // zero volume table and play flag of its defaults.
    for (float v : {0.2f, 0.6f, 0.1f, 0.7f}) {
        value = v;
        // 0.2 to 0.6 crosses the threshold in the second update and plays. 0.1 falls below it, and
        // 0.7 crosses again two steps, or 0.2 s, after the play, which is too soon.
        cue->Update(0.1f);
    }
    EXPECT_EQ(Plays(trace::Take()), std::vector<std::string>{"SoundTrack::playSound(SwishFixture, 0, 127, false, false)"});
    // Half a second after the last play a crossing plays again.
    for (float v : {0.1f, 0.1f, 0.1f, 0.8f}) {
        value = v;
        cue->Update(0.1f);
    }
    // The last play was in the second update and 0.8 comes in the eighth, six steps or 0.6 s
    // later. The crossing refused in the fourth update lies only 0.4 s back, so a refused crossing
    // does not start the wait again.
    EXPECT_EQ(Plays(trace::Take()).size(), 1u);
    context.m_pParametricValue = nullptr;
}

TEST_F(SoundTrackWorld, LoopActionsStartStopOrDoNothing) {
    // The queue is asked by id, so the name is converted here in the same way for the lookups.
    const uint32_t id = cSfxAudioManager::ConvertFromString("HumFixture");
    std::unique_ptr<SoundLoopTrack> loop = Make<SoundLoopTrack>("SoundLoop");
    ASSERT_TRUE(loop);
    loop->m_LoopName.SetString("HumFixture");
    loop->m_bOnOwner = 1;
    struct Case {
        int action;
        bool runs;
    };
    // The order of the cases matters, as each starts from the state the last one left. Action 2
    // comes once while the loop runs and once after it has stopped, and both times leaves things
    // as they are.
    for (const Case& c : {Case{SoundLoopTrack::kStart, true}, Case{2, true}, Case{SoundLoopTrack::kStop, false},
                          Case{2, false}}) {
        loop->m_nAction = c.action;
        loop->Begin(&context);
        EXPECT_EQ(SoundLoopQueue::SoundLoopExists(me, nullptr, id), c.runs) << c.action;
    }
    // Neither on the owner nor on a prop: a loop at no one.
    loop->m_bOnOwner = 0;
    loop->m_nAction = SoundLoopTrack::kStart;
    loop->Begin(&context);
    EXPECT_TRUE(SoundLoopQueue::SoundLoopExists(nullptr, nullptr, id));
    loop->m_nAction = SoundLoopTrack::kStop;
    loop->Begin(&context);
    EXPECT_FALSE(SoundLoopQueue::SoundLoopExists(nullptr, nullptr, id));
}

// A door prop whose own controller plays its opening.
class SoundDoorRig : public SoundTrackWorld {
protected:
    static constexpr int kDoorModel = 9771;
    void SetUp() override {
        SoundTrackWorld::SetUp();
        GlobalNameInit();
        // The class name is kept in the model's tuning data, so the prop made from this model
        // below is a door through its model.
        doorButes_.m_nClassName = GlobalName::DOOR;
        CModelInfo::Initialise();
        CPAnimModelInfo* info = CModelInfo::AddPAnimModel(kDoorModel, "fen_shopdoor");
        ASSERT_NE(info, nullptr);
        info->m_pPropButes = &doorButes_;
        std::vector<uint8_t> image;
        std::string error;
        // The bank D gets two leaves, so that the door's controller has an opening and a shutting
        // node to play. The cue under test is not part of the tree; the test begins it by hand.
        ASSERT_TRUE(actc::CompileCatText("track keep Print s32 8 1\nbank D {\n  leaf Opening play keep\n  leaf Shut play keep\n}\n",
                                         &image, &error))
            << error;
        tree_.reset(CompressedActionTree::decompress(image.data(), image.size(), "SoundDoor.cat", &error));
        ASSERT_TRUE(tree_) << error;
        // Hung below the root so that paths such as /Global/D/Opening can be found.
        root_.root()->AddChildActionNode(tree_.get());
        tree_->SetParent(root_.root());
        door_ = new CPropAnim;
        door_->SetModelIndexNoCreate(kDoorModel);
        door_->m_pActionTree = tree_.get();
        savedArea_ = CGameState::currArea;
    }
    void TearDown() override {
        CGameState::currArea = savedArea_;
        // The controller is stopped and the tree pointer dropped before the door is deleted,
        // because the tree belongs to tree_ and not to the door.
        door_->m_ActionController.Kill();
        door_->m_pActionTree = nullptr;
        delete door_;
        SoundTrackWorld::TearDown();
    }
    // Puts the door's controller on the node with this path and starts its tracks at time 0, so
    // that a cue begun next finds the door in that action.
    void Play(const char* path) {
        door_->PreActionTreeUsage();
        ActionNode* node = ActionNode::Find(path, nullptr);
        ASSERT_TRUE(node) << path;
        door_->m_ActionController.Play(node);
        door_->m_ActionController.StartSequencedTracks(0.0f, false);
    }

    PropButes doorButes_;
    RootScope root_;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
    CPropAnim* door_ = nullptr;
    int32_t savedArea_ = 0;
};

// The bell needs both an opening door and a store. The second and third case each take away one of
// the two.
TEST_F(SoundDoorRig, ADoorOpeningInAStoreRingsTheBellBeforeItsOwnCue) {
    struct Case {
        const char* what;
        const char* node;
        int area;
        bool bell;
    };
    const Case cases[] = {
        {"opening in a store", "/Global/D/Opening", 34, true},
        {"opening outside", "/Global/D/Opening", 0, false},
        {"shutting in a store", "/Global/D/Shut", 34, false},
    };
    std::unique_ptr<SoundTrack> cue = Make<SoundTrack>("SoundFX");
    cue->m_SoundName.SetString("CreakFixture");
    ActionContext doorContext;
    doorContext.m_PropAnim = door_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameState::currArea = c.area;
        Play(c.node);
        // Playing the node may leave entries too; only those of the cue's own Begin are wanted.
        trace::Clear();
        cue->Begin(&doorContext);
        std::vector<std::string> expected;
        if (c.bell) expected.push_back("SoundTrack::ShopBell(-1)");
        expected.push_back("SoundTrack::playSound(CreakFixture, 1, 127, true, false)");
        // The whole list is compared, so the bell must come once and before the cue, and the cue
        // must play whether or not the bell rings.
        EXPECT_EQ(Plays(trace::Take()), expected);
    }
    doorContext.m_PropAnim = nullptr;
}

TEST_F(SoundTrackWorld, TheEmitterSwitchAndTheBikeStateNeedTheirSubjects) {
    std::unique_ptr<EmitterEnableTrack> emitter = Make<EmitterEnableTrack>("EmitterEnable");
    ASSERT_TRUE(emitter);
    emitter->Begin(&context);
    EXPECT_TRUE(trace::Take().empty()) << "no name, no switch";
    emitter->m_EmitterName.SetString("BellTowerFixture");
    emitter->m_bEnable = 1;
    emitter->Begin(&context);
    // The switch is passed on under the hash of the emitter's name, not the name itself.
    const std::string expected =
        "EmitterQueue::EnableEmitter(" + std::to_string(HashUCstring("BellTowerFixture")) + ", true)";
    EXPECT_EQ(trace::Take(), std::vector<std::string>{expected});

    // On foot the bike state has nothing to set.
    std::unique_ptr<BikeSoundStateTrack> state = Make<BikeSoundStateTrack>("BikeSoundStateTrack");
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->Begin(&context));
}

TEST(SoundTrackLayouts, EachClassHasItsDefaultsFromAnEmptyRecord) {
    // This test has no fixture to set up the registries, so it asks for them itself.
    EnsureRegistries();
    // Shared by the plain cue and the classes derived from it, since the cast to SoundTrack
    // succeeds for those too. Only the volume table and the play flag differ between them and are
    // passed in.
    auto cue = [](TrackOrCondition* o, int volumeTable, int playFlag) {
        auto* t = dynamic_cast<SoundTrack*>(o);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->m_bKeepNodeAlive, 0);
        EXPECT_FLOAT_EQ(t->m_fVolume, 1.0f);
        EXPECT_EQ(t->m_SoundName.GetString(), nullptr);
        EXPECT_EQ(t->m_nVolumeTable, volumeTable);
        EXPECT_EQ(t->m_bSurfaceSound, 0);
        EXPECT_EQ(t->m_bPlayFlag, playFlag);
    };
    struct Case {
        const char* name;
        std::function<void(TrackOrCondition*)> check;
    };
    const Case cases[] = {
        {"SoundFX", [&](TrackOrCondition* o) { cue(o, 1, 1); }},
        {"SoundFXParametric",
         [&](TrackOrCondition* o) {
             // The parametric cue is the one class here whose volume table and play flag start at
             // 0 instead of 1.
             cue(o, 0, 0);
             auto* t = dynamic_cast<SoundParametricTrack*>(o);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->m_fNumerator, 0.0f);
             // A divisor of 1 makes the default threshold 0 / 1 = 0 and avoids a division by zero.
             EXPECT_EQ(t->m_fDivisor, 1.0f);
         }},
        {"DialogSoundFX",
         [&](TrackOrCondition* o) {
             cue(o, 1, 1);
             auto* t = dynamic_cast<DialogSoundFXTrack*>(o);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->m_fDelay, 0.0f);
         }},
        {"SoundFXRecycle",
         [&](TrackOrCondition* o) {
             cue(o, 1, 1);
             auto* t = dynamic_cast<SoundRecycleTrack*>(o);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->m_fTriggerTime, 0.0f);
             EXPECT_EQ(t->m_nAnimId, 0u);
         }},
        {"SoundFX2D",
         [](TrackOrCondition* o) {
             auto* t = dynamic_cast<SoundTrack2D*>(o);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->m_SoundName.GetString(), nullptr);
         }},
        {"SoundLoop",
         [](TrackOrCondition* o) {
             auto* t = dynamic_cast<SoundLoopTrack*>(o);
             ASSERT_TRUE(t);
             EXPECT_FLOAT_EQ(t->m_fVolume, 1.0f);
             EXPECT_EQ(t->m_nAction, 0);
             EXPECT_EQ(t->m_nVolumeTable, 1);
             EXPECT_EQ(t->m_bOnProp, 0);
             EXPECT_EQ(t->m_bOnOwner, 0);
             EXPECT_EQ(t->m_bOwnerIsLoopPed, 1);
             EXPECT_EQ(t->m_LoopName.GetString(), nullptr);
         }},
        {"CleanupDeadSoundLoops", [](TrackOrCondition* o) { EXPECT_TRUE(dynamic_cast<CleanupDeadSoundLoopsTrack*>(o)); }},
        {"EmitterEnable",
         [](TrackOrCondition* o) {
             auto* t = dynamic_cast<EmitterEnableTrack*>(o);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->m_EmitterName.GetString(), nullptr);
             EXPECT_EQ(t->m_bEnable, 0);
         }},
        {"BikeSoundStateTrack",
         [](TrackOrCondition* o) {
             auto* t = dynamic_cast<BikeSoundStateTrack*>(o);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->m_nState, 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName(c.name)));
        ASSERT_TRUE(made);
        // The check only borrows the object; `made` keeps it and deletes it after each round, even
        // when a check gives up early.
        c.check(made.get());
    }
}

}  // namespace
