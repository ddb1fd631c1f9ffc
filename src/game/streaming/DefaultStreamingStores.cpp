/*
 * Answers questions about streamed entries by looking models up in CModelInfo and dictionaries in
 * CTxdStore, and by passing collision and placement on to their services. The calls that take a
 * model index cope with an index that has no description: they give -1, 0 or false, or do nothing.
 * Callers reach all this through GetStreamingStores, which returns either the installed stores or
 * the one instance kept here.
 */
#include "game/streaming/DefaultStreamingStores.h"

#include <cstring>
#include <strings.h>

#include "base/Hash.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/core/CollisionStreaming.h"
#include "game/core/PlacementStreaming.h"

int DefaultStreamingStores::modelType(int index) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    return mi == nullptr ? -1 : mi->m_type;
}

int DefaultStreamingStores::modelIndexFromName(const char* name) {
    // Stays -1 unless the name is found; the lookup may leave the variable unwritten on a miss.
    int index = -1;
    return CModelInfo::GetModelInfo(name, &index) != nullptr ? index : -1;
}

int DefaultStreamingStores::modelTxdSlot(int index) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    return mi == nullptr ? -1 : mi->m_txdSlot;
}

// The model's objects hold references on the dictionary they were made with,
// so they go before the slot changes.
void DefaultStreamingStores::modelSetTxdSlot(int index, int slot) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    // An unchanged slot returns early, as going on would throw away a loaded object for nothing.
    if (mi == nullptr || mi->m_txdSlot == slot) return;
    mi->DeleteQvlObject();
    // The slot is cut to 16 bits, so it must lie within -32768 to 32767; -1 stands for no
    // dictionary.
    mi->m_txdSlot = static_cast<int16_t>(slot);
}

// The result is written only in part: fields that do not apply to the kind of model keep what the
// caller put there, and on false nothing is written at all. A caller that reads them regardless
// must set its own defaults first.
bool DefaultStreamingStores::modelStreamInfo(int index, ModelStreamInfo& out) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi == nullptr) return false;
    out.type = mi->m_type;
    out.chapterMask = mi->m_chapterMask;
    if (mi->IsSimple()) {
        const auto* simple = static_cast<const CSimpleModelInfo*>(mi);
        out.streamedBySpeed = (simple->m_flags & CSimpleModelInfo::FLAG_STREAMED_BY_SPEED) != 0;
        out.drawDistance = simple->GetLodDistance();
    }
    if (mi->m_type == MODELINFO_TIME) {
        const auto* timed = static_cast<const CTimeModelInfo*>(mi);
        out.timeOn = timed->m_timeOn;
        out.timeOff = timed->m_timeOff;
    }
    out.proxyProp = false;
    if (mi->m_type == MODELINFO_PANIM) {
        const auto* prop = static_cast<const CPAnimModelInfo*>(mi);
        out.proxyProp = prop->IsProxyProp();
        // For a prop the distance comes from where its fading starts, not from a LOD distance as
        // for simple models.
        out.drawDistance = prop->GetStartFadingDistance();
    }
    return true;
}

int DefaultStreamingStores::modelAnimFile(int index, int which) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi == nullptr) return -1;
    // The count starts at 0, so 3 asks for the fourth file and 4 gives -1, the same answer as a
    // missing description.
    switch (which) {
    case 0: return mi->GetAnimFileIndex();
    case 1: return mi->GetAnimFile2Index();
    case 2: return mi->GetAnimFile3Index();
    case 3: return mi->GetAnimFile4Index();
    default: return -1;
    }
}

// The 0 for a missing description reads the same as a model without references.
int DefaultStreamingStores::modelRefs(int index) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    return mi == nullptr ? 0 : mi->m_nRefCount;
}

void DefaultStreamingStores::modelDeleteObject(int index) {
    CModelInfo::DeleteQvlObject(index);
}

void DefaultStreamingStores::modelShowFully(int index) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi != nullptr && mi->IsSimple()) static_cast<CSimpleModelInfo*>(mi)->m_alpha = 255;
}

int DefaultStreamingStores::modelActionTreeSlot(int index) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi == nullptr || mi->m_type != MODELINFO_PANIM) return -1;
    auto* prop = static_cast<CPAnimModelInfo*>(mi);
    // The index is worked out afresh on each call, so this query also writes to the description.
    prop->SetupActionTreeStreamIndex();
    return prop->GetActionTreeStreamIndex();
}

void DefaultStreamingStores::modelRemoveActionTree(int slot) { CModelInfo::RemovePropActionTree(slot); }

bool DefaultStreamingStores::modelIsNamed(int index, const char* name) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    // Only hashes are compared, so a different name with the same hash would pass as well.
    return mi != nullptr && name != nullptr && mi->m_nameHash == HashUCstring(name);
}

// A special character takes the cutscene's animation model of that name; its
// own name stays, as the cutscene's tear-down clears only the animation model.
void DefaultStreamingStores::modelRename(int index, const char* name) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi == nullptr) return;
    // The qualified call for the other kinds bypasses any SetModelName of their own, so only the
    // base naming is done.
    if (mi->m_type == MODELINFO_PED) static_cast<CPedModelInfo*>(mi)->SetModelName(name, 1);
    else mi->CBaseModelInfo::SetModelName(name);
}

void DefaultStreamingStores::modelSetTexDictionary(int index, const char* name) {
    if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(index)) mi->SetTexDictionary(name, false);
}

int DefaultStreamingStores::txdFind(const char* name) { return CTxdStore::FindTxdSlot(name, false); }
int DefaultStreamingStores::txdAdd(const char* name) { return CTxdStore::AddTxdSlot(name); }
bool DefaultStreamingStores::txdHasDictionary(int slot) { return CTxdStore::GetDictionary(slot) != nullptr; }
int DefaultStreamingStores::txdRefs(int slot) { return CTxdStore::GetNumRefs(slot); }
void DefaultStreamingStores::txdRemove(int slot) { CTxdStore::RemoveTxd(slot); }

int DefaultStreamingStores::colSlot(const char* name) { return CollisionStreaming().ColSlot(name); }
void DefaultStreamingStores::colRemove(int slot) { CollisionStreaming().ColRemove(slot); }

int DefaultStreamingStores::iplSlot(const char* name) { return PlacementStreaming().IplSlot(name); }
void DefaultStreamingStores::iplRemove(int slot) { PlacementStreaming().IplRemove(slot); }
// Without the game's stores no entry is numbered as a speech event's
// lip-sync data.
int DefaultStreamingStores::lipIndex(const char*) { return -1; }
// Without the game's stores (installed at start-up) no entry is a
// streamed script.
int DefaultStreamingStores::scriptSlot(const char*) { return -1; }
void DefaultStreamingStores::scriptRemove(int) {}

// Until the game installs its stores (with the animation system's groups)
// hierarchies have no groups.
unsigned DefaultStreamingStores::hierarchyGroupCount(void*) { return 0; }
// A loop bounded by the group count of 0 asks for no name, so null reaches only a caller that
// skips the count.
const char* DefaultStreamingStores::hierarchyGroupName(void*, unsigned) { return nullptr; }
int DefaultStreamingStores::animGroupRefs(void*, unsigned) { return 0; }
void DefaultStreamingStores::animUnloadGroup(void*, unsigned) {}

namespace {
DefaultStreamingStores s_ownStores;
StreamingStores* s_installed = nullptr;
}  // namespace

// Chosen anew on each call, so a reference kept across SetStreamingStores still leads to the
// earlier stores.
StreamingStores& GetStreamingStores() { return s_installed != nullptr ? *s_installed : s_ownStores; }
void SetStreamingStores(StreamingStores* stores) { s_installed = stores; }
