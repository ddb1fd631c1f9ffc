#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/actiontree/ActionIntention.h"
#include "game/flow/Pools.h"
#include "game/world/Entity.h"

// interim(game/peds): the ped's fields and behaviour; only what the pool set
// needs exists yet.
class CPed : public CEntity {
public:
    CPed() { SetType(ENTITY_TYPE_PED); }
    static void* operator new(size_t) noexcept { return CPools::ms_pPedPool->New(); }
    static void operator delete(void* p) { CPools::ms_pPedPool->Delete(static_cast<CPed*>(p)); }

    ActionIntention* GetActionIntention() { return &m_ActionIntention; }

    // interim(game/peds): the state words the player input handler reads.
    ActionIntention m_ActionIntention;
    bool m_bIsCrouching = false;
    bool m_bIsCrawling = false;
    int m_SkateboardState = 0;  // non-zero while riding a skateboard

    uint8_t m_interimCPed[0x1400] = {};

    // interim(game/peds): the ped class set-up, action tree and reset do
    // nothing yet.
    static void Initialise();
    void InitActionTree();
    void Reset();
};

// interim(game/peds): the ped controlled by pad 0; null when none.
inline CPed* g_Controller0Ped = nullptr;
