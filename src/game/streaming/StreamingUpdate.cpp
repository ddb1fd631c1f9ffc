// The frame's update: the sweep that keeps the world around the camera
// requested, the load pipeline's step, the busy state and the cancellation of
// plain requests not served this frame; scene loads for teleports and area
// changes; and the status queries.
#include <algorithm>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/AreaTransitionStreaming.h"
#include "game/core/CollisionStreaming.h"
#include "game/core/HudService.h"
#include "game/core/Navigation.h"
#include "game/core/PlacementStreaming.h"
#include "game/core/PopulationRefresh.h"
#include "game/core/RenderListStreaming.h"
#include "game/core/StreamingFocus.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/core/GameTime.h"
#include "game/core/PlayerProgress.h"
#include "game/core/StreamingWorld.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/world/Building.h"
#include "game/world/Entity.h"
#include "game/world/PtrNode.h"
#include "game/world/World.h"

// Runs the streaming work of one frame and the full load of a new scene. The frame update asks for
// models near the camera, drops far objects, steps the loader, works out the busy state and then
// cancels queued requests without a lasting flag, so whatever is still wanted must be asked for
// again next frame. The scene load queues what surrounds a position, loads it, and only then
// creates objects and registers obstacles over the window. Both find models through the same
// sector scan, where the world's scan code keeps an entity from being judged twice.
bool CStreaming::ms_bIsBusy = true;
// Counts both ways: up over idle frames, down over busy ones.
int CStreaming::ms_iFramesSinceBusy = 0;

namespace {

constexpr int kBuildings = 0;
constexpr int kObjects = 1;
constexpr int kDummies = 4;
constexpr int kIdleFramesBeforeNotBusy = 5;
// Reached after some 200 busy frames; from then on IsBusy answers false even with requests
// pending.
constexpr int kBusyFramesBeforeGivingUp = -200;
// Requests carrying any of these outlive the frame they were made in.
constexpr uint8_t kLastingRequest =
    STREAMFLAGS_DONT_DELETE | STREAMFLAGS_MISSION_REQUIRED | STREAMFLAGS_REQUIRED | STREAMFLAGS_PRIORITY;

// Half the side of the square searched around a position; the distance test also uses it as a
// floor under a model's draw distance.
float WindowRadius() { return AreaTransitionStreaming().AreaTransitionLoading() ? 100.0f : 80.0f; }

// The next node is read before the entity is touched.
template <typename Fn>
void ForEachEntity(CPtrList& list, Fn fn) {
    for (CPtrNode* node = list.m_pFirst; node != nullptr;) {
        CPtrNode* next = node->GetNextPtr();
        if (CEntity* e = node->GetEntity()) fn(*e);
        node = next;
    }
}

// Every sector of the streaming window around the position, lists buildings,
// objects, dummies.
template <typename Fn>
void ForEachListInWindow(const CVector& position, Fn fn) {
    if (CWorld::ms_aSectors == nullptr) return;
    const float r = WindowRadius();
    // Clamped at both ends, so a position off the map still gives the sectors along its edge.
    const int x0 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.x - r));
    const int x1 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.x + r));
    const int y0 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.y - r));
    const int y1 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.y + r));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (int which : {kBuildings, kObjects, kDummies}) fn(CWorld::GetSector(x, y)->m_lists[which]);
}

// The model an entity of the sweep wants, when it qualifies: seen once per
// scan, not exempt, in the current area, visible, and its model one the
// current chapter, the player's speed and the clock allow.
bool Qualifies(CEntity& e, ModelStreamInfo& model) {
    if (e.m_nScanCode == CWorld::ms_nCurrentScanCode) return false;
    // Marked before the other tests, so an entity that spans several sectors is judged once per
    // scan even when refused. AdvanceCurrentScanCode has to run before each scan, or entities
    // would look already seen.
    e.m_nScanCode = CWorld::ms_nCurrentScanCode;
    if (e.GetFlag(EF_BIG_BUILDING_SET) || !e.IsInCurrentArea() || e.GetFlag(EF_NO_STREAMING_REQUEST) ||
        !e.GetFlag(EF_VISIBLE))
        return false;
    if (!GetStreamingStores().modelStreamInfo(e.m_nModelIndex, model)) return false;
    const int chapter = GameTime().CurrentChapter();
    // The range check keeps the shift within 32 bits; chapter 3 tests the bit of value 8.
    if (chapter < 0 || chapter > 31 || !(model.chapterMask & (1u << chapter))) return false;
    if (model.streamedBySpeed && PlayerProgress().PlayerMovingTooFast()) return false;
    if (model.type == MODELINFO_TIME && !GameTime().ClockTimeInRange(model.timeOn, model.timeOff)) return false;
    if (model.type == MODELINFO_PANIM && model.proxyProp) return false;
    return true;
}

CVector PlayerCoors() {
    CVector position;
    return StreamingFocus().PlayerPosition(&position) ? position : CVector();
}

template <typename Fn>
void ForEachBigBuilding(Fn fn) {
    auto* pool = CPools::ms_pBuildingPool;
    if (pool == nullptr) return;
    for (int i = pool->GetSize() - 1; i >= 0; --i)
        if (CBuilding* b = pool->GetSlot(i); b != nullptr && b->GetFlag(EF_BIG_BUILDING)) fn(*b);
}

}  // namespace

bool CStreaming::IsBusy() {
    if (ms_iFramesSinceBusy <= kBusyFramesBeforeGivingUp) return false;
    return ms_bIsBusy || ms_numModelsRequested > 0;
}

bool CStreaming::IsModelLoading(int index) {
    const CStreamingInfo* info = GetStreamingInfoOrNull(index);
    // A record still waiting in the queue does not count as loading.
    return info != nullptr && (info->m_status == STREAMSTATE_READING || info->m_status == STREAMSTATE_FINISHING ||
                               info->m_status == STREAMSTATE_READINGSECONDPART);
}

void CStreaming::Update() {
    MARROWFEN_TRACE("CStreaming::Update");
    if (ms_pStartRequestedList == nullptr) return;  // not started
    UpdateMemoryUsed();
    if (ms_channelError != -1) {
        // The retry takes the whole frame: the sweep, the busy count and the expiry of plain
        // requests all wait until the error is cleared.
        RetryLoadFile(ms_channelError);
        return;
    }
    if (CTimer::m_UserPause || CTimer::m_CodePause) {
        LoadRequestedModels();
    } else {
        CVector camera, forward;
        StreamingFocus().CameraView(&camera, &forward);
        if (!ms_disableStreaming && camera.z < kSweepHeight) AddModelsToRequestList(camera, 0);
        DeleteFarAwayQvlObjects(camera);
        // Models follow the camera, while collision and placements follow the player.
        const CVector player = PlayerCoors();
        CollisionStreaming().LoadCollision(CVector2D(player.x, player.y));
        PlacementStreaming().LoadIpls(player, false);
        StreamingWorld().RequestExtraAreaTexturesFadeIn();
        // Runs after the sweep and before the expiry below, which gives this frame's plain
        // requests their one chance to be started.
        LoadRequestedModels();
    }

    bool busy = ms_numModelsRequested > 0;
    for (int c = 0; c < kNumChannels; ++c) busy = busy || ms_channel[c].state != ChannelIdle;
    if (busy) {
        --ms_iFramesSinceBusy;
        // The count restarts when a busy spell begins, and falls by one for each further busy
        // frame.
        if (!ms_bIsBusy) {
            ms_iFramesSinceBusy = 0;
            ms_bIsBusy = true;
        }
    } else if (++ms_iFramesSinceBusy > kIdleFramesBeforeNotBusy) {
        // After a busy spell that took the count to -30, it takes 36 idle frames to climb to 6 and
        // switch off; from 0 it takes 6.
        ms_bIsBusy = false;
        ms_iFramesSinceBusy = 0;
    }

    // Plain requests live for one frame: the sweep renews what is still wanted.
    for (CStreamingInfo* info = ms_pEndRequestedList->GetPrev(); info != nullptr && info != ms_pStartRequestedList;) {
        CStreamingInfo* prev = info->GetPrev();
        if (!(info->m_flags & kLastingRequest)) RemoveModel(GetModelIndex(info));
        info = prev;
    }
}

void CStreaming::AddModelsToRequestList(const CVector& position, unsigned int flags) {
    if (CWorld::ms_aSectors == nullptr) return;
    const float r = WindowRadius();
    // Ring 1 gives only the camera's own sector the test without distance and reaches out to 3
    // sectors; ring 2 adds the four direct neighbours and reaches 4. Distances are squared, so at
    // ring 1 an offset of (2, 2) gives 8, within 9, while (3, 1) gives 10 and is passed over.
    const int ring = AreaTransitionStreaming().AreaTransitionLoading() ? 2 : 1;
    const float minX = position.x - r, maxX = position.x + r;
    const float minY = position.y - r, maxY = position.y + r;
    const int x0 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(minX));
    const int x1 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(maxX));
    const int y0 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(minY));
    const int y1 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(maxY));
    const int cx = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.x));
    const int cy = CWorld::ClampSector(CWorld::GetSectorIndexRaw(position.y));
    CWorld::AdvanceCurrentScanCode();
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Checked again at each sector, so with more than five models queued the rest of the
            // window is left for a later scan.
            if (RenderListStreaming().RenderLoadingPriority() && ms_numModelsRequested > 5) return;
            const int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            CSector* sector = CWorld::GetSector(x, y);
            for (int which : {kBuildings, kObjects, kDummies}) {
                if (d2 <= (ring - 1) * (ring - 1))
                    ProcessEntitiesInSectorList(sector->m_lists[which], flags);
                else if (d2 <= (ring + 2) * (ring + 2))
                    ProcessEntitiesInSectorList(sector->m_lists[which], position.x, position.y, minX, minY, maxX,
                                                maxY, flags);
            }
        }
    }
}

void CStreaming::ProcessEntitiesInSectorList(CPtrList& list, unsigned int flags) {
    ForEachEntity(list, [flags](CEntity& e) {
        ModelStreamInfo model;
        // No distance is tested here and the model's type is not narrowed further, since these
        // sectors are the nearest.
        if (Qualifies(e, model)) RequestModel(e.m_nModelIndex, static_cast<int>(flags));
    });
}

void CStreaming::ProcessEntitiesInSectorList(CPtrList& list, float x, float y, float minX, float minY, float maxX,
                                             float maxY, unsigned int flags) {
    const float window = WindowRadius();
    ForEachEntity(list, [&](CEntity& e) {
        ModelStreamInfo model;
        if (!Qualifies(e, model)) return;
        if (model.type != MODELINFO_SIMPLE && model.type != MODELINFO_TIME && model.type != MODELINFO_PANIM) return;
        // Everything within the window comes, whatever its own draw distance.
        const float reach = std::max(model.drawDistance * model.drawDistance, window * window);
        const CVector& p = e.GetPosition();
        // Strictly inside the window, so a long draw distance does not bring in anything beyond
        // it.
        if (!(p.x > minX && p.x < maxX && p.y > minY && p.y < maxY)) return;
        const float dx = p.x - x, dy = p.y - y;
        if (dx * dx + dy * dy < reach) RequestModel(e.m_nModelIndex, static_cast<int>(flags));
    });
}

void CStreaming::LoadScene(const CVector& position) {
    MARROWFEN_TRACE("CStreaming::LoadScene");
    if (ms_pStartRequestedList == nullptr) return;
    for (CStreamingInfo* info = ms_pEndRequestedList->GetPrev(); info != nullptr && info != ms_pStartRequestedList;) {
        CStreamingInfo* prev = info->GetPrev();
        if (!(info->m_flags & kLastingRequest)) RemoveModel(GetModelIndex(info));
        info = prev;
    }
    RenderListStreaming().ClearRenderLoadingPriority();
    Navigation().DeregisterAllObstacles();
    DeleteAllQvlObjects();
    const int level = CGameState::currLevel;
    PlacementStreaming().RemoveAllIpls();
    AreaTransitionStreaming().AreaTransitionHandleProps();
    CollisionStreaming().LoadCollision(CVector2D(position.x, position.y));
    CollisionStreaming().EnsureCollisionInMemory(CVector2D(position.x, position.y));
    RemoveUnusedBigBuildings(level);
    RequestBigBuildings(level, position);
    RequestBigBuildings(0, position);
    PlacementStreaming().LoadIpls(position, true);
    PlacementStreaming().EnsureIplsInMemory(position, true);
    AreaTransitionStreaming().AreaTransitionHandlePropActionTrees();
    InstanceBigBuildings(level, position);
    InstanceBigBuildings(0, position);
    // The flag does not make a request last, so these models must be loaded within this call,
    // before Update can expire them.
    AddModelsToRequestList(position, STREAMFLAGS_SCENELOAD);
    PopulationRefresh().PopulationOnAreaTransition();
    HudService().StreamRadarSections(position);
    // Has to come before InstanceLoadedModels, which makes the objects from models that are
    // loaded.
    LoadAllRequestedModels(false);
    InstanceLoadedModels(position);
    PostInstanceLoadedModels(position);
    PlacementStreaming().RegisterAnimProps();
    // Cleared over the whole table, so that no record carries the flag into later frames.
    for (int i = 0; i < kNumIndexRecords; ++i) ms_aStreamingInfo[i].m_flags &= ~STREAMFLAGS_SCENELOAD;
}

void CStreaming::InstanceLoadedModels(const CVector& position) {
    ForEachListInWindow(position, [](CPtrList& list) { InstanceLoadedModelsInSectorList(list); });
}

void CStreaming::InstanceLoadedModelsInSectorList(CPtrList& list) {
    ForEachEntity(list, [](CEntity& e) {
        // An entity that already has its object is skipped, so one listed in several sectors gets
        // no second object.
        if (e.IsInCurrentArea() && e.m_pQvlObject == nullptr) e.CreateQvlObject(false, true);
    });
}

void CStreaming::PostInstanceLoadedModels(const CVector& position) {
    // Uses the same window as InstanceLoadedModels, which LoadScene runs first.
    ForEachListInWindow(position, [](CPtrList& list) { RegisterEntitiesInSectorList(list); });
}

void CStreaming::RegisterEntitiesInSectorList(CPtrList& list) {
    ForEachEntity(list, [](CEntity& e) {
        if (e.HasObstacle()) Navigation().RegisterObstacle(&e);
    });
}

void CStreaming::RequestBigBuildings(int, const CVector& position) {
    ForEachBigBuilding([&position](CBuilding& b) {
        // Buildings without the near flag are requested wherever they are and protected; near ones
        // get a plain request, and only when ShouldModelBeStreamed accepts this position.
        if (!b.GetFlag(EF_BIG_BUILDING_NEAR))
            RequestModel(b.m_nModelIndex, STREAMFLAGS_DONT_DELETE);
        else if (RenderListStreaming().ShouldModelBeStreamed(&b, position))
            RequestModel(b.m_nModelIndex, 0);
    });
}

void CStreaming::RequestBigBuildings(int) {
    ForEachBigBuilding([](CBuilding& b) {
        if (!b.GetFlag(EF_BIG_BUILDING_NEAR)) RequestModel(b.m_nModelIndex, STREAMFLAGS_DONT_DELETE);
    });
}

void CStreaming::InstanceBigBuildings(int, const CVector& position) {
    ForEachBigBuilding([&position](CBuilding& b) {
        // Only near ones get an object here, and only if they lack one.
        if (b.GetFlag(EF_BIG_BUILDING_NEAR) && b.m_pQvlObject == nullptr &&
            RenderListStreaming().ShouldModelBeStreamed(&b, position))
            b.CreateQvlObject(true, true);
    });
}

void CStreaming::LoadBigBuildingsWhenNeeded() {}
void CStreaming::RequestIslands(int) {}
