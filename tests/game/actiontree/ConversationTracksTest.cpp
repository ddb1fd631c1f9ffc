// The dialogue line: whose turn it is, how long a line without speech
// holds, the hand-over of speech assembled ahead, chaining to the next
// line and the cancel that stops it; the facial tracks on a participant.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/tracks/CancelConversationTrack.h"
#include "game/actiontree/tracks/DialogLineTrack.h"
#include "game/actiontree/tracks/FacialTracks.h"
#include "game/audio/SpeechManager.h"
#include "game/audio/SpeechStreamMgr.h"
#include "game/core/Pools.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/SubtitleMgr.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFacialAnimControl.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// Two talkers in a running conversation, the first playing "Line1" of a
// tree whose "Line1" leads to "Line2" alone.
struct Scene {
    // The steps build on each other: the peds need their action trees before a controller can be
    // asked to play, and the conversation starts before "Line1" does. The clock is set last, so a
    // test begins at exactly 100,000 ms.
    Scene() {
        EnsureRegistries();
        CPools::Initialise();
        std::vector<uint8_t> image;
        std::string error;
        // EXPECT is used because the ASSERT macros return from the function on failure, which a
        // constructor does not allow.
        EXPECT_TRUE(actc::CompileCatText("bank Talk {\n  playable Line1 {\n    leaf Line2\n  }\n  leaf Alone\n}\n",
                                         &image, &error))
            << error;
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Talk.cat", &error));
        EXPECT_TRUE(tree) << error;
        for (auto& ped : peds) {
            ped = std::make_unique<CPed>();
            ped->InitActionTree();
        }
        peds[1]->SetPosition(CVector(2.0f, 0.0f, 0.0f));
        g_ConversationSystem.SetMovePeds(false);
        // The order of the arguments fixes the numbering: peds[0] is participant 0 and the first
        // speaker, peds[1] is participant 1. The facial test relies on this.
        g_ConversationSystem.Start(peds[0].get(), peds[1].get(), "Act/dialog.act", "/Global/None");
        Controller()->Play(Node("Line1"));
        CTimer::m_snTimeInMilliseconds = 100000;
        // Registers the one key whose text the lines here can show. Keys without text are used on
        // purpose elsewhere to make a line with nothing to say.
        TextManager::AddText("FEN_LINE", u"Mind the puddles.");
    }
    // The body runs before the members are destroyed, so the conversation lets go of the peds
    // while they still exist. The clock and the preload slots are static, and a value left in them
    // would reach the next test.
    ~Scene() {
        g_ConversationSystem.End();
        g_ConversationSystem.ResetPeds();
        CTimer::m_snTimeInMilliseconds = savedClock;
        DialogLineTrack::CurNextLine = 0;
        for (auto& slot : DialogLineTrack::NextLine) slot = DialogLinePreloadSlot{};
    }
    // Paths start at the tree's root, so "Line1/Line2" finds the child. The node still belongs to
    // the tree.
    ActionNode* Node(const char* name) { return ActionNode::Find((std::string("./") + name).c_str(), tree.get()); }
    ActionController* Controller() { return peds[0]->GetActionController(); }
    ActionContext* Context() { return peds[0]->GetContext(); }
    // A line of the scene's lead: a subtitle and no speech by default.
    static void SubtitleOnly(DialogLineTrack& line) {
        // Reset comes first because it would otherwise overwrite the two strings set after it.
        line.Reset();
        line.m_Subtitle = ActionTreeString("FEN_LINE");
        line.m_SpeechEvent = ActionTreeString("FEN_NOT_A_SPEECH_EVENT");
    }
    // Moves the clock and nothing else; a line notices the new time at its next Update.
    void Advance(uint32_t ms) { CTimer::m_snTimeInMilliseconds += ms; }

    // This initialiser runs before the constructor's body, so it catches the clock as it was
    // before the scene sets it to 100,000.
    uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    // Declared after the tree and therefore destroyed before it, so the nodes the controllers play
    // outlive the peds.
    std::unique_ptr<CPed> peds[2];
};

// The cases share one conversation and depend on their order, since each starts from the speaker
// the last one left: 0 to 1, 1 to 0, then 5, which the last two leave as it is.
TEST(DialogLine, SpeakersAlternateOrAreSet) {
    Scene s;
    ASSERT_TRUE(g_ConversationSystem.IsActive());
    EXPECT_EQ(g_ConversationSystem.GetCurrentSpeaker(), 0);
    struct Case {
        // The member "after" is the current speaker expected once Begin has run, not an input to
        // the line.
        int alternate, set, speaker, after;
    };
    const Case cases[] = {
        {1, 0, 0, 1},  // alternates from 0
        {1, 0, 0, 0},  // and back
        {1, 1, 5, 5},  // set wins over alternate
        {0, 0, 3, 5},  // neither: unchanged
        {1, 0, 8, 5},  // the context's ped is no participant: unchanged
    };
    for (const Case& c : cases) {
        DialogLineTrack line;
        Scene::SubtitleOnly(line);
        line.m_bAlternateSpeaker = c.alternate;
        line.m_bSetSpeaker = c.set;
        line.m_nSpeaker = c.speaker;
        line.Begin(s.Context());
        EXPECT_EQ(g_ConversationSystem.GetCurrentSpeaker(), c.after) << "speaker " << c.speaker;
    }
}

TEST(DialogLine, SubtitleOnlyLineHoldsTwoSecondsAfterItsDelayThenPlaysTheNextNode) {
    Scene s;
    DialogLineTrack line;
    Scene::SubtitleOnly(line);
    line.m_fDelay = 0.5f;
    ASSERT_TRUE(line.Begin(s.Context()));
    EXPECT_TRUE(line.HasStarted()) << "a line without speech starts at once";
    EXPECT_STREQ(SubtitleMgr::Area(0).key, "FEN_LINE");
    EXPECT_EQ(SubtitleMgr::Area(0).duration, 2000);
    // The line began at 100,000 ms and holds for 500 + 2,000 ms. At 102,499 it still runs, and at
    // 102,500 it is over, so the limit itself counts as the end.
    s.Advance(2499);
    // The 0.02 s passed in does not drive the hold, which follows the global clock. That is why
    // two short updates can cover 2.5 seconds.
    EXPECT_TRUE(line.Update(0.02f));
    s.Advance(1);
    EXPECT_FALSE(line.Update(0.02f)) << "2,000 ms after the 500-ms delay";
    // No controller plays this line, so the test has to end it itself. End takes down the subtitle
    // and starts the next node.
    line.End();
    EXPECT_FALSE(SubtitleMgr::IsActive());
    EXPECT_EQ(s.Controller()->GetCurrentNode(), s.Node("Line1/Line2")) << "the single child plays next";
}

TEST(DialogLine, LineWithNothingToSayEndsAtOnceAndLeadsNowhere) {
    Scene s;
    DialogLineTrack line;
    line.Reset();
    line.m_Subtitle = ActionTreeString("FEN_NO_SUCH_KEY");
    line.m_bPlaySpeech = 0;
    // The key has no text and speech is off, so Begin refuses. Calling End afterwards must still
    // leave "Line1" playing, although it has a child to go on to.
    EXPECT_FALSE(line.Begin(s.Context()));
    line.End();
    EXPECT_EQ(s.Controller()->GetCurrentNode(), s.Node("Line1"));
}

TEST(DialogLine, CancelEndsTheLineOnItsNextUpdateWithoutTheNextNode) {
    Scene s;
    {
        // The block destroys the line before the cancel flag is read below.
        DialogLineTrack line;
        Scene::SubtitleOnly(line);
        ASSERT_TRUE(line.Begin(s.Context()));
        EXPECT_TRUE(line.Update(0.02f));
        CancelConversationTrack cancel;
        // The cancel does all its work in Begin and returns false, so it does not go on running.
        // The line itself stops later, when it is next updated.
        EXPECT_FALSE(cancel.Begin(s.Context()));
        // The clock has not moved since the update that returned true, so the cancel alone
        // accounts for the different result.
        EXPECT_FALSE(line.Update(0.02f));
        line.End();
        EXPECT_EQ(s.Controller()->GetCurrentNode(), s.Node("Line1"));
    }
    EXPECT_FALSE(DialogLineTrack::EndCurrentConversation) << "cleared with the last line";
    // A request made while no line exists must not be remembered, or the flag would still be set
    // when a later line begins.
    CancelConversationTrack::DoCancel();
    EXPECT_FALSE(DialogLineTrack::EndCurrentConversation) << "no line: nothing to cancel";
}

TEST(DialogLine, EndingTheConversationStopsTheLineWithoutTheNextNode) {
    Scene s;
    std::vector<uint8_t> image;
    std::string error;
    // Here the line comes from a record and is played by the controller, unlike the lines built on
    // the stack in the other tests. The record sets just the string at offset 32 and leaves the
    // rest at its defaults.
    ASSERT_TRUE(actc::CompileCatText("track line DialogLine text 32 \"FEN_LINE\"\n"
                                     "bank Said {\n  playable First play line {\n    leaf Second\n  }\n}\n",
                                     &image, &error))
        << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> said(
        CompressedActionTree::decompress(image.data(), image.size(), "Said.cat", &error));
    ASSERT_TRUE(said) << error;
    s.Controller()->Play(ActionNode::Find("./First", said.get()));
    // The test looks for the current line after this first update, not straight after Play.
    s.Controller()->Update(0.02f);
    ASSERT_NE(DialogLineTrack::CurrentLine, nullptr) << "the line plays";
    // The scene's destructor calls End again, so ending a conversation that is already over has to
    // be harmless.
    g_ConversationSystem.End();
    EXPECT_EQ(DialogLineTrack::CurrentLine, nullptr);
    EXPECT_EQ(s.Controller()->GetCurrentNode(), nullptr) << "the next line is not played";
}

// Speech assembled ahead for the next line asks the line now playing
// whether it may start: not while the line is in its delay, not on the
// first request after it (the line is marked started), yes after that,
// which frees its slot; speech for another line is dropped.
TEST(DialogLine, PreloadedSpeechStartsWhenTheLineIsDue) {
    Scene s;
    DialogLineTrack line;
    Scene::SubtitleOnly(line);
    line.m_bPlaySpeech = 1;
    // The state is filled in by hand instead of through Begin, so the test chooses the speaker,
    // event and variation that the slot must match.
    line.m_pContext = s.Context();
    line.m_pSpeaker = s.peds[1].get();
    line.m_nEvent = 7;
    line.m_nVariation = 2;
    line.m_bPreloadPending = true;
    // Puts the start at 100,300 ms, which leaves the line in its delay until the clock is advanced
    // by 300.
    line.m_nTimeStamp = CTimer::m_snTimeInMilliseconds + 300;
    // The callback finds the playing line through this static pointer, which has to be set here
    // because Begin was not called.
    DialogLineTrack::CurrentLine = &line;
    DialogLinePreloadSlot& slot = DialogLineTrack::NextLine[1];
    slot.valid = true;
    slot.ped = s.peds[1].get();
    slot.event = 7;
    slot.variation = 2;
    // The callback's second argument carries a slot number in the form of a pointer, so the value
    // 1 selects NextLine[1] and is not an address to read from.
    void* const slotOne = reinterpret_cast<void*>(intptr_t{1});

    EXPECT_FALSE(DialogLineTrack::DialogLinePreloadCallback(s.peds[1].get(), slotOne)) << "in its delay";
    s.Advance(300);
    EXPECT_FALSE(DialogLineTrack::DialogLinePreloadCallback(s.peds[1].get(), slotOne)) << "marked started";
    EXPECT_TRUE(line.HasStarted());
    // The refusals so far must keep the slot, since the same speech asks again and is accepted on
    // its third request.
    EXPECT_TRUE(slot.valid);
    EXPECT_TRUE(DialogLineTrack::DialogLinePreloadCallback(s.peds[1].get(), slotOne));
    EXPECT_FALSE(slot.valid) << "handed over";

    slot.valid = true;
    slot.ped = s.peds[1].get();
    slot.event = 7;
    // The ped and the event still match, so the variation alone, 3 against the line's 2, marks the
    // speech as another line's.
    slot.variation = 3;  // another line's
    EXPECT_FALSE(DialogLineTrack::DialogLinePreloadCallback(s.peds[1].get(), slotOne));
    EXPECT_FALSE(slot.valid) << "dropped";

    // With the variation back at 2 the slot matches the line again, so the refusal comes from the
    // cleared flag.
    line.m_bPreloadPending = false;
    slot.valid = true;
    slot.variation = 2;
    EXPECT_FALSE(DialogLineTrack::DialogLinePreloadCallback(s.peds[1].get(), slotOne))
        << "the line no longer waits for it";
    // Besides setting up the case of no current line, this keeps the static pointer from outliving
    // the line, which is a local of this test.
    DialogLineTrack::CurrentLine = nullptr;
    EXPECT_FALSE(DialogLineTrack::DialogLinePreloadCallback(s.peds[1].get(), slotOne));
    EXPECT_TRUE(DialogLineTrack::DialogLineStartedCallback(s.peds[1].get(), nullptr)) << "no line holds it back";
}

// A spoken line holds at least its 2,000 ms and, past them, as long as its
// speaker still says it; it ends on the first update after both.
TEST(DialogLine, SpokenLineHoldsWhileItsSpeakerTalks) {
    Scene s;
    CPed* speaker = s.peds[1].get();
    DialogLineTrack line;
    Scene::SubtitleOnly(line);
    line.m_bPlaySpeech = 1;
    line.m_pContext = s.Context();
    line.m_pSpeaker = speaker;
    // Must equal the event prepared on the channel below, because the question whether the speaker
    // is talking is asked for a given event.
    line.m_nEvent = 7;
    line.m_bStarted = true;
    // The 2,000 ms minimum is counted from this time stamp.
    line.m_nTimeStamp = CTimer::m_snTimeInMilliseconds;

    SpeechStreamMgrType& channel = SpeechChannels::Current();
    SpeechEventPlayInfo said;
    said.event = 7;
    SpeechPlayInfo play;
    play.speaker = speaker;
    // Preparing the event is enough for the speaker to count as talking, so no audio has to be
    // played.
    channel.PrepareEvent(said, play, 1);
    ASSERT_TRUE(SpeechManager::PedIsTalking(speaker, 7, 0));
    s.Advance(2500);
    EXPECT_TRUE(line.Update(0.02f)) << "past its minimum, still talking";
    s.Advance(1000);
    EXPECT_TRUE(line.Update(0.02f));
    // The clock stays at 3,500 ms past the start, so the line ends here because the channel fell
    // idle and for no other reason.
    channel.SetState(SpeechStreamMgrType::kIdle);
    EXPECT_FALSE(line.Update(0.02f)) << "the speaker is done";

    // Done talking early, the line still holds its minimum.
    line.m_nTimeStamp = CTimer::m_snTimeInMilliseconds;
    // The channel is still idle, so the minimum alone holds the line now: 1,999 ms is too early,
    // 2,000 ms ends it.
    s.Advance(1999);
    EXPECT_TRUE(line.Update(0.02f));
    s.Advance(1);
    EXPECT_FALSE(line.Update(0.02f));
    line.m_pSpeaker = nullptr;
}

TEST(FacialTracks, ModesSetTheFaceAndTheHeldOnesPutItBack) {
    Scene s;
    PedFacialAnimControl* face = s.peds[1]->GetFacialAnimControl();
    ASSERT_NE(face, nullptr) << "a participant other than the player has a face";

    FacialMouthTrack mouth;
    mouth.Reset();
    mouth.m_nParticipant = 1;
    mouth.m_nMode = 2;
    // In this mode the value is how far the mouth is to open. It is checked as the destination of
    // the movement, not as the position reached so far.
    mouth.m_fValue = 0.8f;
    EXPECT_TRUE(mouth.Begin(s.Context()));
    EXPECT_EQ(face->m_Mouth.m_nState, PedMouthControl::kHeldOpen);
    EXPECT_FLOAT_EQ(face->m_Mouth.m_Mouth.m_fDest, 0.8f);
    EXPECT_TRUE(mouth.Update(0.02f));
    mouth.End();
    EXPECT_EQ(face->m_Mouth.m_nState, PedMouthControl::kStill);
    EXPECT_FLOAT_EQ(face->m_Mouth.m_Mouth.m_fDest, 0.0f);

    FacialEyeBrowTrack brows;
    brows.Reset();
    brows.m_nParticipant = 1;
    brows.m_nMode = 3;
    // In this mode the value is an expression number held in a float: 2.0 selects expression 2,
    // while 7.0 matches none and leaves the face at 0.
    brows.m_fValue = 7.0f;  // no such expression
    brows.Begin(s.Context());
    EXPECT_EQ(face->m_EyeBrow.m_nExpression, 0);
    brows.m_fValue = 2.0f;
    EXPECT_TRUE(brows.Begin(s.Context()));
    EXPECT_EQ(face->m_EyeBrow.m_nExpression, 2);
    EXPECT_EQ(face->m_EyeBrow.m_nStateDuration, 100000);
    // End puts back expression 0 even though Begin ran twice on this track without an End between.
    brows.End();
    EXPECT_EQ(face->m_EyeBrow.m_nExpression, 0);

    FacialEyeTrack eyes;
    eyes.Reset();
    eyes.m_nParticipant = 1;
    eyes.m_nMode = 2;
    eyes.m_fX = 0.25f;
    eyes.m_fY = -0.5f;
    // Begin puts the eye in state 4 and passes on the target, here -0.5 for Y. End moves it to
    // state 3 and sets the target back to 0.
    EXPECT_TRUE(eyes.Begin(s.Context()));
    EXPECT_EQ(face->m_Eye.m_nState, 4);
    EXPECT_FLOAT_EQ(face->m_Eye.m_Y.m_fDest, -0.5f);
    eyes.End();
    EXPECT_EQ(face->m_Eye.m_nState, 3);
    EXPECT_FLOAT_EQ(face->m_Eye.m_Y.m_fDest, 0.0f);

    FacialEyeLidTrack lids;
    lids.Reset();
    // The scene has participants 0 and 1, so number 5 leads to no ped and no face.
    lids.m_nParticipant = 5;  // no such participant
    lids.m_nMode = 2;
    EXPECT_FALSE(lids.Begin(s.Context())) << "no face, nothing to do";
}

}  // namespace
