#pragma once
// Flat mirrors indoors: the level's mirrors come from "Config/Dat/mirrors.dat";
// each frame the mirror whose camera zone holds the camera is chosen, the
// scene is drawn once more through a camera mirrored in its plane, and the
// depth buffer is then prepared so that the normal scene lets the reflection
// show only through the mirror's rectangle.
#include <cstddef>
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"

// One mirror. Its surface is the triangles (P1, P2, P3) and (P2, P4, P3).
struct ReflectionInfo {
    CVector corners[4];
    int area = 0;
    float farClip = 0.0f;
    float fogDistance = 0.0f;
    float aspect = 0.0f;  // near the mirror; 0: the camera's own
    CVector zoneMin, zoneMax;  // the camera zone
    // Heights relative to the camera outside which nothing is reflected.
    float highest = 0.0f;
    float lowest = 0.0f;

    CVector Centre() const { return (corners[1] + corners[2]) * 0.5f; }
    CVector Normal() const;
    // Strictly inside the camera zone.
    bool ZoneHolds(const CVector& p) const;
};

// What the reflected pass needs of the frame, which the frame's owner
// installs: drawing the scene through the reflection camera and the depth
// preparation with the main camera afterwards.
struct ReflectionDrawHooks {
    // The scene through a camera of that world matrix with the mirror's far
    // clip, a near clip of 0.05, its fog distance and the aspect ratio
    // AspectAt gives at the camera's distance from the mirror.
    void (*drawReflectedScene)(const CMatrix& cameraMatrix, const ReflectionInfo& mirror,
                               float distanceToMirror) = nullptr;
    // The depth buffer at the far plane everywhere but on the mirror's two
    // triangles.
    void (*prepareDepth)(const ReflectionInfo& mirror) = nullptr;
};

class ReflectionManager {
public:
    static constexpr int kMaxMirrors = 25;

    static void Create();
    static void Destroy();
    // Empties the table and reads the file; a fault names file and line.
    static void LoadData();
    // Parses a whole mirror file.
    static void LoadFromText(const char* text, size_t size, const char* file);
    // Chooses the current mirror (none while the clothing screen shows).
    static bool CheckForMirrors();
    static bool RenderReflectedScene();
    // The mirror being reflected; null outside the reflected pass.
    static const ReflectionInfo* GetCurrentMirror() { return ms_bRendering ? CurrentMirrorInfo() : nullptr; }
    static const ReflectionInfo* CurrentMirrorInfo();
    static int NumMirrors() { return ms_nMirrors; }
    static const ReflectionInfo& Mirror(int i) { return ms_aMirrors[i]; }
    // The reflection in the mirror's plane as a world transform.
    static CMatrix ReflectionMatrix(const ReflectionInfo& mirror);
    // The aspect ratio at a distance from the mirror's centre.
    static float AspectAt(const ReflectionInfo& mirror, float distance, float cameraAspect);
    // The facing box and value for the player's forward vector.
    static void ComputeFacing(const ReflectionInfo& mirror, const CVector& playerForward);

    static inline ReflectionDrawHooks ms_hooks;
    // Whether the clothing screen shows (no mirror then); the HUD sets it.
    static inline bool (*ms_pClothingVisible)() = nullptr;

    // The mirror chosen this frame (-1 none), the player's facing of it (the
    // cosine between its normal and his forward vector) and the box he must
    // stand in to face it.
    static inline int ms_nCurrentMirrorIndex = -1;
    static inline int ms_nMirrorInUse = -1;
    static inline float ms_fCurrentMirrorFacing = 0.0f;
    static inline CVector ms_vecCurrentMirrorMin;
    static inline CVector ms_vecCurrentMirrorMax;
    static inline bool ms_bRendering = false;

private:
    static inline ReflectionInfo ms_aMirrors[kMaxMirrors];
    static inline int ms_nMirrors = 0;
};
