#pragma once
// "MissionData": the record a mission's node carries as its first track.
// It is never played; the mission manager decompresses it for the values.
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "formats/MissionTreeFields.h"

// Mission types, as the data's type field gives them.
enum MissionType : int32_t {
    kMissionTypeNormal = 0,
    kMissionTypeClass = 1,
    kMissionTypeSleep = 2,
    kMissionTypeSecondary = 3,
    kMissionTypeTutorial = 4,
    kMissionTypeMinigame = 5,
};

class CMissionData : public Track {
    AT_CLASS_ID(CMissionData, Track)
public:
    void Reset();

    ActionTreeString m_Name;
    ActionTreeString m_ScriptName;
    ActionTreeString m_Title;
    int32_t m_bShowTitle = 1;
    int32_t m_bHidden = 0;
    int32_t m_bAdvanceToNight = 0;
    int32_t m_nType = kMissionTypeNormal;
    int32_t m_bRepeatable = 0;
    int32_t m_bRestartable = 0;
    int32_t m_bClockFlag = 0;
    int32_t m_bExitTime = 0;
    int32_t m_bSetClock = 0;
    uint8_t m_nHour = 0;
    uint8_t m_nMinute = 0;
    int32_t m_bAutoStart = 0;
    int32_t m_bNoFade = 0;
    int32_t m_bSimpleFade = 0;
    int32_t m_bAlliesAllowed = 1;
    int32_t m_nClockIncrement = 0;
    int32_t m_bEntryFee = 0;
    int32_t m_nEntryFee = 0;
    ActionTreeString m_NoMoneyText;
    int32_t m_bLockRadarIcon = 0;
    int32_t m_bMissionTextures = 0;
    int32_t m_bUpgrade = 0;

    // The mission type names, by type.
    static const char* const s_MissionTypeStrings[6];

    static constexpr uint32_t kStoredSize = kMissionStoredSize_CMissionData;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
