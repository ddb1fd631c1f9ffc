#pragma once
// Stored fields of the track classes whose layout the text form names by
// member, one list per class, in stored order: F(Class, stored type, member,
// byte offset) with the types of CatFieldType. The game builds each class's
// stored layout from its list; the action-tree compiler names the fields by
// it ("m_Type 4").
#include <cstdint>
#include <string>

// "MissionData": the record a mission's node carries (never played).
#define MF_CAT_TRACK_FIELDS_MissionData(F, C) \
    F(C, String, m_Name, 24)                  \
    F(C, String, m_ScriptName, 28)            \
    F(C, String, m_Title, 32)                 \
    F(C, S32, m_bShowTitle, 36)               \
    F(C, S32, m_bHidden, 40)                  \
    F(C, S32, m_bAdvanceToNight, 44)          \
    F(C, S32, m_nType, 48)                    \
    F(C, S32, m_bRepeatable, 52)              \
    F(C, S32, m_bRestartable, 56)             \
    F(C, S32, m_bClockFlag, 60)               \
    F(C, S32, m_bExitTime, 64)                \
    F(C, S32, m_bSetClock, 68)                \
    F(C, U8, m_nHour, 72)                     \
    F(C, U8, m_nMinute, 73)                   \
    F(C, S32, m_bAutoStart, 76)               \
    F(C, S32, m_bNoFade, 80)                  \
    F(C, S32, m_bSimpleFade, 84)              \
    F(C, S32, m_bAlliesAllowed, 88)           \
    F(C, S32, m_nClockIncrement, 92)          \
    F(C, S32, m_bEntryFee, 96)                \
    F(C, S32, m_nEntryFee, 100)               \
    F(C, String, m_NoMoneyText, 104)          \
    F(C, S32, m_bLockRadarIcon, 108)          \
    F(C, S32, m_bMissionTextures, 112)        \
    F(C, S32, m_bUpgrade, 116)
// The image size of a "MissionData" record.
inline constexpr uint32_t kCatMissionDataSize = 120;

// The classes with a list: X(Class, short name).
#define MF_CAT_TRACK_CLASSES(X) X(MissionData, "MissionData")

// Where a named track field lies: byte offset and stored type as the text
// form spells it ("s32", "u8", "text", ...).
struct CatTrackFieldSpot {
    uint32_t m_Offset = 0;
    const char* m_pType = nullptr;
};

// The field of a track class (by its short name) named by its member;
// false when the class has no list or no such member.
bool FindCatTrackField(const std::string& className, const std::string& member, CatTrackFieldSpot* out);
