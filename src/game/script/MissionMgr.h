#pragma once
// interim: the mission manager; missions are not read yet, so none is found.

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
    // Test hook: the index FindMission gives for "1_01" (-1 none).
    static inline int ms_nInterimFirstMission = -1;
};
