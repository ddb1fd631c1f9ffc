/*
 * Records each impact in a ring of 32 slots and passes it to the effect hook when one is
 * installed. Clearing leaves the old positions in place, since the effect number alone marks a
 * slot as empty.
 */
#include "game/visuals/DecalManager.h"

#include "base/Trace.h"

void DecalManager::StartUp() {
    MARROWFEN_TRACE("DecalManager::StartUp");
    RemoveAllDecals();
}

void DecalManager::RemoveAllDecals() {
    ms_nNextIndex = 0;
    for (Decal& d : ms_aDecals) d.effect = kEmpty;
}

void DecalManager::InsertDecal(uint16_t id, const CVector& position, const CVector& normal, uint8_t surface) {
    MARROWFEN_TRACE("DecalManager::InsertDecal", static_cast<int>(id), position.x, position.y, position.z,
                    static_cast<int>(surface));
    CVector direction = normal;
    const float length = direction.Magnitude();
    // A zero normal stays zero here, which avoids dividing by zero.
    if (length > 0.0f) direction = direction * (1.0f / length);
    const CVector at = position + normal * 0.01f;
    Decal& slot = ms_aDecals[ms_nNextIndex];
    slot.position = at;
    slot.effect = id;
    ms_nNextIndex = (ms_nNextIndex + 1) % kDecals;
    if (ms_pEffect != nullptr) ms_pEffect(id, at, direction);
}
