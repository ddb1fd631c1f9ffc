#pragma once
// A ped's senses: a horizontal vision cone with a range, the eye position
// and head facing, a line-of-sight test through the world, and a small cache
// keeping each sight answer for a few frames.
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class CPed;

class PedSense {
public:
    static constexpr int kCacheSize = 16;
    // The joint of the ped's skeleton that carries the eyes.
    static constexpr int kHeadJoint = 14;

    explicit PedSense(CPed* owner) : m_pOwner(owner) {}
    PedSense(const PedSense&) = delete;
    PedSense& operator=(const PedSense&) = delete;

    // From the stats profile: the full opening angle in radians and the
    // range; the vertical sight limit follows the range.
    void SetVision(float coneAngle, float range);
    // Empty cache, no override, vertical sight limit 0.
    void Init() { Clear(); }
    void Clear();
    // Ages the cache by a frame.
    void Update();

    // Strictly inside the cone's half angle, within the range horizontally.
    bool IsInVisionCone(const CVector& point) const;
    // Cached: a few frames' answer of the uncached test.
    bool CanSee(const CEntity* entity);
    bool OurPedCanSeeThisOne(const CEntity* entity, bool thoroughTest) const;
    bool OurPedCanSeeThisOneFast(const CEntity* entity) const;

    CVector GetHeadPosition() const;
    CVector GetHeadFacingDirection() const;
    void SetHeadPositionOverride(const CVector& eye) {
        m_bHeadPositionOverride = true;
        m_vecHeadPositionOverride = eye;
    }
    void ClearHeadPositionOverride() { m_bHeadPositionOverride = false; }

    struct PedSenseNode {
        const CEntity* entity = nullptr;  // identity only, never read through
        bool answer = false;
        int32_t frames = 0;
    };

    CPed* m_pOwner;
    float m_fVisionConeAngle = 0.0f;  // radians, the full angle
    float m_fVisionRange = 0.0f;
    float m_fVerticalSightLimit = 0.0f;
    // The height a stealth ped sees from; set by scripts.
    float m_fStealthVisionHeight = 0.0f;
    PedSenseNode m_aCache[kCacheSize];
    bool m_bHeadPositionOverride = false;
    CVector m_vecHeadPositionOverride;
};
