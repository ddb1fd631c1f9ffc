/*
 * Connects the engine and the lower game folders to the game code above them, through function
 * pointers and service objects. The small functions and classes turn game state into the form each
 * hook asks for, and read it when called, not when installed, so later changes to settings or
 * flags are seen. InstallEngineHooks is the outer call: it sets the entity and lip-sync hooks,
 * runs InstallGameHooks for the services, then fills the memory, loading, render, menu, movie and
 * input hooks. Several adapters test a global pointer first, so they can answer while that object
 * does not exist.
 */
#include "game/flow/EngineHooks.h"
#include "game/flow/FrontEndHooksInstall.h"

#include <new>

#include "base/General.h"
#include "base/Hash.h"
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
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "engine/render/scenegraph/ClumpMotionBlur.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "engine/script/LuaRealloc.h"
#include "game/actiontree/Catalogues.h"
#include "game/actiontree/tracks/SpeechTracks.h"
#include "game/audio/SpeechManager.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/POIService.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/AudioWii.h"
#include "game/flow/SoundServicesImpl.h"
#include "game/flow/SpeechServicesImpl.h"
#include "game/flow/SpeechLinksImpl.h"
#include "game/audio/GameAudioImpl.h"
#include "game/audio/SfxAudioManager.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/camera/CameraHooks.h"
#include "game/core/GameState.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/effects/EffectRandomNumberGenerator.h"
#include "game/effects/GameEffectsImpl.h"
#include "game/flow/FrameRateRun.h"
#include "game/flow/GameLogic.h"
#include "game/core/CameraService.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/HudService.h"
#include "game/core/Progress.h"
#include "game/core/ScriptEvents.h"
#include "game/core/StreamingWorld.h"
#include "game/flow/Game.h"
#include "game/flow/GameMain.h"
#include "game/flow/MinigameLinkAnswers.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/LoadIcon.h"
#include "game/flow/RenderGame.h"
#include "game/flow/WorldEffectLinks.h"
#include "game/flow/Resets.h"
#include "game/flow/GameStoreServices.h"
#include "game/flow/FrameServicesImpl.h"
#include "game/flow/GameServices.h"
#include "game/flow/GameStreamingStores.h"
#include "game/flow/CutsceneLinksInstall.h"
#include "game/flow/ScriptHooks.h"
#include "game/flow/Settings.h"
#include "game/flow/StreamingServices.h"
#include "game/flow/UserInputHandlers.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Font.h"
#include "game/hud/HUDComponentFactory.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDStoreHosts.h"
#include "game/hud/HudServiceImpl.h"
#include "game/hud/LipSyncData.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFacialAnimControl.h"
#include "game/minigames/HUDDodgeBall.h"
#include "game/script/commands/CutsceneCommands.h"
#include "game/script/commands/ObjectCommands.h"
#include "game/minigames/dodgeball/DodgeballMatchRules.h"
#include "game/minigames/dodgeball/DodgeballPhysics.h"
#include "game/minigames/dodgeball/DodgeballTracks.h"
#include "game/actiontree/conditions/PropTargetConditions.h"
#include "game/script/ScriptManager.h"
#include "game/progress/ProgressImpl.h"
#include "game/missions/MissionLinks.h"
#include "game/script/MissionScriptsImpl.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/ScriptEntities.h"
#include "game/streaming/Streaming.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/CullZones.h"
#include "game/visuals/TimeOfDay.h"
#include "game/visuals/Weather.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/world/EntityMotionBlur.h"
#include "game/streaming/RefCounter.h"
#include "game/world/References.h"
#include "game/world/ExtraArea.h"
#include "game/visuals/Occlusion.h"
#include "game/world/Entity.h"
#include "game/visuals/TimeCycle.h"
#include "host/Platform.h"
#include "host/remote/Kpad.h"

namespace {

// The objectives' links with the scripted-cut flag the cutscene commands keep.
class FlowObjectivePedLinks final : public ObjectivePedLinks {
public:
    // The leading :: picks the global function; without it the method would call itself without
    // end.
    bool IsNISRunning() override { return ::IsNISRunning() != 0; }
};

// What streaming asks of the world each frame.
class FlowStreamingWorld final : public IStreamingWorld {
public:
    void RequestExtraAreaTexturesFadeIn() override { CExtraArea::RequestTexturesFadeIn(); }
};

}  // namespace

namespace {

// What a mission's end asks of the game logic above the missions.
class FlowMissionLinks : public IMissionLinks {
public:
    void GameLogicMissionFail(bool busted, bool knockedOut, bool extra) override {
        GameLogic::getInstance()->MissionFail(busted, knockedOut, extra);
    }
    void ResurrectPlayer(bool atMissionStart) override {
        // The link has no place for a camera position, so the vector passed along is local and
        // dropped on return.
        CVector camera;
        GameLogic::getInstance()->ResurrectPlayer(atMissionStart, camera);
    }
};

FlowMissionLinks& TheFlowMissionLinks() {
    static FlowMissionLinks links;
    return links;
}


// Escalating clean-up of a main-heap allocation that found no room; the heap
// bounds the attempts.
void MainHeapMakeRoom(CMemoryHeap& heap, uint32_t roundedSize, int attempt) {
    // Streamed data is asked to give way on every attempt; the heavier steps below join in as the
    // count rises. Attempts 0 to 6 do only this, 7 to 10 add a tidy-up with (false, true), and
    // from 11 on it is (true, false).
    CStreaming::MakeSpaceFor(int(roundedSize), false);
    if (attempt > 10)
        CGame::TidyUpMemory(true, false);
    else if (attempt > 6)
        CGame::TidyUpMemory(false, true);
    // From attempt 13 both kinds of tidy-up run together, but only if there is still no single
    // block of the wanted size. The largest block is compared, not the total free memory, because
    // an allocation needs one unbroken piece.
    if (attempt > 12 && heap.GetLargestFreeBlock() < roundedSize) {
        CGame::TidyUpMemory(true, true);
    }
}

// Draws from the generator the effects use, so each call here also moves their random sequence on.
float SmoothingRandom() { return g_EffectRandomNumberGenerator.GenerateFloat(); }

// Fixes the argument at false, so the handler fits hooks that pass nothing.
void HandleDiscErrors() { CGame::HandleDVDErrors(false); }
CCamera* ProjectionCamera() { return g_CameraManager.GetQvlCamera(); }
float NormalizedTime() { return gNormalizedTime; }
bool BleachedSeason() { return iActualSeasonCPV != 0; }

bool WideScreenSetting() { return g_Settings.m_WideScreen != 0; }
// A movie is skipped by letting go of A, B, Z or C on the first remote.
bool MovieSkipReleased() {
    Pad* pad = CPads::GetPad(0);
    if (pad == nullptr) return false;
    // Updated before the tests, so they see the buttons as of this call. Without a pad the movie
    // cannot be skipped.
    pad->Update();
    return pad->IsBeingReleased(UserInput::INPUT_A) || pad->IsBeingReleased(UserInput::INPUT_B) ||
           pad->IsBeingReleased(UserInput::INPUT_Z) || pad->IsBeingReleased(UserInput::INPUT_C);
}

bool SecondPlayerPlays() { return FrontEnd::ms_bIsIn2PMode; }

bool MayCheckController() {
    // Every condition has to hold: no cutscene, no loading icon, a fade status of 0, and no story
    // mode in play. Story mode blocks the check only while the front end and select screens are
    // off.
    return !CCutsceneMgr::ms_running &&
           !(FrontEnd::m_bStoryModeActive && !FrontEnd::m_bFrontEndAndSelectScreensEnabled) && !g_RenderLoadIconOn &&
           g_CameraManager.GetScreenFadeStatus() == 0;
}

void PauseForController() {
    // Sound that is already paused is not paused a second time; the timer's pause starts either
    // way.
    if (gpScreamer && !gpScreamer->m_bSoundPaused) gpScreamer->PauseSound();
    CTimer::StartUserPause();
}

// The kit starts before the audio manager exists.
void InitialiseSoundHardware() { cSfxAudioManager::InitHardware(); }

bool VibrationAllowed() {
    // Vibration is held back while an area loads. With no transition manager yet, nothing counts
    // as loading and the setting alone decides.
    return g_Settings.m_Vibration && !(g_AreaTransitionManager && g_AreaTransitionManager->m_bLoading);
}

uint8_t* ActionTreeWorkBuffer() { return _work_buff; }

// A streamed prop tree is requested and served at once; it arrives through
// the streaming load, which hands it to the action-tree engine.
bool StreamPropTree(const char* baseName) {
    // A name without a slot gives -1 and ends here, before anything is requested.
    const int slot = g_PropActionTreeRefCount.GetSlotIndex(baseName);
    if (slot == -1) return false;
    // Tree slots lie one after another in the streaming index, so slot 3 is kFirstActionTree + 3.
    CStreaming::RequestModel(StreamIndex::kFirstActionTree + slot, 0x17);
    CStreaming::LoadAllRequestedModels(false);
    // True says that the name had a slot and the load was run; the outcome of the load itself is
    // not looked at here.
    return true;
}

// The cycle's colours carry no alpha that is used here, so it is set to 1.
RGBAReal LightColour(const simpleColorFloat& c) { return RGBAReal{c.red, c.green, c.blue, 1.0f}; }

}  // namespace

// Gathers the lighting values for one frame, mostly from the current time cycle entry. It
// overwrites the fields it names and leaves any others in the struct as the caller had them.
void SceneLightInputsForFrame(SceneLightInputs& in) {
    const cycleInterpolate& cycle = CTimeCycle::m_currentCycle;
    in.worldAmbient = LightColour(cycle.ambientWorld);
    // Peds take the cycle's ambientObjects colour, while props have an ambientProps colour of
    // their own.
    in.pedAmbient = LightColour(cycle.ambientObjects);
    in.propAmbient = LightColour(cycle.ambientProps);
    in.directional1 = LightColour(cycle.directional);
    in.directional2 = LightColour(cycle.backDirectional);
    in.pedAmbientFactor[0] = cycle.pedAmbientFactor[0];
    in.pedAmbientFactor[1] = cycle.pedAmbientFactor[1];
    in.lightsMult = CCoronas::LightsMult;
    // A flash counts only when all three agree: lightning is flashing, the camera is not in a
    // no-rain zone, and the current area is outside. Indoors the scene is not lit by it.
    in.lightningFlash = Weather::LightningFlash && !CCullZones::CamNoRain() && CGame::IsOutSide(CGame::currArea);
    in.vectorToSun = CTimeCycle::m_VectorToSun;
    in.brightness = g_Settings.m_Brightness;
}

namespace {

void TimeCycleFogColour(uint8_t rgb[3]) {
    // Writes three bytes in the order red, green, blue; the caller's array needs room for exactly
    // those.
    const simpleColor& fog = CTimeCycle::m_currentCycle.fogColour;
    rgb[0] = fog.red;
    rgb[1] = fog.green;
    rgb[2] = fog.blue;
}

// The home-button menu's view of the game.
void ReadRemoteForHomeMenu(int remote, HomeMenuRemoteInput& in) {
    static const struct {
        UserInput::Type type;
        uint32_t bit;
    } kButtons[] = {{UserInput::INPUT_HOME, WPAD_BUTTON_HOME}, {UserInput::INPUT_UP, WPAD_BUTTON_UP},
                    {UserInput::INPUT_DOWN, WPAD_BUTTON_DOWN}, {UserInput::INPUT_A, WPAD_BUTTON_A},
                    {UserInput::INPUT_B, WPAD_BUTTON_B},       {UserInput::INPUT_PLUS, WPAD_BUTTON_PLUS},
                    {UserInput::INPUT_MINUS, WPAD_BUTTON_MINUS}};
    // Any state other than 0 counts as held. Bits are only added, never cleared, so the caller has
    // to pass in.held already emptied; A and B together set both of their bits.
    for (const auto& b : kButtons)
        if (Platform_GetUserInputState(b.type, remote) != 0.0f) in.held |= b.bit;
    in.stickY = Platform_GetUserInputState(UserInput::INPUT_STICK_Y, remote);
}
bool DiscErrorOnScreen() { return g_bIsErrorMessageOnScreen; }
void PauseGameSound() {
    if (gpScreamer) gpScreamer->PauseSound();
}
void ContinueGameSound() {
    if (gpScreamer) gpScreamer->ContinueSound();
}
bool OtherPauseHolder() {
    // One true condition is enough. The audio test reads m_bPaused, which is a different flag from
    // the m_bSoundPaused that PauseForController looks at.
    return FrontEnd::ms_bMPPauseMenuActive || FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive ||
           (gpScreamer && gpScreamer->m_bPaused) || FrontEnd::ms_bMiniGameInfoActive ||
           FrontEnd::ms_bNoControllerMessage || g_bIsErrorMessageOnScreen ||
           Platform_PadGetDisplayMsgObsoleteController() || Platform_PadGetDisplayMsgNoControllerDelaying();
}
bool CutsceneRunning() { return CCutsceneMgr::ms_running; }
// Only raises a flag, as RequestReset does, so nothing is torn down inside the menu's own call.
void RequestReturnToMenu() { g_bIsReturnToWiiMenu = true; }
void RequestReset() { g_bIsReset = true; }

// The HUD as the cameras ask of it: a component's visibility, and the
// weapons element's state (the only state the HUD keeps).
bool CameraHudComponentVisible(int id) {
    // The range is tested before the array is indexed. An id out of range and an empty slot both
    // count as not visible.
    if (id < 0 || id >= CHud::kComponents) return false;
    const HUDComponent* component = CHud::m_HUDComponentPtrArray[id];
    return component != nullptr && component->GetVisibility();
}

int CameraHudComponentState(int id) { return id == HUDWeapons::kSlot ? HudService().WeaponsState() : 0; }

}  // namespace

// Hands the game's services to the code that reaches them by pointer. What is passed by address
// must live on after this function returns, hence the function-local statics for objects made
// here.
void InstallGameHooks() {
    InstallGameServices();
    InstallWorldEffectLinks();
    InstallFrontEndHooks();
    AddStreamingReads();
    AddStreamingServices();
    SetScriptEvents(&TheScriptEvents());
    SetMissionScripts(&TheMissionScripts());
    SetMissionLinks(&TheFlowMissionLinks());
    InstallMinigameLinks();
    // The objectives hold ambient peds back while a script's cut runs.
    static FlowObjectivePedLinks s_ObjectivePedLinks;
    SetObjectivePedLinks(&s_ObjectivePedLinks);
    SetProgress(&TheProgress());
    static FlowStreamingWorld s_StreamingWorld;
    SetStreamingWorld(&s_StreamingWorld);
    SetPointsOfInterest(&ThePOIService());
    SetGameAudio(&TheGameAudio());
    SetSoundServices(&TheSoundServices());
    SetSpeechServices(&TheSpeechServices());
    SetSpeechLinks(&TheSpeechLinks());
    // Ties the speech tracks' callback list to the speech manager's frame, so the manager needs no
    // knowledge of the tracks.
    SpeechManager::SetFrameHook(&SpeechTrack::UpdateSpeechCallbackList);
    SetGameEffects(&TheGameEffects());
    SetCameraService(&TheCameraService());
    SetHudService(&TheHudService());
    // With nothrow, running out of memory gives a null component instead of an exception, so
    // whoever uses the maker has to expect null.
    SetHUDDodgeballMaker([]() -> HUDComponent* { return new (std::nothrow) HUDDodgeBall; });
    CDodgeballPhysics::ms_pLuaFuncRef = &g_BBallCollisionCallback;
    InstallDodgeballViews();
    // Unpacks the request: the first seven fields shape the cone, the other five are handed to its
    // intersection test. The cone is built anew for each test and keeps nothing between them.
    CDodgeballPickupBallTrack::s_pConeTest = [](const CDodgeballPickupBallTrack::ConeTest& t) {
        const CCatchCone cone(t.owner, t.socket, t.offset, t.tilt, t.length, t.half1, t.half2);
        return cone.Intersects(t.position, t.velocity, t.radius, t.radiusScale, t.option);
    };
    SetFrameServices(&TheFrameServices());
    SetStoreScreenFactory(&TheStoreScreenFactory());
    SetStoreServices(&TheGameStoreServices());
    // Static because SetCameraHooks receives its address. The two settings lambdas read g_Settings
    // at each call, so a change in the options needs no new installation.
    static CameraHooks s_CameraHooks;
    s_CameraHooks.wideScreen = [] { return g_Settings.m_WideScreen != 0; };
    s_CameraHooks.invertLook = [] { return g_Settings.m_OptionBytes5[2] != 0; };
    s_CameraHooks.hudComponentVisible = &CameraHudComponentVisible;
    s_CameraHooks.hudComponentState = &CameraHudComponentState;
    // The covered frame the loading icon takes over from.
    s_CameraHooks.drawCoveredFrame = [] {
        // Nothing is drawn without a camera or when the update cannot begin. After a successful
        // BeginUpdate the path runs straight to EndUpdate, and the two must stay paired.
        if (Scene.camera == nullptr || !Scene.camera->BeginUpdate(true)) return;
        // The fade is drawn before the 2D items, so those lie on top of it and stay visible on a
        // covered frame.
        DoFade();
        Render2dStuffAfterFade();
        Scene.camera->EndUpdate();
        Scene.camera->ShowRaster();
    };
    s_CameraHooks.scriptEntity = [](unsigned int handle, int type) { return GetEntity(handle, static_cast<EntityTypeEnum>(type), false, false); };
    SetCameraHooks(&s_CameraHooks);
}

// Installs everything, including InstallGameHooks, so a caller needs only this one.
void InstallEngineHooks() {
    CEntity::SetOccludedTest(&COcclusion::IsEntityOccluded);
    // A talking ped's mouth follows its line's lip-sync samples: the line
    // hands its handle to the ped's face, and the face reads the amplitude.
    PedMouthControl::ms_pfnAmplitude = &LipSyncData::GetSoundAmplitude;
    LipSyncData::SetMouthBinder([](CEntity* entity, uint32_t handle) {
        // The type test must come before the cast to CPed. Other entities, and peds without a face
        // control, are passed over and their line moves no mouth.
        if (entity->GetType() != ENTITY_TYPE_PED) return;
        if (PedFacialAnimControl* face = static_cast<CPed*>(entity)->GetFacialAnimControl())
            face->m_Mouth.SetLipSyncSound(handle);
    });
    InstallGameHooks();
    MemoryMgrSetHooks({&MainHeapMakeRoom, &LuaReallocInit});
    CGeneral::SetSmoothingRandom(&SmoothingRandom);
    WiiBufferedStream::SetDiscWaitHook(&HandleDiscErrors);
    InstallActionTreeCatalogues();
    InstallGameStreamingStores();
    // These values go in by position, so their order has to match the struct's members; two hooks
    // with the same signature could be swapped without a compile error.
    SetActionTreeLoaderHooks({&LoadingScreenLoadingFile, &StreamPropTree, &ActionTreeWorkBuffer,
                              &ScriptManager::RecordStaticActionNode, &ScriptManager::RemoveStaticActionNode});
    InstallScriptHooks();
    InstallCutsceneLinks();
    SetEntityRefHooks({&HelperRegisterReference, &HelperCleanupOldReference});
    // The first five hooks go in by position and the rest by name. A new member in RenderHooks
    // belongs after those five, or the values here shift.
    RenderHooks render{&handleResets, &HandleDiscErrors, &ProjectionCamera, &NormalizedTime, &BleachedSeason};
    render.sceneLightInputs = &SceneLightInputsForFrame;
    render.fogColour = &TimeCycleFogColour;
    render.frontEndTexture = &FrontEnd::GetFrontEndTexturePtr;
    render.wideScreen = &WideScreenSetting;
    SetRenderHooks(render);
    SetClumpMotionBlurHooks({&EntityMotionBlurPose, &EntityMotionBlurRender});
    HomeMenuHooks menu;
    menu.readRemote = &ReadRemoteForHomeMenu;
    menu.errorMessageOnScreen = &DiscErrorOnScreen;
    menu.pauseGameSound = &PauseGameSound;
    menu.continueGameSound = &ContinueGameSound;
    menu.otherPauseHolder = &OtherPauseHolder;
    menu.cutsceneRunning = &CutsceneRunning;
    menu.updateAudioDevice = &AudioWii::UpdateAudioDevice;
    menu.requestReturnToMenu = &RequestReturnToMenu;
    menu.requestReset = &RequestReset;
    CHomeButtonMenu::SetHooks(menu);
    // The same test answers the home menu and the font code, so both agree on when a disc error is
    // showing.
    CFont::ms_pfnErrorMessageOnScreen = &DiscErrorOnScreen;
    CFont::ms_pfnDrawTitleFrameNow = &DrawTitleFrameNow;
    MovieHooks movie;
    movie.handleResets = &handleResets;
    // Takes CGame's handler itself, since this hook passes the bool that HandleDiscErrors fixes at
    // false for the render hooks.
    movie.handleDiscErrors = &CGame::HandleDVDErrors;
    movie.skipReleased = &MovieSkipReleased;
    SetMovieHooks(movie);
    platform::SetEndOfRunCheck(&FrameRateRun::EndOfRun);
    InputHooks input;
    input.secondPlayerActive = &SecondPlayerPlays;
    input.mayCheckController = &MayCheckController;
    input.pauseForController = &PauseForController;
    input.gameAllowsInput = &GameAllowsInput;
    input.vibrationAllowed = &VibrationAllowed;
    input.initialiseSoundHardware = &InitialiseSoundHardware;
    SetInputHooks(input);
    // Handlers are made through this factory, so the input manager can create the game's own kinds
    // without knowing them.
    UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
}
