#pragma once
#include <cstddef>
#include <cstdint>

#include "game/flow/Pools.h"
#include "game/world/Entity.h"

class Trigger;

// interim(game/weapons): the prop's action tree, doors, rails, sounds and
// per-frame steps; only the fields the pool set sets and reads exist yet.
class CPropAnim : public CEntity {
public:
    CPropAnim() { SetType(ENTITY_TYPE_PROPANIM); }
    CPropAnim(int model, Trigger* trigger) : m_pTrigger(trigger) {
        (void)model;
        SetType(ENTITY_TYPE_PROPANIM);
    }
    static void* operator new(size_t) noexcept { return CPools::ms_pPropAnimPool->New(); }
    static void operator delete(void* p) { CPools::ms_pPropAnimPool->Delete(static_cast<CPropAnim*>(p)); }

    // interim(game/weapons): the prop's set-up after construction comes with
    // the props.
    void PostConstructor(int model, Trigger* trigger) { (void)model; (void)trigger; }
    void SetPropFlag(int flag, bool on) {
        if (flag < 0 || flag >= 32) return;
        if (on) {
            m_nPropFlags |= 1u << flag;
        } else {
            m_nPropFlags &= ~(1u << flag);
        }
    }
    bool GetPropFlag(int flag) const { return flag >= 0 && flag < 32 && (m_nPropFlags >> flag) & 1u; }
    bool HasObstacle() const { return m_bHasObstacle; }
    // interim(game/weapons): the prop attributes come with the props; every
    // prop counts as climbable.
    bool IsClimbable() const { return true; }
    // interim(game/weapons): nothing switches a prop to its description's
    // secondary collision model yet but the flag below.
    bool GetUseSecondaryColModel() const { return m_bInterimUseSecondaryColModel; }
    bool m_bInterimUseSecondaryColModel = false;

    Trigger* m_pTrigger = nullptr;
    uint32_t m_nHashID = 0;
    uint32_t m_nPropFlags = 0;
    uint32_t m_nDoorState = 0;
    float m_fValue = 0.0f;
    bool m_bHasObstacle = false;
    uint8_t m_interimCPropAnim[0x300] = {};
};
