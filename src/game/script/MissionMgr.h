#pragma once
// interim(game/script): the mission manager; missions are not read from
// their table file yet, so the table holds only what is put in by hand and
// starts empty.
#include <string>
#include <vector>

class CMissionMgr {
public:
    static void Init(const char* bank, const char* file);
    static void Update();
    static void Reset();
    static void StopAllMissions();
    static int FindMission(const char* name);
    static void ForceUpdateTutorials();
    // The kind of the top running mission's record, -1 when none runs;
    // interim(game/script): no mission runs yet, so it stays as set.
    static int TopInstKind() { return ms_nInterimTopKind; }
    static inline int ms_nInterimTopKind = -1;
    static void SetAutoStart(int index);
    // The tutorials are updated even while the game is paused.
    static inline bool m_bForceTutorials = false;
    // The missions' names by index; the rest of their records comes with
    // the mission table.
    static inline std::vector<std::string> ms_missionNames;
};
