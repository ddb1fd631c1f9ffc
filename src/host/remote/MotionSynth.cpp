/*
 * Produces acceleration samples for named motions and for shaking. Play looks up a motion's fixed
 * path and appends its waypoints to a queue; a NextSample call moves one sample period along the
 * front waypoint and returns the acceleration there. Shaking takes over from the queue while it is
 * on, and switching it off replaces the queue with a short return to rest. With neither, samples
 * hold the rest pose.
 */
#include "host/remote/MotionSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

namespace remote {

namespace {

// Indexed by MotionKind, so the order must match the enum; the assertion below checks the count
// and would miss a swap.
const char* const kNames[] = {"left",     "right", "up",   "down",     "arc", "thrust",
                              "lift",     "stab-down", "stab", "twist-ccw", "twist-cw"};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<int>(MotionKind::kCount));

constexpr Vec kLevel = {0.0f, 0.0f, -1.0f};  // lying flat, gravity along -z
constexpr float kFar = 3.3f;                   // extreme of a swing, in g

// One leg of a path: the target in g and the time to reach it from the previous one. Repeating a
// target makes a hold.
struct Step {
    Vec to;
    int ms;
};

// Each path leaves the rest pose, reaches its extreme quickly (a real swing
// reads well above 2 g), holds briefly and comes back to rest.
std::span<const Step> PathOf(MotionKind kind) {
    static const Step left[] = {{{0, 0.5f, 0}, 30}, {MotionSynth::kRest, 25}, {{-kFar, -1, 0}, 40},
                                {{-kFar, -1, 0}, 15}, {MotionSynth::kRest, 50}};
    static const Step right[] = {{{0, 0.5f, 0}, 30}, {MotionSynth::kRest, 25}, {{kFar, -1, 0}, 40},
                                 {{kFar, -1, 0}, 15}, {MotionSynth::kRest, 50}};
    static const Step up[] = {{{0, -kFar, 0}, 40}, {{0, -kFar, 0}, 15}, {MotionSynth::kRest, 50}};
    static const Step down[] = {{{0, kFar, 0}, 40}, {{0, kFar, 0}, 15}, {MotionSynth::kRest, 50}};
    static const Step arc[] = {{kLevel, 40},          {kLevel, 20},          {{0, kFar, 2.5f}, 40},
                               {{0, kFar, 2.5f}, 15}, {MotionSynth::kRest, 60}};
    static const Step thrust[] = {{{0, -1, -kFar}, 40}, {{0, -1, -kFar}, 15}, {MotionSynth::kRest, 50}};
    static const Step lift[] = {{kLevel, 40}, {kLevel, 20}, {{0, 0, -kFar}, 40}, {{0, 0, -kFar}, 15},
                                {MotionSynth::kRest, 60}};
    static const Step stabDown[] = {{kLevel, 40}, {kLevel, 20}, {{0, 0, kFar}, 40}, {{0, 0, kFar}, 15},
                                    {MotionSynth::kRest, 60}};
    static const Step stab[] = {{{0, -1, kFar}, 40}, {{0, -1, kFar}, 15}, {MotionSynth::kRest, 50}};
    static const Step twistCcw[] = {{{1.1f, 0, 0}, 100}, {{1.1f, 0, 0}, 40}, {MotionSynth::kRest, 100}};
    static const Step twistCw[] = {{{-1.1f, 0, 0}, 100}, {{-1.1f, 0, 0}, 40}, {MotionSynth::kRest, 100}};
#define PATH(a) std::span<const Step>(a)
    switch (kind) {
        case MotionKind::kSwingLeft: return PATH(left);
        case MotionKind::kSwingRight: return PATH(right);
        case MotionKind::kSwingUp: return PATH(up);
        case MotionKind::kSwingDown: return PATH(down);
        case MotionKind::kArcDown: return PATH(arc);
        case MotionKind::kThrust: return PATH(thrust);
        case MotionKind::kLift: return PATH(lift);
        case MotionKind::kStabDown: return PATH(stabDown);
        case MotionKind::kStab: return PATH(stab);
        case MotionKind::kTwistCcw: return PATH(twistCcw);
        case MotionKind::kTwistCw: return PATH(twistCw);
        case MotionKind::kCount: break;
    }
#undef PATH
    // Reached for kCount or a value outside the enum; Play then adds nothing.
    return {};
}

Vec Lerp(const Vec& a, const Vec& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace

const char* MotionKindName(MotionKind kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < static_cast<int>(MotionKind::kCount) ? kNames[i] : "";
}

bool MotionKindFromName(const char* name, MotionKind* kind) {
    for (int i = 0; i < static_cast<int>(MotionKind::kCount); ++i) {
        if (std::strcmp(name, kNames[i]) == 0) {
            *kind = static_cast<MotionKind>(i);
            return true;
        }
    }
    return false;
}

// Appends to the queue, so a motion played during another starts when that one ends.
void MotionSynth::Play(MotionKind kind) {
    for (const Step& s : PathOf(kind)) m_path.push_back({s.to, s.ms});
}

// Turning it on again while shaking changes the strength and keeps the phase. Turning it off also
// throws away motions queued in the meantime, but off when not shaking leaves the path alone.
void MotionSynth::SetShaking(bool on, float strength) {
    if (on && !m_shaking) m_shakeSample = 0;
    m_shakeStrength = std::clamp(strength, 0.0f, 1.0f);
    if (!on && m_shaking) {
        // Settle back to rest from wherever the oscillation stopped.
        m_path.clear();
        m_from = m_pos;
        m_elapsed = 0;
        m_path.push_back({kRest, 30});
    }
    m_shaking = on;
}

void MotionSynth::Clear() {
    m_path.clear();
    m_from = m_pos = kRest;
    m_elapsed = 0;
    m_shaking = false;
}

Vec MotionSynth::NextSample() {
    if (m_shaking) {
        // 8 Hz, 3 g each way at full strength: about 0.5 g of change per
        // sample, well above the hard-shake level.
        constexpr float kTwoPi = 6.28318530718f;
        // At 5 ms a sample the first call gives t = 0.005, so full strength reads 3 * sin(0.251),
        // about 0.75 g; a cycle is 25 samples.
        const float t = static_cast<float>(++m_shakeSample) * kSampleMs / 1000.0f;
        m_pos = {3.0f * m_shakeStrength * std::sin(kTwoPi * 8.0f * t), kRest.y, kRest.z};
        return m_pos;
    }
    if (m_path.empty()) {
        m_from = m_pos = kRest;
        return m_pos;
    }
    m_elapsed += kSampleMs;
    const Waypoint& w = m_path.front();
    // A 40 ms leg at 5 ms a sample lands on its target at the eighth call. As w refers into the
    // queue, it is read before pop_front removes it.
    if (m_elapsed >= w.ms) {
        m_pos = w.to;
        m_from = w.to;
        m_elapsed = 0;
        m_path.pop_front();
    } else {
        // 10 ms into a 40 ms leg from (0, 0, -1) to (0, 3.3, 2.5), the share is 0.25 and the
        // result (0, 0.825, -0.125).
        m_pos = Lerp(m_from, w.to, static_cast<float>(m_elapsed) / static_cast<float>(w.ms));
    }
    return m_pos;
}

}  // namespace remote
