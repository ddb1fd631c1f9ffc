#pragma once
// The world render lists: once a frame the sector cells under the camera's
// view are scanned and every entity is sorted, by what its model
// description says at its distance, into the visible list (drawn opaque in
// scan order), the visibility plug-ins' alpha, fading and draw-first lists,
// the off-screen list (near entities whose animation keeps running) or a
// streaming request; then the passes draw them.
#include <cstdint>

#include "base/Vector.h"
#include "game/render/LinkList.h"

class CEntity;
class CPtrList;
class CSector;

// An entity with its squared distance to the camera.
struct EntityInfo {
    CEntity* ent = nullptr;
    float key = 0.0f;
};

class CRenderer {
public:
    static constexpr int kMaxVisibleEntities = 2000;
    static constexpr int kMaxInVisibleEntities = 150;
    // The off-screen list keeps its last slot free.
    static constexpr int kMaxInVisibleUsed = kMaxInVisibleEntities - 1;
    static constexpr int kMaxVehiclesInWater = 40;
    // Regular entities farther than this are left to the big-building lists.
    static constexpr float kScanDepth = 300.0f;

    // The visibility answers of the entity tests.
    enum : int {
        kVisibilityInvisible = 0,
        kVisibilityVisible = 1,
        kVisibilityDrawnElsewhere = 2,
        kVisibilityOffScreen = 3,
        kVisibilityStreamMe = 4,
    };

    static void Init();
    // Frees the two pointer arrays and the boat list (shutdown and tests).
    static void Shutdown();
    static void ConstructRenderList();
    static void PreRender(bool shadows);
    static void RenderEverythingBarRoads();
    static void RenderBoats();
    static void RenderFadingInUnderwaterEntities();
    static void RenderFadingInEntities();
    static void RenderFirstPersonVehicle();
    static void RenderOneNonRoad(CEntity* entity);

    static int SetupEntityVisibility(CEntity* entity);
    static int SetupBigBuildingVisibility(CEntity* entity);
    static bool ShouldModelBeStreamed(CEntity* entity, const CVector& point);

    // Calls fn on the list group of every cell the convex polygon (in cell
    // coordinates) covers, row by row, each row left to right, within the
    // grid.
    using SectorFn = void (*)(CPtrList* lists);
    static void ScanSectorPoly(const CVector2D* corners, int count, SectorFn fn);
    static void ScanSectorList(CPtrList* lists);
    static void ScanSectorList_Priority(CPtrList* lists);
    static void ScanBigBuildingList(CPtrList& list);
    static void ScanWorld();
    // Moves the big buildings of every cell's building list to its front.
    static void SortBIGBuildings();

    static CEntity** ms_aVisibleEntityPtrs;
    static int32_t ms_nNoOfVisibleEntities;
    static CEntity** ms_aInVisibleEntityPtrs;
    static int32_t ms_nNoOfInVisibleEntities;
    static CVector ms_vecCameraPosition;
    static CEntity* m_pFirstPersonVehicle;
    // Set while the render list asks for models it needs now: the camera
    // sweep then stops early once a few requests are queued.
    static bool m_loadingPriority;
    // Entities the last scan found beyond the visible list's room.
    static int32_t ms_nRefusedVisibleEntities;
    static CLinkList<EntityInfo> gSortedVehiclesInWater;

    // The night and day hours of each season for time models without hours.
    static const float gCPVNight[4];
    static const float gCPVDay[4];

    // Appends to the visible list (refused once it is full) and the
    // off-screen list (refused past its 149 entries).
    static void AddVisibleEntity(CEntity* entity);
    static void AddInVisibleEntity(CEntity* entity);
};

// v moved along the line from origin through v to height z.
void LimitFrustumVector(CVector& v, const CVector& origin, float z);
// (b.x - a.x) / (b.y - a.y), or 0 when both have the same y.
float CalcNewDelta(const CVector2D& a, const CVector2D& b);
