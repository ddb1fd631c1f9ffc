#include "game/world/HitRecord.h"

const char* const HitRecord::m_HitFlagsNames[HIT_FLAG_COUNT] = {"NONE", "FRONT", "REAR", "LEFT",
                                                                "RIGHT", "HIGH", "MID", "LOW"};

void HitRecord::SetHit(HitFlags flag) {
    // Flags set before any time passes belong to the same hit.
    if (m_fTimeSinceHit != 0.0f) {
        m_HitFlags = 0;
        m_fTimeSincePreviousHit = m_fTimeSinceHit;
        m_fTimeSinceHit = 0.0f;
    }
    // Stored data names the flag; only the eight sides have a bit.
    if (flag >= 0 && flag < HIT_FLAG_COUNT) m_HitFlags = static_cast<uint8_t>(m_HitFlags | (1u << flag));
}

void HitRecord::ClearHit() {
    m_HitFlags = 0;
    m_CollisionFlag = ActionTreeName();
    m_bFromExplosion = false;
}

void HitRecord::Update(float dt) {
    if (m_fTimeSinceHit != kNever) m_fTimeSinceHit += dt;
    if (m_fTimeSincePreviousHit != kNever) m_fTimeSincePreviousHit += dt;
}
