// Requests: what a request does to a record and to the requested list, the
// files a model drags in, and the protection flags.
#include <cstring>

#include "base/Trace.h"
#include "game/streaming/BaseModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/core/ModelObjects.h"
#include "game/streaming/Directory.h"
#include "game/core/ModelIndices.h"
#include "game/streaming/RefCounter.h"

namespace {


// Turns requests for models into changes on their streaming records. A request freshens a loaded
// record's place in the loaded list, leaves one already under way alone, or asks for the files an
// idle model depends on and then puts it at the front of the requested list. Setting a protection
// flag takes a loaded record out of the loaded list, and dropping the last one puts it back or
// cancels the request. Special models and clothing first point the record at an extra-objects
// directory entry, then take the same request path.
void AddToLoadedList(CStreamingInfo* info) { info->AddToList(CStreaming::ms_pStartLoadedList); }

}  // namespace

void CStreaming::RequestModel(int index, int flags) {
    MARROWFEN_TRACE("CStreaming::RequestModel", index, flags);
    CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr) return;
    StreamingStores& stores = GetStreamingStores();

    // A second request can raise a queued record to priority; testing the old flag first keeps
    // ms_numPriorityRequests from counting the same record twice.
    if (info->m_status == STREAMSTATE_REQUESTED) {
        if ((flags & STREAMFLAGS_PRIORITY) && !(info->m_flags & STREAMFLAGS_PRIORITY)) {
            ++ms_numPriorityRequests;
            info->m_flags |= STREAMFLAGS_PRIORITY;
        }
    } else if (info->m_status != STREAMSTATE_NOTLOADED) {
        // A record loaded or already being read no longer waits in the queue, so the priority bit
        // is dropped before it can reach the flags or the count.
        flags &= ~STREAMFLAGS_PRIORITY;
    }
    info->m_flags |= static_cast<uint8_t>(flags);

    switch (info->m_status) {
    case STREAMSTATE_LOADED:
        if ((info->m_flags & STREAMFLAGS_NOFADEIN) && StreamIndex::IsModel(index)) {
            const int type = stores.modelType(index);
            if (type == MODELINFO_SIMPLE || type == MODELINFO_TIME) stores.modelShowFully(index);
        }
        // Out and in again moves the record to the front of the loaded list; one that this request
        // has just made protected stays out.
        if (info->InList()) {
            info->RemoveFromList();
            if (!info->IsProtected()) AddToLoadedList(info);
        }
        return;
    case STREAMSTATE_REQUESTED:
    case STREAMSTATE_READING:
    case STREAMSTATE_FINISHING:
    case STREAMSTATE_READINGSECONDPART:
        if (IsInRequestList(index) || IsInLoadingList(index)) return;
        // A record left half-way: start it again.
        if (info->m_status == STREAMSTATE_READINGSECONDPART) RemoveModel(index);
        info->m_status = STREAMSTATE_NOTLOADED;
        break;
    default:
        break;
    }

    // The marks are saved because the last line overwrites the flags, and they belong to the
    // record rather than to a request.
    const uint8_t seasonMarks = info->m_flags & STREAMFLAGS_SEASON_MARKS;
    if (StreamIndex::IsModel(index)) {
        const int txd = stores.modelTxdSlot(index);
        if (txd >= 0 && txd < StreamIndex::kNumTxdSlots) RequestTxd(txd, flags);
        // The tree is asked for only while nothing refers to it, and with flags 0, so it takes on
        // neither the model's protection nor its priority.
        if (stores.modelType(index) == MODELINFO_PANIM) {
            const int slot = stores.modelActionTreeSlot(index);
            if (slot >= 0 && slot < StreamIndex::kNumActionTrees && g_PropActionTreeRefCount.GetNumRefs(slot) == 0)
                RequestModel(StreamIndex::kFirstActionTree + slot, 0);
        }
        for (int which = 0; which < 4; ++which) {
            // Only animation groups: a model never drags in another model.
            const int anim = stores.modelAnimFile(index, which);
            // The nested call skips this whole block, an animation group not being a model, so the
            // recursion goes one level deep.
            if (StreamIndex::IsAnim(anim)) RequestModel(anim, flags);
        }
    }
    // The dependencies above cannot have moved this record (they are other
    // indexes), so it goes to the front now.
    info->AddToList(ms_pStartRequestedList);
    ++ms_numModelsRequested;
    if (flags & STREAMFLAGS_PRIORITY) ++ms_numPriorityRequests;
    info->m_status = STREAMSTATE_REQUESTED;
    // Assigned rather than merged: flags left from an earlier request go, and season bits passed
    // by the caller are masked off in favour of the saved ones.
    info->m_flags = static_cast<uint8_t>((flags & ~STREAMFLAGS_SEASON_MARKS) | seasonMarks);
}

bool CStreaming::IsInRequestList(int index) {
    if (ms_numModelsRequested == 0 || ms_pStartRequestedList == nullptr) return false;
    for (CStreamingInfo* info = ms_pStartRequestedList->GetNext(); info != nullptr && info != ms_pEndRequestedList;
         info = info->GetNext())
        if (GetModelIndex(info) == index) return true;
    return false;
}

bool CStreaming::IsInLoadingList(int index) {
    for (const CStreamingChannel& channel : ms_channel)
        for (int slot : channel.ids)
            if (slot == index) return true;
    return false;
}

// Takes effect on loaded records only; for one not loaded yet the flag has to be passed to
// RequestModel, as LoadInitialVehicles does.
void CStreaming::SetModelFlagToDontDelete(int index) {
    CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr || !info->IsLoaded()) return;
    if (info->InList()) info->RemoveFromList();
    info->m_flags |= STREAMFLAGS_DONT_DELETE;
}

void CStreaming::SetModelFlagToMissionRequired(int index) {
    CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr || !info->IsLoaded()) return;
    if (info->InList()) info->RemoveFromList();
    info->m_flags |= STREAMFLAGS_MISSION_REQUIRED;
}

namespace {

// Drops one protection flag; the record may then be given up (or, when not
// loaded, its request is cancelled). Models pass the call on to the files
// they depend on. Indexes without a record are ignored, and the kinds that are
// neither models, dictionaries nor animation groups only lose the flag.
void DropProtection(int index, uint8_t flag) {
    CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
    if (info == nullptr) return;
    // The flag is a single bit, not a count, so one call clears it however many requests have set
    // it.
    info->m_flags &= static_cast<uint8_t>(~flag);
    StreamingStores& stores = GetStreamingStores();
    const bool model = StreamIndex::IsModel(index);
    if (!model && !StreamIndex::IsTxd(index) && !StreamIndex::IsAnim(index)) return;
    if (model && stores.modelType(index) == MODELINFO_VEHICLE) return;  // vehicles stay in their ring
    if (info->IsProtected()) return;
    if (info->IsLoaded()) {
        if (!info->InList()) AddToLoadedList(info);
    } else {
        CStreaming::RemoveModel(index);
    }
    if (!model) return;
    const int txd = stores.modelTxdSlot(index);
    // A dictionary or animation group is not a model, so each nested call ends before reaching
    // this point.
    if (txd >= 0) DropProtection(StreamIndex::kFirstTxd + txd, flag);
    for (int which = 0; which < 4; ++which) {
        const int anim = stores.modelAnimFile(index, which);
        if (StreamIndex::IsAnim(anim)) DropProtection(anim, flag);
    }
}

}  // namespace

void CStreaming::SetModelIsDeletable(int index) { DropProtection(index, STREAMFLAGS_DONT_DELETE); }

void CStreaming::SetMissionDoesntRequireModel(int index) { DropProtection(index, STREAMFLAGS_MISSION_REQUIRED); }

void CStreaming::SetMissionDoesntRequireSpecialChar(int n) {
    if (MI_FIRSTSPECIALCHAR >= 0) SetMissionDoesntRequireModel(MI_FIRSTSPECIALCHAR + n);
}

// True only once the model is loaded, so a caller can repeat the call until then. While the
// request is still queued, the flags passed are ignored.
bool CStreaming::VehicleRequestModels(int index, unsigned int flags) {
    const CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr || info->m_status == STREAMSTATE_REQUESTED) return false;
    if (!info->IsLoaded()) {
        RequestModel(index, static_cast<int>(flags | STREAMFLAGS_REQUIRED | STREAMFLAGS_NOFADEIN));
        return false;
    }
    if (flags & STREAMFLAGS_MISSION_REQUIRED) SetModelFlagToMissionRequired(index);
    if (flags & STREAMFLAGS_DONT_DELETE) SetModelFlagToDontDelete(index);
    return true;
}

void CStreaming::RequestSpecialModel(int index, const char* name, int flags) {
    StreamingStores& stores = GetStreamingStores();
    CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr || name == nullptr || !StreamIndex::IsModel(index) || stores.modelType(index) < 0) return;
    char shortName[64] = {};
    // At most 63 characters are copied, and the zeroed buffer supplies the terminator that strncpy
    // leaves out for longer names.
    std::strncpy(shortName, name, sizeof shortName - 1);
    if (stores.modelIsNamed(index, shortName)) {
        RequestModel(index, flags);
        return;
    }
    // A name the extra-objects directory does not hold has no file to load:
    // the model stays as it is rather than point at a file never found.
    uint32_t position = 0, size = 0;
    if (ms_pExtraObjectsDir == nullptr || !ms_pExtraObjectsDir->FindItem(shortName, position, size)) return;
    // The objects still made from the old model go before it does. (The peds
    // using it are the cutscene's own and are left to it.)
    if (stores.modelRefs(index) > 0) ModelObjects().DeleteObjectsOfModel(index);
    stores.modelRename(index, shortName);
    // The old model has to go first: RequestModel returns early on a loaded record and would not
    // read from the new position.
    RemoveModel(index);
    stores.modelSetTexDictionary(index, stores.txdFind(shortName) >= 0 ? shortName : "generic");
    info->SetCdPosnAndSize(position, size);
    RequestModel(index, flags);
}

void CStreaming::RequestClothing(int index, unsigned int nameHash, int flags) {
    CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr) return;
    // Removal comes before the lookup, so an unknown hash leaves the model unloaded, where
    // RequestSpecialModel would keep the old one.
    RemoveModel(index);
    uint32_t position = 0, size = 0;
    if (ms_pExtraObjectsDir == nullptr || !ms_pExtraObjectsDir->FindItem(nameHash, position, size)) return;
    GetStreamingStores().modelSetTexDictionary(index, "generic");
    info->SetCdPosnAndSize(position, size);
    RequestModel(index, flags);
}

void CStreaming::SwapModel(int index, int entry) {
    CStreamingInfo* info = GetStreamingInfoOrNull(index);
    if (info == nullptr || ms_pExtraObjectsDir == nullptr || entry < 0 || entry >= ms_pExtraObjectsDir->GetCount())
        return;
    // Record and entry trade places: with the record at position 100, size 4 and the entry at 900,
    // size 6, the record ends at 900, size 6 and the entry at 100, size 4. A second call with the
    // same entry undoes the first, and the flipped mark follows along.
    uint32_t entryPosition = 0, entrySize = 0;
    ms_pExtraObjectsDir->GetPositionSize(entry, entryPosition, entrySize);
    ms_pExtraObjectsDir->SetPositionSize(entry, info->m_position, info->m_size);
    info->SetCdPosnAndSize(entryPosition, entrySize);
    info->m_flags ^= STREAMFLAGS_SEASON_MARK3;
}

void CStreaming::LoadInitialVehicles() {
    MARROWFEN_TRACE("CStreaming::LoadInitialVehicles");
    // Passed with the request because the wheels may not be loaded yet, when the SetModelFlag
    // calls would do nothing.
    constexpr int kWheelFlags = STREAMFLAGS_DONT_DELETE | STREAMFLAGS_MISSION_REQUIRED | STREAMFLAGS_REQUIRED |
                                STREAMFLAGS_NOFADEIN;
    for (int wheel : {MI_WHEEL_FOREIGN, MI_WHEEL_POLICE, MI_WHEEL_CLASSIC, MI_WHEEL_CARGREEN, MI_WHEEL_70WAGON,
                      MI_WHEEL_VAN})
        if (wheel >= 0) RequestModel(wheel, kWheelFlags);
}

void CStreaming::LoadInitialWeapons() { MARROWFEN_TRACE("CStreaming::LoadInitialWeapons"); }

void CStreaming::FlushRequestList() {
    MARROWFEN_TRACE("CStreaming::FlushRequestList");
    if (ms_pStartRequestedList == nullptr) return;
    for (CStreamingInfo* info = ms_pStartRequestedList->GetNext(); info != nullptr && info != ms_pEndRequestedList;) {
        // Read first, because RemoveModel may unlink the record. Priority and protected requests
        // are cancelled here too, unlike in Update.
        CStreamingInfo* next = info->GetNext();
        RemoveModel(GetModelIndex(info));
        info = next;
    }
    FlushChannels();
}

void CStreaming::RemoveCurrentZonesModels() {
    ms_loadedGangs = 0;
    ms_loadedGangCars = 0;
}
