#pragma once
// A town scene as start-up makes it, without a player: the names' keys, the
// tuning tree the props find their records in and the stat profiles; the
// place streamed in with its collision, the models asked for, and the props
// its triggers put up from the town's world data. A scene adds its own
// set-up before the streaming and its own clean-up once the props are gone
// and after the collision goes; the clock is put back at the end.
#include <initializer_list>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/peds/PedStatsManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropLocker.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "TagPassView.h"

class SquareScene : public TagPassView {
protected:
    static void StartKeysTuningAndStats() {
        GlobalNameInit();
        StreetView::StartTuningTree();
        CPedStatsManager::Initialise();
    }

    // `beforeLevel` runs as start-up's work before the level loads; the
    // place is streamed in for `area` with the props of that area put up.
    void StartPlace(const CVector& at, std::initializer_list<int> models = {}, int area = 0,
                    void (*beforeLevel)() = &StartKeysTuningAndStats) {
        m_savedPauseTime = CTimer::m_snTimeInMillisecondsPauseMode;
        ASSERT_NO_FATAL_FAILURE(StartStreet(beforeLevel));
        CPedStatsManager::ReloadPedStats();
        ActionContext::Init();
        ASSERT_NE(ActionContext::m_HitTree, nullptr) << "the disc's hit tree";
        CColStore::GenerateAllBoundingBoxes();
        Doors::Init();
        CLockerStates::Clear();
        CModelInfo::SetupPropActionTrees();
        CModelInfo::LoadDefaultPropActFiles();
        BeforeStreaming();
        m_savedArea = CGameState::currArea;
        CGameState::currArea = area;
        CIplStore::LoadIpls(at, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(at.x, at.y));
        for (int model : models) CStreaming::RequestModel(model, STREAMFLAGS_REQUIRED);
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        DATManager::LoadDat("town.dat", DATManager::GetCurrentKind());
        DATManager::InitAfterLoad();
        g_AreaTransitionManager->CreateAreaProps(VisibleAreaEnum(area));
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
    }
    void EndPlace() {
        BeforeUnload();
        // The props go with the triggers that placed them.
        DATManager::UnloadDat(DATManager::GetCurrentKind());
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            if (CPropAnim* p = CPools::ms_pPropAnimPool->GetSlot(i)) {
                CWorld::Remove(p);
                delete p;
            }
        }
        AfterPropsGone();
        // The props' trees are given back too: the level's end gives back
        // only what lies below them; the models go while their records stand.
        for (int index = StreamIndex::kFirstActionTree; index < StreamIndex::kFirstScript; ++index) {
            const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
            if (info != nullptr && info->m_status != STREAMSTATE_NOTLOADED) CStreaming::RemoveModel(index);
        }
        sample_disc::RemoveStreamed(StreamIndex::kFirstLip);
        CGameState::currArea = m_savedArea;
        g_CameraManager.ShutDown();
        AfterCameraGone();
        Doors::Init();
        CLockerStates::Clear();
        CPedStatsManager::Shutdown();
        GlobalButes::Shutdown();
        CColStore::RemoveAllCollision();
        AfterUnload();
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
        // The clock as it was: the other tests of the program count from it.
        m_timer.Restore();
        CTimer::m_snTimeInMillisecondsPauseMode = m_savedPauseTime;
    }
    // A scene's own set-up before the place streams in; its clean-up before
    // the level's data goes, once the props are gone, once the camera is
    // shut down, and after the collision goes.
    virtual void BeforeStreaming() {}
    virtual void BeforeUnload() {}
    virtual void AfterPropsGone() {}
    virtual void AfterCameraGone() {}
    virtual void AfterUnload() {}

    // The first prop of the model named, or null.
    static CPropAnim* FirstProp(const char* model) {
        const int index = CModelInfo::GetModelIndex(model);
        return FirstProp(index);
    }
    static CPropAnim* FirstProp(int index) {
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            CPropAnim* p = CPools::ms_pPropAnimPool->GetSlot(i);
            if (p != nullptr && static_cast<int>(p->m_nModelIndex) == index) return p;
        }
        return nullptr;
    }

    SavedTimer m_timer;
    uint32_t m_savedPauseTime = 0;
    int m_savedArea = 0;
};
