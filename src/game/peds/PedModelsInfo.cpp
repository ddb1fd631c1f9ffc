/*
 * Picks the next ped model to spawn from this type's list, or answers -1 when nothing fits. A
 * choice runs in two steps: ChooseFewestAlive gets a filter that rejects entries by their own
 * alive count, then AcceptUnique checks the winner again against the population's count of living
 * clones. Because the second step can refuse the winner without trying another entry, -1 does not
 * prove that the list holds no other match. Callers must handle -1.
 */
#include "game/peds/PedModelsInfo.h"

#include "base/Timer.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/Population.h"
#include "game/streaming/ModelInfo.h"

int32_t MI_STORY_SPEECH_MODEL2 = -1;

bool CPedModelsInfo::ModelIsOfCorrectType(int modelIndex, int type) const {
    return CModelInfo::IsPedModel(modelIndex) && CModelInfo::GetPedModelInfo(modelIndex)->m_pedType == type;
}

// A stamp of zero or less counts as never used. For example, a model used at 10000 still rests at
// 55000, since 45000 is below kRestMs, and is free again at exactly 60000; the story model would
// rest until 110000.
bool CPedModelsInfo::DelayModel(const CPedModelInfo* modelInfo, int modelIndex) {
    if (modelInfo == nullptr || modelInfo->m_timeOfLastUse <= 0) return false;
    const auto since = static_cast<uint32_t>(modelInfo->m_timeOfLastUse);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (now < since) return false;
    const uint32_t rest = modelIndex == MI_STORY_SPEECH_MODEL2 ? kStoryRestMs : kRestMs;
    return now - since < rest;
}

bool CPedModelsInfo::ModelMatchesParams(const CPedModelInfo& modelInfo, GenderEnum::Value gender, int size,
                                        bool ignoreUniqueness) {
    // A negative uniqueness bars the model from ordinary choice, and ignoreUniqueness lifts that
    // bar.
    if (!ignoreUniqueness && modelInfo.GetUniqueness() < 0) return false;
    // The description's area flag is the female flag.
    const bool female = modelInfo.IsFemale();
    if (female && gender == GenderEnum::Male) return false;
    if (!female && gender == GenderEnum::Female) return false;
    return size == kAnySize || modelInfo.GetPedSize() == size;
}

// Takes an index into m_aModels, not a model index. The limit is tested against CloneIsAlive,
// which counts by name hash, rather than the entry's m_nNumAlive. A uniqueness of 0 means no
// limit, so the population is not asked.
int CPedModelsInfo::AcceptUnique(int entry) const {
    if (entry < 0) return -1;
    const int model = m_aModels[static_cast<uint32_t>(entry)].m_nModelIndex;
    const CPedModelInfo* mi = CModelInfo::GetPedModelInfo(model);
    if (mi == nullptr) return -1;
    const int u = mi->GetUniqueness();
    if (u < 0) return -1;
    if (u > 0 && CPopulation::CloneIsAlive(mi->m_nameHash, u) >= u) return -1;
    return model;
}

int CPedModelsInfo::GetRandomModelId(GenderEnum::Value gender, int size, bool ignoreUniqueness) const {
    const int chosen = ChooseFewestAlive(m_aModels.GetSize(), [&](const CModelPopInfo& entry) {
        const CPedModelInfo* mi = CModelInfo::GetPedModelInfo(entry.m_nModelIndex);
        if (mi == nullptr || DelayModel(mi, entry.m_nModelIndex)) return false;
        if (!ModelMatchesParams(*mi, gender, size, ignoreUniqueness)) return false;
        if (ignoreUniqueness) return true;
        const int u = mi->GetUniqueness();
        return u <= 0 || entry.m_nNumAlive < u;
    });
    // With uniqueness ignored the entry is returned directly, because AcceptUnique would refuse
    // negative or used-up models.
    if (ignoreUniqueness) return chosen < 0 ? -1 : m_aModels[static_cast<uint32_t>(chosen)].m_nModelIndex;
    return AcceptUnique(chosen);
}

int CPedModelsInfo::GetRandomModelId(bool allowFemale, bool allowMale, bool ignoreUniqueness) const {
    const GenderEnum::Value gender =
        !allowFemale ? GenderEnum::Male : (!allowMale ? GenderEnum::Female : GenderEnum::Both);
    return GetRandomModelId(gender, kAnySize, ignoreUniqueness);
}

bool CPedModelsInfo::HasBikeSlot(const CPedModelInfo& modelInfo) {
    if (modelInfo.m_pStatsProfile == nullptr) return false;
    for (int i = 0; i < kNumBikeStats; ++i)
        if (modelInfo.m_pStatsProfile->m_stats[kFirstBikeStat + i] != 0) return true;
    return false;
}

bool CPedModelsInfo::RidesBike(const CPedModelInfo& modelInfo, int bikeModel) {
    if (modelInfo.m_pStatsProfile == nullptr) return false;
    for (int i = 0; i < kNumBikeStats; ++i) {
        const int32_t bike = modelInfo.m_pStatsProfile->m_stats[kFirstBikeStat + i];
        // Without the zero test, a bikeModel of 0 would match a ped with an empty slot.
        if (bike != 0 && bike == bikeModel) return true;  // 0 is an empty slot, not a model
    }
    return false;
}

int CPedModelsInfo::GetRandomModelIdOfPedWhoRidesBike(int bikeModel) const {
    if (m_aModels.IsEmpty()) return -1;
    // Riders are listed up to the last model that may ride at all.
    uint32_t candidates = m_aModels.GetSize();
    // Walks backwards to find the end of the useful range: if the last possible rider is at index
    // 6 of 10, candidates becomes 7. When none is found the full size stays, and the filter below
    // rejects the entries.
    for (uint32_t i = m_aModels.GetSize(); i-- > 0;) {
        const CPedModelInfo* mi = CModelInfo::GetPedModelInfo(m_aModels[i].m_nModelIndex);
        if (mi != nullptr && mi->GetUniqueness() != -1 && HasBikeSlot(*mi)) {
            candidates = i + 1;
            break;
        }
    }
    // Unlike GetRandomModelId, this choice does not ask DelayModel, so a resting model can be
    // picked.
    const int chosen = ChooseFewestAlive(candidates, [&](const CModelPopInfo& entry) {
        const CPedModelInfo* mi = CModelInfo::GetPedModelInfo(entry.m_nModelIndex);
        if (mi == nullptr) return false;
        const int u = mi->GetUniqueness();
        if (u < 0 || (u > 0 && entry.m_nNumAlive >= u)) return false;
        return RidesBike(*mi, bikeModel);
    });
    return AcceptUnique(chosen);
}
