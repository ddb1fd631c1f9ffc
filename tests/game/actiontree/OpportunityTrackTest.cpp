/*
 * Plays small action trees, written as text, to check when an opportunity track latches a target
 * node and when that latch moves the controller on. Played compiles the text behind the shared
 * conditions, builds the tree and starts its Start node; Step then drives the controller with a
 * fixed dt, so a test can name the exact update in which something happens. The outcome is read
 * from the current node and from the fields of the running tracks. Frame counter, shake count,
 * accelerometer and a ped's intention live outside Played, so tests that use them set them up and,
 * where needed, put them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "support/TestSupport.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/input/Pads.h"
#include "game/actiontree/tracks/OpportunityTrack.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "writers/actiontree/CatText.h"

namespace {

using AI = ActionIntention;

// Conditions and tracks every test tree may use: "keep" holds its node
// alive, "after" holds from node time 0.5 on, "no" never holds.
const char* const kCommon = R"(
condition after ActionNodePlayTime f32 4 0.5 s32 8 5
condition no False
group never no
track keep Print s32 8 1
)";

// A tree compiled from text, played by one controller with dt 0.25.
class Played {
public:
    explicit Played(const std::string& text, CPed* ped = nullptr) {
        EnsureRegistries();
        std::vector<uint8_t> image;
        std::string error;
        // EXPECT and not ASSERT, because ASSERT leaves by a return statement that a constructor
        // does not allow. The steps below therefore still run after a failure, and the check of
        // m_Tree before Play is what keeps a missing tree from being started.
        EXPECT_TRUE(actc::CompileCatText(std::string(kCommon) + text, &image, &error)) << error;
        m_Tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Opportunities.cat", &error));
        EXPECT_TRUE(m_Tree) << error;
        // Context and controller hold each other's address, and both are members, so a Played has
        // to stay where it was built. Both links and the ped are in place before Play starts the
        // first node.
        m_Context.m_pController = &m_Controller;
        m_Controller.SetContext(&m_Context);
        if (ped) m_Context.m_Ped = ped;
        if (m_Tree) m_Controller.Play(Node("Start"));
    }

    // Looks the path up from the root bank, so "Follow/Next" becomes "./Follow/Next". Paths inside
    // the track texts start at the node that carries the track instead: from Start, "../Follow"
    // goes up to Root and down again.
    ActionNode* Node(const char* name) { return ActionNode::Find((std::string("./") + name).c_str(), m_Tree.get()); }
    // Tracks see the node time before dt is added. As long as the node does not change, n steps
    // show them 0, 0.25 and so on up to (n - 1) * 0.25, while m_fNodeTime read afterwards is
    // already n * 0.25.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) m_Controller.Update(0.25f);
    }
    ActionNode* Current() const { return m_Controller.m_pCurrentNode; }
    // The running track of the given class, in running order.
    template <class X>
    X* Running(int skip = 0) {
        // The exact class is compared, so a derived track is not returned for its base. skip goes
        // down only on a match, because && stops before it otherwise: skip 1 gives the second
        // track of that class.
        for (int i = 0; Track* t = m_Controller.GetRunningTrack(i); ++i)
            if (typeid(*t) == typeid(X) && skip-- == 0) return static_cast<X*>(t);
        return nullptr;
    }

    // Declared first so that it is destroyed last: the controller's current node points into this
    // tree.
    std::unique_ptr<ActionNodeBankWithCompressedData> m_Tree;
    ActionController m_Controller;
    ActionContext m_Context;
};

TEST(OpportunityTrack, ALatchFiresAtItsLatchTimeAndTheLatchedNodeFollows) {
    Played p(R"(
track opp Opportunity text 32 "../Follow" f32 44 0.75
bank Root {
  leaf Start play keep opp
  bank Follow {
    leaf Next if after play keep
  }
}
)");
    p.Step();  // node time 0: Next does not match yet
    auto* opp = p.Running<OpportunityTrack>();
    ASSERT_NE(opp, nullptr);
    EXPECT_EQ(opp->m_bLatched, 0);
    // Stored values over the class defaults.
    EXPECT_EQ(opp->m_fLatchTime, 0.75f);
    EXPECT_EQ(opp->m_fOpportunityEnd, -1.0f);
    EXPECT_EQ(opp->m_bKeepNodeAlive, 0);
    EXPECT_EQ(opp->m_pConditions, nullptr);
    EXPECT_EQ(opp->GetConditionCount(), 0);
    EXPECT_EQ(opp->GetCondition(0), nullptr);
    p.Step(2);  // node time 0.25: nothing; 0.5: latched, not yet due
    EXPECT_EQ(opp->m_bLatched, 1);
    EXPECT_EQ(opp->m_pLatchedNode, p.Node("Follow/Next"));
    EXPECT_EQ(p.Current(), p.Node("Start"));
    p.Step();  // node time 0.75: fires; Next plays after Start's clean-up
    EXPECT_EQ(p.Current(), p.Node("Follow/Next"));
    // Next started within this same update, and no dt has been added to its time yet.
    EXPECT_EQ(p.m_Controller.m_fNodeTime, 0.0f);
}

TEST(OpportunityTrack, ANegativeLatchTimeFiresOnlyWhenTheNodeEnds) {
    Played p(R"(
track short Print s32 8 1 f32 16 0.75
track opp Opportunity text 32 "../Next" f32 44 -1
bank Root {
  leaf Start play short opp
  leaf Next play keep
}
)");
    // The tracks have seen 0, 0.25 and 0.5, all short of the 0.75 at which "short" ends. Start has
    // no "keep" here, since that would hold the node and its end would not come.
    p.Step(3);  // latched at once, but time does not fire it
    auto* opp = p.Running<OpportunityTrack>();
    ASSERT_NE(opp, nullptr);
    EXPECT_EQ(opp->m_bLatched, 1);
    EXPECT_EQ(p.Current(), p.Node("Start"));
    p.Step();  // the keep-alive track's end time passes: the node ends and the latch is sequenced
    EXPECT_EQ(p.Current(), p.Node("Next"));
}

TEST(OpportunityTrack, TheCurrentNodeIsLatchedOnlyWhenAllowed) {
    for (int allow : {0, 1}) {
        Played p(R"(
track opp Opportunity text 32 "../Start" s32 48 )" + std::to_string(allow) + R"(
bank Root {
  leaf Start play keep opp
}
)");
        p.Step(2);
        // The path leads from Start up to Root and back to Start, so the current node is the same
        // in both cases and only the node time tells a replay from a node that ran on.
        EXPECT_EQ(p.Current(), p.Node("Start"));
        // Latched, Start replays in every update and its time never grows.
        EXPECT_EQ(p.m_Controller.m_fNodeTime, allow ? 0.0f : 0.5f) << allow;
    }
}

TEST(OpportunityTrack, ConditionsAndTheCheckIntervalGateTheMatch) {
    // The counter is global and Step does not advance it, so the test sets it by hand and puts it
    // back at the end.
    const uint32_t savedFrame = CTimer::m_FrameCounter;
    {
        Played p(R"(
track opp Opportunity text 32 "../Next" s32 56 4
bank Root {
  leaf Start play keep opp
  leaf Next play keep
}
)");
        for (uint32_t frame : {5u, 6u, 7u}) {
            CTimer::m_FrameCounter = frame;
            p.Step();
            EXPECT_EQ(p.Current(), p.Node("Start")) << frame;
            ASSERT_NE(p.Running<OpportunityTrack>(), nullptr);
            EXPECT_EQ(p.Running<OpportunityTrack>()->m_bLatched, 0) << frame;
        }
        // With 4 stored, frames 5, 6 and 7 did not try the match although Next has no condition.
        // Frame 8, a multiple of 4, does, and with no latch time stored the latch fires in the
        // same update.
        CTimer::m_FrameCounter = 8;
        p.Step();
        EXPECT_EQ(p.Current(), p.Node("Next"));
    }
    {
        Played p(R"(
track opp Opportunity text 32 "../Next" group 60 never
bank Root {
  leaf Start play keep opp
  leaf Next play keep
}
)");
        // Index 1 is opp, as Start lists keep first. This is a separate instance from the one the
        // controller runs, and the caller has to delete it.
        auto* opp = static_cast<OpportunityTrack*>(p.Node("Start")->DecompressTrack(1));
        ASSERT_NE(opp, nullptr);
        EXPECT_EQ(opp->GetConditionCount(), 1);
        EXPECT_NE(opp->GetCondition(0), nullptr);
        delete opp;
        p.Step(3);
        EXPECT_EQ(p.Current(), p.Node("Start"));
    }
    CTimer::m_FrameCounter = savedFrame;
}

TEST(OpportunityTrack, TheHigherPriorityOfTwoLatchesWins) {
    // Both targets match in the first update, so both tracks latch together. Running the two list
    // orders shows that the stored priority decides and not the position.
    for (const char* order : {"high low", "low high"}) {
        Played p(std::string(R"(
track high Opportunity text 32 "../B" s32 52 2
track low  Opportunity text 32 "../A" s32 52 1
bank Root {
  leaf Start play keep )") + order + R"(
  leaf A play keep
  leaf B play keep
}
)");
        p.Step();
        EXPECT_EQ(p.Current(), p.Node("B")) << order;
    }
}

TEST(OpportunityTrack, AnOpportunityEndOfZeroIsNoLimitOnlyForThePlainForm) {
    struct Case {
        const char* track;
        int updatesAlive;  // -1: still running after eight
    };
    const Case cases[] = {
        {"Opportunity f32 40 0.0", -1},
        {"Opportunity f32 40 0.5", 3},  // ends once the node time is above 0.5
        {"OpportunityElseAction f32 40 0.0", 0},
        {"OpportunityElseAction f32 40 0.5", 2},  // ends once it is at 0.5
        {"OpportunityStruggle f32 40 0.0", 0},
        {"OpportunityElseAction", -1},
    };
    for (const Case& c : cases) {
        Played p(std::string("track opp ") + c.track + R"( text 32 "../Never"
bank Root {
  leaf Start play keep opp
  bank Never {
    leaf Nothing if no
  }
}
)");
        // The bank exists but its leaf never matches, so the track cannot latch and just the end
        // of its window can stop it.
        int alive = -1;
        for (int i = 0; i < 8 && alive < 0; ++i) {
            p.Step();
            // Slot 1 is empty once opp has ended and keep alone is left. i counts the updates
            // survived before that: with an end of 0.5 the plain form still runs at time 0.5 and
            // stops at 0.75, giving 3, while the else-action form stops at 0.5, giving 2.
            if (p.m_Controller.GetRunningTrack(1) == nullptr) alive = i;
        }
        EXPECT_EQ(alive, c.updatesAlive) << c.track;
        EXPECT_EQ(p.Current(), p.Node("Start")) << c.track;
    }
}

TEST(OpportunityTrack, AnEmptyPathOpensAtOnceAndAMissingNodeNever) {
    Played empty(R"(
track opp Opportunity
bank Root {
  leaf Start play keep opp
}
)");
    empty.Step();
    // The node is over although keep was still holding it: the opened track overrides the
    // keep-alive.
    EXPECT_EQ(empty.Current(), nullptr);  // the node ends with no successor
    Played missing(R"(
track opp Opportunity text 32 "../Missing"
bank Root {
  leaf Start play keep opp
}
)");
    missing.Step(4);
    EXPECT_EQ(missing.Current(), missing.Node("Start"));
}

TEST(OpportunityTrack, ARandomLatchDrawsItsTimeBetweenItsBounds) {
    Played fixed(R"(
track opp OpportunityRandomLatch text 32 "../Next" f32 76 0.25 f32 80 0.25
bank Root {
  leaf Start play keep opp
  leaf Next play keep
}
)");
    // Equal bounds leave the draw a single value, 0.25. The track latches at node time 0, is not
    // yet due, and fires in the second step, when the tracks see 0.25.
    fixed.Step();
    auto* opp = fixed.Running<OpportunityRandomLatchTrack>();
    ASSERT_NE(opp, nullptr);
    EXPECT_EQ(opp->m_fRandomLatchTime, 0.25f);
    EXPECT_EQ(opp->m_bLatched, 1);
    EXPECT_EQ(fixed.Current(), fixed.Node("Start"));
    fixed.Step();
    EXPECT_EQ(fixed.Current(), fixed.Node("Next"));

    // The draw is random, so the bounds are checked over twenty fresh trees.
    for (int i = 0; i < 20; ++i) {
        Played p(R"(
track ranged OpportunityRandomLatch text 32 "../Next" f32 76 0.2 f32 80 0.7
track plain  OpportunityRandomLatch text 32 "../Next"
bank Root {
  leaf Start play keep ranged plain
  leaf Next play keep
}
)");
        p.Step();
        auto* ranged = p.Running<OpportunityRandomLatchTrack>(0);
        auto* plain = p.Running<OpportunityRandomLatchTrack>(1);
        ASSERT_TRUE(ranged && plain);
        EXPECT_GE(ranged->m_fRandomLatchTime, 0.2f);
        EXPECT_LE(ranged->m_fRandomLatchTime, 0.7f);
        // The defaults draw from (-1, 0]: normally only the node's end fires it.
        EXPECT_GT(plain->m_fRandomLatchTime, -1.0f);
        EXPECT_LE(plain->m_fRandomLatchTime, 0.0f);
        EXPECT_EQ(plain->m_fLatchMin, 0.0f);
        EXPECT_EQ(plain->m_fLatchMax, -1.0f);
    }
}

TEST(OpportunityTrack, AnElseActionRequestsEveryUpdateUntilItsNodeMatches) {
    CPools::Initialise();  // the ped's intention is its action-tree companion's
    // Declared before the Played objects, so it outlives the contexts that point to it.
    CPed ped;
    AI& intention = *ped.GetActionIntention();
    intention.Clear();
    Played p(R"(
track opp OpportunityElseAction text 32 "../Follow"
bank Root {
  leaf Start play keep opp
  bank Follow {
    leaf Next if after play keep
  }
}
)",
             &ped);
    std::vector<bool> requested;
    for (int i = 0; i < 3; ++i) {
        p.Step();
        // Read before the intention's own update, which drops the request again. Next matches at
        // node time 0.5, the third step, so the track requests in the first two and then hands
        // over without a request.
        requested.push_back(intention.IsActionRequested(AI::ACTION));
        intention.Update(0.25f);  // as the ped's companion does after its controllers
    }
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(requested, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(p.Current(), p.Node("Follow/Next"));

    // A stored request and activation.
    intention.Clear();
    Played jump(R"(
track opp OpportunityElseAction text 32 "../Follow" s32 76 5 s32 80 2
bank Root {
  leaf Start play keep opp
  bank Follow {
    leaf Next if no
  }
}
)",
                &ped);
    jump.Step();
    // The stored values replace the default: the request lands on JUMP, and ACTION stays
    // untouched.
    EXPECT_EQ(intention.GetActionRequestState(AI::JUMP)->m_Flags, 3);
    EXPECT_FALSE(intention.IsActionRequested(AI::ACTION));

    // Without a ped nothing is requested and the track runs on.
    Played alone(R"(
track opp OpportunityElseAction text 32 "../Follow"
bank Root {
  leaf Start play keep opp
  bank Follow {
    leaf Next if no
  }
}
)");
    alone.Step(2);
    EXPECT_NE(alone.Running<OpportunityElseActionTrack>(), nullptr);
}

TEST(OpportunityTrack, AStruggleOpensOnTheRequiredPress) {
    CPools::Initialise();  // the ped's intention is its action-tree companion's
    CPed ped;
    AI& intention = *ped.GetActionIntention();
    // The leading line break ends the track line that is put in front of this text.
    const char* tree = R"(
bank Root {
  leaf Start play keep opp
  leaf Next play keep
}
)";
    struct Case {
        const char* track;
        std::vector<bool> presses;
        bool opens;
    };
    const Case cases[] = {
        {"OpportunityStruggle text 32 \"../Next\"", {true, false, true, false, true}, true},
        {"OpportunityStruggle text 32 \"../Next\"", {true, false, true, false, false}, false},
        {"OpportunityStruggle text 32 \"../Next\" s32 84 1", {true}, true},
        {"OpportunityStruggle text 32 \"../Next\" s32 76 1", {true, true, true, true}, false},  // no counting
    };
    for (const Case& c : cases) {
        intention.Clear();
        Played p(std::string("track opp ") + c.track + tree, &ped);
        for (bool press : c.presses) {
            // The request is made before the step and aged after it, so a press is there for the
            // update it belongs to. Three presses open the track by default, two do not, and the
            // case with 84 set to 1 needs just one.
            if (press) intention.SetActionRequest(AI::ACTION, AI::ActionRequestState::ONE_SHOT, 0.0f);
            p.Step();
            intention.Update(0.25f);
        }
        EXPECT_EQ(p.Current(), c.opens ? p.Node("Next") : p.Node("Start")) << c.track << c.presses.size();
    }
}

TEST(OpportunityTrack, ShakingTheRemoteCountsAsLightPunches) {
    CPools::Initialise();  // the ped's intention is its action-tree companion's
    CPed ped;
    ped.GetActionIntention()->Clear();
    CWiiAccelerometer& motion = CPads::GetPad(0)->GetRemoteMotion();
    const Vec still{0.0f, 0.0f, 0.0f};
    // The vector is zero here and in the loop at the end, so it is the second argument that starts
    // the shaking and later lets it die down.
    motion.UpdateShaking(still, 100.0f);
    ASSERT_TRUE(motion.IsShaking());
    // The count is static and shared by all struggle tracks, so it must start from zero for the
    // update numbers below to hold.
    OpportunityStruggleTrack::s_ShakeFrames = 0;
    Played p(R"(
track opp OpportunityStruggle text 32 "../Next" s32 80 1
bank Root {
  leaf Start play keep opp
  leaf Next play keep
}
)",
             &ped);
    // No action is requested on the ped, so the presses come from the shaking alone. After 26
    // updates there are two; the 27th brings the third, which is the default number needed.
    p.Step(26);
    EXPECT_EQ(p.Running<OpportunityStruggleTrack>()->m_Presses, 2);
    EXPECT_EQ(p.Current(), p.Node("Start"));
    p.Step();
    EXPECT_EQ(p.Current(), p.Node("Next"));
    // The pad's accelerometer outlives this test, so it is calmed until it no longer reports
    // shaking to whatever runs next.
    for (int i = 0; i < 40; ++i) motion.UpdateShaking(still, 0.0f);
    EXPECT_FALSE(motion.IsShaking());
}

TEST(OpportunityTrack, SetTimeEndOpensTheWindowOnlyWhenNoneIsStored) {
    OpportunityTrack open;
    // No tree fills these tracks, so Reset supplies the defaults, among them an opportunity end of
    // -1, which means none is stored.
    open.Reset();
    open.SetTimeEnd(1.5f);
    EXPECT_EQ(open.m_fTimeEnd, 1.5f);
    EXPECT_EQ(open.m_fOpportunityEnd, 1.5f);
    OpportunityTrack stored;
    stored.Reset();
    stored.m_fOpportunityEnd = 0.75f;
    stored.m_fTimeEnd = 2.0f;
    // The stored 0.75 stays the limit. The 1.5 is not taken over, and the track's own end time
    // goes from 2.0 to -1, so it no longer sets an end.
    stored.SetTimeEnd(1.5f);
    EXPECT_EQ(stored.m_fTimeEnd, -1.0f);
    EXPECT_EQ(stored.m_fOpportunityEnd, 0.75f);
}

}  // namespace
