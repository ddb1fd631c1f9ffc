#pragma once
// A gesture: a path of boxes in acceleration space that the remote's or the
// nunchuk's acceleration must visit in order. Consecutive boxes are joined
// by the smallest box holding both, which the motion passes on its way.
#include <cstdint>

#include "host/remote/Kpad.h"

// A sample (acceleration in `a`) or a box (minimum corner `a`, maximum `b`).
struct WiiAccelSpot {
    Vec a = {0, 0, 0};
    Vec b = {0, 0, 0};
};

enum WiiGestureEnum {
    WII_GESTURE_LEFT_X,
    WII_GESTURE_RIGHT_LEFT_X,
    WII_GESTURE_LEFT_OSC,
    WII_GESTURE_BIG_LEFT_X,
    WII_GESTURE_RIGHT_X,
    WII_GESTURE_LEFT_RIGHT,
    WII_GESTURE_RIGHT_OSC,
    WII_GESTURE_BIG_RIGHT_X,
    WII_GESTURE_UP_Y,
    WII_GESTURE_DOWN_UP,
    WII_GESTURE_UP_OSC,
    WII_GESTURE_DOWN_Y,
    WII_GESTURE_UP_DOWN,
    WII_GESTURE_DOWN_OSC,
    WII_GESTURE_DOWN_ARC,
    WII_GESTURE_DOWN_ARC2,
    WII_GESTURE_REV_STAB_DOWN,
    WII_GESTURE_REV_ST_UP_DOWN,
    WII_GESTURE_REV_ST_DOWN_OSC,
    WII_GESTURE_REV_STAB_RIGHT,
    WII_GESTURE_REV_ST_LEFT_RIGHT,
    WII_GESTURE_REV_ST_RIGHT_OSC,
    WII_GESTURE_REV_STAB_LEFT,
    WII_GESTURE_REV_ST_RIGHT_LEFT,
    WII_GESTURE_REV_ST_LEFT_OSC,
    WII_GESTURE_PUSH_Z,
    WII_GESTURE_PULL_PUSH_Z,
    WII_GESTURE_PUSH_Z_OSC,
    WII_GESTURE_UP_Z,
    WII_GESTURE_DOWN_UP_Z,
    WII_GESTURE_UP_Z_OSC,
    WII_GESTURE_TWIST_CCW,
    WII_GESTURE_TWIST_CW,
    WII_GESTURE_COUNT
};

class CWiiAccelerometer;

class CWiiGesture {
public:
    static constexpr int kMaxBoxes = 20;
    static constexpr float kRange = 3.6f;  // a box spanning -3.6 to 3.6 leaves its axis free

    void Setup(WiiGestureEnum g, CWiiAccelerometer* owner);
    // Appends a box (and the joining box before it); returns its index, or
    // -1 when the path is full.
    int AddToSequence(float xmin, float xmax, float ymin, float ymax, float zmin, float zmax);
    // Appends the boxes of `src` reflected in x.
    void MirrorSequence(const CWiiGesture* src);
    void SetActive(bool on);
    void Reset();
    // Advances by one sample; true when the path is complete.
    bool AddAction(const WiiAccelSpot& sample, const WiiAccelSpot& previous);
    // 1: the sample lies in the box; 2: the segment from the previous sample
    // crosses it; 0: neither.
    int ActionMatch(const WiiAccelSpot& box, const WiiAccelSpot& sample, const WiiAccelSpot& previous) const;
    static bool ActionMatchNoPrev(const WiiAccelSpot& box, const WiiAccelSpot& sample);
    bool WaitingForStopShaking() const { return m_step == 0 && !m_mayStartWhileShaking; }

    uint32_t GetBoxCount() const { return m_boxCount; }
    int GetStep() const { return m_step; }
    bool IsActive() const { return m_active; }
    const char* GetName() const { return m_name; }
    int GetFreeAxis() const { return m_freeAxis; }
    int GetPatience() const { return m_patience; }
    bool MayStartWhileShaking() const { return m_mayStartWhileShaking; }
    const WiiAccelSpot& GetBox(int i) const { return m_path[i]; }

private:
    uint32_t m_boxCount = 0;
    int m_step = 0;
    bool m_active = false;
    const char* m_name = "";
    int m_freeAxis = 0;
    int m_patience = 0;
    bool m_mayStartWhileShaking = false;
    WiiAccelSpot m_path[kMaxBoxes];
};
