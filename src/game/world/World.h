#pragma once
// The world: every entity in play sits in a 36 x 36 grid of 50-unit sectors
// over -900..900, physical entities also in the moving list and very large
// buildings in the big-building list. All state is static.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/script/PlayerInfo.h"
#include "game/world/PtrNode.h"

class CColPoint;
class CEntity;
class CPed;
class CRect;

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

    static bool IsPointInWorld(float x, float y) { return -900.0f < x && x < 900.0f && -900.0f < y && y < 900.0f; }

    static void Initialise();
    static void Add(CEntity* entity);
    static void Remove(CEntity* entity);
    // interim(game/world): the per-frame pass and the restart clearing of
    // the world only record themselves.
    static void Process();
    static void ClearForRestart();

    static bool IgnoreModelIndex(const CEntity* entity);
    static void AddModelIndexToIgnore(int model);
    static void ClearModelIndex() { ms_IgnoreByModelIndex = 0; }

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
    // interim(game/script): the player's record, only its button lock so far.
    static inline CPlayerInfo Player;
};

// interim(game/peds): the player ped; null until peds exist.
CPed* FindPlayerPed();
