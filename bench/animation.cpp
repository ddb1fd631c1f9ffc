// 200 animated figures on a 40-joint skeleton, two layers each: the engine
// samples both compressed animations (packed 3x and 3xNoT key frames) at
// the figure's time, blends the second layer over the first through an
// upper-body weight set and builds the joints' matrices; the plain loop
// slerps and lerps the same joints' already decoded key pairs, blends the
// layers the same way and builds the same matrices. Both run in the same
// process, alternately; the counters give the engine as a multiple of the
// plain loop (per joint and layer alike, since both do the same count).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "base/BufferedStream.h"
#include "base/Matrix.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/AnimInterpolator.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/KeyFrameSchemes.h"
#include "formats/AnimGroup.h"

namespace {

using Clock = std::chrono::steady_clock;

// 31 keys make 30 equal intervals, so keys lie 1/30 apart and the last falls exactly on time 1.
constexpr int kJoints = 40, kFigures = 200, kKeys = 31;
// The interpolators are created with this frame size, which the casts of GetFrame to CAnimKeyFrame
// depend on.
constexpr int kFrame = static_cast<int>(sizeof(CAnimKeyFrame));

// Sorts the caller's vector in place, so the order of the samples is lost. An even count takes the
// upper middle one: index 100 of 200.
double Median(std::vector<double>& t) {
    std::sort(t.begin(), t.end());
    return t.empty() ? 0.0 : t[t.size() / 2];
}

formats::AnimClip Clip(int scheme, float speed) {
    formats::AnimClip c;
    c.scheme = scheme;
    c.duration = 1.0f;
    for (int j = 0; j < kJoints; ++j) {
        std::vector<formats::AnimKey> keys;
        for (int k = 0; k < kKeys; ++k) {
            const float u = static_cast<float>(k) / (kKeys - 1);
            // Half the rotation angle, swinging within 0.4 radians either way; the 0.3 * j phase
            // gives each joint a different curve.
            const float half = 0.4f * std::sin(speed * 6.2831853f * u + 0.3f * j);
            formats::AnimKey key;
            key.time = u;
            // The axis (0.6, 0, 0.8) has length one, since 0.36 + 0.64 = 1, so sine and cosine of
            // the same half angle make a unit quaternion.
            key.q[0] = std::sin(half) * 0.6f;
            key.q[2] = std::sin(half) * 0.8f;
            key.q[3] = std::cos(half);
            key.t[0] = 0.05f * j;
            key.t[2] = 0.1f * std::sin(u * 6.2831853f);
            keys.push_back(key);
        }
        c.joints.push_back(keys);
    }
    return c;
}

// Keeps the buffer handed to LoadAnim beside the animation that uses the result, so both live
// equally long.
struct Loaded {
    AM_Animation anim;
    std::vector<uint8_t> block;
    bool Load(const formats::AnimClip& clip) {
        const formats::EncodedAnim e = formats::EncodeAnim(clip);
        anim.m_nFlags = e.flags;
        anim.m_nTransFirst = e.transFirst;
        anim.m_nTransSecond = e.transSecond;
        anim.m_fLength = clip.duration;
        // Sixteen zero bytes are added beyond the data, while LoadAnim is still told the size
        // without them.
        block.assign(e.dataSize + 16, 0);
        MemoryBufferedStream s(e.block.data(), static_cast<int32_t>(e.block.size()));
        // LoadAnim has no parameter for the animation, so it is exposed through this global. It is
        // cleared straight after the call because anim belongs to a local object that the pointer
        // would outlive.
        RV_AnimationManager::g_pCurAnim = &anim;
        anim.m_pData = RV_AnimationManager::gAnimationManager.LoadAnim(nullptr, block.data(), e.dataSize, &s);
        RV_AnimationManager::g_pCurAnim = nullptr;
        return anim.m_pData != nullptr;
    }
};

// What the plain loop starts from: each joint's two decoded keys and the
// fraction between them, per layer.
struct Pair {
    CQuaternion a, b;
    CVector ta, tb;
    // One fraction serves both rotation and translation, from 0 at the first key up to but not
    // including 1.
    float f;
};

void PlainLerp(const Pair& p, CQuaternion* q, CVector* t) {
    float c = p.a.x * p.b.x + p.a.y * p.b.y + p.a.z * p.b.z + p.a.w * p.b.w;
    CQuaternion b = p.b;
    // A quaternion and its negative are the same rotation. A negative dot product means the long
    // way round, so one end is flipped to take the short arc.
    if (c < 0.0f) {
        c = -c;
        b.Set(-b.x, -b.y, -b.z, -b.w);
    }
    float wa = 1.0f - p.f, wb = p.f;
    // Close to parallel, sin(w) nears zero and its inverse blows up, so the linear weights are
    // kept. Otherwise these are slerp weights: for c = 0.5 and a fraction of 0.5, both come to 0.5
    // / 0.866 = 0.577.
    if (c < 0.999f) {
        const float w = std::acos(c), s = 1.0f / std::sin(w);
        wa = std::sin((1.0f - p.f) * w) * s;
        wb = std::sin(p.f * w) * s;
    }
    q->Set(wa * p.a.x + wb * b.x, wa * p.a.y + wb * b.y, wa * p.a.z + wb * b.z, wa * p.a.w + wb * b.w);
    *t = CVector(p.ta.x + p.f * (p.tb.x - p.ta.x), p.ta.y + p.f * (p.tb.y - p.ta.y), p.ta.z + p.f * (p.tb.z - p.ta.z));
}

void BM_AnimationBlendVersusPlain(benchmark::State& state) {
    AMKeyFrames::RegisterSchemes();
    AM_Hierarchy h;
    h.m_numJoints = kJoints;
    std::vector<CVector> skeleton(kJoints, CVector(0.0f, 0.0f, 0.1f));
    h.m_pSkeletonTrans = skeleton.data();
    AM_Model model;
    model.m_pHierarchy = &h;
    std::vector<float> weights(kJoints, 0.0f);
    // Joints 20 to 39 take the second layer and joints 0 to 19 keep the first alone.
    for (int j = kJoints / 2; j < kJoints; ++j) weights[j] = 1.0f;
    AM_WeightSet upper;
    upper.m_pWeights = weights.data();
    upper.m_nWeights = kJoints;
    Loaded walk, wave;
    // Checked before any interpolator is created, so the early return has none to destroy.
    if (!walk.Load(Clip(kScheme3x, 1.0f)) || !wave.Load(Clip(kScheme3xNoT, 2.0f))) {
        state.SkipWithError("animations did not load");
        return;
    }
    std::vector<CAnimInterpolator*> poses(kFigures), scratch(kFigures);
    std::vector<float> times(kFigures);
    // Ordered by figure, then layer, then joint: figure 3, layer 1, joint 5 is at (3 * 2 + 1) * 40
    // + 5 = 285. The timed loop reads with the same formula.
    std::vector<Pair> pairs(static_cast<size_t>(kFigures) * kJoints * 2);
    for (int i = 0; i < kFigures; ++i) {
        poses[i] = CAnimInterpolator::AnimInterpolatorCreate(kJoints, kFrame);
        scratch[i] = CAnimInterpolator::AnimInterpolatorCreate(kJoints, kFrame);
        // Times run from 0.013 to about 0.978, so the key after a figure's time always exists: the
        // largest k is about 29.3, whose upper key is number 30, the last.
        times[i] = 0.013f + 0.97f * static_cast<float>(i) / kFigures;
        // The plain loop's decoded pairs: the engine's own samples at the two
        // keys around the figure's time.
        for (int layer = 0; layer < 2; ++layer) {
            const AM_Animation* a = layer == 0 ? &walk.anim : &wave.anim;
            // Figure 100 has time 0.498, so k is 14.94: the keys are 14 and 15 and the fraction is
            // 0.94.
            const float k = times[i] * (kKeys - 1);
            const float t0 = std::floor(k) / (kKeys - 1), t1 = (std::floor(k) + 1.0f) / (kKeys - 1);
            // The two pose buffers are borrowed to hold the two keys. Their frames are copied into
            // pairs before the next layer overwrites them.
            RV_AnimationManager::gAnimationManager.SetCurPose(poses[i], a, t0, &model);
            RV_AnimationManager::gAnimationManager.SetCurPose(scratch[i], a, t1, &model);
            for (int j = 0; j < kJoints; ++j) {
                const auto* ka = static_cast<CAnimKeyFrame*>(poses[i]->GetFrame(j));
                const auto* kb = static_cast<CAnimKeyFrame*>(scratch[i]->GetFrame(j));
                pairs[(static_cast<size_t>(i) * 2 + layer) * kJoints + j] = {ka->m_q, kb->m_q, ka->m_t, kb->m_t,
                                                                             k - std::floor(k)};
            }
        }
    }
    std::vector<CMatrix> matrices(static_cast<size_t>(kFigures) * kJoints);
    std::vector<double> engine, plain;
    for (auto _ : state) {
        // Both loops run within one iteration, so the benchmark's own time covers their sum; these
        // clock readings separate them for the counters.
        auto t0 = Clock::now();
        for (int i = 0; i < kFigures; ++i) {
            RV_AnimationManager::gAnimationManager.SetCurPose(poses[i], &walk.anim, times[i], &model);
            RV_AnimationManager::gAnimationManager.SetCurPose(scratch[i], &wave.anim, times[i], &model);
            // The result goes back into poses[i]. This does not build up over iterations, because
            // SetCurPose refills both poses from the figure's time first.
            RV_AnimationManager::gAnimationManager.AnimInterpolatorBlend(poses[i], poses[i], scratch[i], 0.5f, &upper);
            for (int j = 0; j < kJoints; ++j) {
                AnimKeyFrameApply(&matrices[static_cast<size_t>(i) * kJoints + j],
                                  static_cast<CAnimKeyFrame*>(poses[i]->GetFrame(j)));
            }
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kFigures; ++i) {
            for (int j = 0; j < kJoints; ++j) {
                CAnimKeyFrame base, over;
                PlainLerp(pairs[(static_cast<size_t>(i) * 2) * kJoints + j], &base.m_q, &base.m_t);
                PlainLerp(pairs[(static_cast<size_t>(i) * 2 + 1) * kJoints + j], &over.m_q, &over.m_t);
                // The same 0.5 the engine's blend is given, scaled by the joint's weight: 0.5 for
                // the upper joints, and 0 for the lower ones, which skip the blend.
                const float w = weights[j] * 0.5f;
                if (w > 0.0f) AnimKeyFrameBlend(&base, &base, &over, w);
                AnimKeyFrameApply(&matrices[static_cast<size_t>(i) * kJoints + j], &base);
            }
        }
        auto t2 = Clock::now();
        // Nothing else reads the matrices, so without this the compiler could drop the work that
        // fills them.
        benchmark::DoNotOptimize(matrices.data());
        engine.push_back(std::chrono::duration<double>(t1 - t0).count());
        plain.push_back(std::chrono::duration<double>(t2 - t1).count());
    }
    const double e = Median(engine), p = Median(plain);
    state.counters["engine_ms"] = e * 1e3;
    state.counters["plain_ms"] = p * 1e3;
    state.counters["engine_x_plain"] = p > 0.0 ? e / p : 0.0;
    state.counters["joint_layers"] = double(kFigures) * kJoints * 2;
    for (int i = 0; i < kFigures; ++i) {
        CAnimInterpolator::AnimInterpolatorDestroy(poses[i]);
        CAnimInterpolator::AnimInterpolatorDestroy(scratch[i]);
    }
    // The vector owns this memory and is destroyed before h, which was declared earlier; clearing
    // the pointer keeps h from holding a dangling one at its own destruction.
    h.m_pSkeletonTrans = nullptr;
}

}  // namespace

// The fixed count gives each median 200 samples.
BENCHMARK(BM_AnimationBlendVersusPlain)->Iterations(200)->Unit(benchmark::kMillisecond);
