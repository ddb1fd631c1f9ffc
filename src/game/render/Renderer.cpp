// The render lists' start-up, the frame's list building and the passes that
// draw the lists (the scan itself is in RendererScan.cpp).
#include "game/render/Renderer.h"

#include <cmath>

#include "base/Trace.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/Shader.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "game/camera/CameraManager.h"
#include "game/render/FrameProfile.h"
#include "game/render/VisibilityPlugins.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/SimpleModelInfo.h"
#include "game/visuals/Occlusion.h"
#include "game/visuals/ProjectedShadows.h"
#include "game/peds/AccessoryManager.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

CEntity** CRenderer::ms_aVisibleEntityPtrs = nullptr;
int32_t CRenderer::ms_nNoOfVisibleEntities = 0;
CEntity** CRenderer::ms_aInVisibleEntityPtrs = nullptr;
int32_t CRenderer::ms_nNoOfInVisibleEntities = 0;
CVector CRenderer::ms_vecCameraPosition;
CEntity* CRenderer::m_pFirstPersonVehicle = nullptr;
bool CRenderer::m_loadingPriority = false;
int32_t CRenderer::ms_nRefusedVisibleEntities = 0;
CLinkList<EntityInfo> CRenderer::gSortedVehiclesInWater;
const float CRenderer::gCPVNight[4] = {20.0f, 20.0f, 19.0f, 21.0f};
const float CRenderer::gCPVDay[4] = {7.0f, 7.0f, 7.0f, 7.0f};

namespace {

// An entity with no object, or with one that is not a clump, counts as fully opaque (255), so a
// ped in that state is drawn directly and stays out of the alpha list.
int ClumpAlphaOf(const CEntity* entity) {
    const NrBase* object = entity->m_pQvlObject;
    if (object == nullptr || object->m_type != NRTYPE_CLUMP) return 255;
    return static_cast<int>(static_cast<const CClump*>(object)->m_alpha);
}

// RenderEverythingBarRoads leaves these buildings out. IsSimple has to be tested before the flag,
// because the cast to CSimpleModelInfo is valid for simple models alone.
bool DrawnByWetRoadPass(const CEntity* entity) {
    if (entity->GetType() != ENTITY_TYPE_BUILDING) return false;
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(entity->m_nModelIndex);
    return mi != nullptr && mi->IsSimple() &&
           (static_cast<const CSimpleModelInfo*>(mi)->m_flags & CSimpleModelInfo::FLAG_WET_ROAD_REFLECTION) != 0;
}

}  // namespace

// May be called again: the arrays are allocated when they are null, and the boat list only clears
// when its capacity is unchanged. The sectors must exist by now, or SortBIGBuildings returns
// without sorting.
void CRenderer::Init() {
    MARROWFEN_TRACE("CRenderer::Init");
    if (ms_aVisibleEntityPtrs == nullptr) ms_aVisibleEntityPtrs = new CEntity*[kMaxVisibleEntities]();
    if (ms_aInVisibleEntityPtrs == nullptr) ms_aInVisibleEntityPtrs = new CEntity*[kMaxInVisibleEntities]();
    gSortedVehiclesInWater.Init(kMaxVehiclesInWater);
    SortBIGBuildings();
}

void CRenderer::Shutdown() {
    delete[] ms_aVisibleEntityPtrs;
    delete[] ms_aInVisibleEntityPtrs;
    ms_aVisibleEntityPtrs = ms_aInVisibleEntityPtrs = nullptr;
    ms_nNoOfVisibleEntities = ms_nNoOfInVisibleEntities = 0;
    gSortedVehiclesInWater.Shutdown();
}

// The counts are reset before the null check, so without the arrays the later passes loop over
// zero entities. The camera position must be taken before ScanWorld, which measures its distances
// from it.
void CRenderer::ConstructRenderList() {
    MARROWFEN_TRACE("CRenderer::ConstructRenderList");
    FrameProfile::Scope timing(FrameProfile::kRenderLists);
    COcclusion::ProcessBeforeRendering();
    ms_nNoOfVisibleEntities = 0;
    ms_nNoOfInVisibleEntities = 0;
    ms_nRefusedVisibleEntities = 0;
    ms_vecCameraPosition = g_CameraManager.GetPosition();
    if (ms_aVisibleEntityPtrs == nullptr || ms_aInVisibleEntityPtrs == nullptr) return;
    ScanWorld();
}

void CRenderer::AddVisibleEntity(CEntity* entity) {
    // The list has a fixed room; what a crowded frame finds beyond it is
    // not drawn rather than written past the end.
    if (ms_nNoOfVisibleEntities >= kMaxVisibleEntities) {
        ++ms_nRefusedVisibleEntities;
        return;
    }
    ms_aVisibleEntityPtrs[ms_nNoOfVisibleEntities++] = entity;
}

// A refusal is not counted here, unlike in AddVisibleEntity; the entity just gets no PreRender
// call from this list.
void CRenderer::AddInVisibleEntity(CEntity* entity) {
    if (ms_nNoOfInVisibleEntities >= kMaxInVisibleUsed) return;
    ms_aInVisibleEntityPtrs[ms_nNoOfInVisibleEntities++] = entity;
}

// With shadows on, the PreRender calls of both arrays run between the start of the shadow frame
// and the drawing of the casters. An entity that the scan put in the alpha list alone is in
// neither array, so the last loop is what prepares it.
void CRenderer::PreRender(bool shadows) {
    MARROWFEN_TRACE("CRenderer::PreRender", shadows);
    FrameProfile::Scope timing(FrameProfile::kRenderLists);
    if (shadows) CProjectedShadows::initFrame();
    for (int i = 0; i < ms_nNoOfVisibleEntities; ++i) ms_aVisibleEntityPtrs[i]->PreRender();
    for (int i = 0; i < ms_nNoOfInVisibleEntities; ++i) ms_aInVisibleEntityPtrs[i]->PreRender();
    if (shadows) CProjectedShadows::renderShadowCastersToTextures();
    g_AccessoryManager.PreRenderDropped();
    CVisibilityPlugins::m_alphaEntityList.ForEach(
        [](AlphaObjectInfo& info) { static_cast<CEntity*>(info.item)->PreRender(); });
}

void CRenderer::RenderEverythingBarRoads() {
    MARROWFEN_TRACE("CRenderer::RenderEverythingBarRoads");
    FrameProfile::Scope timing(FrameProfile::kPasses);
    // Both passes fill this list again, so it is emptied first; otherwise the second pass would
    // add the same vehicles beside those of the first.
    gSortedVehiclesInWater.Clear();
    // The scene is drawn in two passes (opaque, then alpha) over the same
    // list; the alpha list takes a vehicle or faded ped in the first only,
    // so the fading pass draws it once.
    const bool firstPass = !Shader::m_bRenderOnlyAlpha;
    for (int i = 0; i < ms_nNoOfVisibleEntities; ++i) {
        CEntity* e = ms_aVisibleEntityPtrs[i];
        if (DrawnByWetRoadPass(e)) continue;
        const int type = e->GetType();
        const bool vehicle = type == ENTITY_TYPE_VEHICLE;
        if (vehicle || (type == ENTITY_TYPE_PED && ClumpAlphaOf(e) != 255)) {
            // The squared distance is enough to order the boats. The alpha list gets the real
            // distance, the same kind of key the scan uses: a d2 of 2500 goes in as 50.
            const float d2 = (e->GetPosition() - ms_vecCameraPosition).MagnitudeSqr();
            if (vehicle && e->GetFlag(EF_IN_WATER)) {
                // The list has 40 links. A 41st vehicle in water finds none free and is drawn at
                // once, out of order, rather than lost.
                if (gSortedVehiclesInWater.InsertSorted(EntityInfo{e, d2}) == nullptr) RenderOneNonRoad(e);
                continue;
            }
            if (!firstPass) continue;
            // A full alpha list refuses the entity, which is then drawn here without sorting.
            if (!CVisibilityPlugins::InsertEntityIntoSortedList(e, std::sqrt(d2))) RenderOneNonRoad(e);
            continue;
        }
        RenderOneNonRoad(e);
    }
}

// Draws one entity with its own lighting. A vehicle with a clump is drawn in two steps: its Render
// call, then the atomics gathered in the shared alpha list, while EF_ALPHA_PASS is set.
void CRenderer::RenderOneNonRoad(CEntity* entity) {
    entity->SetupLighting();
    const bool vehicle = entity->GetType() == ENTITY_TYPE_VEHICLE;
    CClump* clump = vehicle && entity->m_pQvlObject != nullptr && entity->m_pQvlObject->m_type == NRTYPE_CLUMP
                        ? static_cast<CClump*>(entity->m_pQvlObject)
                        : nullptr;
    if (clump != nullptr) {
        CVisibilityPlugins::SetupVehicleVariables(clump);
        // Emptied before Render, so that atomics left from an earlier vehicle are not drawn with
        // this one.
        CVisibilityPlugins::m_alphaList.Clear();
    }
    entity->Render();
    if (clump != nullptr) {
        entity->SetFlag(EF_ALPHA_PASS, true);
        CVisibilityPlugins::RenderAlphaAtomics();
        entity->SetFlag(EF_ALPHA_PASS, false);
    }
    // The lights are taken away after each entity, so the next one does not start with them.
    CQvlLights::RemoveAllCustomLights();
}

// Draws what RenderEverythingBarRoads put in the list and so must follow it. The order is that of
// the key, nearest first.
void CRenderer::RenderBoats() {
    FrameProfile::Scope timing(FrameProfile::kPasses);
    gSortedVehiclesInWater.ForEach([](EntityInfo& info) { RenderOneNonRoad(info.ent); });
}

// ScanWorld sets the pointer back to null, so it has to be filled after the scan for a vehicle to
// be drawn here.
void CRenderer::RenderFirstPersonVehicle() {
    if (m_pFirstPersonVehicle == nullptr) return;
    FrameProfile::Scope timing(FrameProfile::kPasses);
    QvlRenderStateSetValue(QVLRS_FOGENABLE, 1);
    QvlRenderStateSetValue(QVLRS_ZWRITE, 1);
    QvlRenderStateSetValue(QVLRS_ZTEST, 1);
    QvlRenderStateSetValue(QVLRS_ALPHAUPDATE, 1);
    QvlRenderStateSetValue(QVLRS_SRCBLEND, QVLBLEND_SRCALPHA);
    QvlRenderStateSetValue(QVLRS_DESTBLEND, QVLBLEND_INVSRCALPHA);
    RenderOneNonRoad(m_pFirstPersonVehicle);
    // Fog alone is switched back; the other states stay as they were set above.
    QvlRenderStateSetValue(QVLRS_FOGENABLE, 0);
}

namespace {
// Shared by the ordinary and the underwater list. The directional light is switched off and the
// world's ambient colours are set once, before the whole list is drawn.
void RenderFadingList(CVisibilityPlugins::AlphaList& list) {
    FrameProfile::Scope timing(FrameProfile::kPasses);
    QvlRenderStateSetValue(QVLRS_FOGENABLE, 1);
    CQvlLights::DeActivateDirectional();
    CQvlLights::SetWorldAmbientColors();
    CVisibilityPlugins::RenderFadingEntities(list);
}
}  // namespace

void CRenderer::RenderFadingInEntities() { RenderFadingList(CVisibilityPlugins::m_alphaEntityList); }

void CRenderer::RenderFadingInUnderwaterEntities() {
    RenderFadingList(CVisibilityPlugins::m_alphaUnderwaterEntityList);
}

// The big buildings end up in reverse order. With A plain and B and C big, the list A B C becomes
// B A C and then C B A. A big building already at the front stays where it is.
void CRenderer::SortBIGBuildings() {
    if (CWorld::ms_aSectors == nullptr) return;
    for (int i = 0; i < CWorld::kNumSectors; ++i) {
        CPtrList& list = CWorld::ms_aSectors[i].m_lists[0];
        CPtrNode* node = list.GetFirst();
        while (node != nullptr) {
            // Read before the node is moved, since Add links it in elsewhere and the walk would
            // otherwise go on from the front again.
            CPtrNode* next = node->GetNextPtr();
            CEntity* e = node->GetEntity();
            if (e != nullptr && e->GetFlag(EF_BIG_BUILDING) && node != list.GetFirst()) {
                node->Remove(list);
                node->Add(list);
            }
            node = next;
        }
    }
}
