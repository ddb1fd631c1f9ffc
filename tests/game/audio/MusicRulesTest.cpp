// The interactive music's rules over the player's state: which tests the
// new world fields turn on and at what level, and when the music may play
// at all (cutscenes, rides, the gym's races and their radio, the mission
// whose end music stays stored).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/GameState.h"
#include "support/SoundServicesDouble.h"

namespace {

using IM = InteractiveMusic;

// The tests write the world, the names of running missions and one mission index, and the music
// code reads them back through the service calls.
class MusicRulesWorld : public SoundServicesDouble {
public:
    MusicWorld MusicState() const override { return world; }
    bool MissionRunning(const char* name) const override { return running.count(name) != 0; }
    bool MissionIndexRunning(int index) const override { return index == runningIndex; }
    MusicWorld world;
    std::set<std::string> running;
    // No mission runs by index until a test sets one.
    int runningIndex = -1;
};

class MusicRules : public testing::Test {
protected:
    void SetUp() override {
        keepArea_ = CGameState::currArea;
        CGameState::currArea = 0;
        // The clock must start well above 5001, because the fight test subtracts that many
        // milliseconds from it and the time is unsigned.
        CTimer::m_snTimeInMilliseconds = 50000;
        MusicPlayer::InitPlayers();
        services_.world.player = true;
    }
    // The music's world, its waiting flag, the cutscene flag and the clock are static, so each is
    // returned to its resting value for the next test.
    void TearDown() override {
        MusicPlayer::InitPlayers();
        IM::WaitingForMissionComplete = false;
        IM::CurrentWorld = MusicWorld{};
        CutsceneActivity::ms_bProcessing = false;
        CGameState::currArea = keepArea_;
        CTimer::m_snTimeInMilliseconds = 0;
        trace::Enable(false);
        trace::Clear();
    }
    // The event's debounced answer once its (zero) on-delay has passed.
    static bool Settled(IM::EventType& e, const MusicWorld& w) {
        // The event test reads CurrentWorld, so the world is placed there directly. The event
        // keeps its result, and the caller can read wantedIntensity from it afterwards.
        IM::CurrentWorld = w;
        IM::TestEvent(&e);
        return IM::TestEvent(&e);
    }
    MusicRulesWorld services_;
    int keepArea_ = 0;
};

TEST_F(MusicRules, ThePlayersStateTurnsItsTestsOnAtTheirLevels) {
    struct Case {
        const char* what;
        int event;
        void (*set)(MusicWorld&);
        bool on;
        int intensity;
    };
    // Several rows sit on either side of a rule. Crouching by day gives level 0 at 199 points and
    // 1 at 200, while night gives 2. Minigame 11 counts as misbehaving only while the minigame
    // runs. The daytime rows leave dayTime alone and rely on it being true by default.
    const Case cases[] = {
        {"crouching by night", IM::EventStealthMode, [](MusicWorld& w) { w.crouching = true, w.dayTime = false; }, true, 2},
        {"crouching by day, 199 points", IM::EventStealthMode,
         [](MusicWorld& w) { w.crouching = true, w.punishmentPoints = 199; }, true, 0},
        {"crouching by day, 200 points", IM::EventStealthMode,
         [](MusicWorld& w) { w.crouching = true, w.punishmentPoints = 200; }, true, 1},
        {"standing", IM::EventStealthMode, [](MusicWorld&) {}, false, 0},
        {"running with a weapon", IM::EventRunning, [](MusicWorld& w) { w.movement = 0.5f, w.weaponEquipped = true; },
         true, 1},
        {"lock picking", IM::EventMisbehaving, [](MusicWorld& w) { w.minigameRunning = true, w.minigameNumber = 11; },
         true, 0},
        {"lock picking over", IM::EventMisbehaving, [](MusicWorld& w) { w.minigameNumber = 11; }, false, 0},
        {"a carnival game", IM::EventPlayingCarnivalMinigame,
         [](MusicWorld& w) { w.minigameRunning = true, w.minigameType = 2; }, true, 0},
        {"the street, riding a vehicle's animation", IM::EventDefault, [](MusicWorld& w) { w.postAnimCollision = true; },
         true, 1},
        {"the street during a minigame", IM::EventDefault, [](MusicWorld& w) { w.minigameRunning = true; }, false, 0},
        {"a stealth character near", IM::EventStealthPedNearby, [](MusicWorld& w) { w.stealthPedNearby = true; }, true, 0},
        {"on a date by night", IM::EventOnGirlMissionNight,
         [](MusicWorld& w) { w.onGirlMission = true, w.dayTime = false; }, true, 0},
        {"on a date by day, night's test", IM::EventOnGirlMissionNight, [](MusicWorld& w) { w.onGirlMission = true; },
         false, 0},
        {"tired", IM::EventTired, [](MusicWorld& w) { w.physicalState = 2; }, true, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh world in which only the player is set, so its setter shows
        // exactly the fields that matter.
        MusicWorld w;
        w.player = true;
        c.set(w);
        // A new event each time keeps the debounce timer of one case from reaching the next.
        IM::EventType e;
        e.data.event = static_cast<int8_t>(c.event);
        EXPECT_EQ(Settled(e, w), c.on) << c.what;
        // The level is compared only for events that turned on, so the 0 in the other rows carries
        // no meaning.
        if (c.on) {
            EXPECT_EQ(e.wantedIntensity, c.intensity) << c.what;
        }
    }
}

TEST_F(MusicRules, TheMusicKeepsOutOfCutscenesRidesAndTheGymOutsideItsRaces) {
    struct Case {
        const char* what;
        int area;
        bool cutscene, miniSoundReady, secondary;
        std::vector<std::string> missions;
        bool active;
    };
    // The rows come in pairs that differ in one condition: a cutscene silences the music unless
    // its mini sound is ready, the squid's mission does so only as a secondary one, and areas 27
    // and 8 need one of their own missions running.
    const Case cases[] = {
        {"the street", 0, false, false, false, {}, true},
        {"a cutscene", 0, true, false, false, {}, false},
        {"a mini cutscene with its sound ready", 0, true, true, false, {}, true},
        {"riding the squid", 0, false, false, true, {"Squid"}, false},
        {"the squid's mission, not as a secondary", 0, false, false, false, {"Squid"}, true},
        {"the gym", 27, false, false, false, {}, false},
        {"the gym during a race", 27, false, false, false, {"2_B"}, true},
        {"the janitor's room", 8, false, false, false, {}, false},
        {"the janitor's room on his mission", 8, false, false, false, {"1_10"}, true},
    };
    // The trace shows the emitter by the hash of its name, so the same hash is computed here to
    // build the expected line.
    const uint32_t gymRadio = HashUCstring("ExceriseRadio");
    for (const Case& c : cases) {
        // All five inputs are written for every case, so nothing is left over from the row before.
        CGameState::currArea = c.area;
        CutsceneActivity::ms_bProcessing = c.cutscene;
        services_.world.miniCutsceneSoundReady = c.miniSoundReady;
        services_.world.onSecondaryMission = c.secondary;
        services_.running = std::set<std::string>(c.missions.begin(), c.missions.end());
        // Clearing just before the call means the trace holds what this one IsActive did.
        trace::Clear();
        trace::Enable(true);
        // Besides answering, the call switches the gym's radio as a side effect, which is checked
        // below for area 27.
        EXPECT_EQ(IM::IsActive(), c.active) << c.what;
        trace::Enable(false);
        // With race "2_B" running the music is active, so the expected entry ends in false. In the
        // gym without a race it ends in true.
        if (c.area == 27) {
            // The gym's radio plays exactly while no race does.
            const std::string radio = "EmitterQueue::EnableEmitter(" + std::to_string(gymRadio) + ", " +
                                      (c.active ? "false" : "true") + ")";
            const std::vector<std::string> t = trace::Take();
            EXPECT_NE(std::find(t.begin(), t.end(), radio), t.end()) << c.what;
        }
    }
}

TEST_F(MusicRules, MissionEndMusicHoldsTheMusicUntilItsMissionLeavesTheStoredPriority) {
    MusicPlayer& p0 = MusicPlayer::Player(0);
    // The end music has played out; its priority stays stored while idle.
    p0.Current().m_ePriority = MUSIC_PRIORITY_MISSION_END;
    struct Case {
        const char* what;
        int runningIndex;
        bool active;
    };
    const Case cases[] = {{"another mission runs", 12, false}, {"mission 46 runs", 46, true}};
    for (const Case& c : cases) {
        // Set again for each case because IsActive can clear it, as the last check of this test
        // shows.
        IM::WaitingForMissionComplete = true;
        services_.runningIndex = c.runningIndex;
        EXPECT_EQ(IM::IsActive(), c.active) << c.what;
    }
    // While the end music plays, a completion screen (not the less garish
    // one) holds it.
    p0.PlayMusic(1u, 1.0f, 0, MUSIC_PRIORITY_MISSION_END, 0, 0);
    services_.world.minigameCompletion = true;
    // The completion screen makes the answer false and must also leave the waiting flag set, so
    // that the next frame asks again.
    EXPECT_FALSE(IM::IsActive());
    EXPECT_TRUE(IM::WaitingForMissionComplete);
    services_.world.lessGarish = true;
    // Called for its effect on the waiting flag. Its answer is not checked here.
    IM::IsActive();
    EXPECT_FALSE(IM::WaitingForMissionComplete);
}

// Who attacks decides between a fight and trouble with the authorities.
TEST_F(MusicRules, FightsAreTheStudentsAndTroubleTheAuthorities) {
    struct Case {
        const char* what;
        int jocks, prefects, cops, close;
        uint32_t sinceClose;
        bool fight, trouble;
        int troubleIntensity;
    };
    // With no attacker close, a fight lasts up to and including 5000 ms after the last close
    // moment and is over at 5001. Prefects alone give trouble at level 2, and a cop mixed in with
    // jocks gives both a fight and trouble, at level 1.
    const Case cases[] = {
        {"two jocks", 2, 0, 0, 1, 0, true, false, 0},
        {"prefects alone", 0, 2, 0, 1, 0, false, true, 2},
        {"a cop among jocks", 2, 0, 1, 1, 0, true, true, 1},
        {"jocks far off for 5 s", 2, 0, 0, 0, 5000, true, false, 0},
        {"jocks far off for longer", 2, 0, 0, 0, 5001, false, false, 0},
        {"a prefect far off for longer", 0, 1, 0, 0, 5001, false, false, 0},
    };
    for (const Case& c : cases) {
        MusicWorld w;
        w.player = true;
        // The attackers are counted by group: slot 2 holds the jocks, 0 the prefects and 7 the
        // cops.
        w.attackers[2] = c.jocks;  // JOCK
        w.attackers[0] = c.prefects;
        w.attackers[7] = c.cops;
        w.close = c.close;
        services_.world = w;
        IM::CurrentWorld = w;  // as the frame's activity check reads it
        // Dates the last close moment back by the case's time. It must be set before
        // UpdatePedInfo, and that in turn must run before the events are tested.
        IM::CurrentPedInfo.lastCloseTime = CTimer::m_snTimeInMilliseconds - c.sinceClose;
        IM::UpdatePedInfo();
        IM::EventType fight, trouble;
        // The fighting events follow the order of the attacker groups, so adding 2 picks the
        // jocks' event, matching slot 2 above.
        fight.data.event = IM::EventFightingFirst + 2;
        trouble.data.event = IM::EventInTrouble;
        EXPECT_EQ(Settled(fight, w), c.fight) << c.what;
        EXPECT_EQ(Settled(trouble, w), c.trouble) << c.what;
        if (c.trouble) {
            EXPECT_EQ(trouble.wantedIntensity, c.troubleIntensity) << c.what;
        }
    }
    // TearDown does not touch this static record, so the test clears it itself.
    IM::CurrentPedInfo = IM::PedInfoType{};
}

}  // namespace
