#pragma once
// A light placeholder in the world where an object appears when it is
// needed. It keeps the sector lists it is on through its entry-info nodes;
// an empty list means it is not in the world.
#include <cstddef>
#include <cstdint>

#include "game/core/Pools.h"
#include "game/world/Entity.h"
#include "game/world/EntryInfoNode.h"

class CDummy : public CEntity {
public:
    CDummy() { SetType(ENTITY_TYPE_DUMMY); }
    // Leaves the sector lists first, so no list names a freed slot.
    ~CDummy() override { CDummy::Remove(); }
    static void* operator new(size_t) noexcept { return CPools::ms_pDummyPool->New(); }
    static void operator delete(void* p) { CPools::ms_pDummyPool->Delete(static_cast<CDummy*>(p)); }

    // Onto the dummy list of every sector its bound rectangle covers (a
    // rectangle beyond the world's edge takes the edge sectors).
    void Add() override;
    void Remove() override;
    // Drawn black: a dummy is a placeholder.
    void SetupLighting() override;
    uint32_t GetPlacementId() const override { return m_nPlacementId; }

    static bool IsDummyPointerValid_NotInWorld(CDummy* dummy);
    static bool IsDummyPointerValid(CDummy* dummy);

    CEntryInfoList m_entryInfoList;
    uint32_t m_nPlacementId = 0;  // carried by the object made from the dummy
};

// The dummy of an object; the two convert into each other.
class CDummyObject : public CDummy {
public:
    CDummyObject() = default;
    // Takes the object's model (without a render object) and its render
    // object, area code and placement id.
    explicit CDummyObject(CEntity* object);
};
