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
    // interim(game/visuals): the mirror the player may face (-1 none), how
    // squarely the view meets it (a cosine, negative facing it) and its
    // box, plain fields until mirrors are placed.
    static inline int ms_nCurrentMirrorIndex = -1;
    static inline float ms_fCurrentMirrorFacing = 0.0f;
    static inline CVector ms_vecCurrentMirrorMin;
    static inline CVector ms_vecCurrentMirrorMax;
    static const ReflectionMirror* GetCurrentMirror() { return ms_pCurrentMirror; }
    static void Create();
    static void LoadData();
    static bool CheckForMirrors();
    static bool RenderReflectedScene();
};
