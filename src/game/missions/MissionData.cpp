/*
 * Describes the stored layout of a mission record and resets one to its defaults. The field list
 * macro yields offsets and types for the layout; its default column is unused here.
 */
#include "game/missions/MissionData.h"

namespace {
#define MF_MISSION_DATA_FIELD(C, T, member, offset, def) AT_STORED_FIELD(C, member, offset, T),
const StoredField kMissionDataFields[] = {MF_MISSION_FIELDS_CMissionData(MF_MISSION_DATA_FIELD, CMissionData)};
#undef MF_MISSION_DATA_FIELD
}  // namespace

ActionTreeName CMissionData::m_MembersClassName("MissionData");
AT_TRACK_LAYOUT(CMissionData, kMissionDataFields);

// Indexed by m_nType, so the order must follow MissionType: type 2 gives "MissionTypeSleep".
const char* const CMissionData::s_MissionTypeStrings[6] = {
    "MissionTypeNormal", "MissionTypeClass", "MissionTypeSleep",
    "MissionTypeSecondary", "MissionTypeTutorial", "MissionTypeMinigame",
};

// The values repeat the member initialisers in the class, so a changed default has to change in
// both places.
void CMissionData::Reset() {
    m_Name.SetString(nullptr);
    m_ScriptName.SetString(nullptr);
    m_Title.SetString(nullptr);
    m_bShowTitle = 1;
    m_bHidden = 0;
    m_bAdvanceToNight = 0;
    m_nType = kMissionTypeNormal;
    m_bRepeatable = 0;
    m_bRestartable = 0;
    m_bClockFlag = 0;
    m_bExitTime = 0;
    m_bSetClock = 0;
    m_nHour = 0;
    m_nMinute = 0;
    m_bAutoStart = 0;
    m_bNoFade = 0;
    m_bSimpleFade = 0;
    m_bAlliesAllowed = 1;
    m_nClockIncrement = 0;
    m_bEntryFee = 0;
    m_nEntryFee = 0;
    m_NoMoneyText.SetString(nullptr);
    m_bLockRadarIcon = 0;
    m_bMissionTextures = 0;
    m_bUpgrade = 0;
}
