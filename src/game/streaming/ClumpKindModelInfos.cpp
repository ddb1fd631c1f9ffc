#include "game/streaming/ClumpKindModelInfos.h"

#include <cstring>

#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/References.h"
#include "game/world/TempColModels.h"

void CWeaponModelInfo::Init() {
    m_pClump = nullptr;
    m_animFile = -1;
    m_animFile2 = -1;
    m_weaponValue = 30.0f;
    m_min = m_max = 0;
}

void CVehicleModelInfo::Init() {
    m_pClump = nullptr;
    m_vehicleClass = -1;
    m_vehicleListType = -1;
    m_wheelModel = -1;
    m_bikeValue = 999.99f;
    m_animFile2 = -1;
}

void CVehicleModelInfo::LoadVehicleColours() { MARROWFEN_TRACE("CVehicleModelInfo::LoadVehicleColours"); }

CPedModelInfo::~CPedModelInfo() = default;

void CPedModelInfo::SetSeasonModel(int modelIndex, const char* name) {
    m_currentSeason = 0;
    m_ownModelIndex = modelIndex;
    m_seasonalNameHash = 0;
    const CBaseModelInfo* own = CModelInfo::GetModelInfo(modelIndex);
    m_ownTxdSlot = own != nullptr ? own->m_txdSlot : int16_t{-1};
    if (name != nullptr && name[0] != '\0') m_seasonalNameHash = HashUCstring(name);
}

namespace {

std::unique_ptr<char[]> CopyOf(const char* text) {
    if (text == nullptr) return nullptr;
    const size_t n = std::strlen(text);
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), text, n + 1);
    return copy;
}

}  // namespace

void CPedModelInfo::LoadActionTree(const char* path, const char* file) {
    gMainHeap.PushMemId(37);
    m_actionTree[0] = CopyOf(path);
    m_actionTree[1] = CopyOf(file);
    gMainHeap.PopMemId();
}

void CPedModelInfo::LoadTaskTree(const char* path, const char* file) {
    gMainHeap.PushMemId(37);
    m_taskTree[0] = CopyOf(path);
    m_taskTree[1] = CopyOf(file);
    gMainHeap.PopMemId();
}

void CPedModelInfo::SetPedName(const char* name) {
    std::memset(m_pedName, 0, sizeof m_pedName);
    if (name != nullptr) std::strncpy(m_pedName, name, 24);
}
