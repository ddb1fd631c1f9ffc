#pragma once
// interim: the cutscene manager; only what the memory manager reads exists.

class CCutsceneMgr {
public:
    // A cutscene is being processed.
    static bool ms_cutsceneProcessing;
    // Frees the world around the player for a cutscene that needs the memory.
    static void RemoveEverythingBecauseCutsceneDoesntFitInMemory();
};
