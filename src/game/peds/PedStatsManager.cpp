/*
 * Turns the text of the ped stats table into an array of profiles held by one manager, and finds
 * profiles by name. Text from disk or memory is parsed into lines, and each line fills one
 * profile, its tokens converted by column. A load replaces the whole array while a reload
 * overwrites it in place, so pointers from the name lookup survive a reload but not a load.
 * Filling needs the manager to exist, so it is made first.
 */
#include "game/peds/PedStatsManager.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/General.h"
#include "base/Hash.h"
#include "base/MemoryMgr.h"
#include "base/Trace.h"
#include "formats/PedStats.h"
#include "game/core/MissionLookups.h"
#include "game/peds/PedEnums.h"
#include "game/peds/detail/PedTableFile.h"
#include "game/streaming/ModelInfo.h"

CPedStatsManager* CPedStatsManager::m_spInstance = nullptr;

namespace {

constexpr int kPedStatsMemId = 26;

// The column picks how a token is read. A negative model index is kept in a Model column but
// becomes 0 in an ExtraModel one.
int32_t PedStatValue(int field, const std::string& token) {
    switch (formats::PedStatTokenKind(field)) {
        case formats::PedStatToken::Model:
            return token == "none" ? -1 : CModelInfo::GetModelIndex(token.c_str());
        case formats::PedStatToken::FightClass:
            return FightClassEnum::GetValue(token.c_str());
        case formats::PedStatToken::Weapon: {
            std::string name = token;  // the lookup lowers the letters in place
            return CModelInfo::FindWeapon(name.data());
        }
        case formats::PedStatToken::ExtraModel: {
            const int index = CModelInfo::GetModelIndex(token.c_str());
            return index < 0 ? 0 : index;
        }
        case formats::PedStatToken::Mission:
            return strcasecmp(token.c_str(), "init") == 0 ? -1 : MissionLookups().FindMission(token.c_str());
        case formats::PedStatToken::Integer:
            break;
    }
    // Starting at 0 gives the stat a defined value even if the parser stores nothing.
    int32_t value = 0;
    formats::ParsePedTableInteger(token, value);
    return value;
}

std::vector<formats::PedStatsLine> ReadPedStatsFile() {
    std::string text;
    if (!ReadPedTableFile(formats::kPedStatsFile, 0, text)) return {};
    return formats::ReadPedStats(text.data(), text.size(), formats::kPedStatsFile);
}

void FillPedStatProfiles(const std::vector<formats::PedStatsLine>& lines) {
    CPedStatsManager* manager = CPedStatsManager::m_spInstance;
    if (manager == nullptr) return;
    // With 40 profiles, a reload of 45 lines drops the last 5, and one of 38 leaves the last 2
    // profiles as they were.
    const size_t count = std::min(lines.size(), size_t(manager->m_nNumProfiles));
    for (size_t i = 0; i < count; ++i) manager->m_pProfiles[i].LoadStats(lines[i]);
}

void MakePedStatProfiles(const std::vector<formats::PedStatsLine>& lines) {
    CPedStatsManager* manager = CPedStatsManager::m_spInstance;
    if (manager == nullptr) return;
    delete[] manager->m_pProfiles;
    // Set before the fill, which takes its limit from this count. No lines means a null array and
    // a count of 0, so lookups never touch the array.
    manager->m_nNumProfiles = static_cast<int>(lines.size());
    manager->m_pProfiles = lines.empty() ? nullptr : new CPedStatProfile[lines.size()];
    FillPedStatProfiles(lines);
}

}  // namespace

CPedStatProfile::CPedStatProfile() : m_name{}, m_nameHash(0xFFFFFFFFu), m_stats{} {}

void CPedStatProfile::LoadStats(const formats::PedStatsLine& line) {
    // Cuts the name to 23 characters plus the terminator; the hash is taken from the cut name, so
    // the two agree.
    std::snprintf(m_name, sizeof m_name, "%s", line.name.c_str());
    m_nameHash = HashUCstring(m_name);
    for (size_t k = 0; k < line.fields.size() && k < size_t(kNumStats); ++k)
        m_stats[k] = PedStatValue(static_cast<int>(k), line.fields[k]);
}

bool CPedStatProfile::LoadStats(char* line) {
    if (line == nullptr) return false;
    // Parsed into a local first, so a rejected line leaves the profile untouched. The parser
    // returns null on success.
    formats::PedStatsLine parsed;
    if (formats::ParsePedStatsLine(line, parsed) != nullptr) return false;
    LoadStats(parsed);
    return true;
}

void CPedStatsManager::Initialise() {
    MARROWFEN_TRACE("CPedStatsManager::Initialise");
    if (m_spInstance != nullptr) return;
    // Must be set before the load, which gives up when there is no manager.
    m_spInstance = new CPedStatsManager;
    LoadPedStats();
}

void CPedStatsManager::Shutdown() {
    delete m_spInstance;
    m_spInstance = nullptr;
}

void CPedStatsManager::LoadPedStats() {
    CMemIdScope id(kPedStatsMemId);
    MakePedStatProfiles(ReadPedStatsFile());
}

void CPedStatsManager::ReloadPedStats() {
    MARROWFEN_TRACE("CPedStatsManager::ReloadPedStats");
    CMemIdScope id(kPedStatsMemId);
    // An unreadable file yields no lines, so the current stats stay; a full load would empty the
    // table instead.
    FillPedStatProfiles(ReadPedStatsFile());
}

void CPedStatsManager::LoadPedStats(const char* text, size_t size, const char* file) {
    if (m_spInstance == nullptr) m_spInstance = new CPedStatsManager;
    MakePedStatProfiles(formats::ReadPedStats(text, size, file));
}

void CPedStatsManager::ReloadPedStats(const char* text, size_t size, const char* file) {
    FillPedStatProfiles(formats::ReadPedStats(text, size, file));
}

CPedStatProfile* CPedStatsManager::GetPedStatsProfile(const char* name) {
    if (m_spInstance == nullptr || name == nullptr) return nullptr;
    for (int i = 0; i < m_spInstance->m_nNumProfiles; ++i) {
        if (CGeneral::faststrcmp(m_spInstance->m_pProfiles[i].m_name, name) == 0) return &m_spInstance->m_pProfiles[i];
    }
    return nullptr;
}
