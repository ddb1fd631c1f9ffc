// Removal: giving up one streamed resource, the order in which resources are
// given up when a load needs room, the vehicle-model ring and the streaming
// memory total.
#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "engine/render/DffLoad.h"
#include "game/core/MemoryCleanUp.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/RefCounter.h"
#include "game/world/World.h"

// Frees streamed resources. RemoveModel is the centre: it takes one record out of its list,
// channel or half-done conversion, gives a loaded resource back through Release and leaves the
// record not loaded. The passes around it choose what may go by references, flags and pending
// requests, and MakeSpaceFor tries them from mild to drastic until the heap has one free block
// large enough. Vehicle models are kept in a ring of slots, where -1 is empty and adding and
// removal share one cursor.
int CStreaming::ms_vehiclesLoaded[kNumVehicleSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                       -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int CStreaming::ms_numVehiclesLoaded = 0;
int CStreaming::ms_lastVehicleDeleted = 0;
// A target, not a hard limit: a thirteenth vehicle can still take one of the 20 slots when none
// can be replaced.
int CStreaming::desiredNumVehiclesLoaded = 12;
int CStreaming::ms_memoryUsed = 0;

namespace {

constexpr int kFirstRemovableModel = 640;
// The load code converts models under 9, dictionaries under 11, collision and placement files
// under 15, animations under 16 and scripts under 17; ImGonnaUseStreamingMemory pushes 8. An id
// missing here would drop out of ms_memoryUsed.
constexpr int kStreamingMemIds[] = {8, 9, 11, 15, 16, 17};

// Tests the largest single block, not the free total: three separate free blocks of 100 bytes do
// not make room for 150. A negative size counts as 0.
bool SpaceFor(int bytes) { return gMainHeap.GetLargestFreeBlock() >= static_cast<uint32_t>(bytes < 0 ? 0 : bytes); }

// Gives the resource back to its store.
void Release(int index, StreamingStores& stores) {
    if (StreamIndex::IsModel(index)) {
        stores.modelDeleteObject(index);
        if (stores.modelType(index) == MODELINFO_PANIM) {
            const int slot = stores.modelActionTreeSlot(index);
            // The action tree goes once its slot has no references left. Release does nothing for
            // a tree record, so the store is told separately.
            if (slot >= 0 && slot < StreamIndex::kNumActionTrees && g_PropActionTreeRefCount.GetNumRefs(slot) == 0) {
                CStreaming::RemoveModel(StreamIndex::kFirstActionTree + slot);
                stores.modelRemoveActionTree(slot);
            }
        }
    } else if (StreamIndex::IsTxd(index)) {
        stores.txdRemove(index - StreamIndex::kFirstTxd);
    } else if (StreamIndex::IsCol(index)) {
        stores.colRemove(index - StreamIndex::kFirstCol);
    } else if (StreamIndex::IsAnim(index)) {
        unsigned group = 0;
        if (void* hierarchy = CStreaming::GetHierarchyFromIndex(index, &group)) stores.animUnloadGroup(hierarchy, group);
    } else if (StreamIndex::IsScript(index)) {
        stores.scriptRemove(index - StreamIndex::kFirstScript);
    } else if (StreamIndex::IsIpl(index)) {
        stores.iplRemove(index - StreamIndex::kFirstIpl);
    }
    // Lip-sync data and prop action trees hold nothing to give back here.
}

// The half-done conversion of a record is dropped.
void CancelConversion(int index, StreamingStores& stores) {
    if (StreamIndex::IsModel(index)) {
        CClumpQexCancelStream();
        return;
    }
    Release(index, stores);
}

bool ModelUnreferenced(int index, StreamingStores& stores) { return stores.modelRefs(index) <= 0; }

bool TxdUnused(int index, StreamingStores& stores) {
    return stores.txdRefs(index - StreamIndex::kFirstTxd) <= 0;
}

// Whether a requested model, or one a channel is reading, names the
// dictionary: a model being converted is in no list, and its dictionary must
// not go to make room for it.
bool TxdUsedByRequestedModels(int index, StreamingStores&) {
    return CStreaming::IsTxdUsedByRequestedModels(index - StreamIndex::kFirstTxd);
}

bool ListsReady() { return CStreaming::ms_pStartLoadedList != nullptr && CStreaming::ms_pStartRequestedList != nullptr; }

}  // namespace

// A record that is not loaded is left alone, so a second call does nothing. The flags survive,
// except the priority mark of a pending request, which lets callers request the file again with
// them.
void CStreaming::RemoveModel(int index) {
    CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr || info->m_status == STREAMSTATE_NOTLOADED) return;
    StreamingStores& stores = GetStreamingStores();
    if (info->m_status == STREAMSTATE_LOADED) {
        Release(index, stores);
        UpdateMemoryUsed();
    }
    if (info->InList()) {
        if (info->m_status == STREAMSTATE_REQUESTED) {
            --ms_numModelsRequested;
            if (info->m_flags & STREAMFLAGS_PRIORITY) {
                info->m_flags &= static_cast<uint8_t>(~STREAMFLAGS_PRIORITY);
                --ms_numPriorityRequests;
            }
        }
        info->RemoveFromList();
    } else if (info->m_status == STREAMSTATE_READING) {
        // Nothing here stops the read itself; with the slot emptied, ProcessLoadingChannel passes
        // over the data when it arrives.
        for (CStreamingChannel& channel : ms_channel)
            for (int& slot : channel.ids)
                if (slot == index) slot = -1;
    }
    if (info->m_status == STREAMSTATE_FINISHING || info->m_status == STREAMSTATE_READINGSECONDPART) {
        CancelConversion(index, stores);
        if (info->m_status == STREAMSTATE_READINGSECONDPART) {
            // With the channel idle, ProcessLoadingChannel does not look for the second part; it
            // clears the leftover id in its slot walk.
            for (CStreamingChannel& channel : ms_channel)
                for (int slot : channel.ids)
                    if (slot == index) channel.state = ChannelIdle;
        }
        UpdateMemoryUsed();
    }
    info->m_status = STREAMSTATE_NOTLOADED;
}

bool CStreaming::IsAGRUsedByRequestedModels(int index) {
    if (!ListsReady()) return false;
    StreamingStores& stores = GetStreamingStores();
    for (CStreamingInfo* info = ms_pStartRequestedList->GetNext(); info != nullptr && info != ms_pEndRequestedList;
         info = info->GetNext()) {
        const int model = GetModelIndex(info);
        if (!StreamIndex::IsModel(model)) continue;
        for (int which = 0; which < 4; ++which)
            if (stores.modelAnimFile(model, which) == index) return true;
    }
    return false;
}

// Removes at most one resource and says whether it did, so a caller can loop. The walk starts at
// the end of the loaded list and passes over records with any flag in mask; mask 0 excludes none.
bool CStreaming::RemoveLeastUsedModel(unsigned int mask) {
    if (!ListsReady()) return false;
    StreamingStores& stores = GetStreamingStores();
    for (CStreamingInfo* info = ms_pEndLoadedList->GetPrev(); info != nullptr && info != ms_pStartLoadedList;
         info = info->GetPrev()) {
        if (info->m_flags & mask) continue;
        const int index = GetModelIndex(info);
        if (StreamIndex::IsModel(index)) {
            if (ModelUnreferenced(index, stores)) {
                RemoveModel(index);
                return true;
            }
        } else if (StreamIndex::IsTxd(index)) {
            if (TxdUnused(index, stores) && !TxdUsedByRequestedModels(index, stores)) {
                RemoveModel(index);
                return true;
            }
        } else if (StreamIndex::IsAnim(index)) {
            unsigned group = 0;
            void* hierarchy = GetHierarchyFromIndex(index, &group);
            if (hierarchy != nullptr && stores.animGroupRefs(hierarchy, group) == 0 &&
                !IsAGRUsedByRequestedModels(index)) {
                RemoveAnimations(index);
                return true;
            }
        }
    }
    // Nothing in the list could go, so a vehicle is tried: with 8 or more loaded, or with any at
    // all when currArea is not 0. With 7 loaded and currArea 0 the answer is false.
    if (ms_numVehiclesLoaded > 7 || (CGameState::currArea != 0 && ms_numVehiclesLoaded > 0)) return RemoveLoadedVehicle();
    return false;
}

void CStreaming::RemoveUnusedModelsInLoadedList() {
    if (!ListsReady()) return;
    // Each call removes at most one vehicle, so there is one call per slot.
    for (int i = 0; i < kNumVehicleSlots; ++i) RemoveLoadedVehicle();
    StreamingStores& stores = GetStreamingStores();
    CStreamingInfo* info = ms_pEndLoadedList->GetPrev();
    while (info != nullptr && info != ms_pStartLoadedList) {
        CStreamingInfo* prev = info->GetPrev();
        const int index = GetModelIndex(info);
        if (StreamIndex::IsModel(index) && ModelUnreferenced(index, stores)) {
            RemoveModel(index);
            // A model's removal may take other records with it: start again.
            info = ms_pEndLoadedList->GetPrev();
            continue;
        }
        if (StreamIndex::IsTxd(index) && TxdUnused(index, stores) && !TxdUsedByRequestedModels(index, stores))
            RemoveModel(index);
        info = prev;
    }
}

// Goes by index rather than by list, so loaded models kept off the list are reached too. The
// don't-delete flag, a negative type or a reference spares a model.
void CStreaming::RemoveAllUnusedModels() {
    if (!ListsReady()) return;
    for (int i = 0; i < kNumVehicleSlots; ++i) RemoveLoadedVehicle();
    StreamingStores& stores = GetStreamingStores();
    for (int index = kFirstRemovableModel; index < StreamIndex::kFirstTxd; ++index) {
        CStreamingInfo* info = GetStreamingInfoOrNull(index);
        if (info == nullptr || !info->IsLoaded() || (info->m_flags & STREAMFLAGS_DONT_DELETE)) continue;
        if (stores.modelType(index) < 0 || !ModelUnreferenced(index, stores)) continue;
        RemoveModel(index);
        info->m_flags &= STREAMFLAGS_SEASON_MARKS;
    }
}

// In spite of its name this takes only unreferenced dictionaries, but unlike the other passes it
// ignores pending requests. A model that then finds its dictionary gone is sent back by
// ConvertModel and requested again.
bool CStreaming::RemoveReferencedTxds(int bytes) {
    if (!ListsReady()) return false;
    StreamingStores& stores = GetStreamingStores();
    for (CStreamingInfo* info = ms_pEndLoadedList->GetPrev(); info != nullptr && info != ms_pStartLoadedList;) {
        CStreamingInfo* prev = info->GetPrev();
        const int index = GetModelIndex(info);
        if (StreamIndex::IsTxd(index) && !(info->m_flags & STREAMFLAGS_SCENELOAD) && TxdUnused(index, stores)) {
            RemoveModel(index);
            if (SpaceFor(bytes)) return true;
        }
        info = prev;
    }
    return false;
}

// Each step runs only when the gentler ones before it freed nothing, and any success goes back to
// the top so the gentle ones are tried first again. A pass that returns no result is judged by the
// heap's memory in use. The loop ends with room found or with CleanAll's answer.
bool CStreaming::MakeSpaceFor(int bytes, bool deleteEntities) {
    if (!ListsReady()) return SpaceFor(bytes);
    while (!SpaceFor(bytes)) {
        if (RemoveLeastUsedModel(0)) continue;
        uint32_t before = gMainHeap.GetMemoryInUse();
        RemoveUnusedModelsInLoadedList();
        if (gMainHeap.GetMemoryInUse() != before) continue;
        if (DeleteQvlObjectsBehindCamera(bytes)) continue;
        before = gMainHeap.GetMemoryInUse();
        MemoryCleanUp().TidyUpMemory(true, true);
        if (gMainHeap.GetMemoryInUse() != before) continue;
        before = gMainHeap.GetMemoryInUse();
        RemoveUnusedModelsInLoadedList();
        if (gMainHeap.GetMemoryInUse() != before) continue;
        return CleanAll(deleteEntities, static_cast<unsigned long>(bytes));
    }
    return true;
}


// Works sector by sector and stops as soon as there is room, so later sectors keep their objects.
// Without sectors the model and dictionary passes run once.
bool CStreaming::CleanAll(bool deleteEntities, unsigned long bytes) {
    if (deleteEntities) MemoryCleanUp().DestroyUnheldPedsAndVehicles();
    const int need = static_cast<int>(bytes);
    if (CWorld::ms_aSectors != nullptr) {
        for (int x = 0; x < CWorld::kSectorsX; ++x) {
            for (int y = 0; y < CWorld::kSectorsY; ++y) {
                CSector* sector = CWorld::GetSector(x, y);
                for (int list : {0, 4, 1})  // buildings, dummies, objects
                    if (DeleteQvlObjectsBehindCameraInSectorList(sector->m_lists[list], need)) return true;
                RemoveAllUnusedModels();
                if (SpaceFor(need)) return true;
                if (RemoveReferencedTxds(need)) return true;
            }
        }
        return false;
    }
    RemoveAllUnusedModels();
    if (SpaceFor(need)) return true;
    return RemoveReferencedTxds(need);
}

int CStreaming::GetAvailableVehicleSlot() {
    for (int i = 0; i < kNumVehicleSlots; ++i)
        if (ms_vehiclesLoaded[i] == -1) return i;
    return -1;
}

bool CStreaming::AddToLoadedVehiclesList(int index) {
    if (ms_numVehiclesLoaded < desiredNumVehiclesLoaded) {
        // Below the target the cursor moves on to an empty slot: with it at 3, slots 3 and 4 taken
        // and 5 empty, the model goes into 5 and the cursor ends at 6.
        for (int steps = 0; steps < kNumVehicleSlots && ms_vehiclesLoaded[ms_lastVehicleDeleted] != -1; ++steps)
            ms_lastVehicleDeleted = (ms_lastVehicleDeleted + 1) % kNumVehicleSlots;
        ++ms_numVehiclesLoaded;
    } else {
        StreamingStores& stores = GetStreamingStores();
        bool found = false;
        // At the target the first unprotected, unreferenced vehicle from the cursor on is
        // replaced; the count stays the same because one goes and one comes.
        for (int steps = 0; steps <= kNumVehicleSlots; ++steps) {
            const int model = ms_vehiclesLoaded[ms_lastVehicleDeleted];
            if (model != -1) {
                const CStreamingInfo* info = GetStreamingInfoOrNull(model);
                if (info != nullptr && !info->IsProtected() && ModelUnreferenced(model, stores)) {
                    RemoveModel(model);
                    found = true;
                    break;
                }
            }
            ms_lastVehicleDeleted = (ms_lastVehicleDeleted + 1) % kNumVehicleSlots;
        }
        if (!found) {
            // Nothing can be replaced, so an empty slot is used and the count passes the target.
            // With all 20 taken the model is not recorded.
            const int slot = GetAvailableVehicleSlot();
            if (slot == -1) return false;
            ms_lastVehicleDeleted = slot;
            ++ms_numVehiclesLoaded;
        }
    }
    ms_vehiclesLoaded[ms_lastVehicleDeleted] = index;
    ms_lastVehicleDeleted = (ms_lastVehicleDeleted + 1) % kNumVehicleSlots;
    return true;
}

bool CStreaming::RemoveLoadedVehicle() {
    StreamingStores& stores = GetStreamingStores();
    for (int tests = 0; tests < kNumVehicleSlots; ++tests) {
        // The cursor moves before the test, so the slot under it comes last. After a removal it
        // rests on the emptied slot, where AddToLoadedVehiclesList can fill it without searching.
        ms_lastVehicleDeleted = (ms_lastVehicleDeleted + 1) % kNumVehicleSlots;
        const int model = ms_vehiclesLoaded[ms_lastVehicleDeleted];
        if (model == -1) continue;
        const CStreamingInfo* info = GetStreamingInfoOrNull(model);
        if (info == nullptr || info->IsProtected() || !ModelUnreferenced(model, stores) || !info->IsLoaded()) continue;
        RemoveModel(model);
        ms_vehiclesLoaded[ms_lastVehicleDeleted] = -1;
        --ms_numVehiclesLoaded;
        return true;
    }
    return false;
}

void CStreaming::UpdateMemoryUsed() {
    int total = 0;
    for (int id : kStreamingMemIds) total += gMainHeap.GetMemoryUsed(id);
    ms_memoryUsed = total;
}

// Pairs with IHaveUsedStreamingMemory: allocations in between count under id 8, and without the
// matching pop later ones would too.
void CStreaming::ImGonnaUseStreamingMemory() { gMainHeap.PushMemId(8); }

void CStreaming::IHaveUsedStreamingMemory() {
    gMainHeap.PopMemId();
    UpdateMemoryUsed();
}

void CStreaming::RemoveUnusedBigBuildings(int) {}
// Any area other than 0 lets area 0's buildings go; for area 0 nothing happens.
void CStreaming::RemoveUnusedBuildings(int area) {
    if (area != 0) RemoveBuildings(0);
}
void CStreaming::RemoveIslandsNotUsed(int level) { MARROWFEN_TRACE("CStreaming::RemoveIslandsNotUsed", level); }
