/*
 * Defines the string tables behind the enum structs and the thin lookups over them. Text to number
 * goes through GetEnumValue, which gets the table, its length, the name, the fallback -1 and a
 * last argument that is 0 except in the clothing opinion lookup. Number to text indexes the table
 * directly after a range check. The tables are constant and the lookups keep no state, so they can
 * be called in any order.
 */
#include "game/peds/PedEnums.h"

#include "game/core/EnumValue.h"

// The position of a string decides its number, so the order here must be the enum's order:
// "PREFECT" gives 0 and "PLAYER2" gives 14. One string too many fails to compile, but one too few
// compiles and leaves a null pointer in the last slot.
const char* const PedTypeEnum::PedTypeStrings[kCount] = {
    "PREFECT", "NERD", "JOCK", "DROPOUT", "GREASER", "PREPPY", "STUDENT", "COP", "TEACHER", "TOWNPERSON",
    "SHOPKEEP", "GRISP", "DEFAULT", "PLAYER1", "PLAYER2",
};
int PedTypeEnum::GetValue(const char* name) { return GetEnumValue(PedTypeStrings, kCount, name, -1, 0); }
// Runs the same search as GetValue with the same arguments, so either may be called; "COP" gives 7
// from both.
int PedTypeEnum::GetType(const char* name) { return GetEnumValue(PedTypeStrings, kCount, name, -1, 0); }
// Both bounds are tested before the index, so the -1 of a failed lookup comes back as "INVALID"
// instead of reading before the table.
const char* PedTypeEnum::GetName(int value) { return value >= 0 && value < kCount ? PedTypeStrings[value] : "INVALID"; }

const char* const FactionEnum::FactionStrings[kCount] = {
    "NERD", "JOCK", "DROPOUT", "GREASER", "PREPPY", "GRISP",
};
// Takes a faction number, not a ped type: 3 is "GREASER" here but "DROPOUT" in
// PedTypeEnum::GetName.
const char* FactionEnum::GetName(int value) { return value >= 0 && value < kCount ? FactionStrings[value] : "INVALID"; }

const char* const FightClassEnum::FightClassStrings[kCount] = {
    "Generic", "Striker", "Grappler", "Ranged", "Melee",
};
int FightClassEnum::GetValue(const char* name) { return GetEnumValue(FightClassStrings, kCount, name, -1, 0); }

const char* const CharacterSizeEnum::CharacterSizeStrings[kCount] = {
    "Small", "Medium", "Large", "Fat", "Huge",
};
int CharacterSizeEnum::GetValue(const char* name) { return GetEnumValue(CharacterSizeStrings, kCount, name, -1, 0); }

const char* const POITypeEnum::POITypeStrings[kCount] = {
    "Sitting_Spot", "Spectator", "Hang_Out", "Scenario", "Brawl", "Couple", "Harassment", "Wall", "Dorm",
    "Back_Alley", "School_Grounds", "Bathroom", "Vandalism", "Sitting_Event", "Store", "Specific_Event",
};
int POITypeEnum::GetValue(const char* name) { return GetEnumValue(POITypeStrings, kCount, name, -1, 0); }

const char* const GenderEnum::GenderStrings[kCount] = {
    "Both", "Male", "Female",
};
int GenderEnum::GetValue(const char* name) { return GetEnumValue(GenderStrings, kCount, name, -1, 0); }

const char* const ExcluderTypeEnum::ExcluderTypeStrings[kCount] = {
    "MaleOnly", "FemaleOnly", "MissionOnly", "AmbientOnly", "Everyone", "MaleOnly_Restricted",
    "FemaleOnly_Restricted", "Player_Restricted",
};
int ExcluderTypeEnum::GetType(const char* name) { return GetEnumValue(ExcluderTypeStrings, kCount, name, -1, 0); }

const char* const AttitudeEnum::AttitudeStrings[kCount] = {
    "Abhor", "Averse", "Dispassionate", "Dig", "Adore",
};
int AttitudeEnum::GetType(const char* name) { return GetEnumValue(AttitudeStrings, kCount, name, -1, 0); }

// Some names are upper case with underscores and others mixed case, and the search is
// case-sensitive: "SprayItHistory" gives 2, "SPRAYITHISTORY" gives -1.
const char* const ScriptSaveDataEnum::ScriptSaveDataStrings[kCount] = {
    "NUM_TIME_SLEPT_ON_STREET", "CARNIVAL_TICKET_BOUGHT", "SprayItHistory", "NumTimesBusted", "WeaponTaken",
    "AmmoAmountTaken", "ClassSkipped1", "ClassSkipped2", "ClassSkipped3", "ClassSkipped4", "ClassSkipped5",
    "CarnPosterCar", "CarnPosterBand", "CarnVespa", "PunishmentMission", "HalloweenObjsCreated",
    "DormVentDestroyed", "ChristmasObjsCreated", "UpgradeHealth", "UpgradeCamera", "YrBookPicFlags1",
    "YrBookPicFlags2", "YrBookPicFlags3", "RichAreaRaceEntered", "PreviousNumTimesBusted", "ChemistrySet",
    "PlayerWentToBed", "GirlfriendFlags", "LAST_STORY_MISSION_COMPLETED",
};
int ScriptSaveDataEnum::GetValue(const char* name) { return GetEnumValue(ScriptSaveDataStrings, kCount, name, -1, 0); }

// This table has "PREP" where the ped type and faction tables have "PREPPY", so a name valid in
// one can fail in another.
const char* const ClothingStyleTypeEnum::ClothingStyleTypeStrings[kCount] = {
    "CASUAL", "STREET", "UNIFORM", "NERD", "PREP", "GREASER", "JOCK", "DROPOUT", "GIMMICK", "MASCOT",
    "TATTOO",
};
int ClothingStyleTypeEnum::GetType(const char* name) { return GetEnumValue(ClothingStyleTypeStrings, kCount, name, -1, 0); }

const char* const ClothingOpinionTypeEnum::ClothingOpinionTypeStrings[kCount] = {
    "LIKE", "NEUTRAL", "DISLIKE",
};
// The last argument of 1 makes this search ignore case, so "like" and "LIKE" both give 0.
int ClothingOpinionTypeEnum::GetType_NoCase(const char* name) { return GetEnumValue(ClothingOpinionTypeStrings, kCount, name, -1, 1); }

// The prefix is part of each name: "CRIME_CURFEW" gives 20, while "CURFEW" alone gives -1.
const char* const PunishmentTypesEnum::PunishmentTypesStrings[kCount] = {
    "CRIME_PEDATTACKSTUDENT", "CRIME_PEDATTACKGIRL", "CRIME_PEDATTACKADULT", "CRIME_PEDATTACKAUTHORITY",
    "CRIME_PEDATTACKSMALL", "CRIME_PROPBROKEN", "CRIME_TAUNTAUTHORITY", "CRIME_INTAUTHORITY",
    "CRIME_INTSTUDENT", "CRIME_INTGIRLS", "CRIME_INTADULTS", "CRIME_INTSMALL", "CRIME_FIREALARM",
    "CRIME_DAMAGEVEHICLE", "CRIME_TAGGING", "CRIME_TATTLER", "CRIME_LOCKPICKING", "CRIME_GLASSBROKEN",
    "CRIME_GIRLSDORM", "CRIME_SKIPPINGCLASS", "CRIME_CURFEW", "CRIME_OUTTOOLATE", "CRIME_STEALTH",
    "CRIME_FIGHT", "CRIME_YELLFORHELP", "CRIME_PRANK", "CRIME_GRISPING", "CRIME_GRISPINGGIRLS",
    "CRIME_GRISPINGADULTS", "CRIME_GRISPINGAUTHORITY", "CRIME_GRISPINGSMALL", "CRIME_BIKESTOLEN",
    "CRIME_WEAPONCARRIED", "CRIME_WEAPONFIRED", "CRIME_DEMERITADDED", "CRIME_AUTHORITYKO", "CRIME_ESCAPE",
    "CRIME_TRESPASSING", "CRIME_OBSTRUCTING", "CRIME_BREAK_AND_ENTER", "CRIME_MISCONDUCT",
    "CRIME_PEDATTACKELDERLY", "CRIME_NOHELMET", "CRIME_DRESSCODE", "CRIME_LATEFORCLASS",
    "CRIME_WEAPONVIOLENCE",
};
int PunishmentTypesEnum::GetValue(const char* name) { return GetEnumValue(PunishmentTypesStrings, kCount, name, -1, 0); }
