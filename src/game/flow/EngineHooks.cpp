#include "game/actiontree/tracks/CameraZoomControlTrack.h"
#include "game/flow/EngineHooks.h"

#include <cstring>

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
#include "game/ai/EntityPathWrappers.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/ai/POIManager.h"
#include "game/ai/POIService.h"
#include "game/ai/PathManager.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/StimulusBuffer.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/AudioWii.h"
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
#include "game/core/GameHooks.h"
#include "game/core/CameraService.h"
#include "game/core/GameAudio.h"
#include "game/core/GameEffects.h"
#include "game/core/HudService.h"
#include "game/core/Progress.h"
#include "game/core/ProjectileTable.h"
#include "game/core/WorldWeapons.h"
#include "game/core/ScriptEvents.h"
#include "game/flow/Game.h"
#include "game/flow/GameMain.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/LoadIcon.h"
#include "game/flow/RenderGame.h"
#include "game/flow/Resets.h"
#include "game/flow/GameStoreServices.h"
#include "game/flow/FrameServicesImpl.h"
#include "game/flow/GameStreamingStores.h"
#include "game/flow/CutsceneLinksInstall.h"
#include "game/flow/ScriptHooks.h"
#include "game/flow/Settings.h"
#include "game/flow/StreamingGameHooks.h"
#include "game/flow/UserInputHandlers.h"
#include "game/frontend/FEMessage.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/SaveLocationRegistry.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDStoreHosts.h"
#include "game/hud/HudServiceImpl.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/script/commands/CutsceneCommands.h"
#include "game/script/LuaScript.h"
#include "game/progress/PrankSystem.h"
#include "game/script/Punish.h"
#include "game/script/ScriptManager.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/minigames/Minigame.h"
#include "game/minigames/Race.h"
#include "game/missions/CharacterTriggers.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/ProgressImpl.h"
#include "game/progress/Stats.h"
#include "game/missions/MissionLinks.h"
#include "game/script/MissionScriptsImpl.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/ScriptEntities.h"
#include "game/streaming/Streaming.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/CullZones.h"
#include "game/visuals/Occlusion.h"
#include "game/visuals/TimeOfDay.h"
#include "game/visuals/Weather.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/TriggerManager.h"
#include "game/physics/Projectile.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/WorldWeaponsImpl.h"
#include "game/placement/IplStore.h"
#include "game/world/EntityMotionBlur.h"
#include "game/streaming/RefCounter.h"
#include "game/world/References.h"
#include "game/visuals/TimeCycle.h"
#include "host/Platform.h"
#include "host/remote/Kpad.h"

namespace {

// The objectives' links with the scripted-cut flag the cutscene commands keep.
class FlowObjectivePedLinks final : public ObjectivePedLinks {
public:
    bool IsNISRunning() override { return ::IsNISRunning() != 0; }
};

}  // namespace

namespace {

// A mission condition's script call: the script is found once and then
// followed by its id, so a script unloaded since is looked up again rather
// than called through a stale pointer.
bool MissionConditionScriptCall(const char* script, const char* function, int* scriptId) {
    LuaScript* found = *scriptId >= 0 ? ScriptManager::GetScriptByID(*scriptId) : nullptr;
    if (found == nullptr) {
        *scriptId = -1;
        if (std::strcmp(script, "mission") == 0) {
            const CMissionRunInst& top = g_MissionMgr.TopInst();
            if (!top.IsOnMission() || !g_MissionMgr.IsValidMission(top.m_nMission)) return false;
            const char* name = g_MissionMgr.Data(top.m_nMission).m_ScriptName.GetString();
            if (name == nullptr) return false;
            found = ScriptManager::GetScriptByName(name);
        } else {
            found = ScriptManager::GetScriptByName(script);
        }
        if (found == nullptr) found = ScriptManager::GetScript(0);
        if (found == nullptr) return false;
        *scriptId = found->GetID();
    }
    return found->ExecuteFunctionCall(function, 0, false) > 0;
}

// What a mission's end asks of the game logic above the missions.
class FlowMissionLinks : public IMissionLinks {
public:
    void GameLogicMissionFail(bool busted, bool knockedOut, bool extra) override {
        GameLogic::getInstance()->MissionFail(busted, knockedOut, extra);
    }
    void ResurrectPlayer(bool atMissionStart) override {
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
    CStreaming::MakeSpaceFor(int(roundedSize), false);
    if (attempt > 10)
        CGame::TidyUpMemory(true, false);
    else if (attempt > 6)
        CGame::TidyUpMemory(false, true);
    if (attempt > 12 && heap.GetLargestFreeBlock() < roundedSize) {
        CGame::TidyUpMemory(true, true);
    }
}

float SmoothingRandom() { return g_EffectRandomNumberGenerator.GenerateFloat(); }

void HandleDiscErrors() { CGame::HandleDVDErrors(false); }
CCamera* ProjectionCamera() { return g_CameraManager.GetQvlCamera(); }
float NormalizedTime() { return gNormalizedTime; }
bool BleachedSeason() { return iActualSeasonCPV != 0; }

bool WideScreenSetting() { return g_Settings.m_WideScreen != 0; }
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

// A streamed prop tree is requested and served at once; it arrives through
// the streaming load, which hands it to the action-tree engine.
bool StreamPropTree(const char* baseName) {
    const int slot = g_PropActionTreeRefCount.GetSlotIndex(baseName);
    if (slot == -1) return false;
    CStreaming::RequestModel(StreamIndex::kFirstActionTree + slot, 0x17);
    CStreaming::LoadAllRequestedModels(false);
    return true;
}

RGBAReal LightColour(const simpleColorFloat& c) { return RGBAReal{c.red, c.green, c.blue, 1.0f}; }

// The scene lights follow the time cycle's blended colours and sun.
void SceneLightInputsForFrame(SceneLightInputs& in) {
    const cycleInterpolate& cycle = CTimeCycle::m_currentCycle;
    in.worldAmbient = LightColour(cycle.ambientWorld);
    in.pedAmbient = LightColour(cycle.ambientObjects);
    in.propAmbient = LightColour(cycle.ambientProps);
    in.directional1 = LightColour(cycle.directional);
    in.directional2 = LightColour(cycle.backDirectional);
    in.pedAmbientFactor[0] = cycle.pedAmbientFactor[0];
    in.pedAmbientFactor[1] = cycle.pedAmbientFactor[1];
    in.lightsMult = CCoronas::LightsMult;
    in.lightningFlash = Weather::LightningFlash && !CCullZones::CamNoRain() && CGame::IsOutSide(CGame::currArea);
    in.vectorToSun = CTimeCycle::m_VectorToSun;
    in.brightness = g_Settings.m_Brightness;
}

void TimeCycleFogColour(uint8_t rgb[3]) {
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
    return FrontEnd::ms_bMPPauseMenuActive || FrontEnd::m_bStartMenuActive || FrontEnd::m_bSelectMenuActive ||
           (gpScreamer && gpScreamer->m_bPaused) || FrontEnd::ms_bMiniGameInfoActive ||
           FrontEnd::ms_bNoControllerMessage || g_bIsErrorMessageOnScreen ||
           Platform_PadGetDisplayMsgObsoleteController() || Platform_PadGetDisplayMsgNoControllerDelaying();
}
bool CutsceneRunning() { return CCutsceneMgr::ms_running; }
void RequestReturnToMenu() { g_bIsReturnToWiiMenu = true; }
void RequestReset() { g_bIsReset = true; }

int CurrentWeatherType() { return Weather::WeatherType; }

// The front end's message screen (FrontEnd's screen 7) with a key's text.
void ShowMessageScreen(const char* key) {
    constexpr int kMessageScreen = 7;
    FrontEnd::m_eCurrentScreen = kMessageScreen;
    FEMessage::SetMessage(key, false);
}

bool RacerInsideRect(const CRect& rect) {
    const Minigame* minigame = Minigame::ms_pCurMinigame;
    return minigame != nullptr && minigame->m_bRunning && minigame->GetName() == CRace::kMinigameNumber &&
           CRace::RacerInsideRect(rect);
}

void DartStuck(const CVector& at, const CVector& normal) {
    MGDartsPlaySound(at);
    MGDartsAddShadow(at, normal);
}

// The squared ped detail distance, a multiple of the camera's default.
void ScalePedLodDistance(float factor) {
    CVisibilityPlugins::SetPedDefaultLodDist();
    CVisibilityPlugins::ms_pedLodDist *= factor;
}

bool WantsStreamingForView(CEntity* entity) {
    return CRenderer::SetupEntityVisibility(entity) == CRenderer::kVisibilityStreamMe;
}

void AddOccluder(const CVector& centre, float width, float length, float height, float rotation, int area) {
    COcclusion::AddOne(centre.x, centre.y, centre.z, width, length, height, rotation, area, 0);
}

void DrawFadeLayers() {
    DoFade();
    Render2dStuffAfterFade();
}

// The HUD as the cameras ask of it: a component's visibility, and the
// weapons element's state (the only state the HUD keeps).
bool CameraHudComponentVisible(int id) {
    if (id < 0 || id >= CHud::kComponents) return false;
    const HUDComponent* component = CHud::m_HUDComponentPtrArray[id];
    return component != nullptr && component->GetVisibility();
}

int CameraHudComponentState(int id) { return id == HUDWeapons::kSlot ? HudService().WeaponsState() : 0; }

}  // namespace

void InstallGameHooks() {
    GameHooks hooks;
    hooks.tidyUpMemory = &CGame::TidyUpMemory;
    hooks.loadingScreen = &LoadingScreen;
    hooks.loadIconStart = &LoadIconStart;
    hooks.loadIconStop = &LoadIconStop;
    hooks.loadIconFade = &LoadIconFade;
    hooks.loadIconRender = &LoadIconRender;
    hooks.drawFadeLayers = &DrawFadeLayers;
    hooks.isCharacterTrigger = &CharacterTriggers::IsPedTriggerHook;
    hooks.addWalkableMesh = &NPathFinding::CWalkableMeshQueryService::AddMesh;
    hooks.removeWalkableMesh = &NPathFinding::CWalkableMeshQueryService::RemoveMesh;
    hooks.linkedWalkableMesh = &NPathFinding::CWalkableMeshQueryService::GetLinkedColModel;
    hooks.pointOnWalkableMesh = &NPathFinding::CWalkableMeshQueryService::IsPointOnWalkableMesh;
    hooks.pointExcluded = [](CPed* ped, const CVector& point, bool simple) {
        return gExclusionManager.IsPointExcluded(ped, point, simple);
    };
    hooks.registerObstacle = &CObstacleManager::RegisterEntity;
    hooks.deregisterAllObstacles = &CObstacleManager::DeregisterAllEntities;
    hooks.deregisterObstacle = &CObstacleManager::DeregisterEntity;
    hooks.addStimulus = [](int stimulus, CEntity* source, CEntity* target) {
        CStimulusBuffer::AddStimulus(stimulus, source, target, nullptr, -1.0f, -1.0f);
    };
    hooks.weatherType = &CurrentWeatherType;
    hooks.findMission = [](const char* name) { return g_MissionMgr.FindMission(name); };
    hooks.findMissionByKey = [](uint32_t key) { return g_MissionMgr.FindMissionByKey(key); };
    hooks.scriptHoldsActionFile = &ScriptManager::ActionNodeLoaded;
    hooks.scriptCondition = &MissionConditionScriptCall;
    hooks.lastPunishmentType = &Punish::GetLastPunishmentType;
    hooks.classSkipCount = &Punish::GetClassSkipCount;
    hooks.punishStimulusCreated = &Punish::OnStimulusCreation;
    hooks.punishStimulusSeen = &Punish::OnStimulusRegistered;
    hooks.setLastSaveLocation = [](uint32_t nameHash) {
        NSaveLoad::CSaveLocationRegistry::m_sSaveLocationRegistry.SetLastLocation(nameHash);
    };
    hooks.enterSaveScreen = &FrontEnd::EnterSaveScreen;
    AddStreamingGameHooks(hooks);
    hooks.addToStat = &CStats::AddToInt;
    hooks.killPlayer = [](bool arrested, bool knockedOut, bool asleep) {
        GameLogic::getInstance()->KillPlayer(arrested, knockedOut, asleep);
    };
    hooks.racerInsideRect = &RacerInsideRect;
    hooks.showMessageScreen = &ShowMessageScreen;
    hooks.minigameActive = &CMiniGameSystem::IsActive;
    hooks.minigameProcessCollision = &CMiniGameSystem::ProcessCollision;
    hooks.dartStuck = &DartStuck;
    hooks.startPrank = [](int controller, int move, CPed* ped) {
        return PrankSystem::getInstance().StartPrank(controller, move, ped);
    };
    hooks.updatePrank = [] { return PrankSystem::getInstance().Update(); };
    hooks.endCurrentPrank = [] { PrankSystem::getInstance().EndCurrentPrank(); };
    hooks.scalePedLodDistance = &ScalePedLodDistance;
    hooks.wantsStreamingForView = &WantsStreamingForView;
    hooks.addOccluder = &AddOccluder;
    hooks.cameraZoomed = [] {
        return CameraZoomControlTrack::ms_fAnalogZoomLevel > 0.0f || CameraZoomControlTrack::ms_iAutoZoomLevel != 0;
    };
    // The AI data placement files carry.
    hooks.newPlacedPath = &PathManager::NewPlaced;
    hooks.addPathPoint = [](Path* path, const WorldPathPoint& point) { path->PushPointBack(point); };
    hooks.removeSlotAiData = [](int slot) {
        POIManager::Remove(static_cast<int8_t>(slot));
        PathManager::Remove(slot);
    };
    hooks.doorPathableChanged = &NPathFinding::CWalkableMeshQueryService::OnDoorPathableChanged;
    hooks.deferObstacleRegistration = &CObstacleManager::DeferRegistration;
    hooks.flushStimuli = &CStimulusBuffer::Flush;
    hooks.updateEntityPaths = [] { g_EntityPathWrappers.Update(); };
    hooks.patrolPedDeleted = &CPatrolManager::OnPatrolPedDeletion;
    // The placement store and the triggers, for the folders of their rank
    // below them.
    hooks.initialisePlacements = &CIplStore::Initialise;
    hooks.removeAllStreamedDats = &CIplStore::RemoveAllStreamedDATs;
    hooks.projectileTriggerEvents = [](CProjectile* projectile) { g_TriggerManager.GenerateEvents(projectile); };
    hooks.clearProjectileTriggerEvents = [](CProjectile* projectile) { g_TriggerManager.ClearEvents(projectile); };
    SetGameHooks(hooks);
    SetScriptEvents(&TheScriptEvents());
    SetMissionScripts(&TheMissionScripts());
    SetMissionLinks(&TheFlowMissionLinks());
    // The objectives hold ambient peds back while a script's cut runs.
    static FlowObjectivePedLinks s_ObjectivePedLinks;
    SetObjectivePedLinks(&s_ObjectivePedLinks);
    SetProgress(&TheProgress());
    SetPointsOfInterest(&ThePOIService());
    SetGameAudio(&TheGameAudio());
    SetGameEffects(&TheGameEffects());
    SetProjectileTable(&TheProjectileTable());
    SetWorldWeapons(&TheWorldWeapons());
    SetCameraService(&TheCameraService());
    SetHudService(&TheHudService());
    SetFrameServices(&TheFrameServices());
    SetStoreScreenFactory(&TheStoreScreenFactory());
    SetStoreServices(&TheGameStoreServices());
    static CameraHooks s_CameraHooks;
    s_CameraHooks.wideScreen = [] { return g_Settings.m_WideScreen != 0; };
    s_CameraHooks.invertLook = [] { return g_Settings.m_OptionBytes5[2] != 0; };
    s_CameraHooks.hudComponentVisible = &CameraHudComponentVisible;
    s_CameraHooks.hudComponentState = &CameraHudComponentState;
    // The covered frame the loading icon takes over from.
    s_CameraHooks.drawCoveredFrame = [] {
        if (Scene.camera == nullptr || !Scene.camera->BeginUpdate(true)) return;
        DoFade();
        Render2dStuffAfterFade();
        Scene.camera->EndUpdate();
        Scene.camera->ShowRaster();
    };
    s_CameraHooks.scriptEntity = [](unsigned int handle, int type) { return GetEntity(handle, static_cast<EntityTypeEnum>(type), false, false); };
    SetCameraHooks(&s_CameraHooks);
}

void InstallEngineHooks() {
    InstallGameHooks();
    MemoryMgrSetHooks({&MainHeapMakeRoom, &LuaReallocInit});
    CGeneral::SetSmoothingRandom(&SmoothingRandom);
    WiiBufferedStream::SetDiscWaitHook(&HandleDiscErrors);
    InstallActionTreeCatalogues();
    InstallGameStreamingStores();
    SetActionTreeLoaderHooks({&LoadingScreenLoadingFile, &StreamPropTree, &ActionTreeWorkBuffer,
                              &ScriptManager::RecordStaticActionNode, &ScriptManager::RemoveStaticActionNode});
    InstallScriptHooks();
    InstallCutsceneLinks();
    SetEntityRefHooks({&HelperRegisterReference, &HelperCleanupOldReference});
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
    MovieHooks movie;
    movie.handleResets = &handleResets;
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
    UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
}
