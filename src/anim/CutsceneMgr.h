#pragma once
// interim: the cutscene manager; only what the memory manager and the input
// layer read exists.

class CCutsceneMgr {
public:
    // A cutscene is being processed.
    static bool ms_cutsceneProcessing;
    // A cutscene runs.
    static inline bool ms_running = false;
    // Frees the world around the player for a cutscene that needs the memory.
    static void RemoveEverythingBecauseCutsceneDoesntFitInMemory();
};
