#pragma once
// The game's stages: the once-only start-up stages, the level
// initialisation that brings every game system up in a fixed order, the
// per-frame update that runs every system once in a fixed order, the
// shut-down and re-initialisation of a restart, the start of a new game,
// the memory clean-up and the disc-error screen.
#include <cstdint>

#include "base/Vector.h"
#include "game/core/GameState.h"

class CCamera;
class NrWorld;
struct SAabb;

// How the 3D stage makes the scene camera and the render world: the scene
// graph's own calls unless a test double stands in for them (to make one
// fail). Null puts the scene graph's calls back.
struct SceneFactory {
    CCamera* (*createCamera)(int width, int height, bool flag);
    NrWorld* (*createWorld)(SAabb* box);
};
void SetSceneFactory(const SceneFactory* factory);

class CGame : public CGameState {
public:
    static bool InitialiseOnceBeforeQvl();
    // False when the camera or the render world cannot be created.
    static bool InitialiseQvl();
    static bool InitialiseOnceAfterQvl();
    static bool Initialise(const char* levelFile);
    static void Process();
    static void ShutDownForRestart();
    static void InitialiseWhenRestarting();
    static void ReInitGameObjectVariables();
    static void NewGame();
    // Compacts the main heap: moves the blocks that may be re-seated.
    static void TidyUpMemory(bool moveTextures, bool waitForGpu);
    // Tidies up, then throws streamed world data away until the main heap's
    // largest free block reaches bytesNeeded or nothing more can go.
    static void DrasticTidyUpMemory(bool waitForGpu, unsigned long bytesNeeded);
    static void DisplayWiimoteStrapWarning();
    // The disc-error screen; true when an error was shown.
    static bool HandleDVDErrors(bool forceTest);

    static void SetShouldMovePlayer() { m_sShouldMovePlayer = true; }
    static void ResetShouldMovePlayer() { m_sShouldMovePlayer = false; }
    static bool ShouldMovePlayer() { return m_sShouldMovePlayer; }

    static char aDatFile[128];
    static int32_t gameTxdSlot;
    static bool m_sbRestartMission;
    static bool ms_bSystemReady;
    static bool m_sbReturnToFE;
    static bool m_sbLoadedGame;
    static int32_t m_sPlayerPositioningMechanism;
    static bool m_sShouldMovePlayer;
    static bool playingIntro;

    // The duration of this frame's streaming update, in milliseconds.
    static uint32_t ms_nStreamingUpdateMs;
};

// Registers the player model and the first clothing model as extra
// streamed objects.
void CGame__Hack_AddSecondarySwapModels();
