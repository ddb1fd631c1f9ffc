// The sound scripts: cues of banks read from a disc, run grain by grain —
// limits, variants, markers, register tests, children, envelopes, the
// pause clocks and the remotes' speakers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/ScreamCueScript.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundMessages.h"
#include "game/audio/SoundRandom.h"
#include "game/core/ZipHashFile.h"
#include "support/SoundDisc.h"

namespace {

// The register number tells where a value lives: from 0 up it belongs to the running cue, below 0
// it is shared by all cues and outlasts them. Cues that test the flow leave their mark in shared
// registers, so a test can read which grains ran after the cue has ended.
const char* kScripts = R"(
sound beep blip length=0.5 pitch=500 level=0.5
cue One max=1
  Wave sound=beep loop=1
end
cue Parent
  PlayChild child=One volume=64
  SetRegister register=-8 value=1
end
cue Cycle
  PlayCycle count=3 length=1
  SetRegister register=-1 value=1
  SetRegister register=-1 value=2
  SetRegister register=-1 value=3
  AddToRegister register=-2 amount=1
end
cue Pair
  RandomPlay count=2 length=2
  AddToRegister register=-3 amount=1
  AddToRegister register=-3 amount=1
  AddToRegister register=-3 amount=10
  AddToRegister register=-3 amount=10
  SetRegister register=-4 value=5
end
cue Goto
  GotoMarker marker=99
  SetRegister register=-5 value=1
  GotoMarker marker=3
  SetRegister register=-5 value=2
  Marker marker=3
  AddToRegister register=-5 amount=10
end
cue Test
  SetRegister register=0 value=4
  TestRegister register=0 expect=equal value=4
  AddToRegister register=-6 amount=1
  TestRegister register=0 expect=greater value=9
  AddToRegister register=-6 amount=100
  AddToRegister register=-6 amount=10
  TestRegister register=0 expect=less value=0
end
cue FromParameters
  TestRegister register=1 expect=equal value=7
  SetRegister register=-9 value=1
  DecRegister register=-9
  DecRegister register=-9
end
cue Wait
  NULL delay=500
  AddToRegister register=2 amount=1
end
cue Quick
  Wave sound=beep loop=1 release=20
end
cue Slow
  Wave sound=beep loop=1 release=200
end
cue Held
  Wave sound=beep loop=1 hold=300
end
cue HeldAfterAttack
  Wave sound=beep loop=1 attack=100 hold=300
end
cue Same
  SetRegister register=-10 value=1
end
)";

// Holds a cue of the same name as one above but writes 2 instead of 1, so the value left in
// register -10 tells which bank played it.
const char* kOther = R"(
cue Same
  SetRegister register=-10 value=2
end
)";

// Runs the script manager on one loaded bank, without the façade above it. Tests move time by
// hand: Play only creates an instance, and its grains run in Process, which reads the clocks as
// the test has set them.
class SoundScripts : public testing::Test {
protected:
    void SetUp() override {
        AudioWii::InitHardware();
        ASSERT_NE(AudioWii::sm_System, nullptr);
        mgr = ScreamScriptMgrType::getInstance();
        mgr->Reset();
        cSfxBankManager::Reset();
        ForgetSoundProblems();
        // A fixed seed makes the random variants the same on each run.
        soundrandom::Seed(99);
        CTimer::m_snTimeInMilliseconds = 20000;
        // The two clocks start far apart, so a delay begun on one and measured on the other could
        // not pass unnoticed.
        CTimer::m_snTimeInMillisecondsPauseMode = 50000;
        CTimer::m_UserPause = false;
        disc.Bank("Scripts", kScripts);
        disc.Bank("Other", kOther);
        disc.Mount("A\\Zero.bnk\tPLAIN\nA\\One.bnk\tPLAIN\nTEST\\Scripts.bnk\tMANUAL\nTEST\\Other.bnk\tMANUAL\n");
        cSfxBankManager::InitBankArray();
        // Banks are numbered by their line in the mounted list, counted from 0, so 2 is Scripts
        // and 3 is Other.
        ASSERT_TRUE(cSfxBankManager::LoadBank(2));
    }
    void TearDown() override {
        // The cues are ended before the banks are dropped, since an instance reaches its bank
        // through GetParentBank.
        mgr->Reset();
        cSfxBankManager::Reset();
        CTimer::m_UserPause = false;
    }

    // Returns null when the cue is unknown, is at its limit or finds no free instance, so a test
    // has to check the result before using it.
    ScreamScriptInstance* Play(const char* cue, tagSFXParameter p = tagSFXParameter{}) {
        return mgr->Play(zipHashFile::Hash(cue), &p, true);
    }
    // Shared registers are numbered down from −1 but stored from index 0 up: register −1 is index
    // 0 and −8 is index 7.
    int Global(int r) const { return mgr->m_aGlobalRegisters[-1 - r]; }
    // Call it only after a Process has run the Wave grain, because the slot is filled there. Keep
    // the reference if the cue is to be stopped: the voice can play on without its owner.
    DeviceSoundType& VoiceOf(const ScreamScriptInstance* i, int slot = 0) {
        return mgr->m_aVoices[i->m_aVoiceSlots[slot]];
    }
    std::vector<int16_t> Render(int frames) {
        // Two samples are written for each frame, left and right, so the buffer is twice as long
        // as the frame count.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        AudioWii::sm_System->Render(out.data(), frames);
        return out;
    }

    SoundDisc disc;
    ScreamScriptMgrType* mgr = nullptr;
};

}  // namespace

TEST_F(SoundScripts, ACueAtItsLimitStartsOnlyAsAChild) {
    ScreamScriptInstance* first = Play("One");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Play("One"), nullptr);
    ScreamScriptInstance* parent = Play("Parent");
    ASSERT_NE(parent, nullptr);
    mgr->Process();
    ASSERT_NE(parent->m_pFirstChild, nullptr);
    // Cue One allows a single instance, and a direct Play was just refused, yet the live count
    // reaches 2 because a child is let past the limit.
    EXPECT_EQ(parent->GetParentBank()->GetCue(parent->m_pFirstChild->m_nCueIndex)->m_nLiveCount, 2);
    // The child hears its parent's sound at the grain's volume, cubed.
    EXPECT_NEAR(parent->m_pFirstChild->m_Parameters.m_fVolumeScale, std::pow(64.0 / 127.0, 3.0), 1e-5);
    EXPECT_EQ(Global(-8), 1);  // the parent went on in the same frame
    EXPECT_EQ(Play("Nobody"), nullptr);
}

TEST_F(SoundScripts, VariantsByCycleAndAtRandom) {
    std::vector<int> cycle;
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(Play("Cycle"), nullptr);
        mgr->Process();
        cycle.push_back(Global(-1));
    }
    // The cycle moves on before it picks, so the first play runs the second variant; after the
    // third it comes round to the first.
    EXPECT_EQ(cycle, (std::vector<int>{2, 3, 1, 2}));
    EXPECT_EQ(Global(-2), 4);  // each went on after the block
    for (int i = 0; i < 8; ++i) {
        // Index 2 is register −3. The variants add to it, so without clearing it the sums of
        // earlier rounds would pile up.
        mgr->m_aGlobalRegisters[2] = 0;
        ASSERT_NE(Play("Pair"), nullptr);
        mgr->Process();
        // The block has two variants of two grains, 1 + 1 and 10 + 10. A sum of 11 would mean that
        // grains of both were mixed.
        EXPECT_TRUE(Global(-3) == 2 || Global(-3) == 20) << Global(-3);  // both grains of one variant
        EXPECT_EQ(Global(-4), 5);
    }
}

TEST_F(SoundScripts, MarkersAndRegisterTests) {
    ASSERT_NE(Play("Goto"), nullptr);
    mgr->Process();
    EXPECT_EQ(Global(-5), 11);  // no marker 99: on; marker 3 skips the second set
    ScreamScriptInstance* test = Play("Test");
    ASSERT_NE(test, nullptr);
    mgr->Process();
    // A failed test skips just the next grain. Register 0 holds 4, so the equal test lets the 1
    // in, the test for more than 9 skips the 100, and the 10 is added after it: 11.
    EXPECT_EQ(Global(-6), 11);
    EXPECT_EQ(test->m_pProgramCounter, nullptr);  // the failed test on the last grain ended it
    tagSFXParameter p;
    p.m_aRegisters[1] = 7;
    ASSERT_NE(Play("FromParameters", p), nullptr);
    mgr->Process();
    EXPECT_EQ(Global(-9), -1);  // set after the passed test, then 1 - 2
    // Failed, the test passes over the set; registers wrap in 8 bits.
    p.m_aRegisters[1] = 6;
    // Index 8 is register −9. As the set is skipped, the two decrements start from −127: the first
    // gives −128 and the second wraps round to 127.
    mgr->m_aGlobalRegisters[8] = -127;
    ASSERT_NE(Play("FromParameters", p), nullptr);
    mgr->Process();
    EXPECT_EQ(Global(-9), 127);
}

TEST_F(SoundScripts, FinishedCuesDieAndTheirSlotsComeBack) {
    // No Process runs inside the loop, so even these short cues keep their instances and the pool
    // fills up completely.
    for (int i = 0; i < ScreamScriptMgrType::kInstances; ++i) ASSERT_NE(Play("Goto"), nullptr) << i;
    EXPECT_EQ(Play("Goto"), nullptr);  // all in use
    for (int frame = 0; frame < 3; ++frame) mgr->Process();
    EXPECT_NE(Play("Goto"), nullptr);
}

TEST_F(SoundScripts, EnvelopesReleaseAndHold) {
    ScreamScriptInstance* quick = Play("Quick");
    ScreamScriptInstance* slow = Play("Slow");
    mgr->Process();
    DeviceSoundType& quickVoice = VoiceOf(quick);
    DeviceSoundType& slowVoice = VoiceOf(slow);
    ASSERT_FALSE(quickVoice.IsFree());
    ASSERT_FALSE(slowVoice.IsFree());
    // The voice references were taken before this, because stopping cuts the tie between cue and
    // voice and VoiceOf could no longer be relied on to find it.
    quick->Stop(false);
    EXPECT_TRUE(quickVoice.IsFree());  // a 20 ms release is none: stopped at once
    slow->Stop(false);
    EXPECT_EQ(slowVoice.m_nPhase, DeviceSoundType::kRelease);
    // A releasing voice has no owner: it fades out by itself while the cue's instance may already
    // serve another cue.
    EXPECT_EQ(slowVoice.m_pOwner, nullptr);
    CTimer::m_snTimeInMilliseconds += 100;
    mgr->Process();
    EXPECT_FALSE(slowVoice.IsFree());
    // 250 ms have now passed since the stop, beyond the release of 200; the check after 100 ms
    // fell inside it.
    CTimer::m_snTimeInMilliseconds += 150;
    mgr->Process();
    EXPECT_TRUE(slowVoice.IsFree());

    ScreamScriptInstance* held = Play("Held");
    ScreamScriptInstance* attack = Play("HeldAfterAttack");
    mgr->Process();
    DeviceSoundType& heldVoice = VoiceOf(held);
    DeviceSoundType& attackVoice = VoiceOf(attack);
    CTimer::m_snTimeInMilliseconds += 50;
    // 50 ms into an attack of 100 gives half volume. No Process runs between these clock steps:
    // GetPhaseVolume itself moves the voice to its next phase, so the volume has to be read before
    // m_nPhase is checked.
    EXPECT_FLOAT_EQ(attackVoice.GetPhaseVolume(), 0.5f);
    CTimer::m_snTimeInMilliseconds += 100;
    EXPECT_EQ(attackVoice.GetPhaseVolume(), 1.0f);
    EXPECT_EQ(attackVoice.m_nPhase, DeviceSoundType::kTimedHold);
    // 1050 ms after the start the attack and the hold, 400 ms together, are long over for the
    // second voice.
    CTimer::m_snTimeInMilliseconds += 900;
    EXPECT_EQ(heldVoice.GetPhaseVolume(), 1.0f);
    EXPECT_EQ(heldVoice.m_nPhase, DeviceSoundType::kHold);  // looping without an attack: held for good
    EXPECT_EQ(attackVoice.GetPhaseVolume(), 0.0f);        // past its hold: released (no release time)
    EXPECT_EQ(attackVoice.m_nPhase, DeviceSoundType::kRelease);
}

TEST_F(SoundScripts, APausedCuesDelayKeepsTheGameClock) {
    CTimer::m_UserPause = true;  // a front-end pause: the pause-mode clock runs
    ScreamScriptInstance* paused = Play("Wait");
    ScreamScriptInstance* running = Play("Wait");
    paused->SetPaused(true);
    mgr->Process();  // both delays begin
    // 600 ms is more than the delay of 500, but only on the pause-mode clock; the game clock has
    // not moved. The running cue goes on and the paused one waits.
    CTimer::m_snTimeInMillisecondsPauseMode += 600;
    mgr->Process();
    EXPECT_EQ(running->m_aRegisters[2], 1);
    EXPECT_EQ(paused->m_aRegisters[2], 0);  // the game clock stood
    CTimer::m_UserPause = false;
    CTimer::m_snTimeInMilliseconds += 600;
    mgr->Process();
    EXPECT_EQ(paused->m_aRegisters[2], 1);
}

TEST_F(SoundScripts, RemoteSpeakersTakeOnlyTheirOwnBytes) {
    tagSFXParameter p;
    p.m_fVolume = 1.0f;
    p.m_nSpeaker = 12;  // remote 1
    ScreamScriptInstance* remote = Play("One", p);
    mgr->Process();
    audiokit::ChannelReverbProperties reverb;
    VoiceOf(remote).m_Channel.GetReverbProperties(&reverb);
    EXPECT_EQ(reverb.Room, -10000);
    Render(2000);
    float peaks[4];
    // With no buffer and a length of 0 the call only reports the peak of what was rendered, so
    // Render must come first.
    for (int r = 0; r < 4; ++r) AudioWii::sm_System->ReadControllerSpeaker(r, nullptr, 0, &peaks[r]);
    EXPECT_EQ(peaks[0], 0.0f);
    EXPECT_GT(peaks[1], 0.1f);
    EXPECT_EQ(peaks[2], 0.0f);
    // Cue One allows one instance at a time, so the first has to be stopped and processed before
    // the same cue can be played again below.
    remote->Stop(false);
    mgr->Process();
    // A byte past the four remotes plays on the television.
    p.m_nSpeaker = 16;
    ScreamScriptInstance* beyond = Play("One", p);
    ASSERT_NE(beyond, nullptr);
    mgr->Process();
    const std::vector<int16_t> out = Render(2000);
    for (int r = 0; r < 4; ++r) AudioWii::sm_System->ReadControllerSpeaker(r, nullptr, 0, &peaks[r]);
    for (float peak : peaks) EXPECT_EQ(peak, 0.0f);
    int16_t loudest = 0;
    for (int16_t s : out) loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(s)));
    // Silent remotes alone would also fit a cue that did not play at all, so the sound must be
    // found in the main output.
    EXPECT_GT(loudest, 1000);
}

TEST_F(SoundScripts, TheLowerOfTwoBanksPlaysACueBothHold) {
    ASSERT_TRUE(cSfxBankManager::LoadBank(3));
    ASSERT_NE(Play("Same"), nullptr);
    mgr->Process();
    EXPECT_EQ(Global(-10), 1);
    // Unloaded, the lower bank gives the cue to the other.
    cSfxBankManager::UnLoadBank(2);
    // A frame runs after the unloading before the cue is asked for again, so the new play meets a
    // manager that has already processed the change.
    mgr->Process();
    ASSERT_NE(Play("Same"), nullptr);
    mgr->Process();
    EXPECT_EQ(Global(-10), 2);
}
