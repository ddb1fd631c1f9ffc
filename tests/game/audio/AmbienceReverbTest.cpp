// The ambience (by script, trigger and area; windows across midnight;
// weather and season masks; a new bed waits for the old one to fade) and the
// reverb regions (by area and trigger, a frame without reverb between two
// neighbours, the dizzy presets).
#include <gtest/gtest.h>

#include <string>

#include "base/Hash.h"
#include "base/Timer.h"
#include "formats/StreamContainer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/MusicPlayer.h"
#include "game/audio/ReverbManager.h"
#include "game/audio/SfxAmbienceManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/StreamManager.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/ZipHashFile.h"
#include "host/Disc.h"
#include "host/audio/AudioKit.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"

namespace {

// A clock that stands still at noon in season 0 until a test moves it, so windows and masks are
// checked at exact times.
class AmbienceClock : public IGameTime {
public:
    int ClockHours() const override { return hours; }
    int ClockMinutes() const override { return minutes; }
    int CurrentSeason() const override { return season; }
    void At(int h, int m) { hours = h, minutes = m; }
    int hours = 12, minutes = 0, season = 0;
};

// Two trigger boxes side by side along x (0..10 "PARK_WEST", 10..20
// "PARK_EAST") at indexes 1 and 2 of the trigger list.
class AmbienceWorld : public SoundServicesDouble {
public:
    // The boxes are half open, so x = 10 lies in the second one and not in the first; y and z are
    // ignored. An index other than 1 or 2 gets -1, which differs from the 0 for being outside.
    int TriggerContains(int trigger, const CVector& p) const override {
        if (trigger == 1) return p.x >= 0.0f && p.x < 10.0f ? 1 : 0;
        if (trigger == 2) return p.x >= 10.0f && p.x < 20.0f ? 1 : 0;
        return -1;
    }
    int WeatherType() const override { return weather; }
    bool HolidayDecorations() const override { return holiday; }
    ScreenStrain ScreenEffects() const override { return strain; }
    int weather = 0;
    bool holiday = false;
    ScreenStrain strain;
};

uint32_t AmbId(const char* name) { return zipHashFile::Hash(name, true); }

class AmbienceReverb : public testing::Test {
protected:
    void SetUp() override {
        FreshSoundEngine();
        std::vector<formats::StreamItem> beds;
        for (const char* name : {"AMB_Street", "AMB_Birds", "AMB_Hall", "AMB_Night", "AMB_Rain", "AMB_Script"})
            beds.push_back(SteadyItem(name, 16000, 8000));
        disc.Container("MUSICAMB", beds);
        disc.Mount("");
        stage.Up(&clock, &screamer);
        cSfxAudioManager::SetTriggerIndex(0, -1);
    }
    // Done here and not left to destructors: clock and screamer are declared after the stage and
    // would be gone before it.
    void TearDown() override { stage.Down(); }
    // Registers the trigger names as loaded at indexes 1 and 2.
    void Triggers() {
        // The indexes have to agree with those TriggerContains answers for; the name hash is what
        // ties a table row to its box.
        screamer.AddTriggerHash(HashUCstring("PARK_WEST"));
        screamer.AddTriggerHash(HashUCstring("PARK_EAST"));
        cSfxAudioManager::SetTriggerIndex(HashUCstring("PARK_WEST"), 1);
        cSfxAudioManager::SetTriggerIndex(HashUCstring("PARK_EAST"), 2);
    }
    // Only x decides the box: 5 is in the west one, 15 in the east one and 50 in neither.
    void Stand(float x) {
        world.hasPlayer = true;
        world.player = CVector(x, 0.0f, 0.0f);
    }
    // Four services (the ambience acts on every fourth) with the players
    // and the slots.
    void Round(int rounds = 1) {
        StreamStage::Frames(rounds * 4, [this] {
            ambience.Service();
            MusicPlayer::Player(1).Service();
        });
    }

    SoundDisc disc;
    StreamStage stage;
    AmbienceWorld world;
    AmbienceClock clock;
    cSfxAudioManager screamer;
    cSfxAmbienceManager ambience;
};

}  // namespace

TEST_F(AmbienceReverb, WindowsRunPastMidnightAndTheEndMinuteCounts) {
    // A window whose end is before its start wraps: 22:00 to 6:00 holds 23:30 and 5:59 but neither
    // 21:59 nor 6:01.
    struct Case {
        int sh, sm, eh, em, h, m;
        bool in;
    } cases[] = {
        {22, 0, 6, 0, 23, 30, true},  {22, 0, 6, 0, 5, 59, true},    {22, 0, 6, 0, 6, 1, false},
        {22, 0, 6, 0, 21, 59, false}, {10, 15, 10, 45, 10, 15, true}, {10, 15, 10, 45, 10, 59, true},
        {10, 15, 10, 45, 10, 14, false}, {22, 0, 2, 0, 1, 0, true},  {24, 0, 2, 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        clock.At(c.h, c.m);
        // InTimeRange takes both hours first and then both minutes, unlike the table, whose
        // columns go start hour, start minute, end hour, end minute.
        EXPECT_EQ(cSfxAmbienceManager::InTimeRange(uint8_t(c.sh), uint8_t(c.eh), uint8_t(c.sm), uint8_t(c.em)), c.in)
            << c.sh << ":" << c.sm << "-" << c.eh << ":" << c.em << " at " << c.h << ":" << c.m;
    }
}

TEST_F(AmbienceReverb, WeatherMasksFollowTheRainTheSeasonAndTheHoliday) {
    const uint8_t fw = formats::WeatherMaskOf("FW"), x = formats::WeatherMaskOf("X"),
                  all = formats::WeatherMaskOf("all"), r = formats::WeatherMaskOf("R");
    // In season 2 with weather 0 the holiday flag swaps the answer: FW plays without it, X with
    // it. Weather 2 silences FW in season 1, while the "all" rows play in both weathers tried.
    struct Case {
        int season, weather;
        bool holiday;
        uint8_t mask;
        bool plays;
    } cases[] = {{1, 0, false, fw, true},  {2, 0, false, fw, true}, {2, 0, true, fw, false}, {2, 0, true, x, true},
                 {0, 0, false, fw, false}, {3, 0, false, all, true}, {1, 2, false, fw, false}, {1, 5, false, r, true},
                 {0, 2, false, all, true}};
    for (const Case& c : cases) {
        clock.season = c.season;
        world.weather = c.weather;
        world.holiday = c.holiday;
        EXPECT_EQ(cSfxAmbienceManager::CheckWeatherMask(c.mask), c.plays)
            << "season " << c.season << " weather " << c.weather << " mask " << int(c.mask);
    }
}

TEST_F(AmbienceReverb, ScriptBeatsTriggerBeatsAreaAndTheMainMapHasNoAreaBed) {
    Triggers();
    ambience.Init();  // the files are missing here: said, and the tables stay empty
    ambience.LoadAreaText("Library\tAMB_Hall\t0.7\t0:00\t23:59\tin:0\tout:800\tall\n", "AreaAmbi.txt");
    ambience.LoadTriggerText("PARK_WEST\tAMB_Birds\t0.9\t6:00\t20:00\tin:0\tout:400\tall\n", "Triggers.txt");
    float v = 0.0f;
    int in = 0, out = 0;
    CGameState::currArea = 9;
    EXPECT_EQ(ambience.GetAreaStream(&v, &in, &out), AmbId("AMB_Hall"));
    CGameState::currArea = 0;
    EXPECT_EQ(ambience.GetAreaStream(&v, &in, &out), 0u);
    Stand(5.0f);
    EXPECT_EQ(ambience.GetTriggerStream(&v, &in, &out), AmbId("AMB_Birds"));
    // The row's third field comes back as the volume.
    EXPECT_FLOAT_EQ(v, 0.9f);
    clock.At(21, 0);  // outside its window
    EXPECT_EQ(ambience.GetTriggerStream(&v, &in, &out), 0u);
    clock.At(12, 0);
    Round(2);
    EXPECT_EQ(ambience.CurrentStream(), AmbId("AMB_Birds"));
    // The script's bed is chosen although the player still stands in PARK_WEST at noon, where the
    // trigger's row matches.
    ambience.SetScriptedAmbience("AMB_Script", 0.5f, 0, 0);
    Round(1);
    // The birds fade out over their 400 ms first; the script's bed waits.
    EXPECT_EQ(ambience.PendingStream(), AmbId("AMB_Script"));
    // Six rounds are 24 frames, about 0.8 s, twice the 400 ms fade.
    Round(6);
    EXPECT_EQ(ambience.CurrentStream(), AmbId("AMB_Script"));
    Round(3);
    // Checks the stream slot itself, so the bed is really playing and not just recorded as
    // current. The slot knows streams by unique id, hence the conversion from the name's key.
    EXPECT_EQ(StreamManager::GetStream(1)->PlayingUniqueId(),
              sndStream::ZipFileMgr->GetStreamUniqueId(AmbId("AMB_Script")));
}

TEST_F(AmbienceReverb, ANewBedWithoutAFadeOutWaitsFiveSeconds) {
    ambience.Init();
    // The two windows meet without a gap, so moving the clock from noon to 21:00 ends one row and
    // starts the other.
    ambience.LoadAreaText(
        "Library\tAMB_Street\t1\t6:00\t19:59\tin:0\tout:0\tall\n"
        "Library\tAMB_Night\t1\t20:00\t5:59\tin:0\tout:0\tall\n",
        "AreaAmbi.txt");
    CGameState::currArea = 9;
    Round(2);
    ASSERT_EQ(ambience.CurrentStream(), AmbId("AMB_Street"));
    // The row says out:0, so the same bed is set again with -1 in the fade-out's place.
    ambience.PlayStreamWithFade(AmbId("AMB_Street"), 0, -1, 1.0f);  // as if no fade-out was given
    clock.At(21, 0);
    Round(1);
    EXPECT_EQ(ambience.PendingStream(), AmbId("AMB_Night"));
    Round(30);  // about 4 s: still fading
    EXPECT_EQ(ambience.PendingStream(), AmbId("AMB_Night"));
    // That makes 51 rounds since the change, about 6.8 s, which is past the five seconds.
    Round(20);
    EXPECT_EQ(ambience.CurrentStream(), AmbId("AMB_Night"));
}

TEST_F(AmbienceReverb, NeighbouringTriggerRegionsHaveAFrameWithoutReverbBetween) {
    Triggers();
    // The sixth field reads back as DecayTime and the last as Room, so the west region is known by
    // 2.5 and -500.
    ReverbManager::LoadReverbText(
        "Library PARK_WEST HQ 0:00 23:59 2.5 0.02 0 -1800 0.9 -500\n"
        "Library PARK_EAST STD 0:00 23:59 4.0 0.03 0 -1200 0.7 -300\n",
        "rev.txt");
    ASSERT_EQ(ReverbManager::Regions(9).size(), 2u);
    CGameState::currArea = 9;
    ReverbManager reverb;
    reverb.Init();
    audiokit::ReverbProperties p;
    Stand(5.0f);
    reverb.Service();
    ASSERT_EQ(reverb.CurrentRegion(), &ReverbManager::Regions(9)[0]);
    AudioWii::sm_System->GetReverbProperties(&p);
    EXPECT_FLOAT_EQ(p.DecayTime, 2.5f);
    EXPECT_EQ(p.Room, -500);
    // Straight from one box into the other. The region changes, so this service only switches the
    // old reverb off, and the next one, with the player unmoved, applies the new.
    Stand(15.0f);
    reverb.Service();  // off for a frame
    EXPECT_EQ(reverb.CurrentRegion(), nullptr);
    AudioWii::sm_System->GetReverbProperties(&p);
    // -10000 is the Room value read back whenever reverb is off in these tests.
    EXPECT_EQ(p.Room, -10000);
    reverb.Service();
    EXPECT_EQ(reverb.CurrentRegion(), &ReverbManager::Regions(9)[1]);
    AudioWii::sm_System->GetReverbProperties(&p);
    EXPECT_FLOAT_EQ(p.DecayTime, 4.0f);
    Stand(50.0f);
    reverb.Service();
    EXPECT_EQ(reverb.CurrentRegion(), nullptr);
}

TEST_F(AmbienceReverb, DizzinessAppliesItsPresetsAndItsEndTurnsReverbOff) {
    ReverbManager reverb;
    reverb.Init();
    audiokit::ReverbProperties p;
    // Dizziness alone at 0.5 gives state 1; tiredness at 0.9 on top of it exceeds 0.5 and gives
    // state 2. The properties are read back from the audio system, which shows that the preset was
    // applied and not just chosen.
    world.strain.dizzy = true;
    world.strain.dizzyStrength = 0.5f;
    reverb.Service();
    EXPECT_EQ(reverb.DizzyState(), 1);
    AudioWii::sm_System->GetReverbProperties(&p);
    EXPECT_EQ(p.Environment, 24);
    EXPECT_FLOAT_EQ(p.DecayTime, 4.5f);
    // Tiredness stronger than the dizziness: the heavier preset.
    world.strain.tired = true;
    world.strain.tiredStrength = 0.9f;
    reverb.Service();
    EXPECT_EQ(reverb.DizzyState(), 2);
    AudioWii::sm_System->GetReverbProperties(&p);
    EXPECT_EQ(p.Environment, 23);
    EXPECT_FLOAT_EQ(p.EnvDiffusion, 0.3f);
    world.strain = ScreenStrain{};
    reverb.Service();
    EXPECT_EQ(reverb.DizzyState(), 0);
    AudioWii::sm_System->GetReverbProperties(&p);
    EXPECT_EQ(p.Environment, -1);
    EXPECT_EQ(p.Room, -10000);
}
