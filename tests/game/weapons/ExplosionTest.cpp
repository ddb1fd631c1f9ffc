/*
 * Drives the explosion table through AddExplosion and Update with the game clock set by hand. The
 * calls that push the world and play sounds go through static function pointers, which the fixture
 * swaps for recorders before each test, so the checks read plain vectors of blasts and sounds. A
 * blast goes off inside AddExplosion unless it is delayed, and later frames come only from moving
 * the clock and calling Update. The table, the clock and the pointers are static, so each test
 * starts from a cleared table and puts the pointers back afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/Timer.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/MinigameService.h"
#include "game/core/ModelIndices.h"
#include "game/streaming/ModelInfo.h"
#include "game/core/AiStimuli.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Explosion.h"
#include "support/ServiceDoubles.h"

namespace {

struct Blast {
    float radius;
    float force;
};
std::vector<Blast> g_blasts;
std::vector<ExplosionSound> g_sounds;
// Becomes the result of the world trigger, which tells the explosion whether it struck something.
// An undelayed blast triggers inside AddExplosion, so a test must set this before adding one.
bool g_hitSomething = false;

bool RecordBlast(int, const CVector&, float radius, float, float force, float, CEntity*, bool) {
    g_blasts.push_back({radius, force});
    return g_hitSomething;
}
void RecordSound(const ExplosionSound& sound) { g_sounds.push_back(sound); }

// Declaring one is all a test does to receive the stimuli, so it has to exist before the explosion
// is added or the first one is missed.
class StimulusCounter : public AiStimuliDouble {
public:
    void AddStimulus(int stimulus, CEntity*, CEntity*) override { m_kinds.push_back(stimulus); }
    std::vector<int> m_kinds;
};

class Explosions : public testing::Test {
protected:
    void SetUp() override {
        CExplosion::ClearAllExplosions();
        CExplosion::ms_pfnWorldTrigger = &RecordBlast;
        CExplosion::ms_pfnPlaySound = &RecordSound;
        g_blasts.clear();
        g_sounds.clear();
        g_hitSomething = false;
        CTimer::m_snTimeInMilliseconds = 10000;
        // With a step of 1 the growth of 0.5 per time step is also the growth per Update.
        CTimer::ms_fTimeStep = 1.0f;
        m_butes.Reset();
        m_butes.m_uEffect = 0xFFFF;  // no effect
        m_butes.m_nSound = 4321;
        m_butes.m_fExplosionRadius = 2.0f;
        m_butes.m_fExplosionForce = 5.0f;
        m_butes.m_fExplosionGrowth = 0.5f;
        m_butes.m_nExplosionDuration = 300;
    }
    void TearDown() override {
        CExplosion::ClearAllExplosions();
        CExplosion::ms_pfnWorldTrigger = m_savedTrigger;
        CExplosion::ms_pfnPlaySound = m_savedSound;
    }
    bool Add(const ProjectileButes& butes, const CVector& at = CVector(10, 0, 0)) {
        const int surface = 0;
        return CExplosion::AddExplosion(7, false, surface, nullptr, nullptr, at, CVector(0, 0, 1), &butes);
    }
    // Only the clock moves by ms; the time step stays at 1, so a frame of 300 ms counts as one
    // step of growth just like one of 20 ms.
    void Frame(uint32_t ms = 20) {
        CTimer::m_snTimeInMilliseconds += ms;
        CExplosion::Update();
    }
    static int Active() {
        int n = 0;
        for (const CExplosion& e : CExplosion::gaExplosion) n += e.m_bActive ? 1 : 0;
        return n;
    }

    ProjectileButes m_butes;
    // Member initialisers run when the fixture is built, before SetUp swaps the pointers, so these
    // two hold the values that TearDown has to restore.
    CExplosion::WorldTrigger m_savedTrigger = CExplosion::ms_pfnWorldTrigger;
    CExplosion::SoundPlayer m_savedSound = CExplosion::ms_pfnPlaySound;
};

TEST_F(Explosions, GoesOffAtOnceGrowsEachFrameAndEndsAfterItsDuration) {
    StimulusCounter stimuli;
    ASSERT_TRUE(Add(m_butes));
    ASSERT_EQ(g_blasts.size(), 1u);
    EXPECT_FLOAT_EQ(g_blasts[0].radius, 2.0f);
    EXPECT_EQ(g_sounds.size(), 1u) << "the sound plays on the first trigger only";
    Frame();
    Frame();
    // One blast from the add and one from each frame, with radii 2.0, 2.5 and 3.0.
    ASSERT_EQ(g_blasts.size(), 3u);
    EXPECT_FLOAT_EQ(g_blasts[2].radius, 3.0f) << "grows by 0.5 a time step";
    EXPECT_EQ(g_sounds.size(), 1u);
    EXPECT_EQ(stimuli.m_kinds, (std::vector<int>{3, 3, 3})) << "the stimulus is raised every frame";
    // The clock reaches 10340, past the end at 10300. The blast count stays at three, so an
    // explosion that has run out is ended without triggering once more.
    Frame(300);
    EXPECT_EQ(Active(), 0);
    EXPECT_EQ(g_blasts.size(), 3u);
}

TEST_F(Explosions, ADelayedBlastWaitsWithoutForceSoundOrGrowth) {
    m_butes.m_nExplosionDelay = 500;
    ASSERT_TRUE(Add(m_butes));
    for (int i = 0; i < 25; ++i) Frame(20);  // exactly 500 ms: not yet later than the start
    EXPECT_TRUE(g_blasts.empty());
    EXPECT_TRUE(g_sounds.empty());
    Frame(1);
    ASSERT_EQ(g_blasts.size(), 1u);
    EXPECT_FLOAT_EQ(g_blasts[0].radius, 2.0f) << "no growth while delayed";
    EXPECT_EQ(g_sounds.size(), 1u);
    // The end lies at 10000 + 500 + 300 = 10800. This frame brings the clock to 10701 and the next
    // to 10801.
    Frame(200);
    EXPECT_EQ(Active(), 1) << "it lasts its duration after the delay";
    Frame(100);
    EXPECT_EQ(Active(), 0);
}

TEST_F(Explosions, ASixteenthTakesTheEarliestReplaceableSlotOrIsRefused) {
    for (int i = 0; i < CExplosion::kNumExplosions; ++i) {
        ASSERT_TRUE(Add(m_butes));
        // Gives every slot its own start time. Update is not called, so nothing runs out while the
        // table fills.
        CTimer::m_snTimeInMilliseconds += 1;
    }
    EXPECT_FALSE(Add(m_butes)) << "none may be replaced";

    ProjectileButes replaceable = m_butes;
    replaceable.m_bExplosionReplaceable = 1;
    CExplosion::ClearAllExplosions();
    for (int i = 0; i < CExplosion::kNumExplosions; ++i) {
        // The x position equals the slot index, which lets the checks below see which slot was
        // overwritten.
        ASSERT_TRUE(Add(i == 4 || i == 9 ? replaceable : m_butes, CVector(static_cast<float>(i), 0, 0)));
        CTimer::m_snTimeInMilliseconds += 1;
    }
    ASSERT_TRUE(Add(m_butes, CVector(99, 0, 0)));
    EXPECT_EQ(CExplosion::gaExplosion[4].m_vecPosition, CVector(99, 0, 0)) << "the replaceable one added first";
    EXPECT_EQ(CExplosion::gaExplosion[9].m_vecPosition, CVector(9, 0, 0));
    EXPECT_EQ(Active(), CExplosion::kNumExplosions);
}

TEST_F(Explosions, SoundLevelsCrossFadeWithDistance) {
    struct Case {
        float distance;
        int nearLevel, farLevel;
    };
    // The far levels fit 127 * distance / 56 cut to a whole number: 14 gives 31.75, so 31, and 35
    // gives 79.375, so 79. The near level is still full at 14 and gone at 56; halfway between, at
    // 35, the 63.5 comes out as 64.
    for (const Case& c : {Case{0, 127, 0}, Case{14, 127, 31}, Case{35, 64, 79}, Case{56, 0, 127}, Case{500, 0, 127}}) {
        uint8_t nearLevel = 0, farLevel = 0;
        CExplosion::SoundLevels(c.distance, &nearLevel, &farLevel);
        EXPECT_EQ(nearLevel, c.nearLevel) << c.distance;
        EXPECT_EQ(farLevel, c.farLevel) << c.distance;
    }
}

TEST_F(Explosions, EndOnHitEndsAtOnceOrAfterItsLinger) {
    m_butes.m_bExplosionEndsOnHit = 1;
    m_butes.m_nExplosionDuration = 5000;
    g_hitSomething = true;
    // The hit is reported during the add itself, so the call returns true although its explosion
    // is over by the time it returns.
    ASSERT_TRUE(Add(m_butes));
    EXPECT_EQ(Active(), 0) << "no linger: ends on the first hit";

    // The first hit pulls the end in from 15000 to 10200. The trigger keeps reporting hits, yet at
    // 10200 the explosion is gone, so a later hit does not extend the linger.
    m_butes.m_nExplosionLinger = 200;
    ASSERT_TRUE(Add(m_butes));
    Frame(100);
    EXPECT_EQ(Active(), 1);
    Frame(100);
    EXPECT_EQ(Active(), 0) << "at most 200 ms more";
}

TEST_F(Explosions, AreaRemovalSparesABlastExactlyAtTheRadius) {
    // A cleared table fills from slot 0, so the blast at distance 5 is slot 0 and the one at 4.9
    // is slot 1. Removal needs a distance below the radius.
    ASSERT_TRUE(Add(m_butes, CVector(5, 0, 0)));
    ASSERT_TRUE(Add(m_butes, CVector(4.9f, 0, 0)));
    CExplosion::RemoveAllExplosionsInArea(CVector(0, 0, 0), 5.0f);
    EXPECT_TRUE(CExplosion::gaExplosion[0].m_bActive);
    EXPECT_FALSE(CExplosion::gaExplosion[1].m_bActive);
}

// While the player drives an arcade car the race places the rocket's blast
// in the head; any other blast is heard at its place.
class ArcadeRaceDouble : public IMinigameService {
public:
    // Answers true for any caller with fixed values, so a sound that is not manual shows that the
    // race's placing was not used for it.
    bool ArcadeRaceVolPan(const CVector&, int table, int& volume, int& pan) override {
        tables.push_back(table);
        volume = 700;
        pan = -45;
        return true;
    }
    std::vector<int> tables;
};

TEST_F(Explosions, TheArcadeRocketIsHeardAsTheRacePlacesIt) {
    const int32_t oldFirst = MI_FIRSTWEAPON;
    CModelInfo::Initialise();
    CModelInfo::AddWeaponModel(600, "brocket");
    MI_FIRSTWEAPON = 600;
    ArcadeRaceDouble race;
    SetMinigameService(&race);
    const int surface = 0;
    ASSERT_TRUE(CExplosion::AddExplosion(600, false, surface, nullptr, nullptr, CVector(10, 0, 0), CVector(0, 0, 1),
                                         &m_butes));
    ASSERT_TRUE(Add(m_butes));  // another weapon
    // The service pointer refers to a local object and must be cleared before that goes out of
    // scope. The first-weapon index and the model table are global too and are put back for later
    // tests.
    SetMinigameService(nullptr);
    MI_FIRSTWEAPON = oldFirst;
    CModelInfo::Initialise();
    ASSERT_EQ(g_sounds.size(), 2u);
    EXPECT_TRUE(g_sounds[0].m_bManual);
    EXPECT_EQ(g_sounds[0].m_nSound, cSfxAudioManager::GetSfxID("MissleExplode"));
    EXPECT_EQ(g_sounds[0].m_nVolume, 700);
    EXPECT_EQ(g_sounds[0].m_nPan, -45);
    EXPECT_EQ(race.tables.front(), 5);
    EXPECT_FALSE(g_sounds[1].m_bManual);
    EXPECT_EQ(g_sounds[1].m_nSound, 4321u);
}

}  // namespace
