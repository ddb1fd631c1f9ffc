#pragma once
// The world: every entity in play sits in a 36 x 36 grid of 50-unit sectors
// over -900..900, physical entities also in the moving list and very large
// buildings in the big-building list. All state is static.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/progress/PlayerInfo.h"
#include "game/world/PtrNode.h"

class CColPoint;
class CEntity;
class CMatrix;
class CPed;
class CRect;
class CStoredCollPoly;
class CVector;

class CSector {
public:
    static constexpr int kNumLists = 5;
    CPtrList m_lists[kNumLists];  // buildings, objects, vehicles, peds, dummies
};

class CWorld {
public:
    static constexpr int kSectorsX = 36;
    static constexpr int kSectorsY = 36;
    static constexpr int kNumSectors = kSectorsX * kSectorsY;
    static constexpr float kSectorSize = 50.0f;
    static constexpr int kMaxCloseEntities = 250;
    static constexpr int kNumTempColPoints = 32;
    static constexpr int kMaxIgnoredModels = 7;

    // The sector of one coordinate, trunc(v / 50 + 18) (toward zero), before
    // any clamping; saturates for coordinates beyond any int.
    static int GetSectorIndexRaw(float v) {
        const float s = v / kSectorSize + 18.0f;
        if (!(s > -1.0e6f)) return -1000000;
        if (!(s < 1.0e6f)) return 1000000;
        return static_cast<int>(s);
    }
    static int ClampSector(int i) { return std::clamp(i, 0, kSectorsX - 1); }
    // Always a sector of the grid: coordinates outside it take the edge.
    static CSector* GetSector(int x, int y) {
        return &ms_aSectors[ClampSector(x) + kSectorsX * ClampSector(y)];
    }
    // The list an entity type belongs to; -1 for type 0.
    static int GetListIndex(int entityType);
    // The sector range of a rectangle, clamped to the grid; empty (x0 > x1
    // or y0 > y1) when the rectangle lies wholly outside.
    static void GetSectorRange(const CRect& r, int& x0, int& y0, int& x1, int& y1);
    // As GetSectorRange, but each edge is held to the grid, so a rectangle wholly
    // beyond the world still files in the nearest edge sectors.
    static void GetClampedSectorRange(const CRect& r, int& x0, int& y0, int& x1, int& y1);

    static bool IsPointInWorld(float x, float y) { return -900.0f < x && x < 900.0f && -900.0f < y && y < 900.0f; }

    static void Initialise();
    static void Add(CEntity* entity);
    static void Remove(CEntity* entity);
    // The frame step (WorldProcess.cpp): the moving entities' control,
    // animation and shift passes, cutscene entities, the animated props
    // near the camera, reference pruning and the fallen-entity checks.
    static void Process();
    // The player ped only leaves the world; anything else is also deleted.
    static void RemoveEntityInsteadOfProcessingIt(CEntity* entity);
    // Vehicles and peds below ms_LowestGroundZ: rescued onto the nearest
    // path node, deleted, or left (until the next check) when no node is
    // found.
    static void RemoveFallenCars();
    static void RemoveFallenPeds();

    // Clearing and maintenance (WorldClear.cpp).
    static void ClearForRestart();
    static void ClearExcitingStuffFromArea(const CVector& centre, float radius, unsigned char removeProjectiles);
    static void RemoveReferencesToDeletedObject(CEntity* entity);
    // The objects of the object pool owned as kind (eObjectKind), within
    // radius of centre when a centre is given, taken out and deleted.
    static void DeleteObjectsOfKind(uint8_t kind, const CVector* centre, float radius);
    // Drops the traffic cones and street lamps among the dummies onto the
    // buildings under them.
    static void RepositionCertainDynamicObjects();
    static void RepositionOneObject(CEntity* entity);
    static void SetAllCarsCanBeDamaged(bool on);
    // The nearest placed entity of the model within 4 of the position: not
    // drawn when hidden, colliding (and an obstacle) when solid.
    static void Hide(int model, const CVector& position, bool hidden, bool solid);
    static constexpr float STATIC_RADIUS = 10.0f;

    static bool IgnoreModelIndex(const CEntity* entity);
    static void AddModelIndexToIgnore(int model);
    static void ClearModelIndex() { ms_IgnoreByModelIndex = 0; }

    // Query flags: which lists of each sector a query visits, and how it
    // filters. Lists are visited in the order buildings, vehicles, peds,
    // objects, dummies whatever the bit order.
    enum : int {
        QUERY_BUILDINGS = 0x01,
        QUERY_VEHICLES = 0x02,
        QUERY_PEDS = 0x04,
        QUERY_OBJECTS = 0x08,
        QUERY_DUMMIES = 0x10,
        QUERY_PLAYER_FIRST = 0x20,
        QUERY_SKIP_SEE_THROUGH = 0x40,
        QUERY_CAMERA = 0x80,
        QUERY_SKIP_SHOOT_THROUGH = 0x100,
        QUERY_WALKABLE = 0x200,
        QUERY_DAMAGEABLE = 0x400,
    };

    // Line of sight: the nearest hit strictly before the end (the fraction
    // of the line below 1). False at once when an end lies outside the
    // world. The invisible-surface switch holds ignoreInvisible for the
    // query and gets its earlier value back afterwards.
    static bool ProcessLineOfSight(const CVector& start, const CVector& end, CColPoint& point, CEntity*& entity,
                                   int flags, bool pedSpecific = false, bool ignoreInvisible = false);
    // True when nothing blocks the line; points outside the world take the
    // sectors at the grid's edge.
    static bool GetIsLineOfSightClear(const CVector& start, const CVector& end, int flags);

    // Vertical probes in the one sector of from (clamped to the grid).
    static bool ProcessVerticalLine(const CVector& from, float toZ, CColPoint& point, CEntity*& entity, int flags,
                                    CStoredCollPoly* poly);
    static bool ProcessVerticalLineForPed(const CVector& from, float toZ, CColPoint& point, CEntity*& entity,
                                          int flags, CStoredCollPoly* poly);
    // The ground from z = 100 down to -100; 20 when nothing is hit.
    static float FindGroundZForCoord(float x, float y, unsigned flags);
    // The ground from z down to z - 100; 0 (found false) when nothing is hit.
    static float FindGroundZFor3DCoord(float x, float y, float z, bool* found, unsigned flags);
    static float FindGroundZForPed(float x, float y, float z, bool* found, unsigned flags);
    static bool TestForWaterCollision(CVector p);

    // A sphere moving from from to to, in the sector of from only.
    static bool ProcessSweptSphere(const CVector& from, const CVector& to, float radius, CColPoint& point,
                                   CEntity*& entity, int flags, int volumeMask, bool useTestNormal);

    static CEntity* TestSphereAgainstWorld(CVector centre, float radius, CEntity* ignore, int flags);
    static void FindObjectsKindaColliding(const CVector& centre, float radius, bool in2D, short* count,
                                          short maxCount, CEntity** out, int flags);
    // No object or vehicle (peds and buildings are not tested) stands within
    // the radius plus its own bound radius of the point in 2D; at most max
    // of them written to found, when given.
    static bool IsPointClearOfVehiclesAndObjects(const CVector& point, float radius, int max, CEntity** found);
    static void FindObjectsLooselyInRange(int model, const CVector& centre, float radius, short* count,
                                          short maxCount, CEntity** out, int flags);
    static CEntity* GetClosestEntity(int model, const CVector& centre, float radius, int flags);
    // The nearest entity of the model strictly within 4 of the centre; the
    // radius only chooses the sectors looked at.
    static CEntity* FindNearestModel(int model, float radius, const CVector& centre);
    static bool CameraToIgnoreThisObject(const CEntity* entity);
    static void PushDynamicObjectsWhileMoving(CEntity* mover, CMatrix& oldMatrix, CMatrix& newMatrix);

    // An explosion's damage and push on the vehicles, peds and objects
    // around it; true when a living human ped was hit.
    static bool TriggerExplosion(int weapon, const CVector& centre, float radius, float fullRadius, float push,
                                 float damage, CEntity* source, bool includeSource);

    static void AdvanceCurrentScanCode();
    static void AdvanceCurrentRenderScanCode();
    static void ClearScanCodes();
    static void ClearRenderScanCodes();

    static inline CSector* ms_aSectors = nullptr;
    static inline CPtrList ms_bigBuildingsList;
    static inline CPtrList ms_listMovingEntityPtrs;
    static inline CPtrNode* ms_pProcessControlNextNode = nullptr;
    static inline bool bProcessingMovingList = false;
    static inline uint16_t ms_nCurrentScanCode = 0;
    static inline uint16_t ms_nCurrentRenderScanCode = 0;
    static inline CEntity** ms_CloseEntities = nullptr;
    static inline CColPoint* m_aTempColPts = nullptr;
    static inline bool m_IsUsingTempColPoints = false;
    static inline int ms_IgnoreModelIndex[kMaxIgnoredModels] = {};
    static inline int ms_IgnoreByModelIndex = 0;
    static inline CEntity* pIgnoreEntity = nullptr;
    static inline bool bNoMoreCollisionTorque = false, bIncludeDeadPeds = false, bIncludeBikers = false,
                       bForceProcessControl = false, bProcessCutsceneOnly = false,
                       bUseStaticCollisionModel = false, bIgnoreProjectiles = false, bIgnoreAnimProps = false,
                       bIgnoreNonClimbableAnimProps = false, bIgnoreInvisibleSurfaceType = false;
    static inline float ms_LowestGroundZ = -20.0f;
    // The one record of the player's progress (game/progress/PlayerInfo.h).
    static inline CPlayerInfo Player;
};

// The visit marks of one query: the scan code taken when the query began,
// stored in each entity it looks at. A query started while this one walks
// (from a callback) takes a newer code and re-marks what it visits; this
// query notices that the code moved on and then also consults its own list
// of the entities it marked, so each entity is still looked at once.
class CWorldScan {
public:
    CWorldScan() {
        CWorld::AdvanceCurrentScanCode();
        m_code = CWorld::ms_nCurrentScanCode;
    }
    CWorldScan(const CWorldScan&) = delete;
    CWorldScan& operator=(const CWorldScan&) = delete;
    bool Seen(const CEntity* e) const;
    void Mark(CEntity* e) const;
    // Marks the entity; false when it was marked already.
    bool Visit(CEntity* e) const {
        if (Seen(e)) return false;
        Mark(e);
        return true;
    }

private:
    static constexpr int kInline = 64;
    uint16_t m_code = 0;
    mutable int m_numMarked = 0;
    mutable const CEntity* m_inline[kInline] = {};
    mutable std::vector<const CEntity*> m_more;
};

// The player ped the player's record holds; before one is made, the ped of
// pad 0 (null when none).
CPed* FindPlayerPed();
