#pragma once
// The effect lights: at most five lights of running effects light the
// scene at once. A light asks to be registered each step its effect is
// detailed enough; when five are registered, the least important one (by
// its effect's importance, then its detail) gives way to a more important
// newcomer.
#include "game/effects/LightPrimitive.h"

class EffectLightManager {
public:
    static constexpr int kMostLights = 5;

    // Empties the table (start-up).
    static void Reset();
    static void AddEffectLight(LightPrimitive* light);
    static void RemoveEffectLight(LightPrimitive* light);
    // Unregisters slot n; the last registered light moves into it.
    static void SwapOutNth(int n);
    // Every registered light adds itself to the scene; once a frame.
    static void Update();
    static int GetCount() { return ms_nCount; }
    static LightPrimitive* GetNth(int n) { return n >= 0 && n < ms_nCount ? ms_apLights[n] : nullptr; }

private:
    static inline LightPrimitive* ms_apLights[kMostLights] = {};
    static inline int ms_nCount = 0;
};
