#include "game/streaming/DefaultStreamingStores.h"

#include <cstring>
#include <strings.h>

#include "base/Hash.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/world/ColStore.h"
#include "game/world/IplStore.h"

namespace {

int ModelType(int index) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    return mi == nullptr ? -1 : mi->m_type;
}

int ModelIndexFromName(const char* name) {
    int index = -1;
    return CModelInfo::GetModelInfo(name, &index) != nullptr ? index : -1;
}

int ModelTxdSlot(int index) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    return mi == nullptr ? -1 : mi->m_txdSlot;
}

// The model's objects hold references on the dictionary they were made with,
// so they go before the slot changes.
void ModelSetTxdSlot(int index, int slot) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi == nullptr || mi->m_txdSlot == slot) return;
    mi->DeleteQvlObject();
    mi->m_txdSlot = static_cast<int16_t>(slot);
}

bool ModelStreamInfoOf(int index, ModelStreamInfo& out) {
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
        out.drawDistance = prop->GetStartFadingDistance();
    }
    return true;
}

int ModelAnimFile(int index, int which) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi == nullptr) return -1;
    switch (which) {
    case 0: return mi->GetAnimFileIndex();
    case 1: return mi->GetAnimFile2Index();
    case 2: return mi->GetAnimFile3Index();
    case 3: return mi->GetAnimFile4Index();
    default: return -1;
    }
}

int ModelRefs(int index) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    return mi == nullptr ? 0 : mi->m_nRefCount;
}

void ModelDeleteObject(int index) {
    CModelInfo::DeleteQvlObject(index);
}

void ModelShowFully(int index) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi != nullptr && mi->IsSimple()) static_cast<CSimpleModelInfo*>(mi)->m_alpha = 255;
}

int ModelActionTreeSlot(int index) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi == nullptr || mi->m_type != MODELINFO_PANIM) return -1;
    auto* prop = static_cast<CPAnimModelInfo*>(mi);
    prop->SetupActionTreeStreamIndex();
    return prop->GetActionTreeStreamIndex();
}

void ModelRemoveActionTree(int slot) { CModelInfo::RemovePropActionTree(slot); }

bool ModelIsNamed(int index, const char* name) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    return mi != nullptr && name != nullptr && mi->m_nameHash == HashUCstring(name);
}

void ModelRename(int index, const char* name) {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(index);
    if (mi != nullptr) mi->CBaseModelInfo::SetModelName(name);
}

void ModelSetTexDictionary(int index, const char* name) {
    if (CBaseModelInfo* mi = CModelInfo::GetModelInfo(index)) mi->SetTexDictionary(name, false);
}

int TxdFind(const char* name) { return CTxdStore::FindTxdSlot(name, false); }
int TxdAdd(const char* name) { return CTxdStore::AddTxdSlot(name); }
bool TxdHasDictionary(int slot) { return CTxdStore::GetDictionary(slot) != nullptr; }
int TxdRefs(int slot) { return CTxdStore::GetNumRefs(slot); }
void TxdRemove(int slot) { CTxdStore::RemoveTxd(slot); }

int ColSlot(const char* name) {
    const int slot = CColStore::FindColSlot(name);
    return slot >= 0 ? slot : CColStore::AddColSlotFromDir(name);
}
void ColRemove(int slot) { CColStore::RemoveCol(slot); }

int IplSlot(const char* name) {
    const int slot = CIplStore::FindIplSlot(name);
    return slot >= 0 ? slot : CIplStore::AddIplSlotFromDir(name);
}
void IplRemove(int slot) { CIplStore::RemoveIpl(slot); }
// interim(game/audio): no speech manager to number lip-sync files.
int LipIndex(const char*) { return -1; }
// Without the script runtime's hooks (installed by the game) no entry is a
// streamed script.
int ScriptSlot(const char*) { return -1; }
void ScriptRemove(int) {}

// Until the animation system installs its entries (InstallAnimGroupStores)
// hierarchies have no groups.
unsigned HierarchyGroupCount(void*) { return 0; }
const char* HierarchyGroupName(void*, unsigned) { return nullptr; }
int AnimGroupRefs(void*, unsigned) { return 0; }
void AnimUnloadGroup(void*, unsigned) {}

StreamingStores s_stores = DefaultStreamingStores();

}  // namespace

StreamingStores DefaultStreamingStores() {
    StreamingStores s{};
    s.modelType = ModelType;
    s.modelIndexFromName = ModelIndexFromName;
    s.modelTxdSlot = ModelTxdSlot;
    s.modelSetTxdSlot = ModelSetTxdSlot;
    s.modelAnimFile = ModelAnimFile;
    s.modelRefs = ModelRefs;
    s.modelDeleteObject = ModelDeleteObject;
    s.modelShowFully = ModelShowFully;
    s.modelActionTreeSlot = ModelActionTreeSlot;
    s.modelRemoveActionTree = ModelRemoveActionTree;
    s.modelIsNamed = ModelIsNamed;
    s.modelRename = ModelRename;
    s.modelSetTexDictionary = ModelSetTexDictionary;
    s.modelStreamInfo = ModelStreamInfoOf;
    s.txdFind = TxdFind;
    s.txdAdd = TxdAdd;
    s.txdHasDictionary = TxdHasDictionary;
    s.txdRefs = TxdRefs;
    s.txdRemove = TxdRemove;
    s.colSlot = ColSlot;
    s.colRemove = ColRemove;
    s.iplSlot = IplSlot;
    s.iplRemove = IplRemove;
    s.lipIndex = LipIndex;
    s.scriptSlot = ScriptSlot;
    s.scriptRemove = ScriptRemove;
    s.hierarchyGroupCount = HierarchyGroupCount;
    s.hierarchyGroupName = HierarchyGroupName;
    s.animGroupRefs = AnimGroupRefs;
    s.animUnloadGroup = AnimUnloadGroup;
    AddDefaultLoadStores(s);
    return s;
}

const StreamingStores& GetStreamingStores() { return s_stores; }
void SetStreamingStores(const StreamingStores& stores) { s_stores = stores; }
