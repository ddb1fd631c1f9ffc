#pragma once
#include <cstddef>
#include <cstdint>

#include "base/Trace.h"
#include "base/RGBAReal.h"
#include "game/flow/Pools.h"
#include "game/world/EntityLighting.h"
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
    // interim(game/weapons): the prop's own action tree comes with the
    // props; playing a node of it only names the node's path.
    void PlayNode(const char* nodePath) { MARROWFEN_TRACE("CPropAnim::PlayNode", m_nModelIndex, nodePath); }
    // interim(game/weapons): props hold no sound bank yet; giving it up only
    // names itself.
    void UnloadSound() { MARROWFEN_TRACE("CPropAnim::UnloadSound", m_nModelIndex); }

    // Its own colour while the colour switch is 1, else props' ambient
    // colours; then the sky.
    void SetupLighting() override {
        if (m_nColourSwitch == 1) {
            EntityLighting::Coloured(m_colour);
        } else {
            EntityLighting::AsProp(nullptr);
        }
    }
    // interim(game/weapons): the colour switch and colour the prop's scripts
    // set; nothing sets them yet.
    int32_t m_nColourSwitch = 0;
    RGBAReal m_colour{1.0f, 1.0f, 1.0f, 1.0f};

    Trigger* m_pTrigger = nullptr;
    uint32_t m_nHashID = 0;
    uint32_t m_nPropFlags = 0;
    uint32_t m_nDoorState = 0;
    float m_fValue = 0.0f;
    bool m_bHasObstacle = false;
    uint8_t m_interimCPropAnim[0x300] = {};
};
