/*
 * Loads and unloads the world's DAT files, text members of one image archive found through a
 * directory by the hash of their name. A load records the name with its kind, reads the counts at
 * the head of the member and hands the same archive in turn to the trigger, path, point list and
 * POI managers, whose objects live in the pools made here. A kind is later unloaded as a whole.
 * Init must run before the first load, since without a directory a load returns at once. After a
 * batch of loads InitAfterLoad rebuilds what the area transitions derive from the world data.
 */
#include "game/areas/DATManager.h"

#include <cstdio>
#include <new>

#include "base/Archive.h"
#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "base/Vector.h"
#include "game/ai/PatrolPath.h"
#include "game/ai/DockManager.h"
#include "game/ai/Docker.h"
#include "game/ai/POI.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIList.h"
#include "game/ai/POIManager.h"
#include "game/ai/PathManager.h"
#include "game/core/LoadingDisplay.h"
#include "game/core/Pools.h"
#include "game/core/ScriptEvents.h"
#include "game/peds/SpawnManager.h"
#include "game/peds/SpawnerTypes.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/RailPointList.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/streaming/Directory.h"
#include "game/areas/Perimeter.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "formats/WorldData.h"

namespace {

// Frees whatever pool the pointer still holds before making the new one, so calling it again
// replaces the pool. The pointer is taken by reference because the static member itself must
// change.
template <typename T>
void MakePool(CPool<T, T>*& pool, int count, const char* name) {
    delete pool;
    pool = new CPool<T, T>(count, name, true, false);
}

// Leaves the pointer null, so a second call does nothing and DeletePools can tell that a pool is
// gone.
template <typename T>
void FreePool(CPool<T, T>*& pool) {
    delete pool;
    pool = nullptr;
}

}  // namespace

int DATManager::CurrentOwner() { return ScriptEvents().CurrentScriptId(); }

// Starts with Shutdown, so it can be called again on a running manager: objects, pools, lists and
// directory are taken down before new ones are made.
void DATManager::Init() {
    MARROWFEN_TRACE("DATManager::Init");
    Shutdown();
    ms_pDir = new CDirectory(kDirCapacity);
    // An empty directory is the directory's fault, said here once rather
    // than as a missing member of the image for every name asked for.
    if (ms_pDir->ReadDirFile(kDirFile, -1) == 0)
        std::fprintf(stderr, "%s: empty; no DAT file can be loaded\n", kDirFile);

    // Each capacity equals the size of the matching pool below, for example 1550 for both the
    // world point list and the world point pool; change them together.
    s_StaticPOIList.AllocateMemory(500);
    s_WorldPathPointList.AllocateMemory(800);
    s_WorldPointList.AllocateMemory(1550);
    s_Vector2List.AllocateMemory(2350);
    s_PointList.AllocateMemory(200);

    MakePool(ms_pStaticPOIPool, 500, "POIPoints");
    MakePool(ms_pWorldPointPool, 1550, "WorldPoints");
    MakePool(ms_pWorldPathPointPool, 800, "PathPoints");
    MakePool(ms_pVector2Pool, 2350, "Vector2s");
    MakePool(ms_pTriggerPool, 800, "Trigger");
    MakePool(ms_pPerimeterPool, 350, "Perimeter");
    MakePool(ms_pPathPool, 200, "Path");
    MakePool(ms_pPointListPool, 800, "PointList");
    MakePool(ms_pPOIListPool, 250, "POIList");
    MakePool(ms_pPatrolPathPool, 100, "PatrolPath");
    MakePool(ms_pPOIGroupPool, 80, "POIGroup");
    MakePool(ms_pDynamicPOIPool, 20, "DynamicPOI");
    MakePool(ms_pDockerPool, 15, "Docker");
    MakePool(ms_pSpawnerPool, 15, "Spawner");
    MakePool(ms_pDockLocationPool, 150, "DocLoc");
    MakePool(ms_pSpawnLocationPool, 150, "SpawnLoc");
    MakePool(ms_pAmbientSpawnerPool, 20, "AmbientSpawners");
    MakePool(ms_pMissionSpawnerPool, 20, "MissionSpawners");
    MakePool(ms_pMissionSpawnLocationPool, 20, "MissionSpawnLoc");
    MakePool(ms_pPointPool, 200, "Points");
    MakePool(ms_pRailPointListPool, 25, "RailPointLists");
    // Must follow the creation of both pools, whose pointers it hands over; DeletePools withdraws
    // them again before freeing the pools.
    RailPointList::UseStorage(ms_pPointPool, ms_pRailPointListPool, &s_PointList);

    // The placeholders hold slot 0 of their pools for the whole run.
    new Path(-1);
    Trigger* trigger = new Trigger(-1);
    Perimeter* perimeter = new Perimeter(-1);
    if (trigger != nullptr) {
        trigger->m_vecPosition = CVector(0.0f, 0.0f, 0.0f);
        trigger->m_pPerimeter = perimeter;
    }
    new PointList(-1);
}

// Tears down in order of dependence: users of the objects let go first, then the objects are
// deleted while their pools still exist, and the pools go last.
void DATManager::DeletePools() {
    // Spawners and dockers live in pools freed below: none may outlive them listed.
    CSpawnManager::ClearSpawners();
    CDockManager::ClearDockers();
    // Objects first (their destructors give their points back), then pools.
    auto destroyAll = [](auto* pool) {
        // Pools are null on the first Init, which comes here through Shutdown before any pool was
        // made.
        if (pool == nullptr) return;
        for (int i = 0; i < pool->GetSize(); ++i) {
            if (auto* object = pool->GetSlot(i)) delete object;
        }
    };
    // Triggers go the way an unload takes them: the population, the
    // exclusion zones and the audio let go of them before they are freed.
    g_TriggerManager.RemoveAll();
    // The transition points hold plain pointers to point lists, so they are dropped before those
    // lists are destroyed below.
    theAreaTransitionManager().ForgetWorldData();
    destroyAll(ms_pPerimeterPool);
    destroyAll(ms_pPointListPool);
    // Points of interest let go of their peds and groups before the pools go.
    POIManager::ReleaseAll();
    destroyAll(ms_pPOIListPool);
    destroyAll(ms_pPathPool);
    FreePool(ms_pTriggerPool);
    FreePool(ms_pPerimeterPool);
    FreePool(ms_pPathPool);
    FreePool(ms_pPointListPool);
    FreePool(ms_pPOIListPool);
    FreePool(ms_pPatrolPathPool);
    FreePool(ms_pPOIGroupPool);
    FreePool(ms_pDynamicPOIPool);
    FreePool(ms_pDockerPool);
    FreePool(ms_pSpawnerPool);
    FreePool(ms_pDockLocationPool);
    FreePool(ms_pSpawnLocationPool);
    FreePool(ms_pAmbientSpawnerPool);
    FreePool(ms_pMissionSpawnerPool);
    FreePool(ms_pMissionSpawnLocationPool);
    FreePool(ms_pStaticPOIPool);
    FreePool(ms_pWorldPointPool);
    FreePool(ms_pWorldPathPointPool);
    FreePool(ms_pVector2Pool);
    RailPointList::UseStorage(nullptr, nullptr, nullptr);
    FreePool(ms_pPointPool);
    FreePool(ms_pRailPointListPool);
}

// Can be called with nothing set up, since null pools and a closed file are skipped. The lists are
// freed after DeletePools because destructors run there still give points back.
void DATManager::Shutdown() {
    CloseTriggerFile();
    DeletePools();
    g_TriggerManager.ClearAllEvents();
    s_StaticPOIList.FreeMemory();
    s_WorldPathPointList.FreeMemory();
    s_WorldPointList.FreeMemory();
    s_Vector2List.FreeMemory();
    s_PointList.FreeMemory();
    delete ms_pDir;
    ms_pDir = nullptr;
    ms_nLoadedCount = 0;
    ms_nCurrentKind = 0;
}

// Compares hashes, not text, so two names with the same hash count as one file. Entries past the
// loaded count are leftovers and are not looked at.
bool DATManager::IsLoaded(const char* name) {
    const uint32_t hash = HashUCstring(name);
    for (int i = 0; i < ms_nLoadedCount; ++i) {
        if (ms_aLoadedNames[i] == hash) return true;
    }
    return false;
}

// The kind is set before any early return, so it changes even when nothing is loaded.
void DATManager::LoadDat(const char* name, DATEnum kind) {
    ms_nCurrentKind = kind;
    if (name == nullptr || ms_pDir == nullptr) return;
    // Loaded once until its kind is unloaded, whatever the letter case.
    if (IsLoaded(name)) return;
    const uint32_t hash = HashUCstring(name);
    uint32_t offset = 0, size = 0;
    // A name without an entry loads nothing and is not recorded, so that it
    // takes no place in the loaded list.
    if (hash == 0 || !ms_pDir->FindItem(hash, offset, size)) {
        // The look-up is the directory's: it names the file that lacks it.
        if (ms_pDir->GetCount() > 0) std::fprintf(stderr, "%s: no DAT file \"%s\"\n", kDirFile, name);
        return;
    }
    if (ms_nLoadedCount >= kMaxLoaded) {
        std::fprintf(stderr, "%s: \"%s\" is not loaded: %d DAT files are loaded already\n", kImgFile, name,
                     kMaxLoaded);
        return;
    }
    // Recorded before the archive is opened: if the open, the bounds check or the read fails, the
    // name stays listed and later calls return early until its kind is unloaded.
    ms_aLoadedNames[ms_nLoadedCount] = hash;
    ms_aLoadedKinds[ms_nLoadedCount] = static_cast<int8_t>(kind);
    ++ms_nLoadedCount;

    CMemIdScope id(28);
    LoadingDisplay().LoadingScreen(nullptr, nullptr, nullptr);
    // Opened on the first load and kept open for the following ones; 0 means not open.
    if (ms_nImgFile == 0) {
        ms_nImgFile = CFileMgr::OpenFile(kImgFile, "rb", 0x20000);
        if (ms_nImgFile == 0) {
            std::fprintf(stderr, "%s: %s\n", kImgFile, CFileMgr::OpenFailure(kImgFile).c_str());
            return;
        }
    }
    // The member must lie inside the archive.
    const uint64_t end = (static_cast<uint64_t>(offset) + size) * 2048u;
    // Offset and size count blocks of 2048 bytes. Offset 3 with size 2 ends at byte 10240, so an
    // archive of 10240 bytes passes and one of 10239 fails. The sum is 64-bit so that it cannot
    // wrap. The second test keeps the start in bytes within a signed 32-bit value: the highest
    // offset let through is 1048575.
    if (end > static_cast<uint64_t>(CFileMgr::GetFileSize(ms_nImgFile)) || offset > 0x7FFFFFFFu / 2048u) {
        std::fprintf(stderr, "%s: \"%s\" lies beyond the end of the archive\n", kImgFile, name);
        return;
    }
    ReadDat(name, static_cast<int>(offset), static_cast<int>(size));
}

// The archive object borrows the shared file handle, so every way out after its creation releases
// it without closing the file.
void DATManager::ReadDat(const char* name, int offset, int size) {
    FileArchive* archive = FileArchive::CreateWithoutOpen(ms_nImgFile, FileArchive::FileType::Text, offset, size);
    if (archive == nullptr) return;
    int paths = 0, pointLists = 0, groups = 0, triggers = 0, pois = 0;
    int counts = 0;
    counts += archive->Read(&paths, formats::dat::kPathCount) ? 1 : 0;
    counts += archive->Read(&pointLists, formats::dat::kPointListCount) ? 1 : 0;
    counts += archive->Read(&groups, formats::dat::kPerimeterCount) ? 1 : 0;
    counts += archive->Read(&triggers, formats::dat::kTriggerCount) ? 1 : 0;
    counts += archive->Read(&pois, formats::dat::kPoiCount) ? 1 : 0;
    // Gives up only when none of the five counts could be read; a single one is enough to go on.
    if (counts == 0) {
        std::fprintf(stderr, "%s: DAT file \"%s\" %s; nothing of it is read\n", kImgFile, name,
                     archive->AtEnd() && !archive->ReadAnything() ? "is empty" : "does not begin with its counts");
        FileArchive::ReleaseWithoutClose(archive);
        return;
    }
    if (paths < 0 || pointLists < 0 || groups < 0 || pois < 0) {
        std::fprintf(stderr, "%s: DAT file \"%s\" has a negative count; nothing of it is read\n", kImgFile, name);
        FileArchive::ReleaseWithoutClose(archive);
        return;
    }
    // The managers read from one stream, so their order is the order of the data: triggers with
    // their perimeters, paths, point lists, then POIs, which differs from the order of the counts.
    // The comma discards the result of the path load, so a failure is noticed only from triggers
    // or point lists. What was loaded before the cut is not undone here.
    if (!g_TriggerManager.LoadDAT(*archive, groups, triggers) ||
        (PathManager::LoadDAT(*archive, paths), !g_PointListManager.LoadDAT(*archive, pointLists, nullptr))) {
        std::fprintf(stderr, "%s: DAT file \"%s\" is cut short; the rest of it is not read\n", kImgFile, name);
        FileArchive::ReleaseWithoutClose(archive);
        return;
    }
    POIManager::LoadDAT(*archive, pois, nullptr);
    FileArchive::ReleaseWithoutClose(archive);
}

// Closes the gaps in the loaded list in place, keeping its order: with kinds 2, 5, 2, 3, unloading
// 2 leaves 5, 3 and a count of 2. The names dropped can then be loaded again.
void DATManager::UnloadDat(DATEnum kind) {
    PathManager::UnloadDAT(kind, false);
    g_PointListManager.UnloadDAT(kind, false);
    g_TriggerManager.UnloadDAT(kind, false);
    POIManager::UnloadDAT(kind, false);
    int kept = 0;
    for (int i = 0; i < ms_nLoadedCount; ++i) {
        if (ms_aLoadedKinds[i] == static_cast<int8_t>(kind)) continue;
        ms_aLoadedNames[kept] = ms_aLoadedNames[i];
        ms_aLoadedKinds[kept] = ms_aLoadedKinds[i];
        ++kept;
    }
    ms_nLoadedCount = static_cast<int8_t>(kept);
    // Comes after the unloading, so that the transition points are rebuilt from the world data
    // that remains.
    theAreaTransitionManager().ResetTranstionPoints();
}

// LoadDat does not do this itself, so callers run it once their loads are done.
void DATManager::InitAfterLoad() {
    theAreaTransitionManager().ResetTranstionPoints();
    theAreaTransitionManager().AreaPickupLoad();
}

// Empties the world but, unlike Shutdown, keeps the pools, the directory and the open archive, so
// loading can start again without Init. The transition points are not rebuilt here; InitAfterLoad
// does that after the next loads.
void DATManager::ReInit() {
    if (CPools::ms_pPropAnimPool != nullptr) {
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            if (CPropAnim* prop = CPools::ms_pPropAnimPool->GetSlot(i)) TriggerManager::DeleteProp(prop);
        }
    }
    ms_nLoadedCount = 0;
    g_TriggerManager.Reset();
    // Drops the transition points' pointers before the loop unloads the triggers and point lists
    // they refer to.
    theAreaTransitionManager().ForgetWorldData();
    for (int kind = 0; kind <= 6; ++kind) {
        PathManager::UnloadDAT(kind, true);
        g_PointListManager.UnloadDAT(kind, true);
        g_TriggerManager.UnloadDAT(kind, true);
        POIManager::UnloadDAT(kind, true);
    }
}

// Clearing the handle makes a repeated call harmless and lets the next LoadDat open the archive
// again.
void DATManager::CloseTriggerFile() {
    if (ms_nImgFile != 0) CFileMgr::CloseFile(ms_nImgFile);
    ms_nImgFile = 0;
}
