#include "game/streaming/ModelInfo.h"

#include <algorithm>
#include <memory>

#include "base/Trace.h"
#include "base/Hash.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/actiontree/tuning/ObjectButes.h"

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

void CBaseModelInfo::SetTexDictionary(const char* name, bool) { CopyName(m_txdName, sizeof m_txdName, name); }

void CBaseModelInfo::SetAnimFile(int which, const char* name) {
    if (which >= 0 && which < 4) CopyName(Names().m_animFile[which], sizeof Names().m_animFile[which], name);
}

void CBaseModelInfo::SetClump(CClump* clump, bool) {
    if (m_pClump != nullptr && m_pClump != clump) CClump::Destroy(m_pClump);
    m_pClump = clump;
    ++m_clumpsSet;
}

void CBaseModelInfo::SetAtomic(CAtomic* atomic) {
    if (m_pAtomic != nullptr && m_pAtomic != atomic) CAtomic::Destroy(m_pAtomic);
    m_pAtomic = atomic;
    ++m_atomicsSet;
}

void CBaseModelInfo::DropModelObjects() {
    if (m_pClump != nullptr) CClump::Destroy(m_pClump);
    if (m_pAtomic != nullptr) CAtomic::Destroy(m_pAtomic);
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

void CModelInfo::ShutDown() {
    for (int k = 0; k < s_recordsInUse; ++k) ms_models[s_indexOfRecord[k]] = nullptr;
    s_recordsInUse = 0;
}

void CModelInfo::Initialise() { MARROWFEN_TRACE("CModelInfo::Initialise"); }
void CModelInfo::Update() { MARROWFEN_TRACE("CModelInfo::Update"); }
void CModelInfo::Reset() {}
void CModelInfo::SetupPropActionTrees() { MARROWFEN_TRACE("CModelInfo::SetupPropActionTrees"); }
void CModelInfo::LoadDefaultPropActFiles() { MARROWFEN_TRACE("CModelInfo::LoadDefaultPropActFiles"); }
void CModelInfo::DropIndex() { MARROWFEN_TRACE("CModelInfo::DropIndex"); }

int CModelInfo::LoadingGetModelIndex(const char* name) {
    if (name == nullptr || name[0] == '\0') return -1;
    const uint32_t hash = HashUCstring(name);
    return GetModelIndexGivenNameHash(hash, 0, kNumModelInfos - 1);
}

CBaseModelInfo* CModelInfo::GetModelInfo(const char* name, int* index) {
    return GetModelInfo(name, 0, kNumModelInfos - 1, index);
}

CBaseModelInfo* CModelInfo::GetModelInfo(const char* name, int first, int last, int* index) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    const int found = GetModelIndexGivenNameHash(HashUCstring(name), first, last);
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

void CPAnimModelInfo::GeneratePickups(PickupListButes*, const CVector& position) {
    MARROWFEN_TRACE("CPAnimModelInfo::GeneratePickups", position.z);
}

ObjectButes* CModelInfo::Butes(int) { return ObjectButes::s_pObjectButes; }
void CVehicleModelInfo::LoadVehicleColours() { MARROWFEN_TRACE("CVehicleModelInfo::LoadVehicleColours"); }
