#pragma once
// The world data archive: DAT files of triggers, perimeters, paths, point
// lists and points of interest, packed in "Dat/Trigger.IMG" and loaded and
// unloaded by kind and by owning script; the pools that hold what they
// create and the index lists that chain their points.
#include <cstdint>

#include "base/Pool.h"
#include "formats/WorldData.h"
#include "game/core/IndexList.h"

class CDirectory;
class CVector2D;
class Trigger;
class Perimeter;
class Path;
class PointList;
class POIList;
class CPatrolPath;
class CPOIGroup;
class CDynamicPOI;
class CDocker;
class CSpawner;
class CDockLocation;
class CSpawnLocation;
class CAmbientSpawner;
class CMissionSpawner;
class CMissionSpawnLocation;
class CStaticPOI;
class WorldPoint;
class WorldPathPoint;
class Point;
class RailPointList;

// The kind of a DAT load, chosen by the loader (2: scripts by default, 1:
// liquids, 3: stop signs, 5: placement files).
using DATEnum = int32_t;

class DATManager {
public:
    static constexpr int kMaxLoaded = 100;
    static constexpr int kDirCapacity = 415;
    static constexpr const char* kImgFile = formats::kWorldDataImg;
    static constexpr const char* kDirFile = formats::kWorldDataDir;

    // Reads the directory, sizes the index lists, creates the pools and the
    // placeholders of slot 0. A second call starts over (tests).
    static void Init();
    // Frees everything Init made (tests and the end of the program).
    static void Shutdown();
    static void LoadDat(const char* name, DATEnum kind);
    // What the running script loaded under kind, and kind's loaded names.
    static void UnloadDat(DATEnum kind);
    static void InitAfterLoad();
    static void ReInit();
    static void CloseTriggerFile();

    static DATEnum GetCurrentKind() { return ms_nCurrentKind; }
    // The running script's id, -2 when none runs.
    static int CurrentOwner();
    static int GetLoadedCount() { return ms_nLoadedCount; }
    static bool IsLoaded(const char* name);
    static CDirectory* GetDirectory() { return ms_pDir; }

    // The pools, in the manager's order.
    static inline CPool<Trigger, Trigger>* ms_pTriggerPool = nullptr;
    static inline CPool<Perimeter, Perimeter>* ms_pPerimeterPool = nullptr;
    static inline CPool<Path, Path>* ms_pPathPool = nullptr;
    static inline CPool<PointList, PointList>* ms_pPointListPool = nullptr;
    static inline CPool<POIList, POIList>* ms_pPOIListPool = nullptr;
    static inline CPool<CPatrolPath, CPatrolPath>* ms_pPatrolPathPool = nullptr;
    static inline CPool<CPOIGroup, CPOIGroup>* ms_pPOIGroupPool = nullptr;
    static inline CPool<CDynamicPOI, CDynamicPOI>* ms_pDynamicPOIPool = nullptr;
    static inline CPool<CDocker, CDocker>* ms_pDockerPool = nullptr;
    static inline CPool<CSpawner, CSpawner>* ms_pSpawnerPool = nullptr;
    static inline CPool<CDockLocation, CDockLocation>* ms_pDockLocationPool = nullptr;
    static inline CPool<CSpawnLocation, CSpawnLocation>* ms_pSpawnLocationPool = nullptr;
    static inline CPool<CAmbientSpawner, CAmbientSpawner>* ms_pAmbientSpawnerPool = nullptr;
    static inline CPool<CMissionSpawner, CMissionSpawner>* ms_pMissionSpawnerPool = nullptr;
    static inline CPool<CMissionSpawnLocation, CMissionSpawnLocation>* ms_pMissionSpawnLocationPool = nullptr;
    static inline CPool<CStaticPOI, CStaticPOI>* ms_pStaticPOIPool = nullptr;
    static inline CPool<WorldPoint, WorldPoint>* ms_pWorldPointPool = nullptr;
    static inline CPool<WorldPathPoint, WorldPathPoint>* ms_pWorldPathPointPool = nullptr;
    static inline CPool<CVector2D, CVector2D>* ms_pVector2Pool = nullptr;
    static inline CPool<Point, Point>* ms_pPointPool = nullptr;
    static inline CPool<RailPointList, RailPointList>* ms_pRailPointListPool = nullptr;

    static inline IndexList s_StaticPOIList;
    static inline IndexList s_WorldPathPointList;
    static inline IndexList s_WorldPointList;
    static inline IndexList s_Vector2List;
    static inline IndexList s_PointList;

private:
    static void ReadDat(const char* name, int offset, int size);
    static void DeletePools();

    static inline CDirectory* ms_pDir = nullptr;
    static inline uint32_t ms_aLoadedNames[kMaxLoaded] = {};
    static inline int8_t ms_aLoadedKinds[kMaxLoaded] = {};
    static inline int8_t ms_nLoadedCount = 0;
    static inline DATEnum ms_nCurrentKind = 0;
    static inline int ms_nImgFile = 0;  // kept open between loads
};
