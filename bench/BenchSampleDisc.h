#pragma once
// The start a benchmark on the sample disc shares: the pools, the mounted
// disc, the streaming stores and hooks, the dictionaries, the model
// descriptions and indices, and the animation models of the props and peds.
// SAMPLE_DISC_DIR names the disc (its benchmark's build defines it).
#include <cstdio>
#include <cstdlib>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/Progress.h"
#include "game/flow/StreamingServices.h"
#include "game/progress/ProgressImpl.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/world/Placeable.h"
#include "game/world/TempColModels.h"
#include "host/Disc.h"

// The memory manager, the disc mounted and its file store: what a
// benchmark that only draws from the disc needs; a disc that does not
// mount stops the run, naming the benchmark.
inline void BenchMountSampleDisc(const char* bench) {
    if (!IsMemoryMgrReady()) InitMemoryMgr();
    if (!platform::DiscMount(SAMPLE_DISC_DIR)) {
        std::fprintf(stderr, "%s: the sample disc does not mount\n", bench);
        std::exit(1);
    }
    CFileMgr::Initialise();
}

inline void BenchStartSampleDisc(const char* bench) {
    CPools::Initialise();
    CPlaceable::InitMatrixArray();
    CTempColModels::Initialise();
    BenchMountSampleDisc(bench);
    SetStreamingStores(nullptr);
    AddStreamingServices();
    SetProgress(&TheProgress());
    CTxdStore::Initialise();
    CModelInfo::Initialise();
    InitModelIndices();
    CStreaming::ResetIndex();
    RV_AnimationManager::gAnimationManager.Init();
    RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kWPropModelList);
    RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kPedModelList);
}
