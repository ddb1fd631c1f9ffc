// When does a turning animation's motion joint reach a heading: answered
// from the joint's stored key frames alone.
#include <cmath>
#include <vector>

#include "game/anim/AnimResources.h"
#include "game/anim/KeyFrameSchemes.h"

namespace {

// In degrees. A smaller requested turn counts as already reached.
constexpr float s_DeltaAngleEpsilon = 1.0f;

// A light view of one animation's packed frames. It borrows the data, and its index methods do no
// range check, so callers keep the index within the frame count.
struct Keys {
    const CAnimAnimation* data;
    int id;
    int size;
    const uint8_t* At(int i) const { return data->Frames() + static_cast<size_t>(i) * static_cast<size_t>(size); }
    float Time(int i) const { return AMKeyFrames::DecodeTime(id, At(i)); }
    int Prev(int i) const { return static_cast<int>(AMKeyFrames::DecodePrev(id, At(i))); }
    // The turn about the up axis, in [0, 360).
    float Heading(int i) const {
        AMDecodedKF k;
        AMKeyFrames::Decode(id, At(i), &k);
        Vector3 axis;
        float degrees = 0.0f;
        k.q.QueryRotate(&axis, &degrees);
        // The sign of the axis' z gives the direction of the turn: 90 degrees about a downward
        // axis reads as 270. No rotation about such an axis gives 360, which the next line folds
        // to 0.
        float h = axis.z < 0.0f ? 360.0f - degrees : degrees;
        if (h >= 360.0f) h -= 360.0f;
        return h;
    }
};

// A heading of exactly 0 next to one of 190 or more is taken as 360.
void Wrap(float& a, float& b) {
    // Headings 0 and 350 become 360 and 350, so the interpolation covers 10 degrees and not 350.
    if (a == 0.0f && b >= 190.0f) a = 360.0f;
    if (b == 0.0f && a >= 190.0f) b = 360.0f;
}

// Linear between the two keys: 30 degrees at 0.2 and 50 at 0.4 give 40 at 0.3. The small tolerance
// admits t at the end key, and a time outside the pair gives the first key's heading.
float GetAngleBetweenKF(const Keys& k, int a, int b, float t) {
    float ha = k.Heading(a), hb = k.Heading(b);
    Wrap(ha, hb);
    const float ta = k.Time(a), tb = k.Time(b);
    if ((ta <= t && t < tb) || std::fabs(t - tb) < 1e-5f) {
        return tb != ta ? ha + (hb - ha) * (t - ta) / (tb - ta) : ha;
    }
    return ha;
}

// The inverse of GetAngleBetweenKF: with the same keys, heading 40 gives 0.2 + 10 / 20 * 0.2 =
// 0.3. It returns -1 when the pair does not pass the heading, which callers tell apart by its
// sign.
float GetTimeBetweenKF(const Keys& k, int a, int b, float heading) {
    float ha = k.Heading(a), hb = k.Heading(b);
    Wrap(ha, hb);
    const float lo = ha < hb ? ha : hb, hi = ha < hb ? hb : ha;
    if (heading < lo || heading > hi) return -1.0f;
    const float ta = k.Time(a), tb = k.Time(b);
    // A pair that holds one heading would divide by zero below, so its start time answers.
    if (ha == hb) return ta;
    return ta + (heading - ha) / (hb - ha) * (tb - ta);
}

// The first non-zero heading along the keys settles a zero one: 360 when
// it is 190 or more.
float Settle(const Keys& k, float heading, const std::vector<int>& chain, bool backwards) {
    // Zero is ambiguous, being either the start or the end of a full circle. Keys 0, 350, 300
    // therefore settle to 360.
    if (heading != 0.0f) return heading;
    const int n = static_cast<int>(chain.size());
    for (int i = 0; i < n; ++i) {
        const float h = k.Heading(chain[backwards ? n - 1 - i : i]);
        if (h != 0.0f) return h >= 190.0f ? 360.0f : 0.0f;
    }
    return 0.0f;
}

// The joint's keys in time order, from its first key to `last`.
std::vector<int> Chain(const Keys& k, int joint, int joints, int last) {
    // The frames open with one first key per joint, then one second key per joint. Later keys are
    // found through their link to the previous key, and one forward pass is enough when links
    // point backwards. The result has at least two entries, so GetTimeAtAngle can count on one
    // pair.
    std::vector<int> chain = {joint, joints + joint};
    int cur = joints + joint;
    for (int i = 2 * joints; i < k.data->m_nNumFrames && cur != last; ++i) {
        if (k.Prev(i) == cur) {
            cur = i;
            chain.push_back(i);
        }
    }
    return chain;
}

}  // namespace

// Finds the key that closes the interval holding t, where t is a fraction of the animation's
// length. From 1 on, or past the stored times, it is the joint's last key. The answer is -1 when
// there is no usable data or the joint is out of range.
int AM_Animation::findLastKFIndex(int joint, float t) const {
    if (m_pData == nullptr || m_pHierarchy == nullptr) return -1;
    const Keys k{m_pData, m_pData->m_nSchemeId, AMKeyFrames::FrameSize(m_pData->m_nSchemeId)};
    const int joints = m_pHierarchy->m_numJoints;
    if (k.size == 0 || joint < 0 || joint >= joints || m_pData->m_nNumFrames < 2 * joints) return -1;
    int cur = joints + joint;
    if (t < 1.0f && t < k.Time(cur)) return cur;
    for (int i = 2 * joints; i < m_pData->m_nNumFrames; ++i) {
        // Follows the joint's own links, since the keys of all joints are interleaved in this
        // range.
        if (k.Prev(i) != cur) continue;
        const int prev = cur;
        cur = i;
        if (t < 1.0f && k.Time(prev) <= t && t < k.Time(i)) break;
    }
    return cur;
}

// Returns the time at which the motion joint has turned by angle from its heading at start, or
// minus the length on failure. Key times are fractions of the length, so start and end are divided
// by it on entry and the result is multiplied by it on return.
float AM_Animation::GetTimeAtAngle(float angle, float start, float end, float& startHeading, float& firstHeading,
                                   float& endHeading) const {
    const float length = m_fLength;
    if (m_pData == nullptr || m_pHierarchy == nullptr || length <= 0.0f) return -length;
    const Keys k{m_pData, m_pData->m_nSchemeId, AMKeyFrames::FrameSize(m_pData->m_nSchemeId)};
    const int joints = m_pHierarchy->m_numJoints;
    if (k.size == 0 || joints <= 0 || m_pData->m_nNumFrames < 2 * joints) return -length;
    const float s = std::fmin(start / length, 1.0f);
    // An end of -1 means the whole animation.
    const float e = end == -1.0f ? 1.0f : std::fmin(end / length, 1.0f);
    // This return and the failures around it leave the three heading outputs unwritten.
    if (std::fabs(angle) < s_DeltaAngleEpsilon) return start;
    // The motion joint is the last one in the hierarchy.
    const int motion = joints - 1;
    const int last = findLastKFIndex(motion, e);
    if (last < 0) return -length;
    const std::vector<int> chain = Chain(k, motion, joints, last);
    firstHeading = Settle(k, k.Heading(chain.front()), chain, false);
    endHeading = Settle(k, k.Heading(chain.back()), chain, true);

    // The key pair holding s (the last pair when s is at or past its end).
    const int pairs = static_cast<int>(chain.size()) - 1;
    int interval = pairs - 1;
    for (int i = 0; i < pairs && s < 1.0f; ++i) {
        if (k.Time(chain[i]) <= s && s < k.Time(chain[i + 1])) {
            interval = i;
            break;
        }
    }
    startHeading = GetAngleBetweenKF(k, chain[interval], chain[interval + 1], s);
    // Folded into [0, 360) to match the stored headings: a start of 350 and a turn of 20 look for
    // 10.
    float target = startHeading + angle;
    while (target >= 360.0f) target -= 360.0f;
    while (target < 0.0f) target += 360.0f;

    float found = -1.0f;
    // The pair holding the start is tried first, then the earlier pairs going back, and after that
    // the later ones. The time found can therefore lie before start.
    for (int i = interval; i >= 0 && found < 0.0f; --i) found = GetTimeBetweenKF(k, chain[i], chain[i + 1], target);
    for (int i = interval + 1; i < pairs && found < 0.0f; ++i) {
        found = GetTimeBetweenKF(k, chain[i], chain[i + 1], target);
    }
    return found < 0.0f ? -length : found * length;
}
