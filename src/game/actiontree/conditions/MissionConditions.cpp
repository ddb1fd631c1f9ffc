/*
 * Answers tree conditions by asking the mission manager, class schedule, clock, punishment service
 * and script service for their present state. The macros at the top turn each class's field list
 * into a table of stored offsets and members, and Match later compares those members with live
 * state. Mission and period names are looked up on first use and the index is kept in the
 * condition object, so Match can write to its own object. The action context is not read, so the
 * answer does not depend on which ped owns the tree.
 */
#include "game/actiontree/conditions/MissionConditions.h"

#include <iterator>

#include "formats/MissionTreeFields.h"
#include "game/core/PunishmentService.h"
#include "game/core/ScriptAnswers.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Clock.h"
#include "game/world/World.h"

// The def argument of each list entry is not used here; the member initialisers in the class give
// the starting values.
#define MF_MISSION_COND_FIELD(C, T, member, offset, def) AT_STORED_FIELD(C, member, offset, T),
#define MF_MISSION_COND_STATICS(Class)                                                                \
    namespace {                                                                                       \
    const StoredField k##Class##Fields[] = {MF_MISSION_FIELDS_##Class(MF_MISSION_COND_FIELD, Class)}; \
    }                                                                                                 \
    AT_CONDITION_STATICS(Class, k##Class##Fields, kMissionStoredSize_##Class);
MF_MISSION_COND_STATICS(CMissionCond)
MF_MISSION_COND_STATICS(CMissionUnlockedCond)
MF_MISSION_COND_STATICS(ConditionLastMission)
MF_MISSION_COND_STATICS(CErrandCond)
MF_MISSION_COND_STATICS(CDayCond)
MF_MISSION_COND_STATICS(CPeriodCond)
MF_MISSION_COND_STATICS(CTimeCond)
MF_MISSION_COND_STATICS(CClassSkippedCond)
MF_MISSION_COND_STATICS(CLuaCond)
#undef MF_MISSION_COND_STATICS
#undef MF_MISSION_COND_FIELD

namespace {

// A looked-up index that names no mission of the table counts as none, so
// that no state is read outside it.
bool MissionCondPassed(int index) {
    return index >= 0 && g_MissionMgr.IsValidMission(index) && g_MissionMgr.State(index).m_nSuccesses > 0;
}

int MissionCondCachedIndex(const ActionTreeName& name, int32_t& cache) {
    // Whatever the first search returns replaces the -2 mark, a miss included, so a failing name
    // is not searched for on every match.
    if (cache == -2) cache = g_MissionMgr.FindMission(name);
    return cache;
}

}  // namespace

bool CMissionCond::Match(ActionContext*) {
    static const ActionTreeName kCurrentClassMission("CurrentClassMission");
    static const ActionTreeName kCurrentMission("CurrentMission");
    int index;
    // The two reserved names are resolved on every call and bypass the cache, because the mission
    // they stand for changes during play.
    if (m_MissionName == kCurrentClassMission) {
        index = g_MissionMgr.FindNextClassMission();
    } else if (m_MissionName == kCurrentMission) {
        const CMissionRunInst& top = g_MissionMgr.TopInst();
        // With no mission running the index is -1, which MissionCondPassed turns into false.
        index = top.IsOnMission() ? top.m_nMission : -1;
    } else {
        index = MissionCondCachedIndex(m_MissionName, m_nCachedIndex);
    }
    return MissionCondPassed(index);
}

bool CMissionUnlockedCond::Match(ActionContext*) {
    const int index = MissionCondCachedIndex(m_MissionName, m_nCachedIndex);
    if (!g_MissionMgr.IsValidMission(index)) return false;
    const CMissionState& state = g_MissionMgr.State(index);
    return state.m_nSuccesses > 0 || (state.m_nFlags & 0x10) != 0;
}

bool ConditionLastMission::Match(ActionContext*) {
    const int index = MissionCondCachedIndex(m_MissionName, m_nCachedIndex);
    // Without this test a failed lookup of -1 would match an instance whose last passed mission is
    // also -1.
    if (index < 0) return false;
    const CMissionRunInst& inst = m_bPrimary != 0 ? g_MissionMgr.PrimInst() : g_MissionMgr.SecInst();
    return inst.m_nLastPassedMission == index;
}

bool CErrandCond::Match(ActionContext*) { return CWorld::Player.GetErrandCompletions(m_nErrandType) > 0; }

bool CDayCond::Match(ActionContext*) { return g_ClassSchedule.IsDay(m_nDay, m_nFlag != 0); }

bool CPeriodCond::Match(ActionContext*) {
    const char* name = m_PeriodName.GetString();
    if (name == nullptr || name[0] == '\0') return false;
    // The flag, not the index, records that the search has run, since -1 is both the starting
    // value and a possible miss.
    if (!m_bLookedUp) {
        m_nCachedPeriod = g_ClassSchedule.FindPeriod(name);
        m_bLookedUp = true;
    }
    if (m_nCachedPeriod < 0) return false;
    return g_ClassSchedule.IsPeriodActive(m_nCachedPeriod, m_nMinutesBefore, m_nMinutesAfterStart);
}

bool CTimeCond::Match(ActionContext*) {
    return Clock::GetIsTimeInRange(unsigned(m_nFromHour), unsigned(m_nToHour), unsigned(m_nFromMinute),
                                   unsigned(m_nToMinute));
}

bool CClassSkippedCond::Match(ActionContext*) {
    const int skipped = PunishmentService().ClassSkipCount();
    // With m_nCount 3 and three classes skipped, the default test holds and the less-than test
    // does not.
    return m_bLessThan != 0 ? skipped < m_nCount : skipped >= m_nCount;
}

bool CLuaCond::Match(ActionContext*) {
    const char* script = m_ScriptName.GetString();
    const char* function = m_FunctionName.GetString();
    const bool noScript = script == nullptr || script[0] == '\0';
    const bool noFunction = function == nullptr || function[0] == '\0';
    if (noScript && noFunction) return false;
    if (noFunction) return false;
    // A missing script name goes on as an empty string, while a missing function name has already
    // answered false.
    return ScriptAnswers().ScriptCondition(noScript ? "" : script, function, &m_nCachedScript);
}
