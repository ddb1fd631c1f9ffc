#pragma once
// interim(game/missions): the mission manager; missions are not read from
// their table file yet, so the table holds only what is put in by hand and
// starts empty.
#include <string>
#include <vector>

#include "base/Vector.h"
#include "game/missions/MissionRunInst.h"

class CMissionMgr {
public:
    static void Init(const char* bank, const char* file);
    static void Update();
    static void Reset();
    static void StopAllMissions();
    static int FindMission(const char* name);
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
    static bool IsOnMission() { return ms_InterimPrimInst.IsOnMission() || ms_InterimSecInst.IsOnMission(); }
    static inline CMissionRunInst ms_InterimPrimInst;
    static inline CMissionRunInst ms_InterimSecInst;
    // Where the hiding prop the player last entered stands (the sleep
    // restart may wake him there).
    static inline CVector ms_vecStealthPropPosition;
};
