#pragma once
// interim(game/visuals): mirrors; none exist yet.

#include "base/Vector.h"

// The mirror being drawn: its two corner points and the heights above the
// camera outside which nothing is reflected.
struct ReflectionMirror {
    CVector corners[2];
    float upperLimit = 0.0f;
    float lowerLimit = 0.0f;
};

class ReflectionManager {
public:
    // The mirror of the reflection pass under way; null outside it.
    static inline const ReflectionMirror* ms_pCurrentMirror = nullptr;
    static const ReflectionMirror* GetCurrentMirror() { return ms_pCurrentMirror; }
    static void Create();
    static void LoadData();
    static bool CheckForMirrors();
    static bool RenderReflectedScene();
};
