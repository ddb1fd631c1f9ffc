// The speech tracks: holds by kind and how they end, a second hold of one
// ped, the longer hold towards the player, a sixth hold at once, refused
// requests, the start word, removing queued speech and each layout's
// defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AIConditionFixture.h"
#include "base/Random.h"
#include "base/Trace.h"
#include "game/actiontree/tracks/SocialSpeechEventTracks.h"
#include "game/actiontree/tracks/SpeechTracks.h"
#include "game/audio/SpeechLib.h"
#include "game/audio/SpeechManager.h"
#include "game/audio/StreamManager.h"
#include "game/core/CutsceneActivity.h"
#include "game/world/World.h"
#include "support/SpeechServicesDouble.h"
#include "support/SpeechTestDatabase.h"

namespace {

// Runs the speech tracks against the speech manager and a speech library loaded with a small
// database: one event, spoken by the voices 61 to 67. A track's Begin asks for a line and may put
// a hold on it in the static SpeechCallbackInfoList. The hold then ends through the started
// callback, through the manager's frame service, or when the same ped takes a new hold. The tests
// move the game clock by hand and read the cancels and requests from the trace. The list, the
// library and the manager outlive a test, so the fixture clears them before and after each one.
constexpr int kFirstVoice = 61;
// The test with six holds at once needs six different voices, so this must not fall below 6.
constexpr int kVoices = 7;

// A ped world in which peds can speak. A ped has to be given a voice with Voice or Speaker before
// its line can be queued; `me` gets voice 0 in SetUp.
class SpeechTrackWorld : public aiconditions::PedWorld {
protected:
    void SetUp() override {
        PedWorld::SetUp();
        // A fixed seed makes the library's draws the same in every run, as they go through
        // base::Random below.
        base::SeedRandom(11);
        CutsceneActivity::ms_bProcessing = false;
        // An area transition left open by an earlier test is ended, so that each test starts
        // outside one.
        if (StreamManager::InTransition()) StreamManager::EndOfAreaTransition(false);
        SpeechManager::Reset();
        std::vector<int> voices;
        for (int i = 0; i < kVoices; ++i) voices.push_back(kFirstVoice + i);
        const std::vector<uint8_t> bytes = SpeechTestDatabase(voices, {kSpeechGreet});
        SpeechLib& lib = GetSpeechLib();
        lib.RemoveAllEvents();
        lib.EnableSpeech();
        // The + 1 lets the upper bound b itself be drawn.
        lib.SetRandom([](int a, int b) { return base::Random(a, b + 1); });
        // The library reads the same clock that the tests move, so holds and queued lines age
        // together.
        lib.SetTimer([] { return CTimer::m_snTimeInMilliseconds; });
        // Lets the manager know when the library drops an item, so that the two do not disagree
        // about what is queued.
        lib.SetRemoved(SpeechManager::QueueItemRemoved);
        ASSERT_TRUE(lib.LoadDataBytes("SpeechDB.bin", bytes.data(), bytes.size()));
        lib.InitPackages();
        savedPlayer = CWorld::Player.m_pPed;
        // No player at first, so a hold gets its own time-out unless a test brings a player in.
        // The old pointer is put back in TearDown.
        CWorld::Player.m_pPed = nullptr;
        Voice(me, 0);
        ClearHolds();
        trace::Clear();
        // Switched on last, so that the set-up leaves no entries for the tests to count.
        trace::Enable(true);
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        ClearHolds();
        GetSpeechLib().RemoveAllEvents();
        SpeechManager::Reset();
        CWorld::Player.m_pPed = savedPlayer;
        // Cleared before the world goes, so that it does not keep pointing at a ped of this test.
        g_Controller0Ped = nullptr;
        PedWorld::TearDown();
    }
    static void ClearHolds() {
        // Overwriting an entry with an empty one frees the slot and also lets go of the ped it
        // names.
        for (SpeechTrack::SpeechCallbackInfo& e : SpeechTrack::SpeechCallbackInfoList) e = {};
    }
    // The speech side's view of the ped: a voice of the test database.
    void Voice(CPed* ped, int voice) {
        SpeechPed p;
        p.model = kFirstVoice + voice;
        p.pedType = 6;
        // The position is copied at this moment. A ped moved later keeps the old one here until
        // Voice is called again.
        p.position = ped->GetPosition();
        services.peds[ped] = p;
    }
    CPed* Speaker(int voice, const CVector& at) {
        CPed* ped = PedAt(at);
        Voice(ped, voice);
        return ped;
    }
    // A track that says the greeting with the given kind of hold; timeOut is in seconds. The tests
    // often drop the track right after Begin, which works because the hold is kept in the static
    // list and not in the track.
    std::unique_ptr<SpeechTrack> Held(int kind, float timeOut = 1.5f) {
        std::unique_ptr<SpeechTrack> t(Make<SpeechTrack>("SpeechTrack"));
        t->m_nEvent = kSpeechGreet;
        t->m_nHoldKind = kind;
        t->m_fHoldTimeOut = timeOut;
        return t;
    }
    // The caller owns the result and has to wrap it. It is null when the name makes nothing or
    // makes an object of another class, which is then deleted here.
    template <class T>
    static T* Make(const char* shortName) {
        TrackOrCondition* made = Track::m_TrackRegistry.Create(ActionTreeName(shortName));
        T* typed = dynamic_cast<T*>(made);
        if (typed == nullptr) delete made;
        return typed;
    }
    // The contexts are kept until the fixture ends. Each is allocated on its own, so the pointers
    // given out stay valid when the vector grows.
    ActionContext* ContextOf(CPed* ped) {
        contexts_.push_back(std::make_unique<ActionContext>());
        contexts_.back()->m_Ped = ped;
        return contexts_.back().get();
    }
    // Gives pointers into the static list and not copies, so a test can watch a hold change or end
    // after it was fetched.
    static std::vector<SpeechTrack::SpeechCallbackInfo*> ActiveHolds() {
        std::vector<SpeechTrack::SpeechCallbackInfo*> out;
        for (SpeechTrack::SpeechCallbackInfo& e : SpeechTrack::SpeechCallbackInfoList)
            if (e.active) out.push_back(&e);
        return out;
    }
    // Counts the entries that begin with the prefix, so a test can name just the part of a call it
    // cares about.
    static size_t Count(const std::vector<std::string>& entries, const std::string& prefix) {
        return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const std::string& s) {
            return s.rfind(prefix, 0) == 0;
        }));
    }
    // The library knows a speaker by model, so a voice number is turned into its model first:
    // voice 5 is model 66.
    static bool Queued(int voice) {
        return GetSpeechLib().IsQueueOccupiedByModel(kFirstVoice + voice, kSpeechGreet, -1);
    }

    SpeechServicesDouble services;
    CPed* savedPlayer = nullptr;
    std::vector<std::unique_ptr<ActionContext>> contexts_;
};

// A cancel of a replaced line, as every speech track asks for it.
const std::string kCancel = "SpeechManager::RemoveAllSpeechForPed(3, 25)";

// Each case begins a held line, asks the started callback while time remains or gives the start
// word, then asks again once the time is up. The answer says whether the line may play.
TEST_F(SpeechTrackWorld, AHoldEndsByItsKindOnceItsTimeIsUp) {
    struct Case {
        const char* what;
        int kind;
        bool startWord;
        bool answerAfter;  // the started callback's answer after the time-out
        bool cancels;
    };
    const Case cases[] = {
        {"kind 1 plays anyway", SpeechTrack::kHoldThenPlay, false, true, false},
        {"kind 2 is cancelled", SpeechTrack::kHoldThenCancel, false, false, true},
        {"kind 2 started plays", SpeechTrack::kHoldThenCancel, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearHolds();
        GetSpeechLib().RemoveAllEvents();
        std::unique_ptr<SpeechTrack> track = Held(c.kind, 1.5f);
        track->Begin(ContextOf(me));
        // A hold on a line that was not queued would prove nothing, so this is settled first.
        ASSERT_EQ(SpeechManager::LastResult(), SpeechManager::kQueued);
        const std::vector<SpeechTrack::SpeechCallbackInfo*> holds = ActiveHolds();
        ASSERT_EQ(holds.size(), 1u);
        SpeechTrack::SpeechCallbackInfo* hold = holds[0];
        // The time-out is given in seconds and stored as a time in milliseconds: 1.5 s becomes the
        // present time plus 1500.
        EXPECT_EQ(hold->expiry, CTimer::m_snTimeInMilliseconds + 1500u);
        EXPECT_EQ(hold->ped.Get(), me);
        if (c.startWord) {
            // The start word finds the hold through the ped in its context and marks it as
            // started. That is what turns the last case from a cancel into a play.
            SpeechStartTrack start;
            start.Begin(ContextOf(me));
            EXPECT_TRUE(hold->started);
        } else {
            EXPECT_FALSE(SpeechTrackStartedCallback(me, hold)) << "held while its time runs";
        }
        // One millisecond past the expiry of 1500.
        CTimer::m_snTimeInMilliseconds += 1501;
        trace::Clear();
        EXPECT_EQ(SpeechTrackStartedCallback(me, hold), c.answerAfter);
        // The hold is gone whatever the answer was, so its slot is free again.
        EXPECT_FALSE(hold->active);
        EXPECT_EQ(Count(trace::Take(), kCancel), c.cancels ? 1u : 0u);
    }
    // With neither a ped nor a hold there is nothing to wait for, and the line may play.
    EXPECT_TRUE(SpeechTrackStartedCallback(nullptr, nullptr));
}

TEST_F(SpeechTrackWorld, TheFrameServiceEndsOverdueHoldsByKind) {
    // The second speaker has a voice and a ped of his own, since a second hold of the same ped
    // would replace the first.
    CPed* other = Speaker(1, {3, 0, 0});
    Held(SpeechTrack::kHoldThenPlay, 1.0f)->Begin(ContextOf(me));
    Held(SpeechTrack::kHoldThenCancel, 3.0f)->Begin(ContextOf(other));
    ASSERT_EQ(ActiveHolds().size(), 2u);
    // As the game installs it.
    SpeechManager::SetFrameHook(&SpeechTrack::UpdateSpeechCallbackList);
    // The holds run out after 1000 and 3000 ms, so at 1001 only the first is overdue.
    CTimer::m_snTimeInMilliseconds += 1001;
    trace::Clear();
    SpeechManager::Service();
    EXPECT_EQ(ActiveHolds().size(), 1u) << "only the first is overdue";
    EXPECT_EQ(Count(trace::Take(), kCancel), 0u) << "kind 1 only loses its animation callback";
    // Now 3001 ms since both began, one past the second hold's time. As a hold of kind 2 that was
    // not started, it takes its line with it.
    CTimer::m_snTimeInMilliseconds += 2000;
    SpeechManager::Service();
    EXPECT_TRUE(ActiveHolds().empty());
    EXPECT_EQ(Count(trace::Take(), kCancel), 1u);
    // The hook is global and would go on running in the tests that follow.
    SpeechManager::SetFrameHook(nullptr);
}

TEST_F(SpeechTrackWorld, ASecondHoldOfOnePedReplacesTheFirstAndItsLine) {
    Held(SpeechTrack::kHoldThenCancel)->Begin(ContextOf(me));
    ASSERT_TRUE(Queued(0));
    trace::Clear();
    Held(SpeechTrack::kHoldThenPlay, 4.0f)->Begin(ContextOf(me));
    const std::vector<std::string> entries = trace::Take();
    // The first line was queued but not yet spoken, so it has to be cancelled together with its
    // hold.
    EXPECT_EQ(Count(entries, kCancel), 1u);
    // The cancel comes before the new request.
    const auto cancel = std::find(entries.begin(), entries.end(), kCancel);
    const auto request = std::find_if(entries.begin(), entries.end(),
                                      [](const std::string& s) { return s.rfind("SpeechTrack::Begin", 0) == 0; });
    // In the other order the cancel, which goes by ped, could take the new line away with the old
    // one.
    EXPECT_LT(cancel, request);
    const std::vector<SpeechTrack::SpeechCallbackInfo*> holds = ActiveHolds();
    // One ped has one hold, and its kind and expiry are those of the second track: 4 s gives 4000
    // ms from now.
    ASSERT_EQ(holds.size(), 1u);
    EXPECT_EQ(holds[0]->kind, SpeechTrack::kHoldThenPlay);
    EXPECT_EQ(holds[0]->expiry, CTimer::m_snTimeInMilliseconds + 4000u);
}

TEST_F(SpeechTrackWorld, TowardsThePlayerAHoldLastsTwelveSeconds) {
    CPed* player = PlayerAt({2, 0, 0});
    me->m_PedTarget.SetTarget(player, 0, CVector());
    // The track asks for 0.5 s, which would end the hold after 500 ms. With the player as target
    // the fixed kPlayerHoldMs is used instead.
    Held(SpeechTrack::kHoldThenPlay, 0.5f)->Begin(ContextOf(me));
    ASSERT_EQ(ActiveHolds().size(), 1u);
    EXPECT_EQ(ActiveHolds()[0]->expiry, CTimer::m_snTimeInMilliseconds + SpeechTrack::kPlayerHoldMs);
    // The target is let go while the player still exists.
    me->m_PedTarget.SetTarget(nullptr, 0, CVector());
}

// Six different peds are needed, as further holds of one ped would replace each other and never
// fill the list.
TEST_F(SpeechTrackWorld, ASixthHoldAtOncePlaysUnheld) {
    std::vector<CPed*> speakers{me};
    for (int i = 1; i < 6; ++i) speakers.push_back(Speaker(i, {2.0f * static_cast<float>(i), 0, 0}));
    for (CPed* ped : speakers) Held(SpeechTrack::kHoldThenCancel)->Begin(ContextOf(ped));
    EXPECT_EQ(ActiveHolds().size(), static_cast<size_t>(SpeechTrack::kHolds));
    const std::vector<std::string> entries = trace::Take();
    // The last value in the entry tells whether the line is held: five requests got a slot and the
    // sixth found none. All six were made.
    EXPECT_EQ(Count(entries, "SpeechTrack::Begin(144, 4, true)"), 5u);
    EXPECT_EQ(Count(entries, "SpeechTrack::Begin(144, 4, false)"), 1u);
    EXPECT_TRUE(Queued(5)) << "the sixth still speaks";
    // The full list is left alone: none of the five holds was given up for the sixth speaker.
    for (const SpeechTrack::SpeechCallbackInfo& e : SpeechTrack::SpeechCallbackInfoList)
        EXPECT_NE(e.ped.Get(), speakers[5]);
}

TEST_F(SpeechTrackWorld, RefusedSpeechTakesNoHoldOrKeepsNone) {
    // A refused permission: neither speech nor hold.
    services.renderingBlocked = true;
    // This switch in the services double makes the test for ambient speech fail.
    Held(SpeechTrack::kHoldThenPlay)->Begin(ContextOf(me));
    EXPECT_TRUE(ActiveHolds().empty());
    EXPECT_FALSE(Queued(0));
    // Skipping the test speaks anyway.
    std::unique_ptr<SpeechTrack> skip = Held(SpeechTrack::kHoldThenPlay);
    skip->m_bSkipAmbientTest = 1;
    skip->Begin(ContextOf(me));
    EXPECT_TRUE(Queued(0));
    EXPECT_EQ(ActiveHolds().size(), 1u);
    services.renderingBlocked = false;
    // Clears the hold just taken, so that the empty list checked below is the doing of the refused
    // request.
    ClearHolds();

    // A request the manager refuses (an event it does not know) lets its
    // hold go.
    std::unique_ptr<SpeechTrack> silent = Held(SpeechTrack::kHoldThenPlay);
    silent->m_nEvent = NUM_SPEECH_EVENTS;
    silent->Begin(ContextOf(me));
    EXPECT_NE(SpeechManager::LastResult(), SpeechManager::kQueued);
    // No line will come that could end this hold, so it would fill a slot until its time ran out.
    EXPECT_TRUE(ActiveHolds().empty());

    // Without a ped or the assemble flag nothing is said.
    Held(SpeechTrack::kHoldThenPlay)->Begin(ContextOf(nullptr));
    EXPECT_TRUE(ActiveHolds().empty());
}

// Both ways must empty the queue. Only the way through the manager leaves the manager's entry in
// the trace, and that tells them apart.
TEST_F(SpeechTrackWorld, RemovingQueuedSpeechGoesThroughTheManagerOrTheQueue) {
    for (int through : {1, 0}) {
        SCOPED_TRACE(through);
        // A plain line without a hold, queued afresh in each round because the round before
        // removed it.
        Held(SpeechTrack::kHoldNone)->Begin(ContextOf(me));
        ASSERT_TRUE(Queued(0));
        std::unique_ptr<RemoveAllQueuedSpeechTrack> remove(
            Make<RemoveAllQueuedSpeechTrack>("RemoveAllQueuedSpeech"));
        ASSERT_TRUE(remove);
        remove->m_bThroughManager = through;
        trace::Clear();
        remove->Begin(ContextOf(me));
        EXPECT_EQ(Count(trace::Take(), "SpeechManager::RemoveAllSpeechForPed(0, 25)"), through ? 1u : 0u);
        // The speech side knows the ped by its model.
        me->m_nModelIndex = static_cast<int16_t>(kFirstVoice);
        // The first call was made with the world's ordinary model and serves only the trace check.
        // This one, with the model set to the voice's 61, is the one that finds the queued line.
        remove->Begin(ContextOf(me));
        // Set back at once, so that the next round starts with the ped as the fixture made it.
        me->m_nModelIndex = static_cast<int16_t>(aiconditions::kPedModel);
        EXPECT_FALSE(Queued(0));
    }
}

// The social speech tracks ask, as the speech track does, whether ambient
// speech may play before they speak.
TEST_F(SpeechTrackWorld, SocialSpeechIsRefusedWhereAmbientSpeechIs) {
    // The blocked round has to come first. It leaves the queue empty, so the line found in the
    // second round can only come from that round; the other way round the old line would still be
    // there.
    for (bool blocked : {true, false}) {
        SCOPED_TRACE(blocked);
        services.renderingBlocked = blocked;
        std::unique_ptr<AISocialSpeechEventTrack> social(Make<AISocialSpeechEventTrack>("AISocialSpeechEvent"));
        ASSERT_TRUE(social);
        social->m_nEvent = kSpeechGreet;
        social->Begin(ContextOf(me));
        EXPECT_EQ(Queued(0), !blocked);
    }
    services.renderingBlocked = false;
}

TEST(SpeechTrackLayouts, EachClassHasItsDefaultsFromAnEmptyRecord) {
    EnsureRegistries();
    struct Case {
        const char* name;
        std::function<void(TrackOrCondition*)> check;
    };
    const Case cases[] = {
        {"SpeechTrack",
         [](TrackOrCondition* o) {
             auto* t = dynamic_cast<SpeechTrack*>(o);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->m_bKeepNodeAlive, 0);
             EXPECT_EQ(t->m_nEvent, 0);
             EXPECT_EQ(t->m_bSpecificItem, 0);
             EXPECT_EQ(t->m_nItem, -1);
             EXPECT_EQ(t->m_nVolumeTable, vt_speech);
             EXPECT_EQ(t->m_nHoldKind, 0);
             // The same 1.5 s that Held uses when a test gives no time-out.
             EXPECT_FLOAT_EQ(t->m_fHoldTimeOut, 1.5f);
             EXPECT_EQ(t->m_bAssemble, 0);
             // The exact comparison holds because 666.666015625 is the float nearest to 666.666.
             // All parts of the vector share this value.
             for (float v : t->m_vecFixed) EXPECT_EQ(v, 666.666015625f);
             EXPECT_EQ(t->m_bSkipAmbientTest, 0);
             EXPECT_EQ(t->m_UnreadText.GetString(), nullptr);
         }},
        {"SpeechStartTrack", [](TrackOrCondition* o) { EXPECT_TRUE(dynamic_cast<SpeechStartTrack*>(o)); }},
        {"RemoveAllQueuedSpeech",
         [](TrackOrCondition* o) {
             auto* t = dynamic_cast<RemoveAllQueuedSpeechTrack*>(o);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->m_bThroughManager, 0);
         }},
        {"SoundSetSpeechPriorityFilterTrack",
         [](TrackOrCondition* o) {
             auto* t = dynamic_cast<SoundSetSpeechPriorityFilterTrack*>(o);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->m_nPriority, -1);
             t->m_nPriority = 0x1FF;  // only the low byte counts, signed
             // 0x1FF has the low byte 0xFF, which is -1 when read as signed. The higher bit is
             // dropped, so the result is neither 511 nor 255.
             EXPECT_EQ(t->Priority(), -1);
         }},
        {"SoundAddSpeechPriorityFilterTrack",
         [](TrackOrCondition* o) { EXPECT_TRUE(dynamic_cast<SoundAddSpeechPriorityFilterTrack*>(o)); }},
        {"SoundRemoveSpeechPriorityFilterTrack",
         [](TrackOrCondition* o) { EXPECT_TRUE(dynamic_cast<SoundRemoveSpeechPriorityFilterTrack*>(o)); }},
        {"SoundClearSpeechFilterTrack",
         [](TrackOrCondition* o) { EXPECT_TRUE(dynamic_cast<SoundClearSpeechFilterTrack*>(o)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made by name alone and with no fields set afterwards, so each check sees the defaults.
        std::unique_ptr<TrackOrCondition> made(Track::m_TrackRegistry.Create(ActionTreeName(c.name)));
        ASSERT_TRUE(made);
        c.check(made.get());
    }
}

}  // namespace
