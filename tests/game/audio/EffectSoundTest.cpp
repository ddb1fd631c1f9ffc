// The effects' sound primitive over a disc of small banks: a repeating
// sound and a managed loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SFXQueue.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/effects/EffectProxy.h"
#include "game/effects/SoundAndSpawnPrimitives.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"
#include "support/TestEffects.h"

namespace {

// The cue loops on a delay and has no end of its own.
const char* kCampBank = "cue Crackle\n LoopStart\n NULL delay=100\n LoopEnd\nend\n";
const char* kTickBank =
    "cue Tick\n LoopStart\n NULL delay=100\n LoopEnd\nend\n"
    "cue Drone\n LoopStart\n NULL delay=100\n LoopEnd\nend\n";

// Builds an effect with a single sound definition. The interval is in seconds and picks the kind
// of sound: 0.5 repeats every half second, and -1 gives a managed loop. The duration of 100
// outlasts the tests, so the effect does not run out by itself.
formats::FxEffect SoundEffect(const char* name, const char* sound, const char* bank, float interval) {
    formats::FxDefinition d;
    d.type = formats::kFxPlaySound;
    d.duration = 100.0f;
    d.soundName = sound;
    d.soundBank = bank;
    d.interval = interval;
    formats::FxEffect e;
    e.name = name;
    e.definitions = {d};
    return e;
}

class EffectSounds : public testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        FreshSoundEngine();
        CTimer::m_snTimeInMilliseconds = 10000;
        keepArea = CGameState::currArea;
        CGameState::currArea = 0;
        disc.Bank("Ticks", kTickBank);
        disc.Bank("Camp", kCampBank);
        disc.Mount("A\\Zero.bnk\tPLAIN\nA\\One.bnk\tPLAIN\nSND\\Ticks.bnk\tSTATIC\nSND\\Camp.bnk\tPLAIN\n");
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        gpScreamer->m_bInitialised = false;
        gpScreamer->Initialise();
        services.hasPlayer = true;
        services.player = CVector(0, 0, 0);
        // The tests create effects by their position in this list: 0 is "Ticking" and 1 is
        // "Droning".
        effects = std::make_unique<TestEffects>(std::vector<formats::FxEffect>{
            SoundEffect("Ticking", "Tick", "", 0.5f), SoundEffect("Droning", "Drone", "", -1.0f),
            SoundEffect("Fire", "Crackle", "SND\\Camp", 0.0f)});
        EffectManager::StartUp();
        // Tracing starts last and is then cleared, so that the plays counted belong to the test
        // and not to the setup.
        trace::Enable(true);
        trace::Clear();
    }
    // The effects go first, while the sound side they use still stands. The queue, the loops, the
    // scripts and the banks are emptied after them.
    void TearDown() override {
        trace::Enable(false);
        effects.reset();
        gpScreamer->m_pSfxQueue->InitQueue();
        LoopSoundMgr::Init();
        ScreamScriptMgrType::getInstance()->Reset();
        cSfxBankManager::Reset();
        CGameState::currArea = keepArea;
    }
    // n effect steps, the sound engine's frame after each.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // At 40 ms a step, 25 frames make one second.
            CTimer::m_snTimeInMilliseconds += 40;
            EffectManager::Update();
            SettleSound();
        }
    }
    // Counts the trace entries that begin with the primitive's play call. Taking the trace empties
    // it, so each call reports the plays since the one before.
    static int Plays() {
        const std::vector<std::string> seen = trace::Take();
        return static_cast<int>(std::count_if(seen.begin(), seen.end(), [](const std::string& e) {
            return e.rfind("PlaySoundPrimitive::Play", 0) == 0;
        }));
    }

    SoundDisc disc;
    SoundServicesDouble services;
    std::unique_ptr<TestEffects> effects;
    int keepArea = 0;
};

TEST_F(EffectSounds, ARepeatingSoundPlaysAtTheFirstUpdateAndEveryPeriod) {
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(0, &proxy, false);
    Frames(1);
    EXPECT_EQ(Plays(), 1);
    // Twelve frames have now passed, 0.48 s in all, which is just short of the first period.
    Frames(11);  // to 0.48 s
    EXPECT_EQ(Plays(), 0);
    Frames(14);  // to 1.04 s: past 0.5 and 1.0
    EXPECT_EQ(Plays(), 2);
}

TEST_F(EffectSounds, ALoopStartsOnceAndStopsWithTheEffect) {
    EffectProxySetLocation proxy;
    EffectManager::CreateEffect(1, &proxy, false);
    // Counted after the effect is created but before its first update, because the loop starts in
    // that update.
    const int before = LoopSoundMgr::LiveCount();
    Frames(1);
    // The cast holds because this effect was built with one definition, and that one is a sound.
    auto* sound = static_cast<PlaySoundPrimitive*>(proxy.GetLiveEffect()->GetNthEffectPrimitive(0));
    SFXItem* item = sound->GetItem();
    ASSERT_NE(item, nullptr);
    // Moving the proxy must carry the playing sound along: the same item stays, and its position
    // reaches x = 3.
    proxy.SetLocation(CVector(3.0f, 0.0f, 0.0f), false);
    Frames(3);
    EXPECT_EQ(sound->GetItem(), item);
    EXPECT_EQ(LoopSoundMgr::LiveCount(), before + 1);
    EXPECT_FLOAT_EQ(sound->m_vecPosition.x, 3.0f);
    // Frames of 20 ms, the effects stepping every other one: the loop
    // sounds on through the frames between, never started again.
    for (int i = 0; i < 6; ++i) {
        CTimer::m_snTimeInMilliseconds += 20;
        EffectManager::Update();
        SettleSound();
        LoopSoundMgr::Update();  // the audio service's frame ends so
    }
    EXPECT_EQ(sound->GetItem(), item);
    // Killing the effect does not remove the loop at once. The loop manager has to notice, and the
    // queue needs a few updates, before the count returns to its old value.
    proxy.KillEffect();
    LoopSoundMgr::Update();
    for (int i = 0; i < 3; ++i) gpScreamer->m_pSfxQueue->UpdateQueue();
    EXPECT_EQ(LoopSoundMgr::LiveCount(), before);
}

}  // namespace
