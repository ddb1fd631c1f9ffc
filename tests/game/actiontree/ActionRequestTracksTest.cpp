// The tracks that act like a controller on their ped: requests with their
// release at the node's end, node requests and their keep rules, the wait
// for the dialogue line, and the icon added to the HUD's button history.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/tracks/ActionRequestTracks.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/core/Pools.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDButtonHistory.h"
#include "game/peds/Ped.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

using Intention = ActionIntention;

// A ped whose tree has the nodes the requests name.
struct Rig {
    Rig() {
        EnsureRegistries();
        std::vector<uint8_t> image;
        std::string error;
        EXPECT_TRUE(actc::CompileCatText("bank Root {\n  leaf Stand\n  leaf Attacks\n}\n", &image, &error)) << error;
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Requests.cat", &error));
        EXPECT_TRUE(tree) << error;
        ped->InitActionTree();
    }
    ~Rig() { CTimer::m_snTimeInMilliseconds = savedClock; }
    ActionNode* Node(const char* name) { return ActionNode::Find((std::string("./") + name).c_str(), tree.get()); }
    void Play(const char* name) { ped->GetActionController()->Play(Node(name)); }
    int8_t Flags(Intention::ActionRequest r) { return ped->GetActionIntention()->GetActionRequestState(r)->m_Flags; }

    uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    // A ped takes its action tree from the pools as it is made, so they
    // are started first, whichever test ran before.
    bool pools = (CPools::Initialise(), true);
    std::unique_ptr<CPed> ped = std::make_unique<CPed>();
};

// A charge is posted held and released when the node ends; a one-shot is
// left alone at the end. Attack requests stamp the attack time only while
// the ped plays "Attacks"; a block stamps the block timer.
TEST(ActionRequestTracks, ChargedRequestIsReleasedAtTheNodeEnd) {
    Rig rig;
    CTimer::m_snTimeInMilliseconds = 50000;
    ActionRequestTrack charge;
    charge.Reset();
    EXPECT_EQ(charge.m_bKeepNodeAlive, 1);
    charge.m_Request = Intention::WEAPON;
    charge.m_Activation = Intention::ActionRequestState::CHARGE;
    EXPECT_TRUE(charge.Begin(rig.ped->GetContext()));
    EXPECT_FALSE(charge.Update(0.0f));
    EXPECT_EQ(rig.Flags(Intention::WEAPON), Intention::kRequestedNow | Intention::kHeld);
    EXPECT_EQ(rig.ped->m_PedMemory.m_nLastAttackTime, PedMemory::kNeverAttacked);  // not attacking
    EXPECT_TRUE(charge.End());
    EXPECT_EQ(rig.Flags(Intention::WEAPON), Intention::kReleasedNow);

    ActionRequestTrack punch;
    punch.Reset();
    punch.m_Request = Intention::LIGHT_PUNCH;
    punch.m_bKeepRunning = 1;
    punch.Begin(rig.ped->GetContext());
    rig.Play("Attacks");
    EXPECT_TRUE(punch.Update(0.0f));
    EXPECT_EQ(rig.ped->m_PedMemory.m_nLastAttackTime, 50000u);
    punch.End();
    EXPECT_EQ(rig.Flags(Intention::LIGHT_PUNCH), Intention::kRequestedNow);

    ActionRequestTrack block;
    block.Reset();
    block.m_Request = Intention::BLOCK;
    block.Begin(rig.ped->GetContext());
    CTimer::m_snTimeInMilliseconds = 51000;
    block.Update(0.0f);
    EXPECT_EQ(rig.ped->m_nLastBlockTime, 51000u);

    ActionContext nobody;  // no ped: the track ends
    block.Begin(&nobody);
    EXPECT_FALSE(block.Update(0.0f));
}

// Node requests: all keep fields off ends at once, playing or not; keep
// until playing asks again until it plays; keep while playing ends on the
// first update after it stops; keep afterwards keeps the track.
TEST(ActionRequestTracks, NodeRequestKeepRules) {
    const struct {
        int until, whilePlaying, after;
        // Updates: before the node plays, while it plays, after it stopped.
        bool before, during, stopped;
    } cases[] = {
        {0, 0, 0, false, false, false},
        {1, 0, 0, true, false, false},
        {0, 1, 0, true, true, false},
        {0, 0, 1, true, true, true},
    };
    for (const auto& c : cases) {
        Rig rig;
        ActionNodeRequestTrack track;
        track.Reset();
        track.m_Node = ActionTreeName("Stand");
        track.m_bKeepUntilPlaying = c.until;
        track.m_bKeepWhilePlaying = c.whilePlaying;
        track.m_bKeepAfterwards = c.after;
        const std::string name = std::to_string(c.until) + std::to_string(c.whilePlaying) + std::to_string(c.after);
        ASSERT_TRUE(track.Begin(rig.ped->GetContext()));
        EXPECT_EQ(track.Update(0.0f), c.before) << name;
        EXPECT_EQ(rig.ped->GetActionIntention()->m_NodeRequest, ActionTreeName("Stand")) << name;
        rig.Play("Stand");
        EXPECT_EQ(track.Update(0.0f), c.during) << name;
        rig.ped->GetActionController()->Stop();
        EXPECT_EQ(track.Update(0.0f), c.stopped) << name;
    }
    ActionNodeRequestTrack orphan;
    orphan.Reset();
    ActionContext nobody;
    orphan.Begin(&nobody);
    EXPECT_FALSE(orphan.Update(0.0f));
}

// The dialogue request waits for the current line to start before it
// addresses its ped; a conversation ped that is not there ends it.
TEST(ActionRequestTracks, DialogueRequestWaitsForTheLine) {
    Rig rig;
    DialogLineTrack line;
    DialogLineTrack::CurrentLine = &line;
    DialogActionNodeRequestTrack track;
    track.Reset();
    track.m_Node = ActionTreeName("Stand");
    track.m_bKeepUntilPlaying = 1;
    track.m_PedSelector = DialogActionNodeRequestTrack::kOwner;
    track.Begin(rig.ped->GetContext());
    EXPECT_TRUE(track.Update(0.0f));
    EXPECT_TRUE(track.Update(0.0f));
    EXPECT_EQ(rig.ped->GetActionIntention()->m_NodeRequest.m_Value, 0u);  // still waiting
    line.HasStarted(true);
    EXPECT_TRUE(track.Update(0.0f));  // the line has started: noted this update
    EXPECT_TRUE(track.Update(0.0f));
    EXPECT_EQ(rig.ped->GetActionIntention()->m_NodeRequest, ActionTreeName("Stand"));

    DialogLineTrack::CurrentLine = nullptr;  // no line at all: no wait
    DialogActionNodeRequestTrack other;
    other.Reset();
    other.m_Node = ActionTreeName("Stand");
    other.m_PedSelector = 3;
    other.Begin(rig.ped->GetContext());
    EXPECT_TRUE(other.Update(0.0f));
    EXPECT_FALSE(other.Update(0.0f));  // conversation ped 3 is not there
    EXPECT_EQ(g_ConversationSystem.GetPed(3), nullptr);
}

// The icon goes into the line once; a hidden or blocked history, a state
// outside 0 to 3 or a button outside 0 to 42 add nothing.
TEST(ActionRequestTracks, ButtonHistoryTrackAddsItsIconOnce) {
    Rig rig;
    HUDComponent* const saved = CHud::m_HUDComponentPtrArray[HUDButtonHistory::kSlot];
    HUDButtonHistory history;
    CHud::m_HUDComponentPtrArray[HUDButtonHistory::kSlot] = &history;
    history.SetVisibility(true);
    history.SetDisplayTime(0, 0.0f);
    auto entries = [&]() {
        int count = 0;
        for (int i = 0; i < history.GetNumDisplayButtons(0); ++i) {
            int button = -1;
            bool held = false;
            history.GetButton(0, i, button, held);
            count += button != -1 ? 1 : 0;
        }
        return count;
    };
    const struct {
        int button, state;
        bool visible, blocked;
        int added;
    } cases[] = {
        {36, 1, true, false, 1}, {36, 4, true, false, 0}, {43, 1, true, false, 0},
        {-1, 1, true, false, 0}, {36, 1, false, false, 0}, {36, 1, true, true, 0},
    };
    for (const auto& c : cases) {
        history.ClearLine(0);
        history.SetVisibility(c.visible);
        history.m_bBlockTrackInput = c.blocked;
        ActionRegisterButtonHistoryTrack track;
        track.Reset();
        track.m_Line = 0;
        track.m_Button = c.button;
        track.m_InputState = c.state;
        EXPECT_TRUE(track.Begin(rig.ped->GetContext()));
        EXPECT_FALSE(track.Update(0.0f));
        EXPECT_FALSE(track.Update(0.0f));
        EXPECT_EQ(entries(), c.added) << c.button << " " << c.state;
    }
    CHud::m_HUDComponentPtrArray[HUDButtonHistory::kSlot] = saved;
}

}  // namespace
