#pragma once
// Ribbon trails: point pairs added over time between which the effects
// system draws a fading band.
#include <cstdint>

#include "base/Vector.h"
#include "engine/render/scenegraph/Material.h"

// interim(game/effects): nothing draws a trail yet. Handles come from a
// fixed set of records that keep what their trail was given (length,
// value, colour, mode, steps, centre, the pairs added, the fade-out); a
// full set hands out -1, and calls with a handle outside it do nothing.
class MotionBlurManager {
public:
    static constexpr int kMaxTrails = 32;
    struct Trail {
        bool inUse = false;
        int length = 0;
        float value = 0.0f;
        RGBA colour;
        int mode = 0;
        int steps = 0;
        bool hasCentre = false;
        CVector centre;
        int pairs = 0;
        CVector lastA, lastB;
        bool fading = false;
    };

    static MotionBlurManager* getInstance();

    int CreateMotionBlur(int length, float value, RGBA colour, int mode);
    void SetInterpolatedSteps(int handle, int steps);
    void AddPointPairToMotionBlur(int handle, CVector a, CVector b);
    void MotionBlurSetCenterPosition(int handle, const CVector& centre);
    // The trail fades out; its record is free again.
    void KillFadeMotionBlur(int handle);

    // The record of a handle, null outside the set.
    const Trail* GetTrail(int handle) const;
    void Clear();

private:
    Trail* Find(int handle);
    Trail m_Trails[kMaxTrails];
};
