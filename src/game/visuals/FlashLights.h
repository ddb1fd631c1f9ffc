#pragma once
// Flashlights: up to five light cones a frame (a ped's torch, vehicle
// lamps), each drawn as a translucent cone with a halo, and, where the beam
// points at the camera, a corona and a streak.
#include <cstdint>

#include "base/RGBAReal.h"
#include "base/Vector.h"

class CAtomic;
class CFrame;

struct flLight {
    CVector position;
    CVector direction;  // unit vector along the beam
    float radius = 1.0f;
    float spread = 3.0f;
    float length = 6.0f;
    // 1 for a free beam; shortened by the owner when the beam hits something.
    float lengthScale = 1.0f;
    RGBAReal cone, halo, corona;  // 0 to 1
    float intensity = 1.0f;       // multiplies all three colours
    uint8_t extra = 0;            // carried for the owner
};

class FlashLights {
public:
    static constexpr int kMaxLights = 5;
    // Corona identities of the torches: a range no vehicle or entity light
    // takes (the streak shares one, so only the last torch keeps it).
    static constexpr uint32_t kIdStreak = 0x7F000000u;

    static void Init();
    static void Render();
    // The sixth light of a frame is dropped.
    void AddLight(const flLight& light);
    // Drops the frame's lights.
    void Clear() { m_nLights = 0; }
    int GetNumLights() const { return m_nLights; }
    const flLight& GetLight(int i) const { return m_aLights[i]; }

private:
    void RenderLights();

    flLight m_aLights[kMaxLights];
    int m_nLights = 0;
    CAtomic* m_pCone = nullptr;
    CFrame* m_pSpareFrame = nullptr;
    CAtomic* m_pVolume = nullptr;
};

inline FlashLights g_FlashLights;
