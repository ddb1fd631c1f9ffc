#pragma once
// interim(game/anim): the cutscene manager; only what the memory manager, the
// input layer, the game stages and the cutscene-object track read and call
// exists.

class CCutsceneObject;
class CPropAnim;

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

    // interim(game/anim): no cutscene data is loaded yet (dropping it only
    // clears the switch), and the prop anims a cutscene drives are a list
    // that whoever runs the cutscene sets.
    static inline bool ms_loaded = false;
    static constexpr int kInterimMaxPropAnims = 8;
    static inline CPropAnim* ms_pInterimPropAnims[kInterimMaxPropAnims] = {};
    static inline int ms_nInterimPropAnims = 0;
    static void DeleteCutsceneData();
    static int GetNumberOfPropAnimsToUpdate();
    static CPropAnim* GetNthPropAnimToUpdate(int n);
};
