#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "engine/actiontree/tracks/SpawnTrack.h"
#include "support/JoinText.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// Every probe event of a test, in order: "B<id>", "U<id>", "E<id>".
std::vector<std::string> g_Log;
// Nodes the probes' actions name by index.
ActionNode* g_Targets[4] = {};

// A track that logs its calls and, in its updates, does what its stored
// fields ask of its controller.
class ProbeTrack : public Track {
public:
    enum Action { kNone, kSequence, kPlay, kStop };

    void Reset() { m_Answer = 1; }
    bool Begin(ActionContext* context) override {
        m_pContext = context;
        g_Log.push_back(JoinText("B", std::to_string(m_Id)));
        return true;
    }
    bool Update(float) override {
        g_Log.push_back(JoinText("U", std::to_string(m_Id)));
        ActionController* controller = m_pContext ? m_pContext->m_pController : nullptr;
        ActionNode* target = m_Target >= 0 && m_Target < 4 ? g_Targets[m_Target] : nullptr;
        if (controller) {
            switch (m_Action) {
                case kSequence: controller->Sequence(target, m_Arg, true); break;
                case kPlay: controller->Play(target); break;
                case kStop: controller->Stop(); break;
                default: break;
            }
        }
        return m_Answer != 0;
    }
    bool End() override {
        g_Log.push_back(JoinText("E", std::to_string(m_Id)));
        return true;
    }

    int32_t m_Id = 0;      // 24
    int32_t m_Answer = 1;  // 28: what Update answers
    int32_t m_Action = 0;  // 32
    int32_t m_Arg = 0;     // 36: priority of a sequence
    int32_t m_Target = 0;  // 40: index into g_Targets
    ActionContext* m_pContext = nullptr;

    static constexpr uint32_t kStoredSize = 44;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

const StoredField kProbeFields[] = {
    AT_STORED_FIELD(ProbeTrack, m_Id, 24, S32),     AT_STORED_FIELD(ProbeTrack, m_Answer, 28, S32),
    AT_STORED_FIELD(ProbeTrack, m_Action, 32, S32), AT_STORED_FIELD(ProbeTrack, m_Arg, 36, S32),
    AT_STORED_FIELD(ProbeTrack, m_Target, 40, S32),
};

}  // namespace

ActionTreeName ProbeTrack::m_MembersClassName("ProbeTrack");
AT_TRACK_LAYOUT(ProbeTrack, kProbeFields);

namespace {

const TrackRegistrationRow& ProbeRow() {
    static ActionTreeName s_Slot;
    static TrackRegistrationRow s_Row = MakeRegistrationRow<ProbeTrack>("Probe", &s_Slot, &ProbeTrack::s_StoredLayout);
    return s_Row;
}

// A tree compiled from text, a controller and its context.
class ControllerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The probe class is registered for the test only: other suites
        // count the registry's classes.
        EnsureRegistries();
        m_pProbe = TrackFactoryNew::FromRow(ProbeRow());
        Track::m_TrackRegistry.RegisterTrackFactory(m_pProbe);
        g_Log.clear();
        for (ActionNode*& t : g_Targets) t = nullptr;
        m_Context.m_pController = &m_Controller;
        m_Controller.m_pContext = &m_Context;
    }
    void TearDown() override {
        m_Controller.Kill();
        Track::m_TrackRegistry.DeregisterTrackFactory(m_pProbe);
        delete m_pProbe;
    }
    TrackFactoryNew* m_pProbe = nullptr;

    void Load(const std::string& text) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
        m_Tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Test.cat", &error));
        ASSERT_TRUE(m_Tree) << error;
        m_Root.root()->AddChildActionNode(m_Tree.get());
        m_Tree->SetParent(m_Root.root());
    }
    ActionNode* Node(const char* path) {
        ActionNode* node = ActionNode::Find(path, nullptr);
        EXPECT_TRUE(node) << path;
        return node;
    }
    std::string Log() const {
        std::string s;
        for (const std::string& e : g_Log) s += (s.empty() ? "" : " ") + e;
        return s;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) m_Controller.Update(0.25f);
    }

    RootScope m_Root;
    std::unique_ptr<ActionNodeBankWithCompressedData> m_Tree;
    ActionController m_Controller;
    ActionContext m_Context;
};

using ActionControllerTest = ControllerFixture;

TEST_F(ActionControllerTest, TracksBeginByNodeTimeAndKeepTheNodeAlive) {
    Load(R"(
track keep  Probe s32 24 1 s32 8 1
track late  Probe s32 24 2 f32 12 0.5 s32 28 0
track timed Probe s32 24 3 s32 8 1 f32 16 1.0
track once  Probe s32 24 4 s32 28 0
bank T {
  leaf Late play keep late
  leaf Timed play timed
  leaf Once play once
}
)");
    // Start 0.5 with dt 0.25: the second update begins it (0.25 + 0.25).
    m_Controller.Play(Node("/Global/T/Late"));
    EXPECT_EQ(Log(), "");  // nothing begins inside Play
    Step();
    EXPECT_EQ(Log(), "B1 U1");
    EXPECT_FLOAT_EQ(m_Controller.m_fNodeTime, 0.25f);
    Step();
    EXPECT_EQ(Log(), "B1 U1 B2 U1 U2 E2");
    EXPECT_TRUE(m_Controller.IsPlaying(Node("/Global/T/Late"), false, false));

    // End time 1.0: the fifth update gives the last update, ends it and the node.
    g_Log.clear();
    m_Controller.Play(Node("/Global/T/Timed"));
    EXPECT_EQ(Log(), "E1");  // the play ended the running track of the node before
    g_Log.clear();
    Step(4);
    EXPECT_FLOAT_EQ(m_Controller.m_fNodeTime, 1.0f);
    EXPECT_EQ(Log(), "B3 U3 U3 U3 U3");
    Step();
    EXPECT_EQ(Log(), "B3 U3 U3 U3 U3 U3 E3");
    EXPECT_EQ(m_Controller.m_pCurrentNode, nullptr);

    // Without keep-alive, the first update that ran the track ends the node.
    g_Log.clear();
    m_Controller.Play(Node("/Global/T/Once"));
    Step();
    EXPECT_EQ(Log(), "B4 U4 E4");
    EXPECT_EQ(m_Controller.m_pCurrentNode, nullptr);
    EXPECT_FLOAT_EQ(m_Controller.m_fNodeTime, 0.0f);
}

// Requests made by tracks during one update: the highest priority wins, the
// first of equal ones; a Play is a priority-0 request over all before it.
TEST_F(ActionControllerTest, SequencePrioritiesAndPlayDuringTheUpdate) {
    Load(R"(
track s3a  Probe s32 24 1 s32 8 1 s32 32 1 s32 36 3 s32 40 1
track s5b  Probe s32 24 2 s32 8 1 s32 32 1 s32 36 5 s32 40 2
track s5a  Probe s32 24 3 s32 8 1 s32 32 1 s32 36 5 s32 40 1
track doplay Probe s32 24 4 s32 8 1 s32 32 2 s32 40 3
track s1b  Probe s32 24 5 s32 8 1 s32 32 1 s32 36 1 s32 40 2
track keep Probe s32 24 9 s32 8 1
bank T {
  leaf ThreeThenFive play s3a s5b
  leaf EqualFive play s5b s5a
  leaf FiveThenPlay play s5b doplay
  leaf PlayThenOne play doplay s1b
  leaf A play keep
  leaf B play keep
  leaf C play keep
}
)");
    g_Targets[1] = Node("/Global/T/A");
    g_Targets[2] = Node("/Global/T/B");
    g_Targets[3] = Node("/Global/T/C");
    const struct {
        const char* node;
        const char* expected;
    } cases[] = {
        {"/Global/T/ThreeThenFive", "/Global/T/B"},
        {"/Global/T/EqualFive", "/Global/T/B"},
        {"/Global/T/FiveThenPlay", "/Global/T/C"},
        {"/Global/T/PlayThenOne", "/Global/T/B"},
    };
    for (const auto& c : cases) {
        m_Controller.Play(Node(c.node));
        Step();
        EXPECT_EQ(m_Controller.m_pCurrentNode, Node(c.expected)) << c.node;
        EXPECT_EQ(m_Controller.m_pPendingNode, nullptr) << c.node;
        EXPECT_EQ(m_Controller.m_PendingPriority, -1) << c.node;
    }
}

// A Play made by a track runs at the end of the update: the old node's
// tracks all ran this update and ended, the new node's have not begun.
TEST_F(ActionControllerTest, PlayInsideAnUpdateIsDeferredToItsEnd) {
    Load(R"(
track doplay  Probe s32 24 1 s32 8 1 s32 32 2 s32 40 1
track after Probe s32 24 2 s32 8 1
track exit  Probe s32 24 3 f32 12 -1.0
track keep  Probe s32 24 4 s32 8 1
bank T {
  leaf A play doplay after exit
  leaf B play keep
}
)");
    g_Targets[1] = Node("/Global/T/B");
    m_Controller.Play(Node("/Global/T/A"));
    Step();
    EXPECT_EQ(Log(), "B1 B2 U1 U2 E1 E2 B3 U3 E3");
    EXPECT_EQ(m_Controller.m_pCurrentNode, Node("/Global/T/B"));
    EXPECT_EQ(m_Controller.m_RunningTracks.GetCount(), 0);
    EXPECT_EQ(m_Controller.m_SequencedTracks.GetCount(), 1);
    EXPECT_FLOAT_EQ(m_Controller.m_fNodeTime, 0.0f);
    Step();
    ASSERT_FALSE(g_Log.empty());
    EXPECT_EQ(g_Log.back(), "U4");
}

// Exit tracks (negative start) begin only when their node is cleaned up; a
// Stop from outside an update ends the running tracks and skips them.
TEST_F(ActionControllerTest, ExitTracksRunAtCleanUpButNotAtAStop) {
    Load(R"(
track keep Probe s32 24 1 s32 8 1 f32 16 0.5
track exit Probe s32 24 2 f32 12 -1.0 s32 8 1
bank T {
  leaf A play keep exit
}
)");
    m_Controller.Play(Node("/Global/T/A"));
    Step(2);
    EXPECT_EQ(Log(), "B1 U1 U1");
    Step();  // node time 0.5: the keep track ends, nothing keeps the node
    EXPECT_EQ(Log(), "B1 U1 U1 U1 E1 B2 U2 E2");
    EXPECT_EQ(m_Controller.m_pCurrentNode, nullptr);

    g_Log.clear();
    m_Controller.Play(Node("/Global/T/A"));
    Step();
    m_Controller.Stop();
    EXPECT_EQ(Log(), "B1 U1 E1");
    EXPECT_EQ(m_Controller.m_pCurrentNode, nullptr);
    EXPECT_EQ(m_Controller.m_SequencedTracks.GetCount(), 0);
}

// A Stop from a track ends the node after the update's clean-up (so its exit
// tracks run) and discards what was played or sequenced in that update.
TEST_F(ActionControllerTest, StopFromATrackWinsOverPlayAndSequence) {
    Load(R"(
track seq  Probe s32 24 1 s32 8 1 s32 32 1 s32 36 4 s32 40 1
track stop Probe s32 24 2 s32 8 1 s32 32 3
track doplay Probe s32 24 3 s32 8 1 s32 32 2 s32 40 1
track exit Probe s32 24 4 f32 12 -1.0
track keep Probe s32 24 5 s32 8 1
bank T {
  leaf A play seq stop doplay exit
  leaf B play keep
}
)");
    g_Targets[1] = Node("/Global/T/B");
    m_Controller.Play(Node("/Global/T/A"));
    Step();
    EXPECT_EQ(Log(), "B1 B2 B3 U1 U2 U3 E1 E2 E3 B4 U4 E4");
    EXPECT_EQ(m_Controller.m_pCurrentNode, nullptr);
    EXPECT_EQ(m_Controller.m_pPendingNode, nullptr);
    EXPECT_FALSE(m_Controller.m_bStopRequested);
    Step();
    EXPECT_EQ(g_Log.size(), 12u);
}

TEST_F(ActionControllerTest, PlayTracksUniqueAndRunningTrackAccess) {
    Load(R"(
track k1 Probe s32 24 1 s32 8 1
track k2 Probe s32 24 2 s32 8 1 f32 12 5.0
bank T {
  leaf A play k1 k2
}
)");
    ActionNode* a = Node("/Global/T/A");
    m_Controller.Play(a);
    Step();
    ASSERT_EQ(m_Controller.m_RunningTracks.GetCount(), 1);
    EXPECT_EQ(m_Controller.GetRunningTrack(0)->m_pCompressedTrack, a->GetCompressedTrack(0));
    EXPECT_EQ(m_Controller.GetRunningTrack(1), nullptr);
    EXPECT_EQ(m_Controller.GetRunningTrack(-1), nullptr);
    // k1 runs, k2 waits: only k2's record is added, and twice when asked
    // twice, since waiting tracks are not compared.
    m_Controller.PlayTracksUnique(a);
    m_Controller.PlayTracksUnique(a);
    EXPECT_EQ(m_Controller.m_SequencedTracks.GetCount(), 3);
    m_Controller.EndTrack(a->GetCompressedTrack(0));
    ASSERT_FALSE(g_Log.empty());
    EXPECT_EQ(g_Log.back(), "E1");
    EXPECT_EQ(m_Controller.m_RunningTracks.GetCount(), 0);
}

// Execute adds the executed node's tracks under the current node's clock;
// without an end time it is gone after one update, with one it ends the
// executed tracks that run when it ends.
TEST_F(ActionControllerTest, ExecuteRunsAnotherNodesTracksOnTheCurrentClock) {
    Load(R"(
track now   Probe s32 24 1 s32 28 0
track half  Probe s32 24 2 f32 12 0.5 s32 28 0
track exec  Execute text 32 "../Moves"
track exec1 Execute text 32 "../Held" f32 16 0.25
track keep  Probe s32 24 3 s32 8 1
track held  Probe s32 24 4 s32 8 1
track later Probe s32 24 5 f32 12 0.5 s32 28 0
bank T {
  leaf A play exec keep
  leaf Ended play exec1 keep
  leaf Moves play now half
  leaf Held play held later
}
)");
    m_Controller.Play(Node("/Global/T/A"));
    Step();
    EXPECT_EQ(Log(), "B3 B1 U3 U1 E1");
    EXPECT_EQ(m_Controller.m_RunningTracks.GetCount(), 1);  // the execute track is gone
    Step();
    EXPECT_EQ(Log(), "B3 B1 U3 U1 E1 B2 U3 U2 E2");

    g_Log.clear();
    m_Controller.Play(Node("/Global/T/Ended"));
    g_Log.clear();
    Step(2);
    EXPECT_EQ(Log(), "B3 B4 U3 U4 E4 B5 U3 U5 E5");
}

// Sequence names the node that follows when it ends; a referred bank that
// matches nothing names nothing.
TEST_F(ActionControllerTest, SequenceTrackNamesTheFollowingNodeWhenItEnds) {
    Load(R"(
condition never False
track seq  Sequence text 32 "../Next" f32 16 0.25
track seqn Sequence text 32 "../Nothing" f32 16 0.25
track keep Probe s32 24 1 s32 8 1 f32 16 0.5
track next Probe s32 24 2 s32 8 1
bank T {
  leaf A play seq keep
  leaf N play seqn keep
  leaf Next play next
  bank Nothing {
    leaf Never if never play next
  }
}
)");
    m_Controller.Play(Node("/Global/T/A"));
    Step(2);
    EXPECT_EQ(m_Controller.m_pPendingNode, Node("/Global/T/Next"));
    EXPECT_EQ(m_Controller.m_PendingPriority, 0);
    EXPECT_EQ(m_Controller.m_pCurrentNode, Node("/Global/T/A"));  // not forced to end
    Step();
    EXPECT_EQ(m_Controller.m_pCurrentNode, Node("/Global/T/Next"));

    m_Controller.Play(Node("/Global/T/N"));
    Step(3);
    EXPECT_EQ(m_Controller.m_pCurrentNode, nullptr);
    EXPECT_EQ(m_Controller.m_pPendingNode, nullptr);
}

// A spawn track runs its branch on its own controller; with recursive search
// the owner's node queries find that branch while the track runs.
TEST_F(ActionControllerTest, IsPlayingSearchesSpawnedControllers) {
    Load(R"(
track spawn  Spawn text 32 "../Side" s32 48 1
track spawnq Spawn text 32 "../Side"
track keep   Probe s32 24 1 s32 8 1
track side   Probe s32 24 2 s32 8 1 f32 16 1.0
bank T {
  leaf Main play spawn keep
  leaf Quiet play spawnq keep
  leaf Side play side
}
)");
    ActionNode* side = Node("/Global/T/Side");
    m_Controller.Play(Node("/Global/T/Main"));
    Step();
    // The spawned node began at Begin (its first update) and ran again.
    EXPECT_EQ(Log(), "B2 U2 B1 U2 U1");
    EXPECT_EQ(m_Context.m_RecursiveSearchCount, 1);
    EXPECT_TRUE(m_Controller.IsPlaying(side, false, false));
    EXPECT_FALSE(m_Controller.IsPlaying("Side", false, false));  // names need the explicit search
    EXPECT_TRUE(m_Controller.IsPlaying("Side", false, true));
    auto* spawn = static_cast<SpawnTrack*>(m_Controller.GetRunningTrack(0));
    ASSERT_TRUE(spawn && spawn->IsType(SpawnTrack::GetSpawnTrack()));
    EXPECT_EQ(spawn->m_Context.m_pSpawnerContext, &m_Context);
    EXPECT_EQ(spawn->m_Context.GetCurrentVirtualID(), static_cast<int32_t>(ActionTreeName("T").m_Value));

    // The branch ends at its time 1.0; the track ends in the update after.
    Step(3);
    EXPECT_TRUE(m_Controller.IsPlaying(side, false, false));
    Step();
    ASSERT_FALSE(g_Log.empty());
    EXPECT_EQ(g_Log.back(), "U1");
    EXPECT_EQ(g_Log[g_Log.size() - 2], "E2");
    EXPECT_FALSE(m_Controller.IsPlaying(side, false, true));
    EXPECT_EQ(m_Context.m_RecursiveSearchCount, 1);
    Step();
    EXPECT_EQ(m_Context.m_RecursiveSearchCount, 0);
    EXPECT_EQ(m_Controller.m_RunningTracks.GetCount(), 1);
    EXPECT_EQ(m_Controller.m_pCurrentNode, Node("/Global/T/Main"));

    // Without recursive search only an explicit search finds the branch.
    m_Controller.Play(Node("/Global/T/Quiet"));
    Step();
    EXPECT_FALSE(m_Controller.IsPlaying(side, false, false));
    EXPECT_TRUE(m_Controller.IsPlaying(side, false, true));
    EXPECT_TRUE(m_Controller.IsPlaying(Node("/Global/T"), true, false));
    EXPECT_TRUE(m_Controller.IsPlayingFullPath("/Global/T/Quiet", false));
    EXPECT_FALSE(m_Controller.IsPlayingFullPath("/Global/T", false));
    EXPECT_TRUE(m_Controller.IsPlayingFullPath("/Global/T", true));
}

// A looping spawn track replays its branch in the update in which it ended.
TEST_F(ActionControllerTest, LoopingSpawnReplaysItsBranch) {
    Load(R"(
track spawn Spawn text 32 "../Side" s32 44 1 s32 40 0
track keep  Probe s32 24 1 s32 8 1
track once  Probe s32 24 2 s32 28 0
bank T {
  leaf Main play spawn keep
  leaf Side play once
}
)");
    m_Controller.Play(Node("/Global/T/Main"));
    Step();
    // No update at Begin: the branch's track begins in the spawned
    // controller's first update, ends it, and the branch is played again
    // and its track begun in the same update.
    EXPECT_EQ(Log(), "B1 B2 U2 E2 B2 U1");
    Step();
    EXPECT_EQ(Log(), "B1 B2 U2 E2 B2 U1 U2 E2 B2 U1");
}

}  // namespace
