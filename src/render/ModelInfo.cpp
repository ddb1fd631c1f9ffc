/*
 * Keeps model records in a fixed table that owns them, indexed by model number. AddModel fills a
 * slot, taking a record from the spare list before allocating one, and ShutDown empties the table
 * back into that list. Lookups go by index or, with a linear scan, by name hash.
 */
#include "render/ModelInfo.h"

#include <cstdio>
#include <memory>

#include "core/CallLog.h"
#include "core/Hash.h"

namespace {
std::unique_ptr<CBaseModelInfo> s_models[kNumModelInfos];
// Records given back by ShutDown, reused by the next level load.
std::vector<std::unique_ptr<CBaseModelInfo>> s_spare;

// Cuts text to size - 1 characters, 79 for an 80-byte field; null gives an empty string. size must
// be at least 1, as the terminator is written regardless.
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
    if (which >= 0 && which < 4) CopyName(m_animFile[which], sizeof m_animFile[which], name);
}

void CBaseModelInfo::SetAnimUVInfo(int a, int b, int c) {
    m_animUV[0] = static_cast<int8_t>(a);
    m_animUV[1] = static_cast<int8_t>(b);
    m_animUV[2] = static_cast<int8_t>(c);
}

CBaseModelInfo* CModelInfo::GetModelInfo(int index) {
    if (index < 0 || index >= kNumModelInfos) return nullptr;
    return s_models[index].get();
}

CBaseModelInfo* CModelInfo::AddModel(int index, const char* name, ModelInfoType type) {
    if (index < 0 || index >= kNumModelInfos) return nullptr;
    // An occupied slot keeps its record, so adding an index again returns the same address with
    // the contents reset.
    if (s_models[index] == nullptr) {
        if (s_spare.empty()) {
            s_models[index] = std::make_unique<CBaseModelInfo>();
        } else {
            s_models[index] = std::move(s_spare.back());
            s_spare.pop_back();
        }
    }
    // A reused record still holds its previous model's values, so it goes back to defaults before
    // being filled.
    CBaseModelInfo* mi = s_models[index].get();
    *mi = CBaseModelInfo();
    mi->m_type = type;
    CopyName(mi->m_name, sizeof mi->m_name, name);
    mi->m_nameHash = HashUCstring(mi->m_name);
    return mi;
}

// Both ends are inclusive and clamped to the table. Only hashes are compared, and the lowest
// matching index wins.
int CModelInfo::GetModelIndexGivenNameHash(uint32_t hash, int first, int last) {
    if (first < 0) first = 0;
    if (last >= kNumModelInfos) last = kNumModelInfos - 1;
    for (int i = first; i <= last; ++i) {
        if (s_models[i] != nullptr && s_models[i]->m_nameHash == hash) return i;
    }
    return -1;
}

int CModelInfo::CountModels() {
    int n = 0;
    for (const auto& m : s_models) n += m != nullptr ? 1 : 0;
    return n;
}

// Moving a record out leaves its slot null, so CountModels then gives 0 though the records stay
// allocated.
void CModelInfo::ShutDown() {
    for (auto& m : s_models) {
        if (m != nullptr) s_spare.push_back(std::move(m));
    }
}

void CModelInfo::Initialise() { calllog::Call("CModelInfo::Initialise"); }
void CModelInfo::Update() { calllog::Call("CModelInfo::Update"); }
void CModelInfo::Reset() { calllog::Call("CModelInfo::Reset"); }
void CModelInfo::SetupPropActionTrees() { calllog::Call("CModelInfo::SetupPropActionTrees"); }
void CModelInfo::LoadDefaultPropActFiles() { calllog::Call("CModelInfo::LoadDefaultPropActFiles"); }
void CModelInfo::DropIndex() { calllog::Call("CModelInfo::DropIndex"); }

int CModelInfo::LoadingGetModelIndex(const char* name) {
    // A record added without a name carries the empty string's hash, which an empty query would
    // match.
    if (name == nullptr || name[0] == '\0') return -1;
    const uint32_t hash = HashUCstring(name);
    return GetModelIndexGivenNameHash(hash, 0, kNumModelInfos - 1);
}

void CPAnimModelInfo::InitPropButes() { calllog::Call("CPAnimModelInfo::InitPropButes"); }
void CVehicleModelInfo::LoadVehicleColours() { calllog::Call("CVehicleModelInfo::LoadVehicleColours"); }
