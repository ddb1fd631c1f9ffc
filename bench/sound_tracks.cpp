// Twenty-four townsfolk through 600 frames at 30 a second, each playing a
// node once a second with a cue, a parametric cue (its value rising through
// the threshold once a pass), a recycled cue on a looping one-second
// animation, a loop on the ped and a held speech request. Beside it, a plain
// loop that makes the same façade, loop queue and speech manager calls
// directly at the same moments. Both advance the same render objects by the
// animation manager's step, so the difference is the tracks' own work; it
// is meant to stay within 1.3 times the plain loop's time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/Catalogues.h"
#include "game/actiontree/tracks/SpeechTracks.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimTrack.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/audio/SpeechEventNames.h"
#include "game/audio/SpeechManager.h"
#include "game/peds/Ped.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

constexpr int kPeds = 24;
constexpr int kFrames = 600;
constexpr int kFramesAPass = 30;
constexpr float kStep = 1.0f / 30.0f;
constexpr float kClipLength = 1.0f;
constexpr float kTickAt = 0.5f;
constexpr float kSwishAt = 0.5f;

// A held print keeps the node alive for a second; the cues act once or
// run on beside it.
const char* const kSoundTree = R"(track tap SoundFX text 28 "BenchTap" f32 24 0.8
track swish SoundFXParametric text 28 "BenchSwish" f32 48 1.0 f32 52 2.0
track tick SoundFXRecycle text 28 "BenchTick" f32 48 0.5 s32 52 0
track hum SoundLoop text 48 "BenchHum" s32 40 1
track pace Print s32 8 1 f32 16 1.0
track say SpeechTrack s32 24 144 s32 40 1 f32 44 1.5 s32 64 1
bank Sounds {
  leaf Busy play tap swish tick hum say pace
}
)";

void Fail(const char* what) {
    std::fprintf(stderr, "bench_sound_tracks: %s\n", what);
    std::exit(1);
}

struct BenchTownsperson {
    CPed* ped = nullptr;
    ActionController controller;
    ActionContext context;
    AM_Model model;
    AM_RenObj object;
    float value = 0.0f;       // the node's parametric value
    float lastValue = -1.0f;  // the plain loop's
    float sincePlay = 0.5f;   // the plain loop's
};

struct SoundStreet {
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
    ActionNode* busy = nullptr;
    AM_Hierarchy hierarchy;
    std::vector<std::unique_ptr<BenchTownsperson>> folk;
    uint32_t tap = cSfxAudioManager::GetSfxID("BenchTap");
    uint32_t swish = cSfxAudioManager::GetSfxID("BenchSwish");
    uint32_t tick = cSfxAudioManager::GetSfxID("BenchTick");
    uint32_t hum = cSfxAudioManager::ConvertFromString("BenchHum");

    SoundStreet() {
        InstallActionTreeCatalogues();
        ActionTreeNamePath::InitStatic();
        Track::Init();
        Condition::Init();
        GlobalNameInit();
        test_world::StartPoolsAndWorld();
        AM_AnimTrack::Init();
        static cSfxAudioManager screamer;
        gpScreamer = &screamer;
        std::vector<uint8_t> image;
        std::string error;
        if (!actc::CompileCatText(kSoundTree, &image, &error)) Fail(error.c_str());
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Sounds.cat", &error));
        if (!tree) Fail(error.c_str());
        if ((busy = ActionNode::Find("./Busy", tree.get())) == nullptr) Fail("the node is missing");

        hierarchy.m_bOwnsArrays = true;
        hierarchy.m_pAnimations = new AM_Animation[1];
        hierarchy.m_numAnimations = 1;
        hierarchy.m_pGroups = new AM_AnimGroup[1];
        hierarchy.m_numGroups = 1;
        hierarchy.m_pGroups[0].m_nFlags = AM_AnimGroup::kResident;
        hierarchy.m_pAnimations[0].m_fLength = kClipLength;
        hierarchy.m_pAnimations[0].m_pHierarchy = &hierarchy;
        hierarchy.m_pAnimations[0].m_nIndex = 0;

        for (int i = 0; i < kPeds; ++i) {
            auto f = std::make_unique<BenchTownsperson>();
            f->ped = new CPed;
            f->ped->SetPosition(CVector(2.0f * float(i % 6), 2.0f * float(i / 6), 0.0f));
            f->model.m_pHierarchy = &hierarchy;
            f->object.m_pModel = &f->model;
            f->context.m_Ped = f->ped;
            f->context.m_pController = &f->controller;
            f->context.m_pRenderObject = &f->object;
            f->context.m_pParametricValue = &f->value;
            f->controller.m_pContext = &f->context;
            folk.push_back(std::move(f));
        }
        CTimer::m_snTimeInMilliseconds = 1000;
    }

    // Every townsperson back where a run starts: no node, no loop, no
    // speech, the animation at its start.
    void Restart() {
        SoundLoopQueue::Clear();
        GetSpeechLib().RemoveAllEvents();
        for (SpeechTrack::SpeechCallbackInfo& e : SpeechTrack::SpeechCallbackInfoList) e = {};
        for (auto& f : folk) {
            f->controller.Stop();
            AM_AnimTrack* track = f->object.GetAnimTrack(0);
            if (track == nullptr) {
                track = f->object.GetAnimNewTrack(0);
                RV_AnimationManager::gAnimationManager.PlayAnimExclusive(
                    &f->object, 0, track, AM_AnimTracker::kPlaying | AM_AnimTracker::kLooping, 1.0f, 0.0f);
            }
            RV_AnimationManager::gAnimationManager.SetAnimTime(&f->object, track, 0, 0.0f, 0, 0);
            f->value = 0.0f;
            f->lastValue = -1.0f;
            f->sincePlay = 0.5f;
        }
    }
};

void Animate(AM_RenObj& object) {
    object.m_nFlags &= ~AM_RenObj::kAnimatedThisFrame;
    RV_AnimationManager::gAnimationManager.UpdateAnim(&object, kStep, 1, nullptr);
}

SoundStreet& TheSoundStreet() {
    static SoundStreet* street = new SoundStreet;
    return *street;
}

void BM_SoundTracks(benchmark::State& state) {
    SoundStreet& s = TheSoundStreet();
    int plays = 0;
    for (auto _ : state) {
        s.Restart();
        for (int frame = 0; frame < kFrames; ++frame) {
            CTimer::m_snTimeInMilliseconds += 33;
            for (auto& f : s.folk) {
                f->value = float(frame % kFramesAPass) / float(kFramesAPass);
                if (f->controller.GetCurrentNode() == nullptr) {
                    f->controller.Play(s.busy);
                    ++plays;
                }
                f->controller.Update(kStep);
                Animate(f->object);
            }
            SpeechTrack::UpdateSpeechCallbackList();
        }
    }
    state.counters["plays"] = benchmark::Counter(plays, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SoundTracks)->Unit(benchmark::kMillisecond);

// The same calls without the tracks: at each pass's start the cue, the loop
// and the speech request with a hold's callback, and every frame the
// threshold and the animation's passing checked by hand.
bool BenchHeld(CPed*, void*) { return true; }

void BM_PlainSoundCalls(benchmark::State& state) {
    SoundStreet& s = TheSoundStreet();
    int plays = 0;
    for (auto _ : state) {
        s.Restart();
        for (int frame = 0; frame < kFrames; ++frame) {
            CTimer::m_snTimeInMilliseconds += 33;
            for (auto& f : s.folk) {
                CPed* ped = f->ped;
                f->value = float(frame % kFramesAPass) / float(kFramesAPass);
                CVector at = ped->GetPosition();
                at.z += 0.5f;
                if (frame % kFramesAPass == 0) {
                    ++plays;
                    gpScreamer->PlaySound(s.tap, &at, 1, nullptr, 0, 101, 0, 0, nullptr, nullptr, 6, true, 1.0f, 0, 0);
                    f->lastValue = -1.0f;
                    f->sincePlay = 0.5f;
                    SoundLoopQueue::AddSoundLoopItemPed(ped, s.hum, 1, ped);
                    SpeechManager::SelectSpecificSpeechItem(kSpeechGreet, 0, ped, vt_speech, &BenchHeld, nullptr,
                                                            false, false, false);
                }
                f->sincePlay += kStep;
                if (kSwishAt > f->lastValue && kSwishAt <= f->value && f->sincePlay >= 0.5f) {
                    f->sincePlay = 0.0f;
                    gpScreamer->PlaySound(s.swish, &at, 0, nullptr, 0, 127, 0, 0, nullptr, nullptr, 6, false, 1.0f,
                                          0, 0);
                }
                f->lastValue = f->value;
                const AM_AnimTrack* track = f->object.GetAnimTrack(0);
                if (track != nullptr) {
                    const float previous = track->m_aTrackers[0].m_fPrevTime;
                    const float now = track->m_aTrackers[0].m_fTime;
                    if (previous <= kTickAt && kTickAt < now)
                        gpScreamer->PlaySound(s.tick, &at, 1, nullptr, 0, 127, 0, 0, nullptr, nullptr, 6, true, 1.0f,
                                              0, 0);
                }
                Animate(f->object);
            }
        }
    }
    state.counters["plays"] = benchmark::Counter(plays, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PlainSoundCalls)->Unit(benchmark::kMillisecond);

}  // namespace
