#pragma once
#include <cstddef>
#include <cstdint>

#include "game/flow/Pools.h"
#include "game/world/EntityLighting.h"
#include "game/world/Physical.h"

// interim(game/world): the physical part and the accessory's attachment; only
// what the pool set needs exists yet.
class CAccessory : public CPhysical {
public:
    CAccessory() { SetType(ENTITY_TYPE_ACCESSORY); }
    static void* operator new(size_t) noexcept { return CPools::ms_pAccessoryPool->New(); }
    static void operator delete(void* p) { CPools::ms_pAccessoryPool->Delete(static_cast<CAccessory*>(p)); }
    // As a ped while its own lighting switch is 0; otherwise the lights stay
    // as they are.
    void SetupLighting() override {
        if (m_nLightingSwitch == 0) EntityLighting::AsPed(GetPosition());
    }
    // interim(game/world): the accessory's own lighting switch; nothing sets
    // it until the accessories are built.
    uint8_t m_nLightingSwitch = 0;

    uint8_t m_interimCAccessory[0x2C0] = {};
};
