/*
 * Holds the table of gift rules and picks the one that fits a ped. Scripts fill it through
 * AddGiftRequirement; the two searches then go through it in the order of adding, so an earlier
 * rule wins over a later one. Both filter with Applies, which reads the use counts that CountUse
 * raises, and both ask the mission manager about progress. The search for an active rule also
 * rolls a chance and may rewrite the gift of the rule it returns.
 */
#include "game/progress/GiftRequirements.h"

#include "base/Random.h"
#include "engine/actiontree/GlobalName.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/streaming/PedModelInfo.h"

CGiftRequirements g_GiftRequirements;

namespace {

constexpr int kPlayerPedType = 13;
constexpr int kAttitudeDig = 3;
constexpr int kAttitudeAdore = 4;

// A ped without model info counts as not female.
bool IsFemale(const CPed* ped) {
    const CPedModelInfo* info = ped->GetPedModelInfo();
    return info != nullptr && info->IsFemale();
}

// The last art class counts once passed or completed by force.
bool ArtClassesDone() {
    const int i = g_MissionMgr.FindMission(GlobalName::ArtClassCompletion5);
    if (!g_MissionMgr.IsValidMission(i)) return false;
    const CMissionState& state = g_MissionMgr.State(i);
    return state.Passed() || state.Has(CMissionState::kCompletedByForce);
}

}  // namespace

CGiftRequirements::CGiftRequirements() {
    // The only place where the counts are cleared. They belong to the index and not to the entry,
    // so after a Reset a new rule takes over the count of the old one in its place.
    for (int32_t& n : m_aUseCounts) n = 0;
}

bool CGiftRequirements::AddGiftRequirement(const GiftRequirementEntry& entry) {
    if (m_nCount >= kMaxEntries) return false;
    m_aEntries[m_nCount++] = entry;
    return true;
}

const CGiftRequirements::GiftRequirementEntry* CGiftRequirements::GetEntry(int index) const {
    return index >= 0 && index < m_nCount ? &m_aEntries[index] : nullptr;
}

int CGiftRequirements::GetGiftType(int index) const {
    const GiftRequirementEntry* entry = GetEntry(index);
    return entry != nullptr ? entry->m_nGift : -1;
}

void CGiftRequirements::CountUse(int index) {
    // Checked against the table's size and not m_nCount, so a ped that took a rule before a Reset
    // can still count its use.
    if (index >= 0 && index < kMaxEntries) ++m_aUseCounts[index];
}

int CGiftRequirements::GetUseCount(int index) const {
    return index >= 0 && index < kMaxEntries ? m_aUseCounts[index] : 0;
}

bool CGiftRequirements::MissionPassed(uint32_t nameHash) {
    const int i = g_MissionMgr.FindMissionByKey(nameHash);
    return g_MissionMgr.IsValidMission(i) && g_MissionMgr.State(i).Passed();
}

bool CGiftRequirements::Applies(int index, const CPed* ped) const {
    // The index must be in use and the ped not null; both searches see to that before calling.
    const GiftRequirementEntry& entry = m_aEntries[index];
    return entry.m_nModel == ped->m_nModelIndex && (entry.m_bRepeatable != 0 || m_aUseCounts[index] <= 0);
}

int CGiftRequirements::GetFutureGiftRequirementForPed(const CPed* ped) const {
    if (ped == nullptr) return -1;
    for (int i = 0; i < m_nCount; ++i) {
        if (!Applies(i, ped)) continue;
        const GiftRequirementEntry& entry = m_aEntries[i];
        if (entry.m_nExcludedMission != 0 && MissionPassed(entry.m_nExcludedMission)) continue;
        // An entry is returned only while a required mission is still open. One whose missions are
        // all passed is skipped, as it can be active already.
        if (entry.m_nRequiredMission != 0 && !MissionPassed(entry.m_nRequiredMission)) return i;
        if (entry.m_nSecondRequiredMission != 0 && !MissionPassed(entry.m_nSecondRequiredMission)) return i;
    }
    return -1;
}

int CGiftRequirements::GetActiveGiftRequirementForPed(const CPed* ped) {
    if (ped == nullptr) return -1;
    for (int i = 0; i < m_nCount; ++i) {
        if (!Applies(i, ped)) continue;
        GiftRequirementEntry& entry = m_aEntries[i];
        // Scales a number below 2^31 to 0 to 98, so 2^30 gives 49. The product needs 64 bits. Each
        // applying entry rolls anew, so two calls for the same ped can differ.
        const int roll = static_cast<int>((static_cast<int64_t>(base::Random()) * 99) >> 31);
        if (roll >= entry.m_nChance) continue;
        if (entry.m_nRequiredMission != 0 && !MissionPassed(entry.m_nRequiredMission)) continue;
        if (entry.m_nExcludedMission != 0 && MissionPassed(entry.m_nExcludedMission)) continue;
        if (entry.m_nSecondRequiredMission != 0 && !MissionPassed(entry.m_nSecondRequiredMission)) continue;

        const bool female = IsFemale(ped);
        if (female && entry.m_nGift >= 0 && entry.m_nGift <= 2 && ArtClassesDone()) {
            entry.m_nGift = 0;
            return i;
        }
        const int attitude = ped->GetAttitudeTo(kPlayerPedType);
        // A wrong attitude ends the search with -1 here and for gift 2 below; later entries are
        // not tried, unlike after a failed roll or mission test.
        if (entry.m_nGift >= kFirstMoneyGift && entry.m_nGift <= kLastMoneyGift)
            return attitude == kAttitudeAdore ? i : -1;
        if (!female && entry.m_nGift == 2) return attitude == kAttitudeAdore || attitude == kAttitudeDig ? i : -1;
        return i;
    }
    return -1;
}
