// Full objects only near the player: distant ones are parked as dummies,
// near dummies are brought back, and temporary objects out of range go.
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/core/Collectibles.h"
#include "game/core/PickupPlacement.h"
#include "game/core/ScriptEvents.h"
#include "game/peds/Population.h"
#include "game/physics/Object.h"
#include "game/placement/IplStore.h"
#include "game/world/Dummy.h"
#include "game/world/World.h"

namespace {

constexpr float kObjectParkDistance = 80.0f;
constexpr int kSlices = 32;
constexpr uint8_t kNoPlacementFile = 255;

// The slot range of this frame's slice of a pool of n.
void PopulationSlice(int n, int& from, int& to) {
    const int k = static_cast<int>(CTimer::m_FrameCounter % kSlices);
    from = n * k / kSlices;
    to = n * (k + 1) / kSlices;
}

// Whether anything but `self` touches the sphere.
bool PopulationAnythingTouches(const CVector& centre, float radius, int flags, const CEntity* self) {
    CEntity* found[2] = {nullptr, nullptr};
    short count = 0;
    CWorld::FindObjectsKindaColliding(centre, radius, false, &count, 2, found, flags);
    for (int i = 0; i < count && i < 2; ++i)
        if (found[i] != self) return true;
    return false;
}

void PopulationKeepPlacementFile(const CEntity* from, CEntity* to) {
    to->m_nIplIndex = from->m_nIplIndex;
    if (to->m_nIplIndex != kNoPlacementFile) CIplStore::IncludeEntity(to->m_nIplIndex, to);
}

}  // namespace

void CPopulation::UpdateObjects(const CVector& centre) {
    auto* pool = CPools::ms_pObjectPool;
    if (pool == nullptr) return;
    int from = 0, to = 0;
    PopulationSlice(pool->GetSize(), from, to);
    for (int i = from; i < to; ++i) {
        CObject* object = pool->GetSlot(i);
        if (object == nullptr || !object->CanBeDeleted()) continue;
        const float d = (object->GetPosition() - centre).Magnitude2D();
        if (object->m_nObjectKind == OBJECT_KIND_TEMPORARY) {
            const bool gone = d > ms_afRanges[RANGE_VISIBLE_CULL] ||
                              (d > ms_afRanges[RANGE_HIDDEN_CULL] && !object->GetIsOnScreen());
            if (gone) {
                CWorld::Remove(object);
                delete object;
            }
            continue;
        }
        if (d <= kObjectParkDistance) continue;
        if ((object->m_placementMatrix.pos - centre).Magnitude2D() <= kObjectParkDistance) continue;
        if (TestRoomForDummyObject(object)) ConvertToDummyObject(object);
    }
}

void CPopulation::UpdateDummies(const CVector& centre) {
    auto* pool = CPools::ms_pDummyPool;
    if (pool == nullptr) return;
    int from = 0, to = 0;
    PopulationSlice(pool->GetSize(), from, to);
    for (int i = from; i < to; ++i) {
        CDummy* dummy = pool->GetSlot(i);
        if (dummy == nullptr || !dummy->IsInArea(CGameState::currArea)) continue;
        if ((dummy->GetPosition() - centre).Magnitude2D() > kObjectParkDistance) continue;
        ConvertToRealObject(static_cast<CDummyObject*>(dummy));
    }
}

bool CPopulation::TestRoomForDummyObject(CObject* object) {
    // The object itself, still standing there, leaves room.
    return !PopulationAnythingTouches(object->m_placementMatrix.pos, object->GetBoundRadius(),
                                      CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS, object);
}

void CPopulation::ConvertToDummyObject(CObject* object) {
    auto* dummy = new CDummyObject(object);
    if (dummy == nullptr) return;
    dummy->SetMatrix(object->m_placementMatrix, false);
    dummy->UpdateQvlMatrix();
    PopulationKeepPlacementFile(object, dummy);
    CWorld::Remove(object);
    delete object;
    CWorld::Add(dummy);
}

bool CPopulation::TestSafeForRealObject(CDummyObject* dummy) {
    // Any vehicle whose bounds reach the dummy's bounding sphere holds its
    // place: a coarser test than the models' contact, so an object never
    // appears inside a car.
    return !PopulationAnythingTouches(dummy->GetPosition(), dummy->GetBoundRadius(), CWorld::QUERY_VEHICLES, nullptr);
}

void CPopulation::ConvertToRealObject(CDummyObject* dummy) {
    if (!TestSafeForRealObject(dummy)) return;
    const short collectible = Collectibles().CollectibleIndex(dummy->m_nPlacementId);
    if (collectible >= 0) {
        if (!Collectibles().CollectedByBreaking(collectible)) {
            PickupPlacement().PlacePickup(dummy->m_nPlacementId, dummy->GetPosition(), dummy->m_nModelIndex, nullptr);
            CWorld::Remove(dummy);
            delete dummy;
            return;
        }
        if (Collectibles().CollectibleCollected(collectible)) {
            CWorld::Remove(dummy);
            delete dummy;
            return;
        }
        // A gnome, pumpkin or tombstone still out there comes back as an
        // object; breaking it collects it by its placement.
    }
    auto* object = new CObject(dummy);
    if (object == nullptr) return;
    PopulationKeepPlacementFile(dummy, object);
    CWorld::Remove(dummy);
    delete dummy;
    CWorld::Add(object);
    ScriptEvents().ObjectCreated(object);
}

void CPopulation::ConvertAllObjectsToDummyObjects() {
    MARROWFEN_TRACE("CPopulation::ConvertAllObjectsToDummyObjects");
    auto* pool = CPools::ms_pObjectPool;
    if (pool == nullptr) return;
    for (int i = pool->GetSize() - 1; i >= 0; --i) {
        CObject* object = pool->GetSlot(i);
        if (object != nullptr && object->CanBeDeleted()) ConvertToDummyObject(object);
    }
}
