#pragma once
// Acceleration samples made up from keys or a stick, for hosts without
// motion sensors: each motion kind is a short path through acceleration
// space (a swing, a thrust, a twist) that passes through the boxes of the
// game's gestures; shaking is a fast side-to-side oscillation.
#include <deque>

#include "host/remote/Kpad.h"

namespace remote {

enum class MotionKind {
    kSwingLeft,
    kSwingRight,
    kSwingUp,
    kSwingDown,
    kArcDown,   // from level, down and forward
    kThrust,    // push forward
    kLift,      // from level, pull up
    kStabDown,  // from level, stab down
    kStab,      // pull back
    kTwistCcw,
    kTwistCw,
    kCount
};

// Short lower-case names used by scripted input files ("left", "thrust"...).
const char* MotionKindName(MotionKind kind);
// False for an unknown name.
bool MotionKindFromName(const char* name, MotionKind* kind);

class MotionSynth {
public:
    // The acceleration at rest: held upright, gravity along -y.
    static constexpr Vec kRest = {0.0f, -1.0f, 0.0f};
    static constexpr int kSampleMs = 5;

    // Queues a motion; it starts when the ones before it have ended.
    void Play(MotionKind kind);
    // Shaking runs while on and takes precedence over queued motions; its
    // strength (0 to 1) scales how far each swing goes, 1 the hardest.
    void SetShaking(bool on, float strength = 1.0f);
    float ShakeStrength() const { return m_shakeStrength; }
    bool IsShaking() const { return m_shaking; }
    bool IsIdle() const { return m_path.empty() && !m_shaking; }
    // Advances one sample period and returns the acceleration.
    Vec NextSample();
    void Clear();

private:
    struct Waypoint {
        Vec to;
        int ms;
    };
    std::deque<Waypoint> m_path;
    Vec m_from = kRest;
    Vec m_pos = kRest;
    int m_elapsed = 0;
    bool m_shaking = false;
    int m_shakeSample = 0;
    float m_shakeStrength = 1.0f;
};

}  // namespace remote
