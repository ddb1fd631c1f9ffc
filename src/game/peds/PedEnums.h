/*
 * Wraps each enumeration in a struct of static members, so the struct acts as a namespace and no
 * object is needed. That lets plain enumerators such as NERD appear in several enums with
 * different values. Each struct ties together its enumerators, a kCount that sizes the table and
 * bounds the lookups, and a table declared here and defined once in the source file. Adding a
 * value means changing all three together.
 */
#pragma once
// The ped module's small enumerations and their name tables, by which data
// files, action trees and scripts name ped types, factions, fight classes,
// sizes and the rest. A value is its index in the table. GetValue and
// GetType match letter case, GetType_NoCase ignores it; both answer -1 for
// a name not in the table. GetName answers "INVALID" outside the table.
// (The sync-point names live in game/core, where the props read them.)
#include "game/core/SyncPointEnum.h"

// Enumerators count up from 0 with no explicit values, so inserting one shifts those after it: a
// new entry before COP would move COP from 7 to 8, and numbers already stored would change
// meaning.
struct PedTypeEnum {
    enum Value : int {
        PREFECT, NERD, JOCK, DROPOUT, GREASER, PREPPY, STUDENT, COP, TEACHER, TOWNPERSON, SHOPKEEP, GRISP,
        DEFAULT, PLAYER1, PLAYER2,
    };
    // Written by hand, not derived from the enum; it must stay one more than the last enumerator,
    // here PLAYER2 at 14.
    static constexpr int kCount = 15;
    static const char* const PedTypeStrings[kCount];
    static int GetValue(const char* name);
    static int GetType(const char* name);
    static const char* GetName(int value);
};

// The same names have other numbers than in PedTypeEnum: NERD to PREPPY are 0 to 4 here and 1 to 5
// there, while GRISP is 5 here and 11 there. No cast or fixed offset turns a ped type into a
// faction.
struct FactionEnum {
    enum Value : int {
        NERD, JOCK, DROPOUT, GREASER, PREPPY, GRISP,
    };
    static constexpr int kCount = 6;
    static const char* const FactionStrings[kCount];
    static const char* GetName(int value);
};

struct FightClassEnum {
    enum Value : int {
        Generic, Striker, Grappler, Ranged, Melee,
    };
    static constexpr int kCount = 5;
    static const char* const FightClassStrings[kCount];
    static int GetValue(const char* name);
};

struct CharacterSizeEnum {
    enum Value : int {
        Small, Medium, Large, Fat, Huge,
    };
    static constexpr int kCount = 5;
    static const char* const CharacterSizeStrings[kCount];
    static int GetValue(const char* name);
};

struct POITypeEnum {
    enum Value : int {
        Sitting_Spot, Spectator, Hang_Out, Scenario, Brawl, Couple, Harassment, Wall, Dorm, Back_Alley,
        School_Grounds, Bathroom, Vandalism, Sitting_Event, Store, Specific_Event,
    };
    static constexpr int kCount = 16;
    static const char* const POITypeStrings[kCount];
    static int GetValue(const char* name);
};

// Both comes first, so a zero-initialized value reads as Both and Male starts at 1.
struct GenderEnum {
    enum Value : int {
        Both, Male, Female,
    };
    static constexpr int kCount = 3;
    static const char* const GenderStrings[kCount];
    static int GetValue(const char* name);
};

// Two restricted forms sit five above their plain forms: MaleOnly 0 and MaleOnly_Restricted 5,
// FemaleOnly 1 and FemaleOnly_Restricted 6. Player_Restricted, at 7, has no plain form.
struct ExcluderTypeEnum {
    enum Value : int {
        MaleOnly, FemaleOnly, MissionOnly, AmbientOnly, Everyone, MaleOnly_Restricted, FemaleOnly_Restricted,
        Player_Restricted,
    };
    static constexpr int kCount = 8;
    static const char* const ExcluderTypeStrings[kCount];
    static int GetType(const char* name);
};

// The values rise from the worst attitude to the best, with Dispassionate in the middle at 2, so
// reordering them would break that scale.
struct AttitudeEnum {
    enum Value : int {
        Abhor, Averse, Dispassionate, Dig, Adore,
    };
    static constexpr int kCount = 5;
    static const char* const AttitudeStrings[kCount];
    static int GetType(const char* name);
};

// The numbered entries are consecutive, ClassSkipped1 to ClassSkipped5 at 6 to 10 and
// YrBookPicFlags1 to YrBookPicFlags3 at 20 to 22.
struct ScriptSaveDataEnum {
    enum Value : int {
        NUM_TIME_SLEPT_ON_STREET, CARNIVAL_TICKET_BOUGHT, SprayItHistory, NumTimesBusted, WeaponTaken,
        AmmoAmountTaken, ClassSkipped1, ClassSkipped2, ClassSkipped3, ClassSkipped4, ClassSkipped5,
        CarnPosterCar, CarnPosterBand, CarnVespa, PunishmentMission, HalloweenObjsCreated, DormVentDestroyed,
        ChristmasObjsCreated, UpgradeHealth, UpgradeCamera, YrBookPicFlags1, YrBookPicFlags2, YrBookPicFlags3,
        RichAreaRaceEntered, PreviousNumTimesBusted, ChemistrySet, PlayerWentToBed, GirlfriendFlags,
        LAST_STORY_MISSION_COMPLETED,
    };
    static constexpr int kCount = 29;
    static const char* const ScriptSaveDataStrings[kCount];
    static int GetValue(const char* name);
};

struct ClothingStyleTypeEnum {
    enum Value : int {
        CASUAL, STREET, UNIFORM, NERD, PREP, GREASER, JOCK, DROPOUT, GIMMICK, MASCOT, TATTOO,
    };
    static constexpr int kCount = 11;
    static const char* const ClothingStyleTypeStrings[kCount];
    static int GetType(const char* name);
};

// Runs the opposite way to AttitudeEnum, from LIKE at 0 to DISLIKE at 2. NEUTRAL is 1, so a
// zero-initialized value reads as LIKE.
struct ClothingOpinionTypeEnum {
    enum Value : int {
        LIKE, NEUTRAL, DISLIKE,
    };
    static constexpr int kCount = 3;
    static const char* const ClothingOpinionTypeStrings[kCount];
    static int GetType_NoCase(const char* name);
};

// Related entries are not all adjacent: CRIME_PEDATTACKELDERLY is 41, while the other
// CRIME_PEDATTACK values are 0 to 4, so a range test on those misses it.
struct PunishmentTypesEnum {
    enum Value : int {
        CRIME_PEDATTACKSTUDENT, CRIME_PEDATTACKGIRL, CRIME_PEDATTACKADULT, CRIME_PEDATTACKAUTHORITY,
        CRIME_PEDATTACKSMALL, CRIME_PROPBROKEN, CRIME_TAUNTAUTHORITY, CRIME_INTAUTHORITY, CRIME_INTSTUDENT,
        CRIME_INTGIRLS, CRIME_INTADULTS, CRIME_INTSMALL, CRIME_FIREALARM, CRIME_DAMAGEVEHICLE, CRIME_TAGGING,
        CRIME_TATTLER, CRIME_LOCKPICKING, CRIME_GLASSBROKEN, CRIME_GIRLSDORM, CRIME_SKIPPINGCLASS,
        CRIME_CURFEW, CRIME_OUTTOOLATE, CRIME_STEALTH, CRIME_FIGHT, CRIME_YELLFORHELP, CRIME_PRANK,
        CRIME_GRISPING, CRIME_GRISPINGGIRLS, CRIME_GRISPINGADULTS, CRIME_GRISPINGAUTHORITY,
        CRIME_GRISPINGSMALL, CRIME_BIKESTOLEN, CRIME_WEAPONCARRIED, CRIME_WEAPONFIRED, CRIME_DEMERITADDED,
        CRIME_AUTHORITYKO, CRIME_ESCAPE, CRIME_TRESPASSING, CRIME_OBSTRUCTING, CRIME_BREAK_AND_ENTER,
        CRIME_MISCONDUCT, CRIME_PEDATTACKELDERLY, CRIME_NOHELMET, CRIME_DRESSCODE, CRIME_LATEFORCLASS,
        CRIME_WEAPONVIOLENCE,
    };
    static constexpr int kCount = 46;
    static const char* const PunishmentTypesStrings[kCount];
    static int GetValue(const char* name);
};
