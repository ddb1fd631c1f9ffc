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
    static void SetAutoStart(int index);
    // The tutorials are updated even while the game is paused.
    static inline bool m_bForceTutorials = false;
    // The missions' names by index; the rest of their records comes with
    // the mission table.
    static inline std::vector<std::string> ms_missionNames;
};
