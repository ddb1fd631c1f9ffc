/*
 * Answers how one faction regards another from a single table with two sets per source faction. A
 * lookup turns the source type into a slot, asks the override set first and falls back to the
 * default set, where provocation and its recovery are kept. The table must exist before the
 * setters have an effect: Initialise or a load from text creates it, and without it lookups answer
 * kDispassionate.
 */
#include "game/peds/Attitudes.h"

#include <string>

#include "base/Pool.h"
#include "base/Trace.h"
#include "formats/AttitudeFile.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/detail/PedTableFile.h"

CAttitudes* CAttitudes::m_spInstance = nullptr;

void CAttitudes::ClearGlobalFlags() {
    m_bGlobalAttitude_Rumble_Ambient = 0;
    m_bGlobalAttitude_Rumble_Mission = 0;
    m_bGlobalAttitude_Ignore_Truants = 0;
}

int CAttitudes::SourceSlot(int fromType) {
    // The player's id is 12, so as a source it yields -1, although it is a valid target inside
    // each set.
    const int id = CAttitudeSet::GetFactionId(fromType);
    return id < kNumFactions ? id : -1;
}

namespace {

// Until its line is read a faction is dispassionate towards everyone, not
// the unset value that would read as the best attitude.
void AttitudeDefaultsToDispassionate(CAttitudes& table) {
    for (CVariableAttitudeSet& set : table.m_defaults) {
        for (int32_t& a : set.m_attitudes) a = CAttitudes::kDispassionate;
    }
}

}  // namespace

void CAttitudes::Initialise() {
    MARROWFEN_TRACE("CAttitudes::Initialise");
    if (m_spInstance == nullptr) {
        m_spInstance = new CAttitudes;
        // This comes before the load because LoadAttitudeSets returns early when the file cannot
        // be read, and these values then stay in force.
        AttitudeDefaultsToDispassionate(*m_spInstance);
        LoadAttitudeSets();
    }
    ClearGlobalFlags();
}

void CAttitudes::Shutdown() {
    delete m_spInstance;
    m_spInstance = nullptr;
}

void CAttitudes::LoadAttitudeSets() {
    std::string text;
    // A missing file leaves every default unset; the reader said why.
    if (!ReadPedTableFile(formats::kAttitudeFile, 0, text)) return;
    LoadAttitudeSets(text.data(), text.size(), formats::kAttitudeFile);
}

void CAttitudes::LoadAttitudeSets(const char* text, size_t size, const char* file) {
    if (m_spInstance == nullptr) m_spInstance = new CAttitudes;
    // A reload with fewer lines than factions would otherwise keep old attitudes in the rows it
    // does not reach. Overrides and deterioration are left alone.
    AttitudeDefaultsToDispassionate(*m_spInstance);
    const std::vector<formats::AttitudeLine> lines = formats::ReadAttitudes(text, size, file);
    // The position of a line decides its faction: line i of the result fills slot i, and lines
    // past the twelfth are dropped.
    for (size_t i = 0; i < lines.size() && i < size_t(kNumFactions); ++i) {
        m_spInstance->m_defaults[i].LoadAttitudes(lines[i], file);
    }
}

int CAttitudes::GetAttitude(int fromType, int toType) {
    const int slot = SourceSlot(fromType);
    if (slot < 0 || m_spInstance == nullptr) return kDispassionate;
    // A target without a faction already gets kDispassionate here, which is not kNoOwnAttitude, so
    // the default set is not asked. Overriding with kNoOwnAttitude lifts an override.
    const int over = m_spInstance->m_overrides[slot].GetAttitudeTo(toType);
    if (over != CAttitudeSet::kNoOwnAttitude) return over;
    return m_spInstance->m_defaults[slot].GetAttitudeTo(toType);
}

void CAttitudes::SetDefaultAttitude(int fromType, int toType, int attitude) {
    const int slot = SourceSlot(fromType);
    if (slot >= 0 && m_spInstance != nullptr) m_spInstance->m_defaults[slot].SetAttitudeTo(toType, attitude);
}

void CAttitudes::OverrideAttitude(int fromType, int toType, int attitude) {
    const int slot = SourceSlot(fromType);
    if (slot >= 0 && m_spInstance != nullptr) m_spInstance->m_overrides[slot].SetAttitudeTo(toType, attitude);
}

void CAttitudes::DeteriorateAttitude(int fromType, int toType) {
    const int slot = SourceSlot(fromType);
    // Provocation is counted even while an override hides it, and shows once the override is
    // cleared.
    if (slot >= 0 && m_spInstance != nullptr) m_spInstance->m_defaults[slot].DeteriorateAttitudeTo(toType);
}

void CAttitudes::Update() {
    MARROWFEN_TRACE("CAttitudes::Update");
    if (m_spInstance == nullptr) return;
    for (CVariableAttitudeSet& set : m_spInstance->m_defaults) set.Update();
}

void CAttitudes::Reset() {
    if (m_spInstance != nullptr) {
        // Only the counts are zeroed; attitudes stored through SetDefaultAttitude survive a reset.
        for (CVariableAttitudeSet& set : m_spInstance->m_defaults) set.ResetDeterioration();
        for (CAttitudeSet& set : m_spInstance->m_overrides) set.Clear();
    }
    ClearGlobalFlags();
}

void CAttitudes::ResetPedAttitudes() {
    if (auto* pool = CPools::ms_pPedPool) {
        for (int i = 0; i < pool->GetSize(); ++i) {
            if (CPed* ped = pool->GetSlot(i)) ped->ResetAttitudes();
        }
    }
    Reset();
}
