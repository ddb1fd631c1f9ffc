#pragma once
// The visibility plug-ins: the per-frame lists of what is drawn after the
// opaque world, sorted near to far (vehicle alpha parts, fading and
// translucent entities above and under water, the draw-first entities), the
// render callbacks that choose by distance whether a ped or vehicle part is
// drawn and with which alpha, and the faded draw of one entity.
#include <cstdint>

#include "base/Vector.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/render/LinkList.h"

class CAtomic;
class CCamera;
class CClump;
class CEntity;
class CMaterial;

// An entity, or an atomic in the alpha atomic list, with its sort key.
struct AlphaObjectInfo {
    void* item = nullptr;
    float key = 0.0f;
};

class CAtomic;

class CVisibilityPlugins {
public:
    using AlphaList = CLinkList<AlphaObjectInfo>;

    static constexpr int kAlphaListSize = 20;
    static constexpr int kAlphaEntityListSize = 200;
    static constexpr int kAlphaUnderwaterListSize = 30;
    static constexpr int kDrawFirstListSize = 20;
    static constexpr float kVehicleLod0Dist = 5625.0f;  // 75 units, squared

    // The four lists with their capacities.
    static void Initialise();
    static void Shutdown();
    // Empties the three entity lists (each world scan starts with them so).
    static void InitAlphaEntityList();

    // The camera and its position now; the level-of-detail distances.
    static void SetQvlCamera(CCamera* camera);
    // Back to (60 × the camera's level-of-detail multiplier)².
    static void SetPedDefaultLodDist();

    // Underwater entities into the underwater list, falling back to (as
    // other entities go to) the alpha entity list; true when one took it.
    static bool InsertEntityIntoSortedList(CEntity* entity, float distance);
    static bool InsertEntityIntoDrawFirstList(CEntity* entity, float distance);
    static bool InsertAtomicIntoSortedList(CAtomic* atomic, float key);

    // The squared distance of the vehicle about to be drawn.
    static void SetupVehicleVariables(CClump* clump);

    // Render callbacks: the atomic to draw it, null to skip it.
    static CAtomic* RenderPedCB(CAtomic* atomic);
    static CAtomic* RenderVehicleHiDetailCB(CAtomic* atomic);
    static CAtomic* RenderVehicleHiDetailAlphaCB(CAtomic* atomic);
    static CAtomic* RenderWheelAtomicCB(CAtomic* atomic);

    // Material callbacks; the alpha travels in the data word.
    static CMaterial* SetAlphaCB(CMaterial* material, void* alpha);
    static CMaterial* SetCompAlphaCB(CMaterial* material, void* alpha);
    static CMaterial* SetAlphaCBClamped(CMaterial* material, void* alpha);

    static void RenderAtomicList(AlphaList& list);
    static void RenderAlphaAtomics() { RenderAtomicList(m_alphaList); }
    static void RenderDrawFirstList();
    static void RenderFadingEntities(AlphaList& list);
    // The faded draw of one entity at a distance.
    static void RenderFadingEntity(CEntity* entity, float distance);
    // The alpha the faded draw gives an entity at a distance; 0 when it is
    // not drawn at all.
    static int FadingAlpha(CEntity* entity, float distance);
    // A prop's alpha at a distance from its start and finish fading
    // distances; a finish of 0 draws it whole up to the start, then not at all.
    static int PropFadingAlpha(float start, float finish, float distance);

    static AlphaList m_alphaList;
    static AlphaList m_alphaEntityList;
    static AlphaList m_alphaUnderwaterEntityList;
    static AlphaList m_DrawFirstList;

    static inline CCamera* ms_pCamera = nullptr;
    static inline CVector ms_pCameraPosn;
    static inline float ms_vehicleLod0Dist = kVehicleLod0Dist;
    // The squared level-of-detail distance of peds.
    static inline float ms_pedLodDist = 3600.0f;
    static inline float gVehicleDistanceFromCamera = 0.0f;
    static inline float gRenderAlphaAtomics = 0.0f;
};
