#pragma once
#include <cstddef>
#include <cstdint>

#include "game/flow/Pools.h"
#include "game/world/Physical.h"

// interim(game/world): the physical part and the object's own fields and
// operations; only what the pool set needs exists yet.
class CObject : public CPhysical {
public:
    CObject() { SetType(ENTITY_TYPE_OBJECT); }
    static void* operator new(size_t) noexcept { return CPools::ms_pObjectPool->New(); }
    static void operator delete(void* p) { CPools::ms_pObjectPool->Delete(static_cast<CObject*>(p)); }

    uint8_t m_interimCObject[0x2C0] = {};
    // interim(game/world): the pickup bit of the object's flag word; the
    // other object flags come with the objects.
    bool m_bIsPickup = false;

    // interim(game/world): an object's hit reaction (damage, breaking)
    // comes with the objects; it only records itself.
    bool PlayHitReaction(float damage, float, CPed* by, int weapon, CVector*, CVector*, ActionNode*, bool,
                         const char*, bool, float, float, bool, bool, bool, int piece, float,
                         CollisionType type) override;

    // interim(game/world): no object is held by a mission or a script yet.
    bool CanBeDeleted() const { return true; }

    // interim(game/world): objects are not updated yet.
    static void UpdateAll();
};
