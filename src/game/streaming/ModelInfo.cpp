#include "game/streaming/ModelInfo.h"

#include <algorithm>
#include <cctype>
#include <strings.h>
#include <memory>

#include "base/Trace.h"
#include "base/Hash.h"
#include "base/MemoryHeap.h"
#include "base/MemoryMgr.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/actiontree/tuning/GlobalButes.h"
#include "game/actiontree/tuning/ObjectButes.h"
#include "game/world/ModelIndices.h"
#include "game/streaming/SlotNameIndex.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"

// Trace points mark the calls whose order tests check; real code keeps them.

namespace {

constexpr unsigned kBlockRecords = 256;
constexpr unsigned kMaxBlocks = (kNumModelInfos + kBlockRecords - 1) / kBlockRecords;
std::unique_ptr<CBaseModelInfo[]> s_blocks[kMaxBlocks];
int16_t s_indexOfRecord[kNumModelInfos];  // by hand-out order
int s_recordsInUse = 0;  // never more than one record an index

[[gnu::noinline]] CBaseModelInfo* NewBlock(int b) {
    s_blocks[b] = std::make_unique<CBaseModelInfo[]>(kBlockRecords);
    return s_blocks[b].get();
}

}  // namespace

CBaseModelInfo* CModelInfo::ms_models[kNumModelInfos];

namespace {

uint64_t ModelKeyOf(int16_t slot) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(slot);
    return mi != nullptr ? mi->m_nameHash : 0;
}

std::unique_ptr<ModelInfoIndex> s_ModelInfoIndex;

}  // namespace

void CModelInfo::IndexModel(int index) {
    if (s_ModelInfoIndex != nullptr) s_ModelInfoIndex->insert(static_cast<int16_t>(index));
}

void CModelInfo::UnindexModel(int index) {
    // A description renamed in place leaves the index first, but only when
    // it is the one indexed under its name.
    if (s_ModelInfoIndex == nullptr) return;
    if (s_ModelInfoIndex->search(ms_models[index]->m_nameHash, SlotNameIndex::kEqual) == index)
        s_ModelInfoIndex->remove(static_cast<int16_t>(index));
}

bool CModelInfo::HasIndex() { return s_ModelInfoIndex != nullptr; }

uint32_t CSimpleModelInfo::m_UpdatedUVATable[kUpdatedUVWords];

void CSimpleModelInfo::SetUpdatedUVA(int modelIndex, unsigned value) {
    if (modelIndex < 0 || modelIndex >= kNumModelInfos) return;
    const uint32_t bit = 1u << (modelIndex & 31);
    uint32_t& word = m_UpdatedUVATable[modelIndex >> 5];
    word = value != 0 ? word | bit : word & ~bit;
}

bool CSimpleModelInfo::GetUpdatedUVA(int modelIndex) {
    if (modelIndex < 0 || modelIndex >= kNumModelInfos) return false;
    return (m_UpdatedUVATable[modelIndex >> 5] >> (modelIndex & 31) & 1u) != 0;
}

void CSimpleModelInfo::ResetUpdatedUVAs() {
    for (uint32_t& word : m_UpdatedUVATable) word = 0;
}

CBaseModelInfo* CModelInfo::TakeRecord(int index) {
    const unsigned k = static_cast<unsigned>(s_recordsInUse++);
    CBaseModelInfo* block = s_blocks[k / kBlockRecords].get();
    if (block == nullptr) block = NewBlock(static_cast<int>(k / kBlockRecords));
    s_indexOfRecord[k] = static_cast<int16_t>(index);
    return block + k % kBlockRecords;
}

namespace {

void CopyName(char* destination, size_t size, const char* text) {
    size_t n = 0;
    while (text != nullptr && n + 1 < size && text[n] != '\0') {
        destination[n] = text[n];
        ++n;
    }
    destination[n] = '\0';
}

}  // namespace

void CBaseModelInfo::SetTexDictionary(const char* name, bool useSeason) {
    if (name != m_txdName) CopyName(m_txdName, sizeof m_txdName, name);
    int slot = CTxdStore::FindTxdSlot(m_txdName, useSeason);
    if (slot == -1) slot = CTxdStore::AddTxdSlot(m_txdName);
    m_txdSlot = static_cast<int16_t>(slot);
}

void CBaseModelInfo::FindBute() {
    gMainHeap.PushMemId(37);
    ActionTreeName weapons[3] = {ActionTreeName("Weapons"), ActionTreeName("Info"), ActionTreeName::FromKey(m_nameHash)};
    ActionTreeName items[2] = {ActionTreeName("Items"), ActionTreeName::FromKey(m_nameHash)};
    ActionTreeName pickups[2] = {ActionTreeName("OtherPickups"), ActionTreeName::FromKey(m_nameHash)};
    Butes* found = GlobalButes::Find(ActionTreeNamePath(3, weapons), ObjectButes::m_MembersClassName);
    if (found == nullptr) found = GlobalButes::Find(ActionTreeNamePath(2, items), ObjectButes::m_MembersClassName);
    if (found == nullptr) found = GlobalButes::Find(ActionTreeNamePath(2, pickups), ObjectButes::m_MembersClassName);
    gMainHeap.PopMemId();
    m_pButes = static_cast<ObjectButes*>(found);
}

void CBaseModelInfo::AddRef() {
    ++m_nRefCount;
    CTxdStore::AddRef(m_txdSlot);
}

void CBaseModelInfo::RemoveRef() {
    if (m_nRefCount <= 0) return;
    --m_nRefCount;
    CTxdStore::RemoveRef(m_txdSlot);
}

void CBaseModelInfo::SetAnimFile(int which, const char* name) {
    if (which >= 0 && which < 4) CopyName(Names().m_animFile[which], sizeof Names().m_animFile[which], name);
}

// Each object held holds one reference on the model's dictionary.
void CBaseModelInfo::SetClump(CClump* clump, bool) {
    if (m_pClump == clump) return;
    if (m_pClump != nullptr) {
        CClump::Destroy(m_pClump);
        CTxdStore::RemoveRef(m_txdSlot);
    }
    m_pClump = clump;
    if (clump != nullptr) CTxdStore::AddRef(m_txdSlot);
    ++m_clumpsSet;
}

void CBaseModelInfo::SetAtomic(CAtomic* atomic) {
    if (m_pAtomic == atomic) return;
    if (m_pAtomic != nullptr) {
        CAtomic::Destroy(m_pAtomic);
        CTxdStore::RemoveRef(m_txdSlot);
    }
    m_pAtomic = atomic;
    if (atomic != nullptr) CTxdStore::AddRef(m_txdSlot);
    ++m_atomicsSet;
}

void CBaseModelInfo::DropModelObjects() {
    if (m_pClump != nullptr) {
        CClump::Destroy(m_pClump);
        CTxdStore::RemoveRef(m_txdSlot);
    }
    if (m_pAtomic != nullptr) {
        CAtomic::Destroy(m_pAtomic);
        CTxdStore::RemoveRef(m_txdSlot);
    }
    m_pClump = nullptr;
    m_pAtomic = nullptr;
}

NrBase* CBaseModelInfo::CreateInstance() {
    if (m_pClump != nullptr) return m_pClump->Clone();
    if (m_pAtomic != nullptr) {
        if (m_type == MODELINFO_SIMPLE && (m_flags & 0x100u) != 0) return m_pAtomic;
        return m_pAtomic->Clone();
    }
    if (m_clumpsSet > 0) return new CClump;
    if (m_atomicsSet <= 0) return nullptr;
    if (m_type == MODELINFO_SIMPLE && (m_flags & 0x100u) != 0) {
        if (m_pUniqueAtomic == nullptr) m_pUniqueAtomic = std::make_unique<CAtomic>();
        return m_pUniqueAtomic.get();
    }
    // One reference, as a clone has: the entity's CAtomic::Destroy frees it.
    CAtomic* atomic = new CAtomic;
    atomic->m_nRefCount = 1;
    return atomic;
}

CBaseModelInfo* CModelInfo::GetModelInfo(int index) {
    if (index < 0 || index >= kNumModelInfos) return nullptr;
    return ms_models[index];
}

CBaseModelInfo* CModelInfo::AddModel(int index, const char* name, ModelInfoType type) {
    const size_t n = name != nullptr ? strnlen(name, sizeof CBaseModelInfo::m_name - 1) : 0;
    return AddModel(index, name, n, type);
}

CBaseModelInfo* CModelInfo::AddModel(int index, const char* name, size_t length, ModelInfoType type) {
    const size_t n = name != nullptr ? std::min(length, sizeof CBaseModelInfo::m_name - 1) : 0;
    // Keyed from the source: the copy's bytes are not read back straight
    // after they are stored.
    return AddModel(index, name, n, HashUCstring(name, n), type);
}

int CModelInfo::GetModelIndexGivenNameHash(uint32_t hash, int first, int last) {
    if (first < 0) first = 0;
    if (last >= kNumModelInfos) last = kNumModelInfos - 1;
    for (int i = first; i <= last; ++i) {
        if (ms_models[i] != nullptr && ms_models[i]->m_nameHash == hash) return i;
    }
    return -1;
}

int CModelInfo::CountModels() { return s_recordsInUse; }

ObjectButes* CModelInfo::Butes(int index) {
    const CBaseModelInfo* mi = GetModelInfo(index);
    if (mi == nullptr || mi->m_pButes == nullptr) return ObjectButes::s_pObjectButes;
    return mi->m_pButes;
}

int CModelInfo::FindWeapon(unsigned hash) {
    if (hash == 0 || hash == HashUCstring("unarmed") || MI_FIRSTWEAPON < 0) return -1;
    const int last = std::min(MI_LASTWEAPON, kNumModelInfos - 1);
    for (int i = MI_FIRSTWEAPON; i <= last; ++i) {
        const CBaseModelInfo* mi = ms_models[i];
        if (mi != nullptr && mi->m_type == MODELINFO_WEAPON && mi->m_nameHash == hash) return i;
    }
    return -1;
}

int CModelInfo::FindWeapon(char* name) {
    if (name == nullptr || strcasecmp(name, "unarmed") == 0) return -1;
    for (char* c = name; *c != '\0'; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return FindWeapon(HashUCstring(name));
}

void CModelInfo::ShutDown() {
    for (int k = 0; k < s_recordsInUse; ++k) ms_models[s_indexOfRecord[k]] = nullptr;
    s_recordsInUse = 0;
    // The forgotten descriptions leave the index with the table.
    if (s_ModelInfoIndex != nullptr) s_ModelInfoIndex = std::make_unique<ModelInfoIndex>(ModelKeyOf);
}

void CModelInfo::Initialise() {
    MARROWFEN_TRACE("CModelInfo::Initialise");
    CStreaming::ImGonnaUseStreamingMemory();
    s_ModelInfoIndex = std::make_unique<ModelInfoIndex>(ModelKeyOf);
    CStreaming::IHaveUsedStreamingMemory();
    // Descriptions already in the table (none on a fresh start) are indexed.
    for (int i = 0; i < kNumModelInfos; ++i) {
        if (ms_models[i] != nullptr) IndexModel(i);
    }
}
void CModelInfo::Update() { MARROWFEN_TRACE("CModelInfo::Update"); }
void CModelInfo::Reset() {}
void CModelInfo::SetupPropActionTrees() { MARROWFEN_TRACE("CModelInfo::SetupPropActionTrees"); }
void CModelInfo::LoadDefaultPropActFiles() { MARROWFEN_TRACE("CModelInfo::LoadDefaultPropActFiles"); }
void CModelInfo::DropIndex() {
    MARROWFEN_TRACE("CModelInfo::DropIndex");
    s_ModelInfoIndex.reset();
}

int CModelInfo::GetModelIndex(const char* name, int first, int last) {
    if (name == nullptr || name[0] == '\0') return -1;
    const uint32_t hash = HashUCstring(name);
    if (s_ModelInfoIndex != nullptr) return s_ModelInfoIndex->search(hash, SlotNameIndex::kEqual);
    if (first < 0) first = 0;
    if (last >= kNumModelInfos) last = kNumModelInfos - 1;
    for (int i = first; i <= last; ++i) {
        if (ms_models[i] != nullptr && ms_models[i]->m_nameHash == hash) return i;
    }
    return -1;
}

int CModelInfo::GetModelIndex(const char* name) { return GetModelIndex(name, 0, kNumModelInfos - 1); }

int CModelInfo::LoadingGetModelIndex(const char* name) { return GetModelIndex(name); }

CBaseModelInfo* CModelInfo::GetModelInfo(const char* name, int* index) {
    return GetModelInfo(name, 0, kNumModelInfos - 1, index);
}

CBaseModelInfo* CModelInfo::GetModelInfo(const char* name, int first, int last, int* index) {
    const int found = GetModelIndex(name, first, last);
    if (found < 0) return nullptr;
    if (index != nullptr) *index = found;
    return ms_models[found];
}

CColModel* CModelInfo::ms_colModels[kNumModelInfos];

CColModel* CModelInfo::GetColModelAsModelInfo(int index) {
    if (index < 0 || index >= kNumModelInfos) return nullptr;
    return ms_colModels[index];
}

void CModelInfo::SetColModelAsModelInfo(int index, CColModel* model) {
    if (index >= 0 && index < kNumModelInfos) ms_colModels[index] = model;
}

void CModelInfo::RemoveColModelAsModelInfo(int index) { SetColModelAsModelInfo(index, nullptr); }

void CPAnimModelInfo::InitPropButes() { MARROWFEN_TRACE("CPAnimModelInfo::InitPropButes"); }
void CVehicleModelInfo::LoadVehicleColours() { MARROWFEN_TRACE("CVehicleModelInfo::LoadVehicleColours"); }
