#pragma once
// interim(game/anim): the cutscene manager; only what the memory manager, the
// input layer and the game stages read and call exists.

class CCutsceneMgr {
public:
    // A cutscene is being processed.
    static bool ms_cutsceneProcessing;
    // A cutscene runs.
    static inline bool ms_running = false;
    // The cutscene is a mini cutscene.
    static inline bool ms_MiniRunning = false;
    // Frees the world around the player for a cutscene that needs the memory.
    static void RemoveEverythingBecauseCutsceneDoesntFitInMemory();

    static void Initialise();
    static void Update();
    static void Reset();
    static void DrawSubtitles();
};
