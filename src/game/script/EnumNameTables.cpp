/*
 * Turns enumeration names into values and back through fixed arrays, where a name's position is
 * its value. A lookup by name hands the array and its count to GetEnumValue, while a lookup by
 * value checks the range and then indexes the array directly. The tables hold only constant
 * pointers and counts, so they need no setup call and nothing here changes them at run time.
 */
#include "game/script/EnumNameTables.h"

#include "game/core/EnumValue.h"

int EnumNameTable::GetType(const char* name) const { return GetEnumValue(m_pNames, m_nCount, name, -1, 0); }

// A negative value or one at or past the count gives "INVALID", so the closing empty name is never
// returned: for TextDisplayStyleEnum 7 gives "Help_C" and 8 gives "INVALID".
const char* EnumNameTable::GetName(int value) const {
    return value >= 0 && value < m_nCount ? m_pNames[value] : "INVALID";
}

namespace {
// Order matters in all these arrays: a name put in the middle shifts the value of each name after
// it.
const char* const kTextDisplayStyleEnum[] = {"SubtitleSmall", "SubtitleLarge", "Tutorial", "Help", "MissionTitle", "Ambient", "Help_R", "Help_C", ""};
const char* const kButtonsEnum[] = {"Square", "Triangle", "Circle", "X", "L1", "L2", "L3", "R1", "R2", "R3", "DPadU", "DPadL", "DPadD", "DPadR", "lAnalog", "rAnalog", ""};
const char* const kVerticalEnum[] = {"Top", "Center", "Bottom", ""};
const char* const kHorizontalEnum[] = {"Left", "Center", "Right", ""};
const char* const kCollectibleTypeEnum[] = {"Gnome", "Radio", "RubberBand", "GG_Card", "Pumpkin", "Tombstone", ""};
const char* const kUpgradeHeadingsEnum[] = {"UH_HOBO", "UH_GYM", "UH_CHEM", "UH_ART", "UH_PHOTOGRAPHY", "UH_SHOP", "UH_BIOLOGY", "UH_GEOGRAPHY", "UH_MATH", "UH_MUSIC", "UH_ENGLISH", ""};
// The sixteen entries at 11 to 26 hold their places in the numbering: UP_CHEM1 is 27 only because
// they stand before it.
const char* const kUpgradesEnum[] = {"UP_HOBO1", "UP_HOBO2", "UP_HOBO3", "UP_HOBO4", "UP_HOBO5", "UP_HOBO6", "UP_GYM1", "UP_GYM2", "UP_GYM3", "UP_GYM4", "UP_GYM5", "UP_REMOVED001", "UP_REMOVED002", "UP_REMOVED003", "UP_REMOVED004", "UP_REMOVED005", "UP_REMOVED006", "UP_REMOVED007", "UP_REMOVED008", "UP_REMOVED009", "UP_REMOVED010", "UP_REMOVED011", "UP_REMVOED012", "UP_REMVOED013", "UP_REMVOED014", "UP_REMVOED015", "UP_REMVOED016", "UP_CHEM1", "UP_CHEM2", "UP_CHEM3", "UP_CHEM4", "UP_CHEM5", "UP_ART1", "UP_ART2", "UP_ART3", "UP_ART4", "UP_ART5", "UP_PHOTOGRAPHY1", "UP_PHOTOGRAPHY2", "UP_PHOTOGRAPHY3", "UP_PHOTOGRAPHY4", "UP_PHOTOGRAPHY5", "UP_SHOP1", "UP_SHOP2", "UP_SHOP3", "UP_SHOP4", "UP_SHOP5", "UP_BIOLOGY1", "UP_BIOLOGY2", "UP_BIOLOGY3", "UP_BIOLOGY4", "UP_BIOLOGY5", "UP_GEOGRAPHY1", "UP_GEOGRAPHY2", "UP_GEOGRAPHY3", "UP_GEOGRAPHY4", "UP_GEOGRAPHY5", "UP_MATH1", "UP_MATH2", "UP_MATH3", "UP_MATH4", "UP_MATH5", "UP_MUSIC1", "UP_MUSIC2", "UP_MUSIC3", "UP_MUSIC4", "UP_MUSIC5", "UP_ENGLISH1", "UP_ENGLISH2", "UP_ENGLISH3", "UP_ENGLISH4", "UP_ENGLISH5", ""};
const char* const kRadarMapEnum[] = {"Outdoor", "Indoor_FirstFloor", "Indoor_SecondFloor", "Indoor_ThirdFloor", "Indoor_MultiFloor", "Ring_Only", "None", ""};
const char* const kClassMusicActionEnum[] = {"COMMAND_LEFT", "COMMAND_RIGHT", "COMMAND_DOWN", "END", "MAX", ""};
const char* const kPickupClassEnum[] = {"Weapon", "Ammo", "MissionItem", "Gift", "SpecialItem", "HealthUp", "SpecialUp", "SpeedUp", ""};
}  // namespace

// Each count is written by hand and leaves out the closing empty name, so it must change together
// with its array. Too large a count would let GetName read past the names.
const EnumNameTable TextDisplayStyleEnum = {kTextDisplayStyleEnum, 8};
const EnumNameTable ButtonsEnum = {kButtonsEnum, 16};
const EnumNameTable VerticalEnum = {kVerticalEnum, 3};
const EnumNameTable HorizontalEnum = {kHorizontalEnum, 3};
const EnumNameTable CollectibleTypeEnum = {kCollectibleTypeEnum, 6};
const EnumNameTable UpgradeHeadingsEnum = {kUpgradeHeadingsEnum, 11};
const EnumNameTable UpgradesEnum = {kUpgradesEnum, 72};
const EnumNameTable RadarMapEnum = {kRadarMapEnum, 7};
const EnumNameTable ClassMusicActionEnum = {kClassMusicActionEnum, 5};
const EnumNameTable PickupClassEnum = {kPickupClassEnum, 8};
