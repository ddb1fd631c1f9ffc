#pragma once
// interim(game/missions): the mission manager; missions are not read from
// their table file yet, so the table holds only what is put in by hand and
// starts empty.
#include <cstdint>
#include <string>
#include <vector>

#include "base/Vector.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/missions/MissionRunInst.h"

// interim(game/missions): an offered mission's slot; only its mission.
class CMissionActiveInst {
public:
    int GetMission() const { return m_nMission; }
    int m_nMission = -1;
};

// The context the offered missions' controllers play in: it points at the
// slot being updated, so that their tracks know their mission.
class CMissionContext : public ActionContext {
public:
    CMissionActiveInst* m_pActiveInst = nullptr;
};

// A mission's progress: starts, passes and flags (0x02 hidden by the player,
// 0x08 attempted, 0x10 completed by force, 0x40 forced available, 0x80
// offered).
struct CMissionState {
    uint16_t m_nAttempts = 0;
    uint16_t m_nSuccesses = 0;
    uint8_t m_nFlags = 0;
};

// interim(game/missions): the fields of a mission's record that the
// trigger tracks read; the record itself comes with the mission table.
struct CMissionData {
    std::string m_ScriptName;
    std::string m_Title;
    int m_nType = 0;
    bool m_bEntryFee = false;
    int m_nEntryFee = 0;  // cents
    std::string m_NoMoneyText;
};

class CMissionMgr {
public:
    static void Init(const char* bank, const char* file);
    static void Update();
    static void Reset();
    static void StopAllMissions();
    static int FindMission(const char* name);
    // By the name's key; -1 when none.
    static int FindMission(const ActionTreeName& name);
    static void ForceUpdateTutorials();
    // The kind of the top running mission's record, -1 when none runs;
    // interim(game/missions): no mission runs yet, so it stays as set.
    static int TopInstKind() { return ms_nInterimTopKind; }
    static inline int ms_nInterimTopKind = -1;
    static void SetAutoStart(int index);
    // The tutorials are updated even while the game is paused.
    static inline bool m_bForceTutorials = false;
    // The missions' names by index; the rest of their records comes with
    // the mission table.
    static inline std::vector<std::string> ms_missionNames;

    // interim(game/missions): the primary and secondary instances are plain
    // records; a mission runs while either says so.
    static CMissionRunInst* PrimInst() { return &ms_InterimPrimInst; }
    static CMissionRunInst* SecInst() { return &ms_InterimSecInst; }
    // The secondary instance while it is on a mission, else the primary.
    static CMissionRunInst* TopInst() { return ms_InterimSecInst.IsOnMission() ? &ms_InterimSecInst : &ms_InterimPrimInst; }
    static bool IsOnMission() { return ms_InterimPrimInst.IsOnMission() || ms_InterimSecInst.IsOnMission(); }
    static inline CMissionRunInst ms_InterimPrimInst;
    static inline CMissionRunInst ms_InterimSecInst;
    // Where the hiding prop the player last entered stands (the sleep
    // restart may wake him there).
    static inline CVector ms_vecStealthPropPosition;

    // The number of missions; a mission's progress (no range check: callers
    // pass an index of the table) and its record.
    static int GetMissionsNum() { return int(ms_missionNames.size()); }
    static CMissionState& State(int i);
    static CMissionData& Data(int i);
    // interim(game/missions): no mission is offered, so there is no next
    // class mission (-1).
    static int FindNextClassMission() { return -1; }
    // Whether an offered mission's marker shows now.
    static bool ShouldShowTrigger(int mission, bool onlyIdle);
    // interim(game/missions): a start names itself and puts the mission on
    // the primary instance.
    static bool MissionStart(int mission, bool force);
    // interim(game/missions): activations are not evaluated; the request
    // names itself.
    static void UpdateActivations(bool all);
    // The context of the offered missions' controllers.
    static CMissionContext& MissionContext() { return ms_MissionContext; }
    static inline CMissionContext ms_MissionContext;

    // Set by a button trigger that starts its mission; cleared each update.
    static inline bool m_bLaunched = false;
    // The tutorial pause and the request that the current tutorial
    // complete, both set by the tutorial tracks.
    static inline bool m_bTutorialPause = false;
    static inline bool m_bTutorialCompleteRequest = false;

private:
    static inline std::vector<CMissionState> ms_InterimStates;
    static inline std::vector<CMissionData> ms_InterimData;
};
