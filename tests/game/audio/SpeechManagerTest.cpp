// The speech events' names, the speech manager's requests, priorities and
// play slots, its handlers' social rules, the player's remarks and the
// fight watch. Peds are made-up entries of the speech services double; the
// lines come from a small database written by the project's writer.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/audio/FightStream.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SpeechHandlers.h"
#include "game/audio/SpeechLib.h"
#include "game/audio/SpeechManager.h"
#include "game/audio/StreamManager.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/ModelIndices.h"
#include "support/SpeechServicesDouble.h"
#include "support/SpeechTestDatabase.h"

namespace {

// Models of the made-up townsfolk.
constexpr int kTeller = 41;
// The queue tells speakers apart by model and not by entity, so the townsfolk need different
// models for Queued to separate them.
constexpr int kBaker = 42;
constexpr int kHero = 43;
// The voice of the school's announcements.
constexpr int kSchoolSpeaker = 59;

// The manager, the library and the fight watch keep their state between tests, so it is cleared
// both before and after each one. Peds are records in the services double, and a test changes them
// through services.At.
class SpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed gives the tests that depend on chance the same draws on each run.
        base::SeedRandom(7);
        CTimer::m_snTimeInMilliseconds = 100000;
        CutsceneActivity::ms_bProcessing = false;
        // Speech waits out an area change another test may have left open.
        if (StreamManager::InTransition()) StreamManager::EndOfAreaTransition(false);
        ASSERT_FALSE(StreamManager::InTransition());
        SpeechManager::Reset();
        FightStream::Init();
        // Events outside this list have no package, so a request for one of them cannot end up in
        // the queue.
        UseDatabase({kSpeechGreet, kSpeechBumpRude, kSpeechBumpFriendly, kSpeechChatter, kSpeechTaunt,
                     kSpeechPlayerOffice, kSpeechPlayerInfirmary, kSpeechPlayerGetWeapon,
                     kSpeechPlayerGetCollectible, kSpeechFightWatch, kSpeechPaFireAlarm, kSpeechFighting});
        // The three stand on the x axis at 0, 1 and 2. The distances in the chatter and priority
        // tests are worked out from these places.
        teller = services.Add(tellerFake, Ped(kTeller, 6, {0, 0, 0}));
        baker = services.Add(bakerFake, Ped(kBaker, 6, {1, 0, 0}));
        SpeechPed hero = Ped(kHero, 13, {2, 0, 0});
        hero.player = true;
        player = services.Add(heroFake, hero);
        services.player = player;
    }
    void TearDown() override {
        // Emptied before the manager is reset, because queued items still point at play slots and
        // their removal is reported back to the manager.
        GetSpeechLib().RemoveAllEvents();
        SpeechManager::Reset();
        FightStream::Init();
    }
    // May be called again in the middle of a test to replace the set of lines. The queue is
    // emptied first, since its items were chosen from the old packages.
    static void UseDatabase(const std::vector<int>& events) {
        const std::vector<uint8_t> bytes = SpeechTestDatabase({kTeller, kBaker, kHero, kSchoolSpeaker}, events);
        SpeechLib& lib = GetSpeechLib();
        lib.RemoveAllEvents();
        lib.EnableSpeech();
        // The library asks for a range that includes both ends, hence the + 1 for base::Random: a
        // choice among three items is asked as 0 to 2 and passed on as (0, 3).
        lib.SetRandom([](int a, int b) { return base::Random(a, b + 1); });
        lib.SetTimer([] { return CTimer::m_snTimeInMilliseconds; });
        lib.SetRemoved(SpeechManager::QueueItemRemoved);
        // A failed ASSERT leaves this helper but not its caller.
        ASSERT_TRUE(lib.LoadDataBytes("SpeechDB.bin", bytes.data(), bytes.size()));
        lib.InitPackages();
    }
    static SpeechPed Ped(int model, int type, CVector at) {
        SpeechPed p;
        p.model = model;
        p.pedType = type;
        p.position = at;
        return p;
    }
    // The event has to match exactly here; passing -1 instead would accept any event of that
    // model.
    static bool Queued(int model, int event) { return GetSpeechLib().IsQueueOccupiedByModel(model, event, -1); }

    SpeechServicesDouble services;
    SpeechServicesDouble::Fake tellerFake, bakerFake, heroFake;
    CEntity* teller = nullptr;
    CEntity* baker = nullptr;
    CEntity* player = nullptr;
};

}  // namespace

// The match ignores case but covers the whole name: GREETING is not taken for GREET, and GROOMING
// and GROOOMING keep their own numbers.
TEST(SpeechEventNames, NamesAreFoundInAnyCaseAndNearTwinsStayApart) {
    struct Case {
        const char* name;
        int number;
    } const cases[] = {
        {"GREET", 144},           {"greet", 144},          {"Greet", 144},
        {"STORE_BYE_NOBUY", 426}, {"STORE_BYE_NO_BUY", 427}, {"GROOMING", 158},
        {"GROOOMING", 159},       {"classart", 65},        {"WRESTLING1", 486},
        {"BUMPED", 17},           {"BUMP_FRIENDLY", 18},   {"YEARBOOK", 488},
        {"ALLY_ABOUT_TO_LEAVE", 0}, {"NUM_SPEECH_EVENTS", -1}, {"GREETING", -1},
        {"", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(SpeechEventNumber(c.name), c.number) << c.name;
    EXPECT_EQ(SpeechEventNumber(nullptr), -1);
    // The round trip takes in the whole table, so a name that was missing or stood twice would
    // show up here.
    for (int e = 0; e < NUM_SPEECH_EVENTS; ++e) EXPECT_EQ(SpeechEventNumber(SpeechEventName(e)), e);
    // Numbers off either end give the closing name, which cannot itself be looked up: it yields -1
    // in the cases above.
    EXPECT_STREQ(SpeechEventName(489), "NUM_SPEECH_EVENTS");
    EXPECT_STREQ(SpeechEventName(-1), "NUM_SPEECH_EVENTS");
}

TEST(SpeechEventNames, TheTableStandsInAscendingOrderOfItsCapitals) {
    // The order is that of the capitals, and this matters for the underscore: it sorts after 'B'
    // but before 'b'. STORE_BYE_NOBUY therefore stands before STORE_BYE_NO_BUY, while in small
    // letters the two would change places. The cast keeps negative char values away from toupper,
    // where they are undefined.
    const auto upper = [](const char* s) {
        std::string u(s);
        for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return u;
    };
    // Strictly less, so two equal neighbours fail as well.
    for (int e = 0; e + 1 < NUM_SPEECH_EVENTS; ++e)
        EXPECT_LT(upper(g_SpeechEvents[e]), upper(g_SpeechEvents[e + 1])) << e;
}

TEST_F(SpeechTest, AnEventOutOfRangeIsRefusedBeforeAnyHandler) {
    // The double counts the questions asked about peds. A count of 0 shows that the number was
    // tested before anything looked at the speaker.
    services.pedQuestions = 0;
    // The two forms of AssembleEvent take the event in different places: fourth here, second in
    // the call with 600. The value 489 is the first one past the table.
    const SpeechEventPlayInfo a =
        SpeechManager::AssembleEvent(teller, nullptr, nullptr, 489, nullptr, nullptr, false, false, -1, nullptr);
    // The record comes back with the refused number still in it, so a caller cannot tell the
    // refusal from the event field.
    EXPECT_EQ(a.event, 489);
    SpeechManager::AssembleEvent(teller, 600, -1, nullptr, nullptr, false, false, false, -1, nullptr);
    // Neither asked about the speaker: no handler ran, nothing was queued.
    EXPECT_EQ(services.pedQuestions, 0);
    SpeechManager::SelectSpecificSpeechItem(489, 3, teller, vt_speech, nullptr, nullptr, false, false, false);
    EXPECT_EQ(SpeechManager::LastResult(), SpeechManager::kBadEventNumber);
    EXPECT_EQ(services.pedQuestions, 0);
    EXPECT_EQ(GetSpeechLib().QueueCount(), 0);
    // A refused request must not keep a play slot.
    EXPECT_EQ(SpeechManager::SlotsInUse(), 0);
}

TEST_F(SpeechTest, PrioritiesFollowTheTargetTheCameraAndTheScreen) {
    SpeechPed& t = services.At(teller);
    struct Case {
        int base;
        bool atPlayer;
        bool nearCamera;
        bool offScreen;
        int priority;
        int demotion;
    } const cases[] = {
        {1, true, true, false, 16, 0},    // a bump at the player
        {1, false, true, false, 3, 0},    // near the camera
        {16, false, false, false, 1, 0},  // farther
        {3, false, false, true, 1, 1},    // off screen: one lower
        {5, true, false, false, 19, 1},   // a far taunt at the player
        {5, true, false, true, 19, 2},    // ... and off screen
        {14, true, true, false, 19, 0},   // near: no extra demotion
        {4, true, true, false, 10, 0},    // chatter ignores the target
        {8, false, false, false, 8, 0},
        {9, true, false, false, 20, 1},
        {18, false, true, false, 18, 0},
        {18, false, false, false, 18, 1},
        {21, false, false, true, 21, 0},  // never demoted
        {11, false, false, true, 11, 1},
        {25, false, false, false, 25, 0},
    };
    // The teller stands at the origin, so the camera is 3 or 30 units away. Demotion adds up: a
    // taunt of 5 at the player becomes 19 with demotion 0 when near, 1 when far, and 2 when far
    // and off screen.
    for (const Case& c : cases) {
        t.target = c.atPlayer ? player : baker;
        t.offScreen = c.offScreen;
        services.camera = c.nearCamera ? CVector{3, 0, 0} : CVector{30, 0, 0};
        SpeechEventPlayInfo info;
        info.priority = static_cast<uint8_t>(c.base);
        // Starts at a wrong value to show that the demotion is overwritten and not added to.
        info.demotion = 3;
        SpeechManager::CalcNewPriority(teller, t.target, &info);
        EXPECT_EQ(info.priority, c.priority) << c.base;
        EXPECT_EQ(info.demotion, c.demotion) << c.base;
    }
    // The player's own lines are raised to 22 unless already 23..25.
    for (const auto& [base, raised] : {std::pair{0, 22}, {22, 22}, {23, 23}, {25, 25}}) {
        SpeechEventPlayInfo info;
        info.priority = static_cast<uint8_t>(base);
        SpeechManager::CalcNewPriority(player, nullptr, &info);
        EXPECT_EQ(info.priority, raised);
        EXPECT_EQ(info.demotion, 0);
    }
    // Demotion is taken off before comparing: 19 - 2 equals 17 - 0, giving 0; 3 - 1 is below 3,
    // giving -1; 11 is above 10 - 1, giving 1.
    EXPECT_EQ(SpeechManager::ComparePriorities(0, 19, 2, 17, 0), 0);
    EXPECT_EQ(SpeechManager::ComparePriorities(0, 3, 1, 3, 0), -1);
    EXPECT_EQ(SpeechManager::ComparePriorities(0, 11, 0, 10, 1), 1);
}

TEST_F(SpeechTest, RequestsAreRefusedForRefusingPedsCutscenesAndFullSlots) {
    services.At(teller).target = player;
    services.At(teller).speechRefused = true;
    SpeechManager::AssembleEvent(teller, nullptr, nullptr, kSpeechGreet, nullptr, nullptr, false, false, -1, nullptr);
    EXPECT_EQ(SpeechManager::LastResult(), SpeechManager::kFiltered);
    services.At(teller).speechRefused = false;

    CutsceneActivity::ms_bProcessing = true;
    SpeechManager::AssembleEvent(teller, nullptr, nullptr, kSpeechGreet, nullptr, nullptr, false, false, -1, nullptr);
    EXPECT_EQ(SpeechManager::LastResult(), SpeechManager::kFiltered);
    CutsceneActivity::ms_bProcessing = false;

    // The same request as the two refused ones goes through once both obstacles are gone, so
    // nothing else had stopped them.
    SpeechManager::AssembleEvent(teller, nullptr, nullptr, kSpeechGreet, nullptr, nullptr, false, false, -1, nullptr);
    EXPECT_EQ(SpeechManager::LastResult(), SpeechManager::kQueued);
    EXPECT_TRUE(Queued(kTeller, kSpeechGreet));
    EXPECT_TRUE(SpeechManager::IsBusyOrQueued(teller, kSpeechGreet, -1));
    EXPECT_FALSE(SpeechManager::IsBusyOrQueued(baker, -1, -1));
    // A null speaker counts as busy, so a caller that asks first will not send for a missing ped.
    EXPECT_TRUE(SpeechManager::IsBusyOrQueued(nullptr, -1, -1));

    // Every slot taken: -8 without reaching the library.
    std::vector<SpeechPlayInfo*> taken;
    while (SpeechPlayInfo* s = SpeechManager::GetAvailableSpeechInfo()) taken.push_back(s);
    // The loop above ends when null is returned, which happens once no slot is free.
    EXPECT_EQ(SpeechManager::SlotsInUse(), SpeechManager::kPlaySlots);
    SpeechEventPlayInfo info;
    info.event = kSpeechGreet;
    EXPECT_EQ(SpeechManager::SendEvent(info, baker, vt_speech), SpeechManager::kTooManyItems);
    // These slots were taken directly and have no queue item whose removal would release them, so
    // they are given back by hand.
    for (SpeechPlayInfo* s : taken) s->inUse = false;
}

// The ambient requests of a crowd: a request asks the services after each
// ped it reads once, however often the record, the handler, the priority
// and the send read it; the next request asks again.
TEST_F(SpeechTest, ARequestAsksAfterEachPedItReadsOnce) {
    // Each of the two is given one target, so a request concerns two peds: the speaker and the one
    // spoken to.
    services.At(teller).target = player;
    services.At(baker).target = teller;
    struct Case {
        CEntity* speaker;
        int event;
        CEntity* bumped;
    } const cases[] = {{teller, kSpeechGreet, nullptr},
                       {baker, kSpeechTaunt, nullptr},
                       {teller, kSpeechChatter, nullptr},
                       {baker, kSpeechBumped, player},
                       {teller, kSpeechGreet, nullptr}};
    for (const Case& c : cases) {
        // Reset for each case to make the count belong to one request. The last case repeats the
        // first and still has to ask twice, so nothing remembered from an earlier request is used
        // again.
        services.pedQuestions = 0;
        if (c.bumped != nullptr) {
            // For a bump, the ped that was bumped travels in the group parameter, hence the cast.
            // The bump handler takes that pointer as an entity, so a real group must not be passed
            // with this event.
            SpeechManager::AssembleEvent(c.speaker, reinterpret_cast<CPedGroup*>(c.bumped), nullptr, c.event, nullptr,
                                         nullptr, false, false, -1, nullptr);
        } else {
            SpeechManager::AssembleEvent(c.speaker, c.event, -1, nullptr, nullptr, false, false, false, -1, nullptr);
        }
        // A request refused halfway would also ask little, so the count means something only when
        // the line was really queued.
        EXPECT_EQ(SpeechManager::LastResult(), SpeechManager::kQueued) << c.event;
        // The speaker and the one other ped it speaks to or of.
        EXPECT_EQ(services.pedQuestions, 2) << c.event;
    }
}

TEST_F(SpeechTest, AnAnnouncementWithoutSpeakerPlaysAtNinetyPercentOfItsCurve) {
    // The queued record is handed to the library with its play slot.
    SpeechManager::AssembleEvent(nullptr, nullptr, nullptr, kSpeechPaFireAlarm, nullptr, nullptr, false, false, -1,
                                 nullptr);
    const SpeechQueueItem* item = GetSpeechLib().QueueHead();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->playSlot, nullptr);
    // With no ped to name a voice, the record gets the model of the school's announcer.
    EXPECT_EQ(item->record.speakerModel, 59);
    // The volume table is scaled to 1024. If it held 1024 at distance 0, the level would be 1.0
    // and the slot would get 0.9.
    const float level = static_cast<float>(VolumeTable::GetVolume(0.0f, vt_speech)) / 1024.0f;
    EXPECT_FLOAT_EQ(item->playSlot->volume, level * 0.9f);
    EXPECT_EQ(item->playSlot->speaker.Get(), nullptr);
}

TEST_F(SpeechTest, WhileAmbientSpeechIsOffOnlyThePlayerSpeaksAndNeverIdly) {
    cSfxAudioManager* before = gpScreamer;
    cSfxAudioManager facade;
    // The global points at a local for the length of this test, so it has to be put back before
    // the function returns.
    gpScreamer = &facade;
    EXPECT_TRUE(SpeechManager::CanPlayAmbientSpeech(teller, kSpeechGreet));
    services.At(baker).noAmbientSpeech = true;
    EXPECT_FALSE(SpeechManager::CanPlayAmbientSpeech(baker, kSpeechGreet));
    // A mission's line and the player's own remarks still pass with this set. His idle events are
    // refused even though he is the player, and 346, which lies between them, is not one of them.
    facade.m_nSpeechDisabled = 1;
    EXPECT_FALSE(SpeechManager::CanPlayAmbientSpeech(teller, kSpeechGreet));
    EXPECT_TRUE(SpeechManager::CanPlayAmbientSpeech(teller, kSpeechNarration));  // a mission's line
    EXPECT_TRUE(SpeechManager::CanPlayAmbientSpeech(player, kSpeechPlayerGetWeapon));
    for (const int idle : {343, 344, 345, 347, 348})
        EXPECT_FALSE(SpeechManager::CanPlayAmbientSpeech(player, idle)) << idle;
    EXPECT_TRUE(SpeechManager::CanPlayAmbientSpeech(player, 346));
    gpScreamer = before;
}

TEST_F(SpeechTest, ChatterIsForThePlayersEarsAndSpacedOut) {
    SpeechPed& t = services.At(teller);
    // Builds a new record for each call, so the time limit seen below can only come from state
    // that the handler keeps itself.
    const auto chatter = [&] {
        SpeechEventPlayInfo info;
        info.event = kSpeechChatter;
        return ChatterSpeechHandler(teller, nullptr, &info);
    };
    // The player stands at x = 2, so the distance is 9.5 here and 8.9 in the next step. The limit
    // lies between the two.
    t.position = {2.0f + 9.5f, 0, 0};
    EXPECT_FALSE(chatter());
    t.position = {2.0f + 8.9f, 0, 0};
    EXPECT_TRUE(chatter());
    // Refused at 499 ms and allowed at 500. The refused call did not start the wait over, or one
    // more millisecond would not have been enough.
    CTimer::m_snTimeInMilliseconds += 499;
    EXPECT_FALSE(chatter());
    CTimer::m_snTimeInMilliseconds += 1;
    EXPECT_TRUE(chatter());
    // The player's absence silences it.
    services.player = nullptr;
    // Moves well past the spacing, which leaves the missing player as the reason for the refusal.
    CTimer::m_snTimeInMilliseconds += 1000;
    EXPECT_FALSE(chatter());
}

TEST_F(SpeechTest, BumpsSpeakByChanceAndNotTwiceWithinEightSeconds) {
    // Returns the event along with the answer, because the handler rewrites it to the rude or the
    // friendly variant.
    const auto bump = [&](CEntity* speaker, CEntity* bumped) {
        SpeechEventPlayInfo info;
        info.event = kSpeechBumped;
        const bool said = BumpSpeechHandler(speaker, reinterpret_cast<CPedGroup*>(bumped), &info);
        return std::pair{said, static_cast<int>(info.event)};
    };
    // The player is always answered, even twice in a row.
    EXPECT_TRUE(bump(teller, player).first);
    // The clock has not moved since the first bump: the wait of eight seconds does not hold for
    // the player.
    EXPECT_TRUE(bump(teller, player).first);
    // Rates between townsfolk, each bump well apart in time.
    struct Case {
        bool speakerFemale, bumpedFemale;
        int percent;
    } const cases[] = {{false, false, 50}, {true, false, 35}, {true, true, 25}, {false, true, 5}};
    for (const Case& c : cases) {
        services.At(teller).female = c.speakerFemale;
        services.At(baker).female = c.bumpedFemale;
        int said = 0;
        // With 2000 tries a rate of 50 percent strays by about 1.1 points (one standard
        // deviation), so the margin of 4 is more than three times that.
        constexpr int kTries = 2000;
        for (int i = 0; i < kTries; ++i) {
            // Nine seconds are past the wait of eight, so each try depends on chance alone.
            CTimer::m_snTimeInMilliseconds += 9000;
            said += bump(teller, baker).first ? 1 : 0;
        }
        EXPECT_NEAR(said * 100.0 / kTries, c.percent, 4.0) << c.speakerFemale << c.bumpedFemale;
    }
    // A second bump within 8 s stays silent.
    services.At(teller).female = services.At(baker).female = false;
    int first = 0, second = 0;
    for (int i = 0; i < 200; ++i) {
        CTimer::m_snTimeInMilliseconds += 9000;
        // Only bumps that were answered are followed by a second one, since a silent first bump
        // would say nothing about the wait.
        if (!bump(teller, baker).first) continue;
        ++first;
        CTimer::m_snTimeInMilliseconds += 7000;
        second += bump(teller, baker).first ? 1 : 0;
    }
    // About half of the 200 first bumps should speak. Without this bound, the zero below could
    // also come from never having tried.
    EXPECT_GT(first, 50);
    EXPECT_EQ(second, 0);
    // Friends bump friendly.
    services.attitude = 4;
    EXPECT_EQ(bump(teller, player).second, kSpeechBumpFriendly);
    services.attitude = 0;
    EXPECT_EQ(bump(teller, player).second, kSpeechBumpRude);
}

TEST_F(SpeechTest, HandlersPickTheirVariantPriorityAndWait) {
    struct Case {
        int event;
        int becomes;
        int priority;
        uint32_t timeOut;
    } const cases[] = {
        {kSpeechArt, kSpeechClassArt, 24, 12000},
        {kSpeechWrestling, kSpeechWrestling1, 24, 12000},
        {kSpeechFightFlee, kSpeechFlee, 14, 1000},
        {kSpeechHelpRequired, kSpeechHelpRequired, 22, 1000},
        {kSpeechNarration, kSpeechNarration, 24, 60000},
        {kSpeechPaFireAlarm, kSpeechPaFireAlarm, 11, 7500},
        {kSpeechPaOfficeStrong, kSpeechPaOfficeStrong, 17, 12000},
        {kSpeechMakingOut, kSpeechMakingOut, 22, 12000},
        {kSpeechMpTauntLead, kSpeechMpTauntLead, 19, 7500},
    };
    services.camera = {0, 0, 0};
    // The records start with nothing but the event, so the priority and the waiting time compared
    // here were filled in by the handlers. Some of them also replace the event, for example the
    // plain art event with the class one.
    for (const Case& c : cases) {
        SpeechEventPlayInfo info;
        info.event = static_cast<uint16_t>(c.event);
        ASSERT_TRUE(SpeechManager::Handler(c.event)(teller, nullptr, &info)) << c.event;
        EXPECT_EQ(info.event, c.becomes) << c.event;
        EXPECT_EQ(info.priority, c.priority) << c.event;
        EXPECT_EQ(info.queueTimeOut, c.timeOut) << c.event;
    }
    // Narration may be said again and is never cut.
    SpeechEventPlayInfo narration;
    narration.event = kSpeechNarration;
    MissionSpeechHandler(teller, nullptr, &narration);
    EXPECT_TRUE(narration.CanSpeakTwice());
    EXPECT_EQ(narration.playFlags & (kSpeechPlayCancelDamaged | kSpeechPlayOcclusion), 0);
    // Handlers that need a ped refuse without one.
    SpeechEventPlayInfo none;
    EXPECT_FALSE(GenericSpeechHandler(nullptr, nullptr, &none));
}

TEST_F(SpeechTest, ThePlayersLinesFollowHisCameraAndTheirOwnLimits) {
    const int before = MI_WEAPON_CAMERA;
    // Model indices are globals, so a made-up number for the camera together with the same weapon
    // model puts a camera in the player's hands. The old value is restored further down for the
    // tests that follow.
    MI_WEAPON_CAMERA = 77;
    services.weaponModel = 77;
    SpeechEventPlayInfo greet;
    greet.event = 338;
    PlayerSpeechHandler(player, nullptr, &greet);
    EXPECT_EQ(greet.event, kSpeechPlayerCameraGood);
    SpeechEventPlayInfo taunt;
    taunt.event = kSpeechPlayerTaunt;
    PlayerSpeechHandler(player, nullptr, &taunt);
    EXPECT_EQ(taunt.event, kSpeechPlayerCameraBad);
    MI_WEAPON_CAMERA = before;

    SpeechEventPlayInfo beaten;
    beaten.event = kSpeechFightBeaten;
    EXPECT_TRUE(MoreFightSpeechHandler(player, nullptr, &beaten));
    EXPECT_EQ(beaten.event, kSpeechPlayerBeaten);

    SpeechEventPlayInfo locked;
    EXPECT_TRUE(PlayerLockedSpeechHandler(player, nullptr, &locked));
    // The wait runs from the last line that was allowed: 4000 ms after it is too soon, 5500 ms is
    // enough, although the refused call was just 1500 ms earlier.
    CTimer::m_snTimeInMilliseconds += 4000;
    EXPECT_FALSE(PlayerLockedSpeechHandler(player, nullptr, &locked));
    CTimer::m_snTimeInMilliseconds += 1500;
    EXPECT_TRUE(PlayerLockedSpeechHandler(player, nullptr, &locked));
}

TEST_F(SpeechTest, AClothingGreetingWithOnlyThePlainLineIsNotSent) {
    services.At(teller).target = player;
    services.clothingOpinion = 0;  // likes, but has no line on any item
    services.clothingSlot = 1;
    SpeechEventPlayInfo info;
    info.event = kSpeechGreetPlayerClothesLike;
    info.speakerModel = kTeller;
    // The ped has an opinion, but the database holds no line for the item, so the event would stay
    // the plain greeting and the handler refuses it.
    EXPECT_FALSE(ClothesSpeechHandler(teller, nullptr, &info));
    // With a line on the shirt it is said.
    UseDatabase({kSpeechGreetPlayerShirtLike});
    // Set again because the handler may have changed the event during the first call.
    info.event = kSpeechGreetPlayerClothesLike;
    EXPECT_TRUE(ClothesSpeechHandler(teller, nullptr, &info));
    EXPECT_EQ(info.event, kSpeechGreetPlayerShirtLike);
}

TEST_F(SpeechTest, TheFightWatchCountsCheeringPedsAndHushesBumps) {
    SpeechServicesDouble::Fake fakes[3];
    std::vector<CEntity*> watchers;
    // Three kinds of watcher: 0 cheers and is cheap, 1 cheers but is not cheap, 2 does neither.
    for (int i = 0; i < 3; ++i) {
        SpeechPed p = Ped(kBaker, 6, {5, static_cast<float>(i), 0});
        p.cheering = i < 2;
        p.cheap = i == 0;
        watchers.push_back(services.Add(fakes[i], p));
    }
    FightStream::Service(false);
    EXPECT_EQ(FightStream::WatcherCount(), 0);
    services.nearby = watchers;
    // Watcher 1 gets another model so that its calls can be told from those of watcher 0 in the
    // queue.
    services.At(watchers[1]).model = kTeller;
    int calls = 0, callsNotCheap = 0;
    // The queue is emptied on each pass, so a pass adds at most one to either count. A call is
    // meant to be rare: between 6 and 59 times in 1000 passes.
    for (int i = 0; i < 1000; ++i) {
        GetSpeechLib().RemoveAllEvents();
        FightStream::Service(false);
        calls += Queued(kBaker, kSpeechFightWatch) ? 1 : 0;
        callsNotCheap += Queued(kTeller, kSpeechFightWatch) ? 1 : 0;
    }
    // Both cheering peds are counted, whereas just the cheap one ever calls out.
    EXPECT_EQ(FightStream::WatcherCount(), 2);
    EXPECT_GT(calls, 5);
    EXPECT_LT(calls, 60);
    EXPECT_EQ(callsNotCheap, 0);
    // A bump beside the watched fight is not answered.
    SpeechEventPlayInfo info;
    // A bump on the player is otherwise always answered, so this silence comes from the watched
    // fight.
    EXPECT_FALSE(BumpSpeechHandler(teller, reinterpret_cast<CPedGroup*>(player), &info));
    // During a cutscene, or while paused, the count stands.
    services.nearby.clear();
    services.cutsceneRunning = true;
    FightStream::Service(false);
    EXPECT_EQ(FightStream::WatcherCount(), 2);
    services.cutsceneRunning = false;
    FightStream::Service(true);
    EXPECT_EQ(FightStream::WatcherCount(), 2);
    FightStream::Service(false);
    EXPECT_EQ(FightStream::WatcherCount(), 0);
    // While no ped can be cheering, nobody near the player is asked about.
    services.nearby = watchers;
    // The watchers are nearby again and two are still marked as cheering, so both zeros below come
    // from this one answer, given before the peds are looked at.
    services.anyCheering = false;
    services.pedQuestions = 0;
    FightStream::Service(false);
    EXPECT_EQ(FightStream::WatcherCount(), 0);
    EXPECT_EQ(services.pedQuestions, 0);
}

TEST_F(SpeechTest, ThePlayerRemarksOnWakingPickupsAndSuccess) {
    // Woken in the office: the remark follows a second later.
    SpeechManager::NoteWakeUp({-630.0f, -297.0f, 7.0f}, CTimer::m_snTimeInMilliseconds);
    SpeechManager::Service();
    EXPECT_FALSE(Queued(kHero, kSpeechPlayerOffice));
    // The remark is due a second after the noted time, so the first Service call finds it too
    // early and keeps the note.
    CTimer::m_snTimeInMilliseconds += 1001;
    SpeechManager::Service();
    EXPECT_TRUE(Queued(kHero, kSpeechPlayerOffice));
    // Elsewhere nothing is said and the note is gone.
    GetSpeechLib().RemoveAllEvents();
    SpeechManager::NoteWakeUp({0.0f, 0.0f, 0.0f}, CTimer::m_snTimeInMilliseconds);
    CTimer::m_snTimeInMilliseconds += 1001;
    SpeechManager::Service();
    // The noted time 0 is long past, so the delay cannot be what keeps this one silent. Height
    // decides: 1 is refused here, while the same spot at 9 passes the check below.
    SpeechManager::NoteWakeUp({212.0f, -97.0f, 1.0f}, 0);  // below the infirmary's floor
    SpeechManager::Service();
    // The database does hold the infirmary remark, so an empty queue is not due to a missing line.
    EXPECT_EQ(GetSpeechLib().QueueCount(), 0);
    EXPECT_TRUE(SpeechManager::InfirmaryCheck({212.0f, -97.0f, 9.0f}));

    // Two weapon pickups within 20 s make one remark; a collectible always
    // asks for its own; a weapon off the list never.
    const int bat = MI_WEAPON_BAT, apple = MI_WEAPON_APPLE;
    // Made-up indices again: 90 stands on the list of weapons worth a remark, 91 does not.
    MI_WEAPON_BAT = 90;
    MI_WEAPON_APPLE = 91;
    SpeechManager::PlayPickupWeapon(91);
    EXPECT_FALSE(Queued(kHero, kSpeechPlayerGetWeapon));
    SpeechManager::PlayPickupWeapon(90);
    EXPECT_TRUE(Queued(kHero, kSpeechPlayerGetWeapon));
    GetSpeechLib().RemoveAllEvents();
    // At 19 s the second pickup is still inside the wait. Two more seconds make 21 s since the
    // remark that was said, and the next one is allowed.
    CTimer::m_snTimeInMilliseconds += 19000;
    SpeechManager::PlayPickupWeapon(90);
    EXPECT_FALSE(Queued(kHero, kSpeechPlayerGetWeapon));
    CTimer::m_snTimeInMilliseconds += 2000;
    SpeechManager::PlayPickupWeapon(90);
    EXPECT_TRUE(Queued(kHero, kSpeechPlayerGetWeapon));
    MI_WEAPON_BAT = bat;
    MI_WEAPON_APPLE = apple;
    SpeechManager::PlayPickupCollectible();
    EXPECT_TRUE(Queued(kHero, kSpeechPlayerGetCollectible));

    // The check goes by the mission's name, found through its number: "3_B" and "Squid" are turned
    // down, "2_01" passes, and so does -1, which matches no mission in this list.
    services.missions = {{"3_B", 12}, {"Squid", 30}, {"2_01", 4}};
    EXPECT_FALSE(SpeechManager::MissionCheck(12));
    EXPECT_FALSE(SpeechManager::MissionCheck(30));
    EXPECT_TRUE(SpeechManager::MissionCheck(4));
    EXPECT_TRUE(SpeechManager::MissionCheck(-1));

    // Eight characters are skipped, whatever they are, then blanks, then digits are read up to the
    // first other character. A name that is too short gives 0, unlike LipSyncIndex of the
    // channels, which answers -1, so here a 0 can also mean that there was no number.
    EXPECT_EQ(SpeechManager::ConvertNameToIndex("SPEECHxx123.LIP"), 123);
    EXPECT_EQ(SpeechManager::ConvertNameToIndex("LIPSYNC_  7x"), 7);
    EXPECT_EQ(SpeechManager::ConvertNameToIndex("SHORT"), 0);
}
