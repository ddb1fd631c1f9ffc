/*
 * Recognises motion gestures by moving along an ordered path of acceleration boxes. Setup builds
 * the path from a constant table, from an entry's own boxes or by mirroring another gesture of the
 * same owner, and AddToSequence puts a joining box between neighbours. While the gesture is
 * active, AddAction takes one sample at a time and advances m_step when ActionMatch finds that the
 * sample, or the line to it from the one before, meets the next box. Leaving the path or lingering
 * too long sends it back to the start.
 */
#include "engine/input/WiiGesture.h"

#include <algorithm>
#include <cmath>

#include "engine/input/WiiAccelerometer.h"

namespace {

constexpr float A = CWiiGesture::kRange;  // "any": the whole range

struct Box {
    float xmin, xmax, ymin, ymax, zmin, zmax;
};

struct GestureDef {
    const char* name;
    bool mayStartWhileShaking;
    int mirrorOf;  // -1: own boxes
    int count;
    Box boxes[4];
};

// The gestures by WiiGestureEnum value. The last box of "UP DOWN" depends
// on the device and is set in Setup.
const GestureDef kGestures[WII_GESTURE_COUNT] = {
    {"LEFT X", false, -1, 2, {{-1.1f, 1.1f, -3.59f, 3.59f, -A, A}, {-A, -1.5f, -3.59f, 3.59f, -A, A}}},
    {"RIGHT LEFT X",
     false,
     -1,
     4,
     {{-0.6f, 0.6f, -2.5f, 1, -A, A},
      {1.5f, A, -3.59f, A, -A, A},
      {-A, -1.5f, -3.59f, A, -A, A},
      {1, A, -3.59f, A, -A, A}}},
    {"LEFT OSC",
     true,
     -1,
     3,
     {{-A, -1.5f, -3.59f, A, -A, A}, {1.5f, A, -3.59f, A, -A, A}, {-A, -1.4f, -3.59f, A, -A, A}}},
    {"BIG LEFT X",
     false,
     -1,
     3,
     {{-0.85f, 0.85f, 0, 1.5f, -A, A}, {-0.85f, 0.85f, -2.5f, 0, -A, A}, {-A, -1.5f, -2.5f, 0, -A, A}}},
    {"RIGHT X", false, 0, 0, {}},
    {"LEFT RIGHT", false, 1, 0, {}},
    {"RIGHT OSC", true, 2, 0, {}},
    {"BIG RIGHT X", false, 3, 0, {}},
    {"UP Y", false, -1, 2, {{-1.7f, 1.7f, -1.3f, -0.7f, -A, A}, {-1.7f, 1.7f, -A, -2, -A, A}}},
    {"DOWN UP",
     false,
     -1,
     4,
     {{-1.7f, 1.7f, -1.2f, 0, -A, A},
      {-3.59f, 3.59f, 0.9f, A, -A, A},
      {-3.59f, 3.59f, -A, -2, -A, A},
      {-3.59f, 3.59f, 0.9f, A, -A, A}}},
    {"UP OSC",
     true,
     -1,
     3,
     {{-3.59f, 3.59f, -A, -2, -A, A}, {-3.59f, 3.59f, 0.9f, A, -A, A}, {-3.59f, 3.59f, -A, -2, -A, A}}},
    {"DOWN Y", false, -1, 2, {{-1.7f, 1.7f, -1.3f, -0.7f, -A, A}, {-1.7f, 1.7f, 0.9f, A, -A, A}}},
    {"UP DOWN",
     false,
     -1,
     4,
     {{-1.7f, 1.7f, -1.2f, 0, -A, A},
      {-3.59f, 3.59f, -A, -2, -A, A},
      {-3.59f, 3.59f, 0.9f, A, -A, A},
      {-3.59f, 3.59f, -A, -2, -A, A}}},
    {"DOWN OSC",
     true,
     -1,
     3,
     {{-3.59f, 3.59f, 0.9f, A, -A, A}, {-3.59f, 3.59f, -A, -2, -A, A}, {-3.59f, 3.59f, 0.9f, A, -A, A}}},
    {"DOWN ARC", false, -1, 2, {{-A, A, -0.7f, 1.1f, -1.2f, 0.6f}, {-A, A, 1.6f, A, -2, A}}},
    {"DOWN ARC", false, -1, 2, {{-A, A, -0.7f, 1.1f, -1.2f, 0.6f}, {-A, A, 0, A, 1.7f, A}}},
    {"REV STAB DOWN", false, -1, 2, {{-3.59f, 3.59f, -A, A, -1.3f, -0.7f}, {-3.59f, 3.59f, -A, A, 0.6f, A}}},
    {"REV ST UP DOWN",
     false,
     -1,
     4,
     {{-3.59f, 3.59f, -A, A, -1.3f, -0.7f},
      {-3.59f, 3.59f, -A, A, -A, -2},
      {-3.59f, 3.59f, -A, A, 0.6f, A},
      {-3.59f, 3.59f, -A, A, -A, -2}}},
    {"REV ST DOWN OSC",
     true,
     -1,
     3,
     {{-0.5f, 0.5f, -A, A, 0.7f, A}, {-0.8f, 0.8f, -A, A, -A, -2}, {-0.8f, 0.8f, -A, A, 0.7f, A}}},
    {"REV STAB RIGHT", false, -1, 2, {{-3.59f, 3.59f, -A, A, -0.5f, 0.5f}, {-A, 3.59f, -A, A, 1.5f, A}}},
    {"REV ST LEFT RIGHT",
     false,
     -1,
     4,
     {{-3.59f, 3.59f, -A, A, -0.5f, 0.5f},
      {-A, 3.59f, -A, A, -A, -1.5f},
      {-A, 3.59f, -A, A, 1.5f, A},
      {-A, 3.59f, -A, A, -A, -1.5f}}},
    {"REV ST RIGHT OSC",
     true,
     -1,
     3,
     {{-A, 3.59f, -A, A, 1.5f, A}, {-A, 3.59f, -A, A, -A, -1.5f}, {-A, 3.59f, -A, A, 1.5f, A}}},
    {"REV STAB LEFT", false, 19, 0, {}},
    {"REV ST RIGHT LEFT", false, 20, 0, {}},
    {"REV ST LEFT OSC", true, 21, 0, {}},
    {"PUSH Z", false, -1, 2, {{-3.59f, 3.59f, -A, A, -0.5f, 0.5f}, {-3.59f, 3.59f, -A, A, -A, -1}}},
    {"PULL PUSH Z",
     false,
     -1,
     4,
     {{-3.59f, 3.59f, -A, A, -0.5f, 0.5f},
      {-3.59f, 3.59f, -A, A, 0.9f, A},
      {-3.59f, 3.59f, -A, A, -A, -1},
      {-3.59f, 3.59f, -A, A, 0.9f, A}}},
    {"PUSH Z OSC",
     true,
     -1,
     3,
     {{-3.59f, 3.59f, -A, A, -A, -1.1f}, {-3.59f, 3.59f, -A, A, 0.9f, A}, {-3.59f, 3.59f, -A, A, -A, -1.1f}}},
    {"UP Z", false, -1, 2, {{-3.59f, 3.59f, -A, A, -1.2f, -0.5f}, {-3.59f, 3.59f, -A, A, -A, -1.65f}}},
    {"DOWN UP Z",
     false,
     -1,
     4,
     {{-3.59f, 3.59f, -A, A, -1.2f, -0.5f},
      {-3.59f, 3.59f, -A, A, 0.4f, A},
      {-3.59f, 3.59f, -A, A, -A, -1.65f},
      {-3.59f, 3.59f, -A, A, 0.4f, A}}},
    {"UP Z OSC",
     true,
     -1,
     3,
     {{-3.59f, 3.59f, -A, A, -A, -1.65f}, {-3.59f, 3.59f, -A, A, 0.4f, A}, {-3.59f, 3.59f, -A, A, -A, -1.65f}}},
    {"TWIST CCW", true, -1, 2, {{-3.59f, 1, -2.2f, -0.5f, -A, A}, {0.95f, 1.25f, -0.7f, 3.59f, -A, A}}},
    {"TWIST_CCW", true, 31, 0, {}},
};

// Compares exactly, so a side of 3.59 in the table counts as bounded, however wide it looks.
bool Free(float lo, float hi) { return lo == -CWiiGesture::kRange && hi == CWiiGesture::kRange; }

float Axis(const Vec& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

}  // namespace

// A mirrored entry copies the path its source has at that moment, so the source must be set up
// first. Going in enum order does this, since each mirrorOf in the table is lower than the entry's
// own index.
void CWiiGesture::Setup(WiiGestureEnum g, CWiiAccelerometer* owner) {
    m_step = 0;
    m_boxCount = 0;
    m_freeAxis = 0;
    m_mayStartWhileShaking = false;
    m_active = false;
    m_name = "";
    if (g < 0 || g >= WII_GESTURE_COUNT) return;
    const GestureDef& def = kGestures[g];
    m_name = def.name;
    if (def.mirrorOf >= 0) {
        if (owner) MirrorSequence(&owner->GetGesture(def.mirrorOf));
    } else {
        for (int i = 0; i < def.count; ++i) {
            Box b = def.boxes[i];
            // On the remote the last swing has to reach y -3 instead of -2. b is a copy, so the
            // shared table keeps its value.
            if (g == WII_GESTURE_UP_DOWN && i == 3 && owner && !owner->IsNunchuk()) b.ymax = -3;
            AddToSequence(b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax);
        }
    }
    m_mayStartWhileShaking = def.mayStartWhileShaking;
    // Comes last because the patience depends on the number of boxes just added.
    Reset();
}

// Real boxes land on even indices with joining boxes between them, so n boxes take 2n - 1 entries:
// four take seven. Ten fit in the 20 entries; an eleventh would need two more after 19 and is
// refused before anything changes.
int CWiiGesture::AddToSequence(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
    const uint32_t needed = m_boxCount > 0 ? 2 : 1;
    if (m_boxCount + needed > kMaxBoxes) return -1;
    // The last box added decides the free axis for the whole path: 1 is z, 2 is y, 3 is x, 0 is
    // none. When several are free, x wins over y and y over z.
    if (Free(zmin, zmax)) m_freeAxis = 1;
    if (Free(ymin, ymax)) m_freeAxis = 2;
    if (Free(xmin, xmax)) m_freeAxis = 3;
    if (!Free(zmin, zmax) && !Free(ymin, ymax) && !Free(xmin, xmax)) m_freeAxis = 0;
    const WiiAccelSpot box{{xmin, ymin, zmin}, {xmax, ymax, zmax}};
    if (m_boxCount > 0) {
        const WiiAccelSpot& last = m_path[m_boxCount - 1];
        // For LEFT X, the x ranges -1.1 to 1.1 and -3.6 to -1.5 join to -3.6 to 1.1, which covers
        // the gap between them.
        m_path[m_boxCount++] = {{std::min(last.a.x, xmin), std::min(last.a.y, ymin), std::min(last.a.z, zmin)},
                                {std::max(last.b.x, xmax), std::max(last.b.y, ymax), std::max(last.b.z, zmax)}};
    }
    m_path[m_boxCount] = box;
    return static_cast<int>(m_boxCount++);
}

// Steps by two to skip the joining boxes, which AddToSequence builds again. Negating x also swaps
// the ends: -3.6 to -1.5 becomes 1.5 to 3.6.
void CWiiGesture::MirrorSequence(const CWiiGesture* src) {
    if (!src) return;
    for (uint32_t i = 0; i < src->m_boxCount; i += 2) {
        const WiiAccelSpot& b = src->m_path[i];
        AddToSequence(-b.b.x, -b.a.x, b.a.y, b.b.y, b.a.z, b.b.z);
    }
    if (src->m_mayStartWhileShaking) m_mayStartWhileShaking = true;
}

void CWiiGesture::SetActive(bool on) {
    if (on && !m_active) Reset();
    m_active = on;
}

void CWiiGesture::Reset() {
    m_step = 0;
    // A path of three entries gets 3 * 65 + 50 = 245. This is one budget for the whole attempt;
    // advancing a step does not refill it.
    m_patience = static_cast<int>(m_boxCount) * 65 + 50;
}

// One sample advances at most one step. A sample that misses the next box but still matches the
// previous one only uses up patience; one that matches neither starts the path over. After true,
// m_step equals m_boxCount, so the gesture needs a Reset before it takes another sample.
bool CWiiGesture::AddAction(const WiiAccelSpot& sample, const WiiAccelSpot& previous) {
    if (!m_active || m_boxCount == 0) return false;
    if (ActionMatch(m_path[m_step], sample, previous) != 0) {
        ++m_step;
        return static_cast<uint32_t>(m_step) >= m_boxCount;
    }
    if (m_step > 0 && ActionMatch(m_path[m_step - 1], sample, previous) != 0) {
        if (--m_patience <= 0) Reset();
        return false;
    }
    Reset();
    return false;
}

bool CWiiGesture::ActionMatchNoPrev(const WiiAccelSpot& box, const WiiAccelSpot& sample) {
    const Vec& p = sample.a;
    return p.x > box.a.x && p.x < box.b.x && p.y > box.a.y && p.y < box.b.y && p.z > box.a.z && p.z < box.b.z;
}

// A fast motion can jump over a box between two samples, so the segment joining them is tested
// against the box's edges in a plane of two axes; the third axis is ignored there. Going from x 0
// to 4 at y 0, a box from x 1.5 to 3.6 around y 0 is met at t = 1.5 / 4 = 0.375, which gives 2.
int CWiiGesture::ActionMatch(const WiiAccelSpot& box, const WiiAccelSpot& sample, const WiiAccelSpot& previous) const {
    if (ActionMatchNoPrev(box, sample)) return 1;
    // The test plane: x and y, or z in place of the free axis.
    int iu = 0;
    int iv = 1;
    if (m_freeAxis == 2) iv = 2;
    if (m_freeAxis == 3) iu = 2;
    const float u0 = Axis(previous.a, iu), u1 = Axis(sample.a, iu);
    const float v0 = Axis(previous.a, iv), v1 = Axis(sample.a, iv);
    const float umin = Axis(box.a, iu), umax = Axis(box.b, iu);
    const float vmin = Axis(box.a, iv), vmax = Axis(box.b, iv);
    if ((u0 > umax && u1 > umax) || (u0 < umin && u1 < umin) || (v0 > vmax && v1 > vmax) || (v0 < vmin && v1 < vmin))
        return 0;
    const float du = u1 - u0;
    const float dv = v1 - v0;
    if (du == 0 && dv == 0) return 0;
    // Guards the division; a segment parallel to these two edges is left to the other pair.
    if (dv != 0) {
        for (float edge : {vmin, vmax}) {
            const float t = (edge - v0) / dv;
            const float u = u0 + t * du;
            if (t >= 0 && t <= 1 && u >= umin && u <= umax) return 2;
        }
    }
    if (du != 0) {
        for (float edge : {umin, umax}) {
            const float t = (edge - u0) / du;
            const float v = v0 + t * dv;
            if (t >= 0 && t <= 1 && v >= vmin && v <= vmax) return 2;
        }
    }
    return 0;
}
