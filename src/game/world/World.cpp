/*
 * Decides where an entity is filed in the world and keeps the marks that queries use to avoid
 * visiting it twice. Add and Remove route an entity to the sector lists or the big-building list,
 * and to the moving list if it can move. Initialise must run before anything is added, since it
 * allocates the sectors. The scan counters stamp entities found through those sectors, and are
 * reset together with the stamps when they run out.
 */
#include "game/world/World.h"
#include "game/world/ExtraArea.h"

#include "base/Trace.h"
#include "base/Rect.h"
#include "game/collision/ColModel.h"
#include "game/core/Navigation.h"
#include "game/core/WorldPlacement.h"
#include "game/world/Entity.h"
#include "game/peds/Ped.h"

void CWorld::Initialise() {
    MARROWFEN_TRACE("CWorld::Initialise");
    // The grid and the scratch buffers survive restarts.
    if (ms_aSectors == nullptr) ms_aSectors = new CSector[kNumSectors];
    if (ms_CloseEntities == nullptr) ms_CloseEntities = new CEntity*[kMaxCloseEntities]();
    if (m_aTempColPts == nullptr) m_aTempColPts = new CColPoint[kNumTempColPoints];
    // The state is static, so switches left on by an earlier session would carry over without
    // this.
    bNoMoreCollisionTorque = bIncludeDeadPeds = bIncludeBikers = bForceProcessControl = false;
    bProcessCutsceneOnly = bUseStaticCollisionModel = bIgnoreProjectiles = bIgnoreAnimProps = false;
    bIgnoreNonClimbableAnimProps = bIgnoreInvisibleSurfaceType = false;
    m_IsUsingTempColPoints = false;
    pIgnoreEntity = nullptr;
    ms_IgnoreByModelIndex = 0;
    WorldPlacement().InitialisePlacements();
    CExtraArea::Initialise();
}

// The result indexes CSector::m_lists, so the numbers must match its order. Unlisted types give
// -1, which callers must check before indexing.
int CWorld::GetListIndex(int entityType) {
    switch (entityType) {
    case ENTITY_TYPE_BUILDING: return 0;
    case ENTITY_TYPE_OBJECT:
    case ENTITY_TYPE_PROPANIM:
    case ENTITY_TYPE_ACCESSORY: return 1;
    case ENTITY_TYPE_VEHICLE: return 2;
    case ENTITY_TYPE_PED: return 3;
    case ENTITY_TYPE_DUMMY: return 4;
    default: return -1;
    }
}

// Each edge is clamped on one side only, which makes an outside rectangle come out empty: left
// 1000 and right 1100 give raw 38 and 40, so x0 is 38 and x1 is 35.
void CWorld::GetSectorRange(const CRect& r, int& x0, int& y0, int& x1, int& y1) {
    x0 = std::max(GetSectorIndexRaw(r.left), 0);
    x1 = std::min(GetSectorIndexRaw(r.right), kSectorsX - 1);
    y0 = std::max(GetSectorIndexRaw(r.bottom), 0);
    y1 = std::min(GetSectorIndexRaw(r.top), kSectorsY - 1);
}

// Clamping both ways turns that same 38 and 40 into 35 and 35, the last column.
void CWorld::GetClampedSectorRange(const CRect& r, int& x0, int& y0, int& x1, int& y1) {
    x0 = ClampSector(GetSectorIndexRaw(r.left));
    x1 = ClampSector(GetSectorIndexRaw(r.right));
    y0 = std::clamp(GetSectorIndexRaw(r.bottom), 0, kSectorsY - 1);
    y1 = std::clamp(GetSectorIndexRaw(r.top), 0, kSectorsY - 1);
}

void CWorld::Add(CEntity* entity) {
    if (entity == nullptr) return;
    if (entity->GetFlag(EF_BIG_BUILDING)) {
        if (CPtrNode* node = CPtrNode::Create(entity)) node->Add(ms_bigBuildingsList);
    } else {
        entity->Add();
    }
    if (!entity->GetFlag(EF_STATIC) && !entity->GetFlag(EF_FIXED) && entity->GetFlag(EF_PHYSICAL)) {
        entity->AddToMovingList();
    }
}

void CWorld::Remove(CEntity* entity) {
    if (entity == nullptr) return;
    if (entity->GetFlag(EF_BIG_BUILDING)) {
        // Add does not check for duplicates, so this repeats until no node for the entity is left.
        while (ms_bigBuildingsList.RemoveEntity(entity)) {
        }
    } else {
        entity->Remove();
    }
    // Done whatever the flags say now, as they may have changed since Add.
    entity->RemoveFromMovingList();
    if (entity->HasObstacle()) Navigation().DeregisterObstacle(entity);
}

bool CWorld::IgnoreModelIndex(const CEntity* entity) {
    for (int i = 0; i < ms_IgnoreByModelIndex; ++i) {
        if (ms_IgnoreModelIndex[i] == entity->m_nModelIndex) return true;
    }
    return false;
}

void CWorld::AddModelIndexToIgnore(int model) {
    // Once seven models are held, further ones are dropped silently.
    if (ms_IgnoreByModelIndex < kMaxIgnoredModels) ms_IgnoreModelIndex[ms_IgnoreByModelIndex++] = model;
}

namespace {
// An entity listed in several sectors is marked several times, so mark must be harmless to repeat.
template <typename Mark>
void ClearCodes(Mark mark) {
    if (CWorld::ms_aSectors == nullptr) return;
    static constexpr int kOrder[CSector::kNumLists] = {0, 2, 3, 1, 4};
    for (int s = 0; s < CWorld::kNumSectors; ++s) {
        for (int list : kOrder) {
            for (CPtrNode* n = CWorld::ms_aSectors[s].m_lists[list].GetFirst(); n != nullptr; n = n->GetNextPtr()) {
                if (CEntity* e = n->GetEntity()) mark(e);
            }
        }
    }
}
}  // namespace

void CWorld::ClearScanCodes() {
    ClearCodes([](CEntity* e) { e->m_nScanCode = 0; });
}

void CWorld::ClearRenderScanCodes() {
    ClearCodes([](CEntity* e) { e->m_nRenderScanCode = 0; });
}

// Codes run from 1 to 0xFFFF, leaving 0 for unmarked. Without the clearing at the wrap, an entity
// still stamped 1 from long ago would look already visited to the new scan.
void CWorld::AdvanceCurrentScanCode() {
    if (ms_nCurrentScanCode == 0xFFFF) {
        ClearScanCodes();
        ms_nCurrentScanCode = 1;
    } else {
        ++ms_nCurrentScanCode;
    }
}

// Separate from the query counter, so render marks and query marks do not disturb each other.
void CWorld::AdvanceCurrentRenderScanCode() {
    if (ms_nCurrentRenderScanCode == 0xFFFF) {
        ClearRenderScanCodes();
        ms_nCurrentRenderScanCode = 1;
    } else {
        ++ms_nCurrentRenderScanCode;
    }
}

CPed* FindPlayerPed() {
    return CWorld::Player.m_pPed != nullptr ? CWorld::Player.m_pPed : g_Controller0Ped;
}
