// The mission manager's save record: the states of the first 510 missions,
// tied to the table by the hash of its missions' names.
#include <cstdio>

#include "engine/actiontree/ActionNode.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionSaveData.h"

using NSaveDataStructures::SMissionSaveData;

// Each mission keeps its table position in the list, and debug missions and unused places are 0.
// Renaming or moving an ordinary mission therefore changes the hash, while renaming one below
// "Debug" does not. The caller's array must hold kStateCount words.
void CMissionMgr::BuildNameList(uint32_t* words) const {
    for (uint32_t i = 0; i < SMissionSaveData::kStateCount; ++i) {
        words[i] = 0;
        // The count is tested first, since m_aNodes has no entry for places past the end of the
        // table.
        if (int(i) < m_nMissionCount && !IsDebugMission(int(i))) words[i] = m_aNodes[i]->GetName().m_Value;
    }
}

namespace {
uint32_t HashNameList(const uint32_t* words) {
    // Hashed as the big-endian words the record was made with.
    uint8_t bytes[SMissionSaveData::kStateCount * 4];
    for (uint32_t i = 0; i < SMissionSaveData::kStateCount; ++i) {
        // Shifting the bytes out gives the same order on any processor: 0x11223344 becomes 11 22
        // 33 44.
        bytes[4 * i] = uint8_t(words[i] >> 24);
        bytes[4 * i + 1] = uint8_t(words[i] >> 16);
        bytes[4 * i + 2] = uint8_t(words[i] >> 8);
        bytes[4 * i + 3] = uint8_t(words[i]);
    }
    return SMissionSaveData::HashData(bytes, sizeof(bytes));
}
}  // namespace

uint32_t CMissionMgr::MissionNamesHash() const {
    uint32_t words[SMissionSaveData::kStateCount];
    BuildNameList(words);
    return HashNameList(words);
}

// Debug missions are skipped, so their places in the record keep what the caller's data held
// before.
void CMissionMgr::SaveToMemoryCard(SMissionSaveData& data) {
    uint32_t words[SMissionSaveData::kStateCount];
    data.m_nVersion = SMissionSaveData::kVersion;
    data.m_nSize = SMissionSaveData::kSize;
    data.m_nCount = SMissionSaveData::kStateCount;
    for (int i = 0; i < m_nMissionCount && i < int(SMissionSaveData::kStateCount); ++i)
        if (!IsDebugMission(i)) data.m_aStates[size_t(i)] = m_aStates[size_t(i)];
    // The flag keeps later saves from repeating the message.
    if (m_nMissionCount > int(SMissionSaveData::kStateCount) && !m_bSaveOverflowSaid) {
        std::fprintf(stderr, "mission table: %d missions; only the first %u are saved\n", m_nMissionCount,
                     SMissionSaveData::kStateCount);
        m_bSaveOverflowSaid = true;
    }
    BuildNameList(words);
    data.m_nNamesHash = HashNameList(words);
    data.m_aPadding.fill(0);
}

// Both checks come before anything is changed, so a refused record leaves the running missions and
// the states as they were.
void CMissionMgr::LoadFromMemoryCard(const SMissionSaveData& data) {
    if (!data.HeaderAndPaddingMatch()) return;
    uint32_t words[SMissionSaveData::kStateCount];
    BuildNameList(words);
    if (HashNameList(words) != data.m_nNamesHash) return;
    // Instances are ended before the copy, so that whatever ending them writes into the saved
    // range is replaced by the loaded states.
    for (CMissionActiveInst& inst : m_aActiveInsts)
        if (inst.GetMission() != -1) inst.QuickTerm(*this);
    for (int i = 0; i < m_nMissionCount && i < int(SMissionSaveData::kStateCount); ++i) {
        m_aStates[size_t(i)] = data.m_aStates[size_t(i)].ToState();
        // The instances have just been ended, so a saved active flag would claim a mission that no
        // instance offers.
        m_aStates[size_t(i)].Set(CMissionState::kActive, false);
    }
    // The total is derived from the states and has to be rebuilt once they change.
    UpdateSuccessCount();
}
