#pragma once
// interim(game/anim): the cutscene manager; only what the memory manager, the
// input layer, the game stages and the cutscene-object track read and call
// exists.

class CCutsceneObject;

class CCutsceneMgr {
public:
    // The cutscene's objects; empty slots are null.
    static constexpr int kNumCutsceneObjects = 30;
    static inline CCutsceneObject* ms_pCutsceneObjects[kNumCutsceneObjects] = {};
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
