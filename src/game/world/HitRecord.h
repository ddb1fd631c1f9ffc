#pragma once
// The last hit a ped or an animated prop took: who hit, from where, how long
// ago, on which sides, and what the blow carried. The owner's hit reaction
// fills it, the collision track adds its blow's values, and the hit
// conditions read it through the context.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/world/References.h"

class HitRecord {
public:
    // The side or height of a hit; bit n of m_HitFlags stands for flag n.
    enum HitFlags : int32_t { NONE, FRONT, REAR, LEFT, RIGHT, HIGH, MID, LOW, HIT_FLAG_COUNT };
    static const char* const m_HitFlagsNames[HIT_FLAG_COUNT];

    static constexpr float kNever = -1.0f;

    HitRecord() = default;
    HitRecord(const HitRecord&) = delete;
    HitRecord& operator=(const HitRecord&) = delete;

    // Records one flag of the current hit: the first flag after any time
    // has passed starts a new hit.
    void SetHit(HitFlags flag);
    // A hit was recorded at most `within` seconds ago.
    bool WasHit(float within) const { return m_fTimeSinceHit != kNever && m_fTimeSinceHit <= within; }
    // Forgets the sides, the collision flag and the explosion; the times stay.
    void ClearHit();
    void Update(float dt);
    bool HasFlag(HitFlags flag) const {
        return flag >= 0 && flag < HIT_FLAG_COUNT && (m_HitFlags & (1u << flag)) != 0;
    }

    bool m_bHit = false;
    RefPtr<CPed> m_Hitter;  // null for a hit without a ped or by the owner
    CVector m_HitPosition;
    CVector m_HitVector;
    CVector m_HitDirection;  // unit, from the hitter towards the owner
    float m_fTimeSinceHit = kNever;
    float m_fTimeSincePreviousHit = kNever;
    bool m_bFromExplosion = false;
    float m_fDamagePending = 0.0f;
    // The hit reaction's three values, its two counts (cleared with each
    // hit) and its byte (-1 none), as the blow's caller passed them.
    float m_fHitParamA = 0.0f;
    int32_t m_HitSound[2] = {-1, -1};  // 0 and the sound id
    bool m_bPlayHitSound = true;
    int32_t m_HitEffect = -1;
    float m_fStunTime = -1.0f;
    float m_fStunTimePast = -1.0f;
    float m_fReactionValueA = 0.0f;
    float m_fReactionValueB = 0.0f;
    // The weapon model of the hit (-1 unarmed), as the hit reaction notes it.
    int16_t m_DamageType = 0;
    int32_t m_CollisionType = 0;
    ActionTreeName m_CollisionFlag;
    uint8_t m_HitFlags = 0;
    int32_t m_aHitCounts[2] = {};
    float m_fHitParamB = 0.0f;
    float m_fHitParamC = 0.0f;
    int8_t m_nHitByte = -1;
    // How the victim's reaction meets the blow: seconds until the impact
    // and how far, over how long, the victim is pushed back (-1 unknown).
    float m_fTimeToImpact = -1.0f;
    float m_fPushDistance = -1.0f;
    float m_fPushTime = -1.0f;
    // The value the damage tracks write when they begin; nodes wait for
    // their play time to pass it.
    float m_fHitValue = 0.0f;
};
