#include "game/flow/EngineHooks.h"

#include "base/General.h"
#include "base/MemoryMgr.h"
#include "base/Timer.h"
#include "base/WiiBufferedStream.h"
#include "engine/actiontree/ActionTreeArchive.h"
#include "engine/actiontree/EntityRef.h"
#include "engine/input/InputHooks.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/Movie.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "engine/script/LuaRealloc.h"
#include "game/actiontree/Catalogues.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/flow/Game.h"
#include "game/flow/GameMain.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/LoadIcon.h"
#include "game/flow/RenderGame.h"
#include "game/flow/Resets.h"
#include "game/flow/Settings.h"
#include "game/flow/UserInputHandlers.h"
#include "game/frontend/FrontEnd.h"
#include "game/streaming/Streaming.h"
#include "game/visuals/TimeOfDay.h"
#include "game/world/AreaTransitionManager.h"
#include "game/world/References.h"

namespace {

// Escalating clean-up of a main-heap allocation that found no room; the heap
// bounds the attempts.
void MainHeapMakeRoom(CMemoryHeap& heap, uint32_t roundedSize, int attempt) {
    CStreaming::MakeSpaceFor(int(roundedSize), false);
    if (attempt > 10)
        CGame::TidyUpMemory(true, false);
    else if (attempt > 6)
        CGame::TidyUpMemory(false, true);
    if (attempt > 12 && heap.GetLargestFreeBlock() < roundedSize) {
        CGame::TidyUpMemory(true, true);
        if (CCutsceneMgr::ms_cutsceneProcessing) CCutsceneMgr::RemoveEverythingBecauseCutsceneDoesntFitInMemory();
    }
}

float SmoothingRandom() { return g_EffectRandomNumberGenerator.GenerateFloat(); }

void HandleDiscErrors() { CGame::HandleDVDErrors(false); }
CCamera* ProjectionCamera() { return g_CameraManager.GetQvlCamera(); }
float NormalizedTime() { return gNormalizedTime; }
bool BleachedSeason() { return iActualSeasonCPV != 0; }

// A movie is skipped by letting go of A, B, Z or C on the first remote.
bool MovieSkipReleased() {
    Pad* pad = CPads::GetPad(0);
    if (pad == nullptr) return false;
    pad->Update();
    return pad->IsBeingReleased(UserInput::INPUT_A) || pad->IsBeingReleased(UserInput::INPUT_B) ||
           pad->IsBeingReleased(UserInput::INPUT_Z) || pad->IsBeingReleased(UserInput::INPUT_C);
}

bool SecondPlayerPlays() { return FrontEnd::ms_bIsIn2PMode; }

bool MayCheckController() {
    return !CCutsceneMgr::ms_running &&
           !(FrontEnd::m_bStoryModeActive && !FrontEnd::m_bFrontEndAndSelectScreensEnabled) && !g_RenderLoadIconOn &&
           g_CameraManager.GetScreenFadeStatus() == 0;
}

void PauseForController() {
    if (gpScreamer && !gpScreamer->m_bSoundPaused) gpScreamer->PauseSound();
    CTimer::StartUserPause();
}

void InitialiseSoundHardware() {
    if (gpScreamer) gpScreamer->InitHardware();
}

bool VibrationAllowed() {
    return g_Settings.m_Vibration && !(g_AreaTransitionManager && g_AreaTransitionManager->m_bLoading);
}

uint8_t* ActionTreeWorkBuffer() { return _work_buff; }

void SceneLightInputsForFrame(SceneLightInputs& in) {
    // interim(game/world): the time cycle has no colour tables, sun vector,
    // corona multiplier or lightning yet; the scene lights keep their
    // neutral colours and only the brightness setting applies.
    in.brightness = g_Settings.m_Brightness;
}

}  // namespace

void InstallEngineHooks() {
    MemoryMgrSetHooks({&MainHeapMakeRoom, &LuaReallocInit});
    CGeneral::SetSmoothingRandom(&SmoothingRandom);
    WiiBufferedStream::SetDiscWaitHook(&HandleDiscErrors);
    InstallActionTreeCatalogues();
    // interim(game/streaming): streamed prop trees are not served yet; their
    // names are looked up in the action-tree archive like any other tree.
    // interim(game/script): no script runtime keeps a register of loaded trees.
    SetActionTreeLoaderHooks({&LoadingScreenLoadingFile, nullptr, &ActionTreeWorkBuffer, nullptr, nullptr});
    SetEntityRefHooks({&HelperRegisterReference, &HelperCleanupOldReference});
    RenderHooks render{&handleResets, &HandleDiscErrors, &ProjectionCamera, &NormalizedTime, &BleachedSeason};
    render.sceneLightInputs = &SceneLightInputsForFrame;
    SetRenderHooks(render);
    MovieHooks movie;
    movie.handleResets = &handleResets;
    movie.handleDiscErrors = &CGame::HandleDVDErrors;
    movie.skipReleased = &MovieSkipReleased;
    SetMovieHooks(movie);
    InputHooks input;
    input.secondPlayerActive = &SecondPlayerPlays;
    input.mayCheckController = &MayCheckController;
    input.pauseForController = &PauseForController;
    input.gameAllowsInput = &GameAllowsInput;
    input.vibrationAllowed = &VibrationAllowed;
    input.initialiseSoundHardware = &InitialiseSoundHardware;
    SetInputHooks(input);
    UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
}
