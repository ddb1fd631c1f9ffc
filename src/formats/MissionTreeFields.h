#pragma once
// The stored fields of the mission system's condition and track classes
// and of the mission record ("MissionData", never played), one list per class: F(Class, stored type, member, byte offset, default).
// Condition fields count from the image's first word (the type word's
// place), track fields from the object's start (a track's own fields begin
// at 24). The game builds each class's stored layout from its list; the
// action-tree compiler names the fields by it, sizes condition images by it
// and writes the defaults of fields a condition leaves out. Run-time fields
// (caches, positions, blips) are not stored.
#include <cstdint>
#include <string>

#include "formats/TuningFields.h"

#define MF_MISSION_FIELDS_CMissionCond(F, C) F(C, Name, m_MissionName, 4, 0)
#define MF_MISSION_FIELDS_CMissionUnlockedCond(F, C) F(C, Name, m_MissionName, 4, 0)
#define MF_MISSION_FIELDS_ConditionLastMission(F, C) \
    F(C, Name, m_MissionName, 4, 0)                 \
    F(C, S32, m_bPrimary, 8, 1)
#define MF_MISSION_FIELDS_CErrandCond(F, C) F(C, S32, m_nErrandType, 4, 0)
#define MF_MISSION_FIELDS_CDayCond(F, C) \
    F(C, S32, m_nDay, 4, 0)             \
    F(C, S32, m_nFlag, 8, 1)
#define MF_MISSION_FIELDS_CPeriodCond(F, C) \
    F(C, String, m_PeriodName, 4, 0)       \
    F(C, S32, m_nMinutesBefore, 8, 0)      \
    F(C, S32, m_nMinutesAfterStart, 12, -1)
#define MF_MISSION_FIELDS_CTimeCond(F, C) \
    F(C, S32, m_nFromHour, 4, 0)         \
    F(C, S32, m_nToHour, 8, 0)           \
    F(C, S32, m_nFromMinute, 12, 0)      \
    F(C, S32, m_nToMinute, 16, 0)
#define MF_MISSION_FIELDS_CClassSkippedCond(F, C) \
    F(C, S32, m_nCount, 4, 1)                    \
    F(C, S32, m_bLessThan, 8, 0)
#define MF_MISSION_FIELDS_CLuaCond(F, C) \
    F(C, String, m_ScriptName, 8, 0)    \
    F(C, String, m_FunctionName, 12, 0)

#define MF_MISSION_FIELDS_CMissionButtonTriggerTrack(F, C) \
    F(C, String, m_PointList, 24, 0)                       \
    F(C, F32, m_fRadius, 28, 1.0f)                         \
    F(C, S32, m_nCoronaType, 32, 1)                        \
    F(C, S32, m_bShowBlip, 36, 0)                          \
    F(C, S32, m_nRadarIcon, 40, 0)                         \
    F(C, S32, m_bMarkerFlag, 44, 0)                        \
    F(C, S32, m_bOnlyWhenIdle, 48, 1)                      \
    F(C, String, m_HelpText, 52, 0)                        \
    F(C, F32, m_f56, 56, 1.0f)                             \
    F(C, S32, m_i60, 60, 95)                               \
    F(C, S32, m_i64, 64, 81)
#define MF_MISSION_FIELDS_CMissionDoorTriggerTrack(F, C) \
    F(C, Name, m_DoorName, 24, 0)                        \
    F(C, S32, m_nMarkerType, 28, -1)                     \
    F(C, S32, m_bOnlyWhenIdle, 32, 1)                    \
    F(C, S32, m_bShowBlip, 36, 0)                        \
    F(C, S32, m_bBlipFlag, 40, 0)                        \
    F(C, S32, m_nRadarIcon, 44, -1)                      \
    F(C, String, m_HintText, 48, 0)                      \
    F(C, Name, m_PointListName, 52, 0)
#define MF_MISSION_FIELDS_CMissionCharTriggerTrack(F, C) \
    F(C, String, m_ModelName, 24, 0)                     \
    F(C, String, m_PointList, 28, 0)                     \
    F(C, String, m_ConversationFile, 32, 0)              \
    F(C, String, m_StartNode, 36, 0)                     \
    F(C, F32, m_fRadius, 40, 5.0f)                       \
    F(C, S32, m_bMissionDisplay, 44, 1)                  \
    F(C, S32, m_bMovePeds, 48, 1)                        \
    F(C, S32, m_nAttitude, 52, 0)                        \
    F(C, S32, m_nAttitudeOperator, 56, 5)                \
    F(C, S32, m_nRadarIcon, 60, 0)                       \
    F(C, S32, m_bBlipFlag, 64, 0)                        \
    F(C, S32, m_nGiftMenu, 68, 0)                        \
    F(C, String, m_AcceptText, 72, 0)                    \
    F(C, String, m_RefuseText, 76, 0)                    \
    F(C, S32, m_nGift, 80, 0)                            \
    F(C, S32, m_nWeaponModel, 84, -1)                    \
    F(C, String, m_IdleActionPath, 88, 0)
#define MF_MISSION_FIELDS_CMissionVehicleTriggerTrack(F, C) \
    F(C, String, m_PointList, 24, 0)                        \
    F(C, String, m_VehicleModelName, 28, 0)                 \
    F(C, S32, m_nCoronaType, 32, 0)                         \
    F(C, S32, m_bShowBlip, 36, 1)                           \
    F(C, S32, m_bBlipFlag, 40, 1)                           \
    F(C, S32, m_nRadarIcon, 44, 3)                          \
    F(C, S32, m_bMissionDisplay, 48, 1)                     \
    F(C, String, m_HelpText, 52, 0)
#define MF_MISSION_FIELDS_CMissionDoorLockTrack(F, C) \
    F(C, S32, m_bLocked, 24, 0)                       \
    F(C, S32, m_bRestoreAtEnd, 28, 0)                 \
    F(C, S32, m_nMarkerType, 32, -1)                  \
    F(C, S32, m_bShowBlip, 36, 1)                     \
    F(C, S32, m_bBlipFlag, 40, 1)                     \
    F(C, S32, m_nRadarIcon, 44, -1)                   \
    F(C, Name, m_DoorName, 48, 0)
#define MF_MISSION_FIELDS_CMissionData(F, C) \
    F(C, String, m_Name, 24, 0)              \
    F(C, String, m_ScriptName, 28, 0)        \
    F(C, String, m_Title, 32, 0)             \
    F(C, S32, m_bShowTitle, 36, 0)           \
    F(C, S32, m_bHidden, 40, 0)              \
    F(C, S32, m_bAdvanceToNight, 44, 0)      \
    F(C, S32, m_nType, 48, 0)                \
    F(C, S32, m_bRepeatable, 52, 0)          \
    F(C, S32, m_bRestartable, 56, 0)         \
    F(C, S32, m_bClockFlag, 60, 0)           \
    F(C, S32, m_bExitTime, 64, 0)            \
    F(C, S32, m_bSetClock, 68, 0)            \
    F(C, U8, m_nHour, 72, 0)                 \
    F(C, U8, m_nMinute, 73, 0)               \
    F(C, S32, m_bAutoStart, 76, 0)           \
    F(C, S32, m_bNoFade, 80, 0)              \
    F(C, S32, m_bSimpleFade, 84, 0)          \
    F(C, S32, m_bAlliesAllowed, 88, 0)       \
    F(C, S32, m_nClockIncrement, 92, 0)      \
    F(C, S32, m_bEntryFee, 96, 0)            \
    F(C, S32, m_nEntryFee, 100, 0)           \
    F(C, String, m_NoMoneyText, 104, 0)      \
    F(C, S32, m_bLockRadarIcon, 108, 0)      \
    F(C, S32, m_bMissionTextures, 112, 0)    \
    F(C, S32, m_bUpgrade, 116, 0)
#define MF_MISSION_FIELDS_CTutorialStartTrack(F, C) F(C, Name, m_TutorialName, 24, 0)
#define MF_MISSION_FIELDS_CTutorialPauseTrack(F, C) F(C, S32, m_bPause, 24, 0)
#define MF_MISSION_FIELDS_CTutorialShowMessageTrack(F, C) \
    F(C, String, m_TextKey, 24, 0)                        \
    F(C, S32, m_nFlag, 28, 0)

// The classes with lists: X(Class, short name, stored size, condition?).
#define MF_MISSION_TREE_CLASSES(X)                                  \
    X(CMissionCond, "MissionCond", 12, true)                        \
    X(CMissionUnlockedCond, "MissionUnlocked", 12, true)            \
    X(ConditionLastMission, "LastMission", 16, true)                \
    X(CErrandCond, "ErrandCond", 8, true)                           \
    X(CDayCond, "DayCond", 12, true)                                \
    X(CPeriodCond, "PeriodCond", 20, true)                          \
    X(CTimeCond, "TimeCond", 20, true)                              \
    X(CClassSkippedCond, "ClassSkipped", 12, true)                  \
    X(CLuaCond, "LuaCond", 16, true)                                \
    X(CMissionButtonTriggerTrack, "MissionButtonTrigger", 68, false) \
    X(CMissionDoorTriggerTrack, "MissionDoorTriggerTrack", 56, false) \
    X(CMissionCharTriggerTrack, "MissionCharTriggerTrack", 92, false) \
    X(CMissionVehicleTriggerTrack, "MissionVehicleTrigger", 56, false) \
    X(CMissionDoorLockTrack, "MissionDoorLockTrack", 52, false)     \
    X(CTutorialStartTrack, "TutorialStart", 28, false)              \
    X(CTutorialPauseTrack, "TutorialPause", 28, false)              \
    X(CTutorialShowMessageTrack, "TutorialShowMessage", 32, false)   \
    X(CMissionData, "MissionData", 120, false)

// Each class's stored size: kMissionStoredSize_<Class>.
#define MF_MISSION_STORED_SIZE(Class, shortName, size, condition) inline constexpr uint32_t kMissionStoredSize_##Class = size;
MF_MISSION_TREE_CLASSES(MF_MISSION_STORED_SIZE)
#undef MF_MISSION_STORED_SIZE

// The field of a mission class named by its member ("m_fRadius"), the class
// named by its short name as the text form writes it. False when there is
// no such class or field.
bool FindMissionTreeField(const std::string& shortName, const std::string& field, TuningFieldSpot* out);

// A mission condition class's stored size and its fields' defaults (as
// stored words, texts and names left out); false for any other class.
struct MissionFieldDefault {
    uint32_t m_Offset = 0;
    uint32_t m_Bits = 0;
};
bool MissionConditionImage(const std::string& shortName, uint32_t* size, const MissionFieldDefault** defaults,
                           uint32_t* count);
