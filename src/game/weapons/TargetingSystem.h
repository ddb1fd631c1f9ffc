#pragma once
#include <cstdint>

#include "base/Vector.h"
#include "game/world/References.h"

class CEntity;

// interim(game/weapons): the targeting system; only a slot of a plausible size
// is defined, so that the pool set can be built. Its best target is a
// settable pointer.
class TargetingSystem {
public:
    CEntity* GetBestTarget() const { return m_pInterimBestTarget; }
    // interim(game/weapons): the manual lock has no button of its own yet:
    // it is active while set, and updating it keeps it as it is.
    bool UpdateManualLockTargetingActive() { return m_bInterimManualLock; }
    bool IsManualLockTargetingActive() const { return m_bInterimManualLock; }
    bool m_bInterimManualLock = false;
    // The direction the targeting takes in place of the ped's own while
    // set.
    void SetTargetDirOverride(const CVector& dir, bool on) {
        m_vecTargetDirOverride = dir;
        m_bTargetDirOverride = on;
    }
    CVector m_vecTargetDirOverride;
    bool m_bTargetDirOverride = false;
    uint8_t m_interimBody[0x100];
    CEntity* m_pInterimBestTarget = nullptr;
    // interim(game/weapons): the current and directed-toss targets are
    // settable pointers, an update keeps them as they are, and the range word
    // is a plain field (-1 the default range).
    CEntity* GetTarget() const { return m_pInterimTarget.Get(); }
    void SetTarget(CEntity* target) { m_pInterimTarget = target; }
    CEntity* GetDirTossTarget() const { return m_pInterimDirTossTarget; }
    void Update(bool) {}
    // Registered: the target may be deleted while the ped still holds it.
    CEntityPtr m_pInterimTarget;
    CEntity* m_pInterimDirTossTarget = nullptr;
    float m_fRange = -1.0f;
};
