#pragma once
// The start and end of a headless run over the sample disc, shared by the
// tests that stream from its "Stream/world.img": the disc mounted, the
// level's descriptions read and the disc reader started, and afterwards
// everything streamed in given back and the archive closed.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/flow/Game.h"
#include "game/hud/Hud.h"
#include "game/core/EntityTypes.h"
#include "game/core/Pools.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/TxdStore.h"
#include "game/areas/DATManager.h"
#include "game/world/FileLoader.h"
#include "game/placement/IplStore.h"
#include "game/visuals/Particle.h"
#include "game/visuals/Skidmarks.h"
#include "game/core/ModelIndices.h"
#include "game/world/ColStore.h"
#include "game/world/Placeable.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "support/StreamingServices.h"

namespace sample_disc {

// Mounts the disc and empties the stores and the streaming index.
inline void Mount() {
    // The disc reader takes its records from the memory manager, as in the
    // game.
    if (!IsMemoryMgrReady()) InitMemoryMgr();
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    SetStreamingStores(nullptr);
    InstallStreamingServices();  // the placement files and the draw callbacks, as the stages hook them
    CTxdStore::Initialise();
    CModelInfo::Initialise();
    InitModelIndices();
    CStreaming::ResetIndex();
}

// Reads the level files and starts streaming; the level's own texture
// dictionary comes back in *levelTextures.
inline void LoadLevelAndStream(CTexDictionary** levelTextures) {
    ASSERT_TRUE(CFileLoader::LoadLevel("Config/Dat/default.dat"));
    ASSERT_TRUE(CFileLoader::LoadLevel("Config/world.dat"));
    *levelTextures = CTexDictionary::m_current;
    ASSERT_TRUE(CdStreamInit(2));
    CdStreamSetReader(CdStreamDefaultReader());
    CStreaming::Init();
}

// The effects' stores as start-up leaves them: the particle pool ready and
// every particle and skid trail free. A scene's particles and trails keep
// their own clock's times, so left for a later scene that starts its clock
// earlier they would be drawn where they were made (a crash's smoke and
// sparks at a bollard) and never fade.
inline void FreeEffects() {
    CParticle::FreeAll();
    for (skidmark& trail : Skidmarks::aSkidmarks) trail = skidmark{};
}

// The level started as the game starts it: pools, matrices, the disc, the
// world data in area 0, the level streaming and the placement slots listed,
// no particle or skid trail left from before.
// beforeLevel runs once the disc is mounted, before the level's
// descriptions are read (start-up's registrations).
inline void StartLevel(CTexDictionary** levelTextures, void (*beforeLevel)() = nullptr) {
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CTempColModels::Initialise();
    ASSERT_NO_FATAL_FAILURE(Mount());
    if (beforeLevel != nullptr) beforeLevel();
    CIplStoreI::Shutdown();
    DATManager::Init();
    CGame::currArea = 0;
    CWorld::Initialise();
    CIplStore::Initialise();  // start-up hooks the placement store to the world's start
    ASSERT_NO_FATAL_FAILURE(LoadLevelAndStream(levelTextures));
    CStreaming::LoadCdDirectoryIPBFiles();
    FreeEffects();
}

// Waits for the reader and gives back what streamed in below `endIndex`.
inline void RemoveStreamed(int endIndex) {
    for (int c = 0; c < CStreaming::kNumChannels; ++c) CdStreamSync(c);
    for (int index = 0; index < endIndex; ++index) {
        const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
        if (info != nullptr && info->m_status != STREAMSTATE_NOTLOADED) CStreaming::RemoveModel(index);
    }
}

// Closes the archive, drops the level's dictionary and unmounts the disc.
inline void Unmount(CTexDictionary* levelTextures) {
    CModelInfo::Initialise();
    CStreaming::ResetIndex();
    CStreaming::initialized = false;
    if (CStreaming::sm_WorldImgFileId > 0) CFileMgr::CloseFile(CStreaming::sm_WorldImgFileId);
    CStreaming::sm_WorldImgFileId = 0;
    CTexDictionary::m_current = nullptr;
    CTexDictionary::Destroy(levelTextures);
    // The directory's dictionary slots go with the mount: the store's pool
    // outlives it, and the slots each mount made would fill it after some
    // tens of levels.
    CTxdStore::ms_pStoredTxd = nullptr;
    // The HUD's shared textures go with its dictionary: a scene that read
    // them leaves no entry pointing at freed textures.
    CHud::ReleaseTextures();
    for (int slot = 0; slot < CTxdStore::kNumSlots; ++slot) CTxdStore::RemoveTxdSlot(slot);
    // The next mount's directory makes its collision slots afresh, not
    // finding this level's with the models and rectangles it learnt.
    CColStore::Shutdown();
    platform::DiscShutdown();
}

// The nodes the sectors' building lists hold.
inline int BuildingsFiled() {
    if (CWorld::ms_aSectors == nullptr) return 0;
    const int list = CWorld::GetListIndex(ENTITY_TYPE_BUILDING);
    int filed = 0;
    for (int i = 0; i < CWorld::kNumSectors; ++i) {
        for (CPtrNode* node = CWorld::ms_aSectors[i].m_lists[list].GetFirst(); node != nullptr;
             node = node->GetNextPtr())
            ++filed;
    }
    return filed;
}

// The end of a level StartLevel began: what streamed in and every
// placement slot given back, the effects its scene left freed, the world
// data shut down and the disc unmounted.
inline void EndLevel(CTexDictionary* levelTextures) {
    FreeEffects();
    RemoveStreamed(StreamIndex::kFirstLip);
    for (int slot = 0; slot < CIplStore::GetSize(); ++slot) CIplStoreI::RemoveIpl(slot);
    // With every placement given back no sector lists a building: a node
    // left behind names a freed slot to whatever draws the sectors next.
    EXPECT_EQ(BuildingsFiled(), 0) << "the sectors still list buildings after the level's placements were given back";
    CIplStoreI::Shutdown();
    DATManager::Shutdown();
    Unmount(levelTextures);
}

// Requests the index (every frame unless it is a lasting request) and runs
// frames until it is loaded; false after a generous bound.
inline bool UpdateUntilLoaded(int index, int flags) {
    CStreaming::RequestModel(index, flags);
    for (int frame = 0; frame < 2000; ++frame) {
        if (CStreaming::GetStreamingInfo(index)->IsLoaded()) return true;
        if (!(flags & STREAMFLAGS_REQUIRED)) CStreaming::RequestModel(index, flags);
        CStreaming::Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return CStreaming::GetStreamingInfo(index)->IsLoaded();
}

}  // namespace sample_disc
