#pragma once
// The conditions of the mission tree: which missions have been passed or
// unlocked, the last passed one, errands, the class schedule's day and
// periods, the time of day, skipped classes and a script's answer. Each
// answers false where what it asks about does not exist (no mission, no
// period, no script).
#include <cstdint>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/actiontree/conditions/ConditionStatics.h"

// Stored fields of each class: formats/MissionTreeFields.h.

// "MissionCond": the mission has been passed. "CurrentClassMission" and
// "CurrentMission" name the next class mission and the top running one.
class CMissionCond : public Condition {
    AT_CLASS_ID(CMissionCond, Condition)
public:
    bool Match(ActionContext* context) override;
    ActionTreeName m_MissionName;  // 4
    int32_t m_nCachedIndex = -2;   // 8, -2 until looked up
    AT_CONDITION_STATICS_DECL;
};

// "MissionUnlocked": passed, or completed by force.
class CMissionUnlockedCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    ActionTreeName m_MissionName;  // 4
    int32_t m_nCachedIndex = -2;   // 8
    AT_CONDITION_STATICS_DECL;
};

// "LastMission": the mission the primary (or secondary) instance passed
// last.
class ConditionLastMission : public Condition {
public:
    bool Match(ActionContext* context) override;
    ActionTreeName m_MissionName;  // 4
    int32_t m_bPrimary = 1;        // 8
    int32_t m_nCachedIndex = -2;   // 12
    AT_CONDITION_STATICS_DECL;
};

// "ErrandCond": the player has completed an errand of the type.
class CErrandCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    int32_t m_nErrandType = 0;  // 4
    AT_CONDITION_STATICS_DECL;
};

// "DayCond": the class schedule's day (with the flag, within its cycle).
class CDayCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    int32_t m_nDay = 0;   // 4
    int32_t m_nFlag = 1;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "PeriodCond": a named period of the class schedule is on.
class CPeriodCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    ActionTreeString m_PeriodName;       // 4
    int32_t m_nMinutesBefore = 0;        // 8
    int32_t m_nMinutesAfterStart = -1;   // 12
    int32_t m_nCachedPeriod = -1;        // 16
    bool m_bLookedUp = false;
    AT_CONDITION_STATICS_DECL;
};

// "TimeCond": the clock lies in a range of hours and minutes.
class CTimeCond : public Condition {
    AT_CLASS_ID(CTimeCond, Condition)
public:
    bool Match(ActionContext* context) override;
    const char* GetFormat() const { return "TimeCond"; }
    int32_t m_nFromHour = 0;    // 4
    int32_t m_nToHour = 0;      // 8
    int32_t m_nFromMinute = 0;  // 12
    int32_t m_nToMinute = 0;    // 16
    AT_CONDITION_STATICS_DECL;
};

// "ClassSkipped": the punishment system's count of skipped classes against
// a count (at least it, or with the flag below it).
class CClassSkippedCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    int32_t m_nCount = 1;     // 4
    int32_t m_bLessThan = 0;  // 8
    AT_CONDITION_STATICS_DECL;
};

// "LuaCond": a function of a loaded script ("mission": the top running
// mission's) returns a number above 0. The script is remembered by id, so a
// script that has gone since is looked up again rather than called.
class CLuaCond : public Condition {
public:
    bool Match(ActionContext* context) override;
    const char* GetFormat() const { return "LuaCond"; }
    void Reset() { m_nCachedScript = -1; }
    int32_t m_nCachedScript = -1;          // 4
    ActionTreeString m_ScriptName;    // 8
    ActionTreeString m_FunctionName;  // 12
    AT_CONDITION_STATICS_DECL;
};

