// The sweeps that take the scene-graph objects of world entities back, sector
// by sector: behind the camera, out of view, far away, after the player's
// death, everywhere.
#include <algorithm>
#include <cmath>

#include "base/MemoryMgr.h"
#include "game/core/StreamingFocus.h"
#include "game/core/Pools.h"
#include "game/world/Building.h"
#include "game/world/Dummy.h"
#include "game/world/Treadable.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/world/Entity.h"
#include "game/world/PtrNode.h"
#include "game/world/World.h"

namespace {

// Takes scene-graph objects away from world entities, to win memory or to follow a change of
// place, by walking the sector lists or the entity pools. The sweeps given a byte count stop as
// soon as the heap has a free block that large: TakeObject frees an object, and its model if
// nothing else refers to it, then asks the heap again, and a true answer travels up through the
// list and sector walkers to end the sweep. The other sweeps cover their whole range and report
// nothing.
constexpr int kBuildings = 0;
constexpr int kObjects = 1;
// These three numbers index a sector's m_lists; lists 2 and 3 are not swept here.
constexpr int kDummies = 4;
constexpr int kReach = 10;

// The largest single block is asked for, not the total free memory, since an allocation needs its
// bytes in one piece. A negative count is taken as 0 and so always fits.
bool SpaceFor(int bytes) { return gMainHeap.GetLargestFreeBlock() >= static_cast<uint32_t>(bytes < 0 ? 0 : bytes); }

// Entities the sweeps leave alone: big buildings set up as such, and whatever
// the renderer is drawing right now.
bool Exempt(const CEntity& e) { return e.GetFlag(EF_BIG_BUILDING_SET) || e.GetFlag(EF_BEING_DRAWN); }

// The next node is read before the entity is touched.
template <typename Fn>
bool ForEachEntity(CPtrList& list, Fn fn) {
    for (CPtrNode* node = list.m_pFirst; node != nullptr;) {
        CPtrNode* next = node->GetNextPtr();
        if (CEntity* e = node->GetEntity(); e != nullptr && fn(*e)) return true;
        node = next;
    }
    return false;
}

// Takes the entity's object and, when nothing else uses the model, the model;
// true once the space is there.
bool TakeObject(CEntity& e, int bytes) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(e.m_nModelIndex);
    // Loaded records that are protected are kept out of the list, so their objects are not taken.
    if (info == nullptr || !info->InList()) return false;
    e.DeleteQvlObject();
    // Counted after the object is gone, so a reference it held no longer keeps the model.
    if (GetStreamingStores().modelRefs(e.m_nModelIndex) <= 0) CStreaming::RemoveModel(e.m_nModelIndex);
    return SpaceFor(bytes);
}

bool BehindCameraInList(CPtrList& list, int bytes) {
    return ForEachEntity(list, [bytes](CEntity& e) {
        if (e.GetFlag(EF_VISIBLE) || Exempt(e) || e.m_pQvlObject == nullptr) return false;
        return TakeObject(e, bytes);
    });
}

// A visible entity keeps its object unless it is flagged to give it up.
bool NotInFrustumInList(CPtrList& list, int bytes) {
    return ForEachEntity(list, [bytes](CEntity& e) {
        if (Exempt(e) || e.m_pQvlObject == nullptr) return false;
        if (e.IsVisible() && !e.GetFlag(EF_SWEEP_TAKES_VISIBLE)) return false;
        return TakeObject(e, bytes);
    });
}

void DeleteInList(CPtrList& list) {
    // The answer is always false, so the walk reaches the end of the list; only objects go, and no
    // model is removed.
    ForEachEntity(list, [](CEntity& e) {
        if (!Exempt(e)) e.DeleteQvlObject();
        return false;
    });
}

// Lets DeleteInSector take coordinates past the map's edge, which the far-away sweep produces near
// the border.
bool InGrid(int x, int y) { return x >= 0 && x < CWorld::kSectorsX && y >= 0 && y < CWorld::kSectorsY; }

CPtrList& List(int x, int y, int which) { return CWorld::GetSector(x, y)->m_lists[which]; }

void DeleteInSector(int x, int y) {
    if (!InGrid(x, y)) return;
    for (int which : {kBuildings, kObjects, kDummies}) DeleteInList(List(x, y, which));
}

template <typename Fn>
bool InSector(int x, int y, Fn fn) {
    // Objects come last, so they are given up only when the sector's buildings and dummies have
    // not freed enough.
    for (int which : {kBuildings, kDummies, kObjects})
        if (fn(List(x, y, which))) return true;
    return false;
}

}  // namespace

bool CStreaming::DeleteQvlObjectsBehindCameraInSectorList(CPtrList& list, int bytes) {
    return BehindCameraInList(list, bytes);
}

bool CStreaming::DeleteQvlObjectsNotInFrustumInSectorList(CPtrList& list, int bytes) {
    return NotInFrustumInList(list, bytes);
}

void CStreaming::DeleteQvlObjectsInSectorList(CPtrList& list) { DeleteInList(list); }

bool CStreaming::DeleteQvlObjectsBehindCamera(int bytes) {
    if (SpaceFor(bytes)) return true;
    if (CWorld::ms_aSectors != nullptr) {
        CVector position, forward;
        StreamingFocus().CameraView(&position, &forward);
        const int cx = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.x));
        const int cy = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.y));
        // The sweep runs in lines across the axis the camera looks along most. A forward of (0.3,
        // -0.9) gives alongX false and step -1, so lines are rows of y and behind means larger y.
        const bool alongX = std::fabs(forward.x) > std::fabs(forward.y);
        const float ahead = alongX ? forward.x : forward.y;
        const int c = alongX ? cx : cy;  // the axis the camera looks along
        const int o = alongX ? cy : cx;  // the other one
        const int step = ahead >= 0.0f ? 1 : -1;
        const int oFrom = std::max(o - kReach, 0), oTo = std::min(o + kReach, CWorld::kSectorsX - 1);
        auto sweepLine = [&](int line, auto fn) {
            if (line < 0 || line >= CWorld::kSectorsX) return false;
            for (int other = oFrom; other <= oTo; ++other) {
                const int x = alongX ? line : other, y = alongX ? other : line;
                if (InSector(x, y, fn)) return true;
            }
            return false;
        };
        auto behind = [bytes](CPtrList& l) { return BehindCameraInList(l, bytes); };
        auto outOfView = [bytes](CPtrList& l) { return NotInFrustumInList(l, bytes); };
        // Behind the camera, far to near.
        for (int line = c - step * kReach; line != c - step * 2; line += step)
            if (sweepLine(line, behind)) return true;
        // The rest, from the far front back toward the camera.
        for (int line = c + step * kReach; line != c - step * 2; line -= step)
            if (sweepLine(line, outOfView)) return true;
        if (!alongX && RemoveReferencedTxds(bytes)) return true;
        for (int line = c + step * kReach; line != c - step * 2; line -= step)
            if (sweepLine(line, behind)) return true;
    }
    // The last resort, also reached when there is no sector grid: models go one at a time until
    // the block fits or none can be removed.
    while (!SpaceFor(bytes) && RemoveLeastUsedModel(0)) {
    }
    return SpaceFor(bytes);
}

void CStreaming::DeleteFarAwayQvlObjects(const CVector& position) {
    if (CWorld::ms_aSectors == nullptr) return;
    const int sx = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.x));
    const int sy = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.y));
    // The old sector follows the position one step at a time, and each step clears a fan behind
    // it. Going from 10 to 12, the first step clears columns 8 down to 0 and the second 9 down to
    // 1, five rows high at distance 2 and 21 at distance 10. No change of sector means no work.
    while (ms_oldSectorX != sx) {
        const int toward = sx > ms_oldSectorX ? 1 : -1;
        for (int d = 2; d <= kReach; ++d)
            for (int y = ms_oldSectorY - d; y <= ms_oldSectorY + d; ++y) DeleteInSector(ms_oldSectorX - toward * d, y);
        ms_oldSectorX += toward;
    }
    // Comes after the x loop, so these fans are centred on the new column.
    while (ms_oldSectorY != sy) {
        const int toward = sy > ms_oldSectorY ? 1 : -1;
        for (int d = 2; d <= kReach; ++d)
            for (int x = ms_oldSectorX - d; x <= ms_oldSectorX + d; ++x) DeleteInSector(x, ms_oldSectorY - toward * d);
        ms_oldSectorY += toward;
    }
}

void CStreaming::DeleteQvlObjectsAfterDeath(const CVector& position) {
    if (CWorld::ms_aSectors == nullptr) return;
    const int sx = CWorld::GetSectorIndexRaw(position.x);
    const int sy = CWorld::GetSectorIndexRaw(position.y);
    // Both distances must exceed 3: with the position in sector (50, 50), sector (54, 54) is
    // cleared but (54, 50) is kept.
    for (int x = 0; x < CWorld::kSectorsX; ++x)
        for (int y = 0; y < CWorld::kSectorsY; ++y)
            if (std::abs(x - sx) > 3 && std::abs(y - sy) > 3) DeleteInSector(x, y);
}

void CStreaming::DeleteAllQvlObjects() {
    if (CWorld::ms_aSectors == nullptr) return;
    for (int y = 0; y < CWorld::kSectorsY; ++y)
        for (int x = 0; x < CWorld::kSectorsX; ++x) DeleteInSector(x, y);
}

namespace {

// Every entity of the pool, highest slot first.
template <typename Pool, typename Fn>
void ForEachInPool(Pool* pool, Fn fn) {
    if (pool == nullptr) return;
    for (int i = pool->GetSize() - 1; i >= 0; --i)
        if (auto* e = pool->GetSlot(i)) fn(*e);
}

// The entity's object goes, and with it the model when nothing else uses it.
void DropObjectAndUnusedModel(CEntity& e) {
    // Unlike TakeObject, this does not look at the loaded list, so an entity with a protected
    // model loses its object as well.
    if (e.GetFlag(EF_BEING_DRAWN) || e.m_pQvlObject == nullptr) return;
    e.DeleteQvlObject();
    if (GetStreamingStores().modelRefs(e.m_nModelIndex) <= 0) CStreaming::RemoveModel(e.m_nModelIndex);
}

// The buildings, treadables, objects the level placed and dummies of the
// world, one call each.
template <typename Fn>
void ForEachPlacedEntity(Fn fn) {
    ForEachInPool(CPools::ms_pBuildingPool, fn);
    ForEachInPool(CPools::ms_pTreadablePool, fn);
    if (CPools::ms_pObjectPool != nullptr) {
        for (int i = CPools::ms_pObjectPool->GetSize() - 1; i >= 0; --i)
            if (CEntity* e = CPools::GetLevelObjectSlot(i)) fn(*e);
    }
    ForEachInPool(CPools::ms_pDummyPool, fn);
}

}  // namespace

void CStreaming::RemoveAllPAnims() {
    if (CPools::ms_pPropAnimPool == nullptr) return;
    for (int i = CPools::ms_pPropAnimPool->GetSize() - 1; i >= 0; --i) {
        CEntity* e = CPools::GetPropSlot(i);
        if (e != nullptr && e->m_pQvlObject != nullptr) e->DeleteQvlObject();
    }
}

void CStreaming::RemoveBigBuildings(int) {
    ForEachInPool(CPools::ms_pBuildingPool, [](CEntity& e) {
        if (e.GetFlag(EF_BIG_BUILDING)) DropObjectAndUnusedModel(e);
    });
}

void CStreaming::RemoveBuildings(int) {
    ForEachPlacedEntity([](CEntity& e) { DropObjectAndUnusedModel(e); });
}

void CStreaming::RemoveBuildingsNotInArea(int area) {
    ForEachPlacedEntity([area](CEntity& e) {
        if (e.m_pQvlObject == nullptr || e.IsInArea(area)) return;
        if (e.GetFlag(EF_BIG_BUILDING)) {
            // Big buildings without the near flag keep their objects in any area.
            if (!e.GetFlag(EF_BIG_BUILDING_NEAR)) return;
            // This refreshes a loaded model's place in the loaded list, or queues one that is not
            // loaded.
            RequestModel(e.m_nModelIndex, 0);
        }
        if (!e.GetFlag(EF_BEING_DRAWN)) e.DeleteQvlObject();
    });
}
