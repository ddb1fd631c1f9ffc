#pragma once
#include <cstddef>
#include <cstdint>

#include "game/flow/Pools.h"
#include "game/world/Entity.h"

// interim(game/world): the entry-info list and placement id; only what the pool
// set needs exists yet.
class CDummy : public CEntity {
public:
    CDummy() { SetType(ENTITY_TYPE_DUMMY); }
    static void* operator new(size_t) noexcept { return CPools::ms_pDummyPool->New(); }
    static void operator delete(void* p) { CPools::ms_pDummyPool->Delete(static_cast<CDummy*>(p)); }

    uint8_t m_interimCDummy[0x10] = {};
};
