/*
 * Runs the game's life cycle: start-up, the per-frame step, the restart and the compaction of
 * memory. Initialise loads the level data and sets up the subsystems in a fixed order, after which
 * Process steps them once a frame, taking a much shorter path while paused. A restart is split in
 * two: ShutDownForRestart clears the world and its users, then InitialiseWhenRestarting rebuilds
 * the state through ReInitGameObjectVariables without reading the level files again. All state is
 * static, so whatever a restart does not reset carries over from the previous session. CMemIdScope
 * blocks set the memory id that is current during the calls inside them.
 */
#include "core/Game.h"

#include <cstring>

#include "actiontree/ActionContext.h"
#include "ai/BroadcastStimulusManager.h"
#include "ai/CoverManager.h"
#include "ai/DockManager.h"
#include "ai/ExclusionManager.h"
#include "ai/ObstacleManager.h"
#include "ai/POIManager.h"
#include "ai/PatrolManager.h"
#include "ai/StimulusBuffer.h"
#include "ai/WalkableMeshQueryService.h"
#include "anim/AnimationManager.h"
#include "anim/CutsceneMgr.h"
#include "audio/SfxAudioManager.h"
#include "audio/SfxBankManager.h"
#include "camera/CameraManager.h"
#include "core/BlockedRendering.h"
#include "core/CallLog.h"
#include "core/Main.h"
#include "core/ExploitManager.h"
#include "core/FileMgr.h"
#include "core/GameLogic.h"
#include "core/MemoryHeap.h"
#include "core/MemoryMgr.h"
#include "core/Pools.h"
#include "core/SplashScreen.h"
#include "core/Timer.h"
#include "core/input/Pads.h"
#include "core/input/UserInputManager.h"
#include "effects/EffectManager.h"
#include "effects/FireManager.h"
#include "effects/LeavesFallingManager.h"
#include "effects/ScriptEffectManager.h"
#include "frontend/FrontEnd.h"
#include "frontend/WiiLoadSave.h"
#include "hud/HUDInventory.h"
#include "hud/HUDItems.h"
#include "hud/HUDWeapons.h"
#include "hud/Hud.h"
#include "hud/HudComponents.h"
#include "hud/LipSyncData.h"
#include "hud/SubtitleMgr.h"
#include "minigames/DialogBoxType.h"
#include "minigames/MiniGameSystem.h"
#include "minigames/Minigame.h"
#include "peds/AreaAmbientVehicleInfo.h"
#include "peds/AreaPopulationInfo.h"
#include "peds/Attitudes.h"
#include "peds/ClothingManager.h"
#include "peds/Ped.h"
#include "peds/PedManager.h"
#include "peds/PedStatsManager.h"
#include "peds/PedType.h"
#include "peds/PlayerPed.h"
#include "peds/Population.h"
#include "peds/SpawnManager.h"
#include "render/ModelInfo.h"
#include "render/Renderer.h"
#include "render/Streaming.h"
#include "render/TxdStore.h"
#include "render/CdStream.h"
#include "render/Clouds.h"
#include "render/DefinedState.h"
#include "core/RenderGame.h"
#include "render/Sprite2d.h"
#include "hud/Font.h"
#include "core/Rect.h"
#include "render/device/Gu.h"
#include "render/scenegraph/Atomic.h"
#include "render/scenegraph/Camera.h"
#include "script/BulletinBoardMgr.h"
#include "script/CharacterTriggers.h"
#include "script/CheatCodeManager.h"
#include "script/Clock.h"
#include "script/CollectiblesMgr.h"
#include "script/GameCompletionMgr.h"
#include "script/MissionMgr.h"
#include "script/MissionObjectiveMgr.h"
#include "script/ObjectiveSystem.h"
#include "script/PersistentEntities.h"
#include "script/Pickups.h"
#include "script/PlayerInfo.h"
#include "script/Punish.h"
#include "script/ScriptManager.h"
#include "script/SeasonManager.h"
#include "script/Shop.h"
#include "script/Stats.h"
#include "script/UnlockManager.h"
#include "script/VehicleTriggerManager.h"
#include "script/commands/NISCommands.h"
#include "vehicles/AmbientVehicles.h"
#include "vehicles/CarGenerators.h"
#include "vehicles/Garages.h"
#include "vehicles/PathFind.h"
#include "vehicles/StopSignManager.h"
#include "visuals/ChannelFilter.h"
#include "visuals/Coronas.h"
#include "visuals/CullZones.h"
#include "visuals/DecalManager.h"
#include "visuals/FlashLights.h"
#include "visuals/Occlusion.h"
#include "visuals/Particle.h"
#include "visuals/ProjectedShadows.h"
#include "visuals/ReflectionManager.h"
#include "visuals/Shadows.h"
#include "visuals/Skidmarks.h"
#include "visuals/SpecialFX.h"
#include "visuals/TimeOfDay.h"
#include "visuals/Weather.h"
#include "visuals/WindowGlowManager.h"
#include "weapons/Coaster.h"
#include "weapons/Doors.h"
#include "weapons/Tagging.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAccessoryManager.h"
#include "weapons/WeaponEffects.h"
#include "world/AccessoryManager.h"
#include "world/AreaTransitionManager.h"
#include "world/ColStore.h"
#include "world/Collision.h"
#include "world/DATManager.h"
#include "world/Directory.h"
#include "world/Entity.h"
#include "world/FileLoader.h"
#include "world/LiquidManager.h"
#include "world/ModelIndices.h"
#include "world/ObjectData.h"
#include "world/References.h"
#include "world/SurfaceDataMgr.h"
#include "world/TimeCycle.h"
#include "world/World.h"

SceneGlobals Scene;
const CVector UNINITIALISED_POSITION(9999.0f, 9999.0f, 9999.0f);

// Picks which islands and big buildings the streaming calls below keep or request. Initialise sets
// it to 0, but ReInitGameObjectVariables leaves it alone.
int32_t CGame::currLevel = 0;
int32_t CGame::currArea = 0;
char CGame::aDatFile[128] = {};
// Stays -1 until Initialise adds the "generic" texture slot.
int32_t CGame::gameTxdSlot = -1;
CVector CGame::m_sSavedPosition;
CVector CGame::m_sSavedCameraPosition;
float CGame::m_sSavedHeadingInRadians = 0.0f;
int32_t CGame::m_sSavedAreaCode = -1;
bool CGame::m_sbRestartMission = false;
bool CGame::ms_bSystemReady = false;
bool CGame::m_sbReturnToFE = false;
bool CGame::m_sbLoadedGame = false;
int32_t CGame::m_sPlayerPositioningMechanism = 0;
bool CGame::m_sShouldMovePlayer = false;
// While true, DrasticTidyUpMemory spares the islands and the collision and can give up only the
// big buildings.
bool CGame::playingIntro = false;
// Whole milliseconds the last CStreaming::Update took; Process holds back the population when it
// exceeds 4.
uint32_t CGame::ms_nStreamingUpdateMs = 0;

namespace {

// The null test comes first, so a true answer also tells the callers in Process that they may use
// the pointer directly.
bool CurrentMinigameRuns() {
    return Minigame::ms_pCurMinigame != nullptr && Minigame::ms_pCurMinigame->m_bRunning;
}

}  // namespace

// Sets up file access before the disc stream; the answer is true in all cases.
bool CGame::InitialiseOnceBeforeQvl() {
    CFileMgr::Initialise();
    CdStreamInit(5);
    return true;
}

// Builds everything from nothing, in an order that matters: pools and texture slots first, then
// the level files, then the systems set up after that data is in. levelFile must be a terminated
// string, as it is copied and passed on without a null test. The result is true on the only path
// out.
bool CGame::Initialise(const char* levelFile) {
    CMissionMgr::Init("MissionBank", "Act/Missions.act");
    // strncpy writes no terminator when the name fills the space, hence the explicit one below. A
    // name of 200 characters leaves its first 127 in aDatFile, while LoadLevel further down still
    // gets the whole name.
    std::strncpy(aDatFile, levelFile, sizeof aDatFile - 1);
    aDatFile[sizeof aDatFile - 1] = '\0';

    CPlaceable::InitMatrixArray();
    CPools::Initialise();
    {
        // The braces set how long the id lasts: 28 is current for DATManager::Init only, and the
        // closing brace restores the id before it.
        CMemIdScope id(28);
        DATManager::Init();
    }
    CAreaPopulationInfo::Init();
    CAreaAmbientVehicleInfo::Init();
    currLevel = 0;
    currArea = 0;
    {
        CMemIdScope id(18);
        // The slot number is kept for the whole run, and a reference is taken on it and on the
        // particle slot that this function does not drop. The generic slot is selected after the
        // particle textures are loaded, so it is the chosen one when the block ends.
        gameTxdSlot = CTxdStore::AddTxdSlot("generic");
        CTxdStore::Create(gameTxdSlot);
        CTxdStore::AddRef(gameTxdSlot);
        const int particle = CTxdStore::AddTxdSlot("particle");
        CTxdStore::LoadTxd(particle, "TXD/PARTICLE.TXD");
        CTxdStore::AddRef(particle);
        CTxdStore::SetCurrentTxd(gameTxdSlot);
    }
    GameLogic::Init();
    CReferences::Init();

    // Scene.camera is only read here, so it has to be set before Initialise is called.
    g_CameraManager.SetQvlCamera(Scene.camera);
    g_CameraManager.Reset();
    DecalManager::StartUp();
    ReflectionManager::Create();
    AreaTransitionManager::StartUp();

    CPathFind::Init();
    Weather::Init();
    CCullZones::Init();
    COcclusion::Init();
    CCollision::Init();
    {
        CMemIdScope id(2);
        CWorld::Initialise();
    }
    {
        CMemIdScope id(18);
        CParticle::Initialise();
    }
    {
        CMemIdScope id(4);
        CCutsceneMgr::Initialise();
    }

    // Pushed by hand because the id has to last across many steps, up to the PopMemId after the
    // vehicle colours. Scopes in between nest on top of it: the audio block makes 41 current and
    // then falls back to 7. A return added between push and pop would leave 7 current.
    gMainHeap.PushMemId(7);
    InitModelIndices();
    CModelInfo::Initialise();
    CPickups::Init();
    CTheCarGenerators::Init();
    CCollectiblesMgr::Initialise();
    CBulletinBoardMgr::Initialise();
    CheatCodeManager::Initialise();
    CProjectedShadows::init();
    CPedStatsManager::Initialise();

    calllog::Call("CFileLoader::LoadLevel", "Config/Dat/default.dat");
    // The common data goes in ahead of the level's own file, and the ped stats are reloaded once
    // both are in.
    CFileLoader::LoadLevel("Config/Dat/default.dat");
    calllog::Call("CFileLoader::LoadLevel", levelFile);
    CFileLoader::LoadLevel(levelFile);
    CPedStatsManager::ReloadPedStats();
    {
        CMemIdScope id(41);
        // Has to come first, since the next lines go through gpScreamer without a null test.
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        gpScreamer->Initialise();
        cSfxBankManager::StartDVDLoadingMusic();
    }
    CObjectData::Initialise("Config/Dat/OBJECT.DAT");
    {
        CMemIdScope id(2);
        CStreaming::Init();
        CGame__Hack_AddSecondarySwapModels();
    }
    Tagging::Init();
    CColStore::GenerateAllBoundingBoxes();
    AccessoryManager::LoadAccessoryFile("Config/Dat/accssory.dat");
    WeaponAccessoryManager::LoadWeaponAccessoryFile("Config/Dat/acswpn.dat");
    WeaponAccessoryManager::MatchLookupToIndex();
    LiquidManager::LoadLiquidFile("Config/Dat/liquids.dat");
    CVehicleModelInfo::LoadVehicleColours();
    gMainHeap.PopMemId();

    CPathFind::LoadPathsFromTool("GRIDS.dat");
    CPlayerInfo::Clear();
    g_CameraManager.SetDefaultFOV();

    // Older requests are dropped first, so the two rounds below deal with the initial vehicles and
    // then the initial weapons. Each round queues its models and then loads them; unused islands
    // are removed between the two.
    CStreaming::FlushRequestList();
    CStreaming::LoadInitialVehicles();
    CStreaming::LoadAllRequestedModels(false);
    CStreaming::RemoveIslandsNotUsed(currLevel);
    CStreaming::LoadInitialWeapons();
    CStreaming::LoadAllRequestedModels(false);

    CPed::Initialise();
    CoverManager::Init();
    ReflectionManager::LoadData();
    CRenderer::Init();
    ExclusionManager::Init();

    HUDRadar::Initialize();
    HUDInventory::Initialize();
    CWeapon::InitialiseWeapons();
    CWeapon::RegisterCB();
    AccessoryManager::Initialize();
    WeaponAccessoryManager::Initialize();
    CPAnimModelInfo::InitPropButes();
    HUDWeapons::Initialize();
    cHUDItems::Init();

    CGameCompletionMgr::Initialise();
    CAttitudes::Initialise();
    POIManager::Initialise();
    CPopulation::Initialise();
    CPatrolManager::Initialise();
    CSpawnManager::Initialise();
    CDockManager::Initialise();
    CStimulusBuffer::Initialise();
    ExploitManager::Initialise();
    UnlockManager::Initialise();
    Punish::Initialise();
    {
        CMemIdScope id(23);
        CAmbientVehicles::Initialise();
    }
    CCoronas::Init();
    Shadows::Init();
    CWeaponEffects::Init();
    Skidmarks::Init();
    CStats::Initialise();
    CPedManager::Initialise();
    {
        CMemIdScope id(30);
        ScriptManager::Init();
    }
    SurfaceDataMgr::surfaceDataMgr();
    CClothingManager::Init();
    Doors::Init();
    // ReInitGameObjectVariables passes the same 20000, so change both together if a restart is to
    // begin like a first start.
    Clock::Initialise(20000);
    Clouds::Init();
    FlashLights::Init();
    CGarages::Initialise();

    CModelInfo::SetupPropActionTrees();
    CModelInfo::LoadDefaultPropActFiles();
    // The first script update is left out when a saved game is about to be loaded. It runs under
    // id 30, the same id as ScriptManager::Init.
    if (!FrontEnd::m_bWantsToLoad) {
        CMemIdScope id(30);
        ScriptManager::Update();
    }
    CChannelFilter::Init();
    StopSignManager::Init();
    ActionContext::Init();
    if (CPed* player = FindPlayerPed()) player->InitActionTree();

    // A second pass over the prop action trees, after the default action files are loaded,
    // ActionContext is set up and the scripts may have had their first update.
    CModelInfo::SetupPropActionTrees();
    NPathFinding::CWalkableMeshQueryService::Initialize();
    CModelInfo::DropIndex();
    CTxdStore::DropIndex();
    CAtomic::Init();
    return true;
}

// Registers two extra streamed models under names of their own. The first index is looked up by
// model name, so this runs after the level files have been loaded and after CStreaming::Init.
void CGame__Hack_AddSecondarySwapModels() {
    CStreaming::AddExtraObject(CModelInfo::LoadingGetModelIndex("player"), "player");
    CStreaming::AddExtraObject(MI_FIRSTCLOTHING, "B_Buzz");
}

// Steps one frame. Pads, cutscene, front end and streaming come first and run even when paused;
// the game world moves only in the unpaused branch. Within that branch the order carries data
// forward: scripts and managers act before CWorld::Process, and pickups, weapons and camera follow
// it, so they work with this frame's positions.
void CGame::Process() {
    CModelInfo::Update();
    Platform_UpdatePads();
    CCutsceneMgr::Update();
    // A user pause does not stop the front end, so the pause menu keeps working. A code pause
    // does, and so does a cutscene being processed unless ms_MiniRunning is set as well.
    if (!CTimer::m_CodePause && !(CCutsceneMgr::ms_cutsceneProcessing && !CCutsceneMgr::ms_MiniRunning))
        FrontEnd::Update();
    if (FrontEnd::m_bStartMenuActive && FrontEnd::ShouldUpdateMemoryCard()) CWiiLoadSave::Update();
    GameLogic::Update();

    // Both readings drop their fractions, so the difference can be off by almost one: from 1000.9
    // to 1005.1 is 4.2 ms but counts as 5, which is already over the limit of 4 used for the
    // population below.
    const uint32_t streamingStart = CTimer::GetCurrentTimeInMilleseconds();
    CStreaming::Update();
    ms_nStreamingUpdateMs = CTimer::GetCurrentTimeInMilleseconds() - streamingStart;

    CObstacleManager::CheckForLoadedCollision();
    CObstacleManager::CheckForDeferredEntities();

    // While paused the world stands still, but with a dialog box open the missions and a running
    // minigame are still updated, so the code that waits for the box can go on.
    if (CTimer::m_UserPause || CTimer::m_CodePause) {
        if (DialogBoxType::NumActiveBoxes != 0) {
            CMissionMgr::Update();
            if (CurrentMinigameRuns()) Minigame::ms_pCurMinigame->Update();
        }
    } else {
        AreaTransitionManager::Update();
        CoverManager::Update();
        PersistentEntities::Update();
        CBulletinBoardMgr::Update();
        Tagging::Update();
        // Missions, clothing and triggers wait while a cutscene is processed; the clock, weather,
        // scripts and world below carry on.
        if (!CCutsceneMgr::ms_cutsceneProcessing) {
            Coaster::Update();
            CClothingManager::Update();
            // Missions have a further condition and also wait behind a full-screen HUD.
            if (!CHud::IsFullScreenHUDActive()) CMissionMgr::Update();
            CharacterTriggers::Update();
            VehicleTriggerManager::Update();
        }
        Clock::Update();
        if (CurrentMinigameRuns()) Minigame::ms_pCurMinigame->Update();
        Weather::Update();
        {
            CMemIdScope id(30);
            ScriptManager::Update();
        }
        Skidmarks::Update();
        CParticle::Update();
        CFireManager::Update();
        WindowGlowManager::Update();
        ScriptEffectManager::Update();
        EffectManager::Update();
        AccessoryManager::Update();
        LeavesFallingManager::Update();
        CPedManager::Update();
        Punish::Update();
        CAttitudes::Update();
        CPatrolManager::Update();
        // A slow streaming step restricts the population update instead of skipping it. At 4 ms it
        // gets true; at 5 ms it gets true only if the screen fade status is not 0, and false
        // otherwise.
        if (ms_nStreamingUpdateMs <= 4) CPopulation::Update(true);
        else CPopulation::Update(g_CameraManager.GetScreenFadeStatus() != 0);
        CAmbientVehicles::Update();
        POIManager::Update();
        ExploitManager::Update();
        CSpawnManager::Update();
        CStimulusBuffer::Update();
        CBroadcastStimulusManager::Update();
        // Tests ms_running, not the ms_cutsceneProcessing flag used above, so the two groups of
        // updates can stop at different times.
        if (!CCutsceneMgr::ms_running) CTheCarGenerators::Update();
        LipSyncData::Update();
        CMiniGameSystem::Update();
        RV_AnimationManager::UpdateAnimGroups();
        {
            CMemIdScope id(20);
            CWorld::Process();
        }
        // Looked up after CWorld::Process so that the position is this frame's. There may be no
        // player, in which case a default-constructed vector is passed.
        const CPed* playerPed = FindPlayerPed();
        CPickups::GetPickupsInRadius(playerPed != nullptr ? playerPed->GetPosition() : CVector(), 0.75f, false);
        CPickups::Update();
        CWeapon::UpdateWeapons();
        cShop::Update();
        CGarages::Update();
        CTimeCycle::Update();
        CCullZones::Update();
        // The scene camera is handed over again each unpaused frame, before the update that uses
        // the manager.
        g_CameraManager.SetQvlCamera(Scene.camera);
        g_CameraManager.Update();
        // Checked after the camera update, so a change of camera type counts in the same frame.
        // The static_cast has no run-time check and relies on the player's ped being a CPlayerPed.
        if (g_CameraManager.m_CurrentCameraType == 2) {
            if (CPed* player = FindPlayerPed()) static_cast<CPlayerPed*>(player)->FPWeaponUpdate();
        }
        CCoronas::DoSunAndMoon();
        CCoronas::Update();
        Shadows::UpdateStaticShadows();
        {
            CMemIdScope id(23);
            SetGlobalNormTime();
        }
        CStats::UpdateUnpausedTimers();
    }
    // Outside the pause branches, so forced tutorials advance in a paused game too.
    if (CMissionMgr::m_bForceTutorials) CMissionMgr::ForceUpdateTutorials();
}

// First half of a restart. The system is marked not ready before anything is taken down. Missions
// and the minigame are stopped while peds and world still exist, then the peds are deleted, the
// world is cleared and streaming starts over. InitialiseWhenRestarting is the counterpart that
// builds things up again.
void CGame::ShutDownForRestart() {
    ms_bSystemReady = false;
    g_UserInputManager.ShutDown();
    CMiniGameSystem::Term();
    SubtitleMgr::Term();
    CMissionMgr::StopAllMissions();
    Minigame::Destroy(true);
    g_CameraManager.Reset();
    // Audio may not exist at this point, so the pointer is tested here, unlike in Initialise,
    // which has just created it.
    if (gpScreamer != nullptr) gpScreamer->PrepareForRestart();
    CharacterTriggers::ShutDown();
    VehicleTriggerManager::Reset();
    CMissionMgr::Reset();
    CMissionObjectiveMgr::Reset();
    CPickups::Init();
    CHud::Reset();
    CClothingManager::UnloadClothingOverlay();
    // An open shop is ended properly before the reset, which runs in either case.
    if (cShop::ms_bShopOpen) cShop::EndShop();
    cShop::Reset();
    CPedManager::DeleteAllPeds();
    CWorld::ClearForRestart();
    CObstacleManager::DeregisterAllEntities();
    // The HUD is reset a second time, now that the peds, the world and the obstacles it could
    // refer to have been cleared.
    CHud::Reset();
    CPlayerInfo::Clear();
    CTimer::Shutdown();
    CStreaming::ReInit();
    CPedType::Shutdown();
    CSpecialFX::Shutdown();
    CSplashScreen::Destroy();
    CStats::Shutdown();
    // Comes last so that the space given up by all the steps above can be closed up in one pass.
    // The false means it does not wait for the GPU.
    TidyUpMemory(true, false);
}

// Second half of a restart, to be called after ShutDownForRestart. It rebuilds the state, shows a
// black frame if a saved game is to be loaded, and ends by updating the timer.
void CGame::InitialiseWhenRestarting() {
    CTimer::Initialise();
    g_CameraManager.Reset();
    // Must run while m_bWantsToLoad still has its value, since it tests the flag itself; the flag
    // is cleared only afterwards.
    ReInitGameObjectVariables();
    if (FrontEnd::m_bWantsToLoad) {
        FrontEnd::m_bWantsToLoad = false;
        // One black frame while the saved game is loaded.
        if (BlockedRendering::getInstance().holdGraphics("Game.cpp", 1836)) {
            // The lock is tried without waiting, so if another thread holds it the black frame is
            // simply left out. Drawing and the end-of-frame call happen only if the frame could be
            // started.
            if (DoQvlStuffStartOfFrame(0, 0, 0, 0, 0, 0, 255, false, 0, 0, int16_t(SCREEN_WIDTH),
                                       int16_t(SCREEN_HEIGHT), true)) {
                CFont::InitPerFrame();
                DefinedState();
                CSprite2d::DrawRect(CRect(0.0f, float(SCREEN_HEIGHT), float(SCREEN_WIDTH), 0.0f), CRGBA{0, 0, 0, 255});
                DoQvlStuffEndOfFrame(true);
            }
            // Placed outside the inner test so that the hold is given back even when no frame was
            // started; otherwise other threads could not get the lock again.
            BlockedRendering::getInstance().releaseGraphics();
        }
    }
    CTimer::Update();
}

// Returns the subsystems to their starting state and keeps the loaded level data. Many of them
// have a ReInitialise or Reset for this, while others just run the same Init as at start-up. A
// subsystem added to Initialise that keeps per-game state usually needs a line here too, or its
// old state survives the restart.
void CGame::ReInitGameObjectVariables() {
    PersistentEntities::Clear();
    CChannelFilter::Reset();
    ResetNISRunning();
    Minigame::Initialize();
    CClothingManager::Init();
    Doors::Init();
    AreaTransitionManager::Reset();
    CheatCodeManager::Reset();
    CDirectory::StaticReinitialize();
    DecalManager::RemoveAllDecals();
    EffectManager::KillAllEffects();
    ScriptEffectManager::Clear();
    AccessoryManager::Initialize();
    GameLogic::Init();
    // With a load pending the camera is not attached and reset again here; the caller has already
    // reset it once.
    if (!FrontEnd::m_bWantsToLoad) {
        g_CameraManager.SetQvlCamera(Scene.camera);
        g_CameraManager.Reset();
    }
    Weather::Init();
    cHUDItems::Reset();
    HUDRadar::InitBlips();
    FrontEnd::Reinitialize();
    CAmbientVehicles::ReInitialise();
    CTimeCycle::Initialise();
    g_CameraManager.SetDefaultFOV();
    // The request only names what is wanted; the blocking load after it brings the models in
    // before the model info is reset.
    CStreaming::RequestBigBuildings(0);
    CStreaming::LoadAllRequestedModels(false);
    CModelInfo::Reset();
    CPed::Initialise();
    CWeapon::InitialiseWeapons();
    DATManager::ReInit();
    POIManager::ReInitialise();
    CPopulation::ReInitialise();
    CSpawnManager::ReInitialise();
    CDockManager::ReInitialise();
    CPatrolManager::ReInitialise();
    CStimulusBuffer::ReInitialise();
    Punish::ReInitialise();
    ExploitManager::ReInitialise();
    UnlockManager::ReInitialise();
    CPedManager::ReInitialise();
    // The count is cleared by hand so that it no longer includes the entries of the earlier load
    // when the same file is read again.
    LiquidManager::m_nLiquidCount = 0;
    LiquidManager::LoadLiquidFile("Config/Dat/liquids.dat");
    CPlayerInfo::Clear();
    CTimer::Initialise();
    Clock::Initialise(20000);
    CTheCarGenerators::Init();
    CPickups::Init();
    CPathFind::ReInit();
    CGarages::Reset();
    CSpecialFX::Init();
    CCollectiblesMgr::Initialise();
    CBulletinBoardMgr::Initialise();
    CheatCodeManager::Initialise();
    CParticle::ReloadConfig();
    CStreaming::RemoveAllPAnims();
    Tagging::Init();
    ObjectiveSystem::Reset();
    CGameCompletionMgr::Initialise();
    CStats::Initialise();
    {
        CMemIdScope id(30);
        // Unlike Initialise, this runs the first script update even when a saved game is waiting.
        ScriptManager::Init();
        ScriptManager::Update();
    }
    CCutsceneMgr::Reset();
    ActionContext::Init();
    if (CPed* player = FindPlayerPed()) player->Reset();
    SubtitleMgr::Init();
    SeasonManager::SetChapter(0);
    HUDRadar::ChangeSeason();
    g_UserInputManager.StartUp();
    // Cleared last, so the steps above can still tell a mission restart from a plain one.
    m_sbRestartMission = false;
}

// Switches off the collectibles of types 1 and 0 for a fresh game.
void CGame::NewGame() {
    CCollectiblesMgr::SetAllTypeAvailable(1, false);
    CCollectiblesMgr::SetAllTypeAvailable(0, false);
}

// Compacts the main heap by letting the animation manager move its blocks, whatever the arguments
// are. They only decide about waiting for the GPU, which takes both: the call with true and false
// in ShutDownForRestart does not wait.
void CGame::TidyUpMemory(bool moveTextures, bool waitForGpu) {
    calllog::Call("CGame::TidyUpMemory", moveTextures, waitForGpu);
    // Close fit is off only while blocks are being moved. The end of the function turns it on
    // without looking at the earlier setting, so a return in between would leave it off.
    gMainHeap.SetCloseFit(false);
    // Textures and geometry are never moved: waiting for the GPU only keeps
    // it from reading blocks while others move.
    if (moveTextures && waitForGpu) cGu::WaitUntilIdle();
    RV_AnimationManager::MoveMemory(true);
    // The model descriptions own no movable collision blocks yet: their
    // collision models come with the collision files.
    gMainHeap.SetCloseFit(true);
}

// Frees memory in growing steps until the largest free block reaches bytesNeeded, then requests
// scenery again. Say 1000000 bytes are needed: if compaction gives 600000, the islands go; if that
// gives 800000, the collision goes; if that gives 1200000, the loop stops and the big buildings
// stay. After three steps it gives up without telling the caller, who has to check the heap again.
void CGame::DrasticTidyUpMemory(bool waitForGpu, unsigned long bytesNeeded) {
    static bool s_running = false;
    // The loading at the end may itself run short of memory and call back into this function; such
    // a nested call returns at once.
    if (s_running) return;
    s_running = true;
    TidyUpMemory(true, waitForGpu);
    bool collisionRemoved = false;
    bool bigBuildingsRemoved = false;
    for (int step = 0; step < 3 && gMainHeap.GetLargestFreeBlock() < bytesNeeded; ++step) {
        if (step == 0) {
            // During the intro this step and the next remove nothing, but they still use up their
            // turns and compact, so the loop moves on to the big buildings.
            if (!playingIntro) {
                CStreaming::RemoveIslandsNotUsed(1);
                CStreaming::RemoveIslandsNotUsed(2);
            }
        } else if (step == 1) {
            if (!playingIntro) {
                CColStore::RemoveAllCollision();
                collisionRemoved = true;
            }
        } else {
            CStreaming::RemoveBigBuildings(1);
            CStreaming::RemoveBigBuildings(2);
            bigBuildingsRemoved = true;
        }
        // What a step frees may lie in scattered gaps, so the heap is compacted before the loop
        // condition measures the largest block again.
        TidyUpMemory(true, waitForGpu);
    }
    const CPed* playerPed = FindPlayerPed();
    const CVector player = playerPed != nullptr ? playerPed->GetPosition() : CVector();
    // Only collision around the player is brought back, and only if step 1 removed it.
    if (collisionRemoved) CColStore::LoadCollision(player.x, player.y);
    // Runs even when the first compaction was enough, in which case the current level's islands
    // are requested. These loads can use up part of the space just gained.
    if (bigBuildingsRemoved) CStreaming::RequestBigBuildings(currLevel, g_CameraManager.GetPosition());
    else CStreaming::RequestIslands(currLevel);
    CStreaming::LoadAllRequestedModels(false);
    // Released only after the loading, which is the part that could call back in.
    s_running = false;
}

void CGame::DisplayWiimoteStrapWarning() { calllog::Call("CGame::DisplayWiimoteStrapWarning"); }
