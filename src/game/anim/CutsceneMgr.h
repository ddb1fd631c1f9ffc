#pragma once
// The cutscene manager: one pre-animated cutscene at a time, loaded from the
// cutscene archive, clocked by its audio, torn down afterwards. Everything is
// class-wide. The loading and the frame are in game/anim/cutscene/ (with what
// the manager asks of the folders above it, CutsceneLinks.h).
#include <cstdint>

#include "game/core/CutsceneActivity.h"

class CCutsceneObject;
class CPropAnim;
class CDirectory;
class ActionNode;
struct AM_Model;
struct AM_Hierarchy;

struct CutsceneSubtitle {
    int32_t start = 0;  // frames at 30 a second of audio time
    int32_t end = 0;
    char key[24] = {};
};

class CCutsceneMgr {
public:
    static constexpr int kNumCutsceneObjects = 30;
    static constexpr int kNumObjectNames = 60;
    static constexpr int kObjectNameSize = 64;
    static constexpr int kNumHierarchies = 10;
    static constexpr int kMaxPropAnims = 10;
    static constexpr int kDirEntries = 880;

    // The cutscene's objects; empty slots are null.
    static inline CCutsceneObject* ms_pCutsceneObjects[kNumCutsceneObjects] = {};
    static inline int ms_numCutsceneObjs = 0;
    // The flag and the clock folders below read (game/core/CutsceneActivity.h).
    static inline bool& ms_cutsceneProcessing = CutsceneActivity::ms_bProcessing;
    static inline bool ms_running = false;
    static inline bool ms_MiniRunning = false;
    static inline bool ms_loaded = false;
    static inline bool ms_animLoaded = false;
    static inline bool& ms_soundLoaded = CutsceneActivity::ms_bSoundLoaded;
    static inline bool ms_useLodMultiplier = false;
    static inline bool ms_wasCutsceneSkipped = false;
    static inline bool m_MiniSoundReady = false;
    static inline int ms_loadStatus = 0;
    static inline char ms_cutsceneName[65] = {};
    static inline float& ms_cutsceneTimer = CutsceneActivity::ms_fTimer;
    static inline uint32_t ms_ScreamOldTime = 0;
    static inline bool ms_bInitializedScreamOldTime = false;

    static inline char ms_CutsceneObjectNames[kNumObjectNames][kObjectNameSize] = {};
    static inline int ms_numObjectNames = 0;
    static inline int ms_CutsceneObjectModelIndexes[kNumCutsceneObjects] = {};
    static inline bool ms_CutsceneObjectHasFacialAnim[kNumCutsceneObjects] = {};
    static inline bool ms_CutsceneObjectUsesWinterModel[kNumCutsceneObjects] = {};
    static inline AM_Model* ms_pModels[kNumCutsceneObjects] = {};
    static inline int ms_uNumModels = 0;
    static inline AM_Hierarchy* ms_pHierarchies[kNumHierarchies] = {};
    static inline int ms_numHierarchies = 0;
    static inline CDirectory* ms_pCutsceneDir = nullptr;
    static inline CutsceneSubtitle* ms_SubtitleInfoArray = nullptr;
    static inline int ms_iNumSubtitles = 0;
    static inline int ms_iCurrentSubtitle = -1;
    static inline CPropAnim* ms_PropAnimsToUpdate[kMaxPropAnims] = {};
    static inline int ms_numPropAnimsToUpdate = 0;

    static void Initialise();
    static void Reset();
    static void CutSceneStartInitialization();
    static void SetActionNode(ActionNode* node);
    // 0 when the node cannot be found (file loaded first when given).
    static int SetActionNode(const char* name, const char* file);
    static void LoadCutsceneData(const char* name, bool loadSound);
    static void CreateCutsceneObject(int modelIndex);
    static void StartCutscene();
    static void setupAM_AnimatedCam();
    static void Update();
    static void UpdateFrameInfo();
    static void DrawSubtitles();
    static void DeleteCutsceneData();
    // Frees the world around the player for a cutscene that needs the
    // memory; run before the cutscene loads, never from the allocator.
    static void RemoveEverythingBecauseCutsceneDoesntFitInMemory();
    static uint32_t GetCutsceneTimeInMilleseconds();
    static void AddPAnimToNextCutscene(CPropAnim* propAnim);
    static int GetNumberOfPropAnimsToUpdate();
    static CPropAnim* GetNthPropAnimToUpdate(int n);
    static void LoadCutsceneSound(const char* name);
    static void SetMiniCutsceneSound(const char* name, float volume, int flag);
    static void StartMiniCutscene();
    static void FinishMiniCutscene();
    static bool HasLoaded() { return ms_loaded; }
    static bool IsRunning() { return ms_running; }

    // The animated camera's model (its animation drives the cutscene camera)
    // and the one object of one cutscene kept out of winter models.
    static const char* const kAnimatedCameraModel;
    static const char* const kCutsceneCarModel;
    static const char* const kWinterExceptCutscene;
    static const char* const kWinterExceptObject;
};

// Set once a cutscene has been torn down.
inline bool g_bAfterCutScene = false;
