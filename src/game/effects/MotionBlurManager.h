#pragma once
// Ribbon trails: 20 slots, each a ring of up to 31 samples (the ribbon's two
// edges at a moment) that narrows and fades, drawn every frame as a strip
// whose opacity rises from its tail towards its head. Weapons, vehicles,
// action-tree tracks and the trail primitive feed them through the id
// CreateMotionBlur returns; an id no slot holds is ignored.
#include <cstdint>

#include "base/Vector.h"
#include "engine/render/scenegraph/Material.h"

class CTexture;

struct MotionPoint {
    CVector first;
    CVector second;
};

class MotionBlur {
public:
    static constexpr int kMostSamples = 31;
    enum : uint8_t { kAbsolute = 0x80 };

    void Clear();
    bool IsAbsolute() const { return (m_nFlags & kAbsolute) != 0; }
    // Sample i, oldest first (0 to count - 1), stored as it stands.
    const MotionPoint& Sample(int i) const;
    // The newest sample.
    MotionPoint& Newest();
    bool IsFading() const { return m_nFadeCountdown > 0; }

    int m_nId = 0;
    int m_nPointCount = 0;
    int m_nRingHead = 0;
    int m_nLength = kMostSamples;
    float m_fWidthPersistence = 1.0f;
    bool m_bFree = true;
    int m_nFadeCountdown = -1;
    uint32_t m_nAge = 0;
    RGBA m_Colour;
    MotionPoint m_aSamples[kMostSamples];
    CTexture* m_pTexture = nullptr;
    float m_fSlideOffset = 0.0f;
    int m_nInterpolatedSteps = 0;
    int m_nPriority = 2;
    uint8_t m_nFlags = kAbsolute;
    CVector m_vecCentre;
    float m_fIntensityMultiply = 1.0f;
};

class MotionBlurManager {
public:
    static constexpr int kTrails = 20;
    // Points a trail may be drawn from once its steps are filled in.
    static constexpr int kMostDrawnPoints = 128;

    static MotionBlurManager* getInstance();

    // A new trail's id (from 2, never reused); a free slot, else the oldest
    // one not more important than priority is taken over. A length outside
    // 1 to 31 is refused (id -1, said once).
    int CreateMotionBlur(int length, float widthPersistence, RGBA colour, int priority);
    void AddPointToMotionBlur(int id, CVector point, float halfWidth);
    void AddPointPairToMotionBlur(int id, CVector first, CVector second);
    // The next update halves its opacity, the one after frees it.
    void KillFadeMotionBlur(int id);
    void KillInstantMotionBlur(int id);
    // Steps that would draw more than 128 points are refused (said once).
    void SetInterpolatedSteps(int id, int steps);
    void SetColor(int id, RGBA colour);
    void MotionBlurSetSlideOffset(int id, float offset);
    void MotionBlurSetIntensityMultiply(int id, float intensity);
    void MotionBlurSetTextureByEffectTextureID(int id, int textureIndex);
    // Samples added from now on are kept relative to centre and drawn at
    // centre + sample, so the trail moves with its owner.
    void MotionBlurSetCenterPosition(int id, const CVector& centre);
    // Once a frame: narrows every running trail, ages it, ends fades.
    void Update();
    // Draws every running trail.
    void Render();

    // The last slot holding id (running or freed), or null.
    const MotionBlur* GetMotionBlurWithID(int id) const;
    bool AnyActive() const { return m_bAnyActive; }
    // The points a trail is drawn from, oldest first, with its steps filled
    // in; how many (0 below 3 samples).
    static int BuildDrawnPoints(const MotionBlur& trail, MotionPoint* out);
    // Frees every slot (ids go on counting) and forgets the default
    // texture (start-up).
    void Clear();

private:
    MotionBlurManager();
    MotionBlur* Find(int id);
    void RenderMotionBlur(const MotionBlur& trail);

    MotionBlur* m_aTrails;
    int m_nNextId = 1;
    bool m_bAnyActive = false;
    CTexture* m_pDefaultTexture = nullptr;
    CVector m_vecLastFirstEdge;
    MotionPoint* m_pSegments = nullptr;
    bool m_bSaidLength = false;
    bool m_bSaidSteps = false;
};
