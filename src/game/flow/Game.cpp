/*
 * Brings the game up, steps it once a frame, and takes it down and up again for a restart.
 * InitialiseOnceBeforeQvl comes first, then Initialise, then Process for each frame; a restart is
 * ShutDownForRestart followed by InitialiseWhenRestarting, which reuses what Initialise built
 * once. The static flags carry requests between the front end, the scripts and these stages. Much
 * of the order matters, since later steps read what earlier ones loaded or placed. The memory
 * functions at the end pack the heap and, when room is short, give up streamed data and ask for it
 * again.
 */
#include "game/flow/Game.h"
#include "game/render/VisibilityPlugins.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/actiontree/ActionContext.h"
#include "formats/AccessoryTable.h"
#include "formats/WeaponAccessoryTable.h"
#include "formats/ModelInfoFile.h"
#include "formats/ObjectData.h"
#include "formats/WorldData.h"
#include "game/ai/BroadcastStimulusManager.h"
#include "game/ai/CoverManager.h"
#include "game/ai/DockManager.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/nav/ObstacleManager.h"
#include "game/ai/POIManager.h"
#include "game/ai/PatrolManager.h"
#include "game/ai/StimulusBuffer.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/camera/CameraManager.h"
#include "engine/render/BlockedRendering.h"
#include "base/Trace.h"
#include "game/flow/GameMain.h"
#include "game/flow/ExploitManager.h"
#include "game/flow/FlyThrough.h"
#include "base/FileMgr.h"
#include "game/flow/GameLogic.h"
#include "game/flow/MissionFrameTrace.h"
#include "base/MemoryHeap.h"
#include "base/MemoryMgr.h"
#include "game/core/Pools.h"
#include "game/flow/SplashScreen.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/FireManager.h"
#include "game/effects/LeavesFallingManager.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/effects/PrecipitationManager.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "game/hud/HUDInventory.h"
#include "game/hud/HUDItems.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/hud/LipSyncData.h"
#include "game/hud/SubtitleMgr.h"
#include "game/minigames/DialogBoxType.h"
#include "game/minigames/MiniGameSystem.h"
#include "game/minigames/Minigame.h"
#include "game/peds/AreaAmbientVehicleInfo.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/peds/Attitudes.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedManager.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PedType.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/peds/SpawnManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/render/Renderer.h"
#include "game/render/FrameProfile.h"
#include "game/core/StepStages.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/streaming/CdStream.h"
#include "game/visuals/Clouds.h"
#include "engine/render/DefinedState.h"
#include "game/flow/RenderGame.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "base/Rect.h"
#include "engine/render/device/Gu.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/progress/BulletinBoardMgr.h"
#include "game/missions/CharacterTriggers.h"
#include "game/progress/CheatCodeManager.h"
#include "game/progress/Clock.h"
#include "game/progress/CollectiblesMgr.h"
#include "game/progress/GameCompletionMgr.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/MissionObjectiveMgr.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/script/PersistentEntities.h"
#include "game/progress/Pickups.h"
#include "game/progress/PlayerInfo.h"
#include "game/script/Punish.h"
#include "game/script/ScriptManager.h"
#include "game/progress/SeasonManager.h"
#include "game/progress/Shop.h"
#include "game/progress/Stats.h"
#include "game/progress/UnlockManager.h"
#include "game/missions/VehicleTriggerManager.h"
#include "game/script/commands/CutsceneCommands.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/CarGenerators.h"
#include "game/vehicles/Garages.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/StopSignManager.h"
#include "game/visuals/ChannelFilter.h"
#include "game/visuals/Coronas.h"
#include "game/visuals/CullZones.h"
#include "game/visuals/DecalManager.h"
#include "game/visuals/FlashLights.h"
#include "game/visuals/Occlusion.h"
#include "game/visuals/Particle.h"
#include "game/visuals/ProjectedShadows.h"
#include "game/visuals/ReflectionManager.h"
#include "game/flow/ReflectionPass.h"
#include "game/visuals/Shadows.h"
#include "game/visuals/Skidmarks.h"
#include "game/visuals/SpecialFX.h"
#include "game/visuals/TimeOfDay.h"
#include "game/visuals/Weather.h"
#include "game/visuals/WindowGlowManager.h"
#include "game/weapons/Coaster.h"
#include "game/weapons/Doors.h"
#include "game/weapons/Tagging.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryManager.h"
#include "game/weapons/WeaponEffects.h"
#include "game/peds/AccessoryManager.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/world/ColStore.h"
#include "game/collision/Collision.h"
#include "game/areas/DATManager.h"
#include "game/streaming/Directory.h"
#include "game/world/Entity.h"
#include "game/world/FileLoader.h"
#include "game/areas/LiquidManager.h"
#include "game/core/ModelIndices.h"
#include "game/physics/ObjectData.h"
#include "game/world/References.h"
#include "game/collision/SurfaceDataMgr.h"
#include "game/visuals/TimeCycle.h"
#include "game/core/VisibleArea.h"
#include "game/world/World.h"
#include "host/Panic.h"

char CGame::aDatFile[128] = {};
// Stays -1 until Initialise has added the "generic" slot.
int32_t CGame::gameTxdSlot = -1;
bool CGame::m_sbRestartMission = false;
bool CGame::ms_bSystemReady = false;
// The front end's hooks set this and m_sbLoadedGame as opposites: quitting to the title gives true
// and false, choosing a saved game gives false and true.
bool CGame::m_sbReturnToFE = false;
bool CGame::m_sbLoadedGame = false;
int32_t CGame::m_sPlayerPositioningMechanism = 0;
bool CGame::m_sShouldMovePlayer = false;
// While this is set, DrasticTidyUpMemory leaves islands and collision alone and may give up only
// the big buildings.
bool CGame::playingIntro = false;
// How long this frame's CStreaming::Update took; Process compares it with 4 to decide how freely
// the population may grow.
uint32_t CGame::ms_nStreamingUpdateMs = 0;

namespace {

bool CurrentMinigameRuns() {
    return Minigame::ms_pCurMinigame != nullptr && Minigame::ms_pCurMinigame->m_bRunning;
}

}  // namespace

// The result is CdStreamInit's own, handed up so that the caller can stop before anything waits on
// streaming.
bool CGame::InitialiseOnceBeforeQvl() {
    CFileMgr::Initialise();
    // Without its reader thread streaming would wait forever.
    return CdStreamInit(5);
}

// Start-up faults in the level files or the scripts go to OSStartupError, not to the return value,
// which is true whenever the end is reached.
bool CGame::Initialise(const char* levelFile) {
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    // At most 127 characters are copied, and strncpy adds no terminator when the name fills them,
    // hence the next line. A longer name is cut only in aDatFile; the level load below uses
    // levelFile itself.
    std::strncpy(aDatFile, levelFile, sizeof aDatFile - 1);
    aDatFile[sizeof aDatFile - 1] = '\0';

    CPlaceable::InitMatrixArray();
    CPools::Initialise();
    {
        // The braces bound the memory id: it holds for the calls inside and ends with the block.
        // Moving a call in or out changes the id its allocations are made under.
        CMemIdScope id(28);
        DATManager::Init();
    }
    CAreaPopulationInfo::Init();
    CAreaAmbientVehicleInfo::Init();
    currLevel = 0;
    currArea = 0;
    {
        CMemIdScope id(18);
        gameTxdSlot = CTxdStore::AddTxdSlot("generic");
        CTxdStore::Create(gameTxdSlot);
        CTxdStore::AddRef(gameTxdSlot);
        const int particle = CTxdStore::AddTxdSlot("particle");
        // A particle dictionary that fails to load is left without a reference and start-up goes
        // on. "generic" is made current afterwards, so the steps below start from it either way.
        if (CTxdStore::LoadTxd(particle, "TXD/PARTICLE.TXD")) CTxdStore::AddRef(particle);
        CTxdStore::SetCurrentTxd(gameTxdSlot);
    }
    GameLogic::getInstance()->Init();
    CReferences::Init();

    g_CameraManager.SetQvlCamera(Scene.camera);
    g_CameraManager.Reset();
    DecalManager::StartUp();
    ReflectionManager::Create();
    InstallReflectionPass();
    theAreaTransitionManager().StartUp();

    CPathFind::Init();
    Weather::Init();
    CCullZones::Init();
    COcclusion::Init();
    CCollision::Init();
    // The collision system's start-up starts the collision store, which is
    // the world's (the collision models rank below it).
    CColStore::Initialise();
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

    // Id 7 holds from here to PopMemId, except where an inner CMemIdScope puts its own on top,
    // such as 41 for the sound. An early return added between the two would leave 7 in force for
    // the rest of the program.
    gMainHeap.PushMemId(7);
    InitModelIndices();
    CModelInfo::Initialise();
    CPickups::Init();
    CTheCarGenerators::Init();
    g_CollectiblesMgr.Initialise();
    CBulletinBoardMgr::Initialise();
    CheatCodeManager::Initialise();
    CProjectedShadows::init();
    CPedStatsManager::Initialise();

    // Trace points: tests check the order of these calls (traced here, at
    // the call, until the level loader traces its own entry).
    // Without its level files and the model information they name the level
    // cannot be set up: the run would go on under an empty sky.
    for (const char* file : {formats::kDefaultLevelFile, levelFile}) {
        // The default level file is loaded first and the chosen level's own file second. No test
        // is made for equal names, so passing the default as levelFile loads it twice.
        MARROWFEN_TRACE("CFileLoader::LoadLevel", file);
        // Made anew for each file, so that a message from one cannot be taken for the other's. It
        // stays empty when the load succeeds.
        std::string fault;
        CFileLoader::LoadLevel(file, &fault);
        if (!fault.empty()) OSStartupError("%s; the level cannot be set up", fault.c_str());
    }
    CPedStatsManager::ReloadPedStats();
    {
        CMemIdScope id(41);
        // Must come before the calls through gpScreamer, which are made here without the null test
        // that ShutDownForRestart applies.
        cSfxAudioManager::InitScreamer();
        gpScreamer->InitialiseBankManager();
        gpScreamer->Initialise();
        cSfxBankManager::StartDVDLoadingMusic();
    }
    CObjectData::Initialise(formats::kObjectDataFile);
    {
        CMemIdScope id(2);
        CStreaming::Init();
        CGame__Hack_AddSecondarySwapModels();
    }
    Tagging::Init();
    CColStore::GenerateAllBoundingBoxes();
    g_AccessoryManager.LoadAccessoryFile(Loading::AccessoriesUseModelIndex ? formats::kAccessoryNumberTableFile
                                                                              : formats::kAccessoryTableFile);
    g_WeaponAccessoryManager.LoadWeaponAccessoryFile(formats::kWeaponAccessoryTableFile);
    // Works on the accessory table, so it has to follow the load on the line above.
    g_WeaponAccessoryManager.MatchLookupToIndex();
    LiquidManager::LoadLiquidFile(formats::kLiquidsFile);
    CVehicleModelInfo::LoadVehicleColours();
    gMainHeap.PopMemId();

    CPathFind::LoadPathsFromTool("GRIDS.dat");
    CWorld::Player.Clear();
    g_CameraManager.SetDefaultFOV();

    // Requests left over from the level load are dropped first. The vehicles are then brought in
    // and the unused islands removed before the weapons are asked for, so the second load runs
    // with the islands' memory already given back.
    CStreaming::FlushRequestList();
    CStreaming::LoadInitialVehicles();
    CStreaming::LoadAllRequestedModels(false);
    CStreaming::RemoveIslandsNotUsed(currLevel);
    CStreaming::LoadInitialWeapons();
    CStreaming::LoadAllRequestedModels(false);

    CPed::Initialise();
    gCoverManager.Init();
    ReflectionManager::LoadData();
    CRenderer::Init();
    gExclusionManager.Init();

    HUDRadar::Initialize();
    HUDInventory::Initialize();
    CWeapon::InitialiseWeapons();
    CWeapon::RegisterCB();
    g_AccessoryManager.Initialize();
    g_WeaponAccessoryManager.Initialize();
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
    // The level's set-up and its missions are the scripts' work.
    if (ScriptManager::GetRoot() == nullptr) {
        // Fatal only at the first start: when a restart finds no script root,
        // ReInitGameObjectVariables prints the reason and goes on.
        OSStartupError("%s; the game cannot run without its scripts", ScriptManager::StartFailure());
    }
    SurfaceDataMgr::surfaceDataMgr();
    CClothingManager::Init();
    Doors::Init();
    Clock::Initialise(20000);
    Clouds::Init();
    FlashLights::Init();
    CGarages::Initialise();

    CModelInfo::SetupPropActionTrees();
    CModelInfo::LoadDefaultPropActFiles();
    // The first script update does the level's set-up, so it must come before the player is looked
    // up below. With a saved game waiting it is skipped, and there may be no player yet, which is
    // why the lookups that follow test for null.
    if (!FrontEnd::m_bWantsToLoad) {
        CMemIdScope id(30);
        ScriptManager::Update();
    }
    CChannelFilter::Init();
    StopSignManager::Init();
    ActionContext::Init();
    if (CPed* player = FindPlayerPed()) player->InitActionTree();
    // The start puts the player in his first area without the area loader:
    // the sound banks take that area as an area change would give it them.
    // Until they have an area the bank manager serves no background load
    // and lets no timed load lapse.
    cSfxBankManager::AreaTransition();
    // Likewise the props the area's triggers place (its doors, gates,
    // crates) stand from the first frame, not from the first area change.
    if (CPed* player = FindPlayerPed()) theAreaTransitionManager().StartAreaProps(player->GetPosition());

    // A second pass: the first came before the scripts' update and the area's props, so prop
    // models that arrived with them are reached only here.
    CModelInfo::SetupPropActionTrees();
    NPathFinding::CWalkableMeshQueryService::Initialize();
    // Both indexes are given up once the loads are over; a new step that relies on either belongs
    // above this line.
    CModelInfo::DropIndex();
    CTxdStore::DropIndex();
    CAtomic::Init();
    return true;
}

// Registers two extra swap models with streaming. The player's index is looked up by name, so this
// has to run after the level files have filled the model information, and after CStreaming::Init.
void CGame__Hack_AddSecondarySwapModels() {
    CStreaming::AddExtraObject(CModelInfo::LoadingGetModelIndex("player"), "player");
    CStreaming::AddExtraObject(MI_FIRSTCLOTHING, "B_Buzz");
}

// Steps the game by one frame. Input, cutscene, front end and streaming run even when paused; the
// world's step runs only when neither the user nor the code has paused. Within the step, the
// missions and scripts go before the peds and the world, and the camera after them.
void CGame::Process() {
    CModelInfo::Update();
    // The pads are read before the front end and the step, so both act on this frame's input.
    Platform_UpdatePads();
    {
        StepStages::Scope timing(StepStages::kCutscene);
        CCutsceneMgr::Update();
    }
    // A user pause does not stop the front end, as the pause menu needs it. A cutscene does,
    // unless it is a mini one: processing with ms_MiniRunning set still updates, processing
    // without it does not.
    if (!CTimer::m_CodePause && !(CCutsceneMgr::ms_cutsceneProcessing && !CCutsceneMgr::ms_MiniRunning))
        FrontEnd::Update();
    if (FrontEnd::m_bStartMenuActive && FrontEnd::ShouldUpdateMemoryCard()) CWiiLoadSave::Update();
    GameLogic::getInstance()->Update();

    const uint32_t streamingStart = CTimer::GetCurrentTimeInMilleseconds();
    {
        FrameProfile::Scope timing(FrameProfile::kStreaming);
        CStreaming::Update();
    }
    // Unsigned subtraction keeps the length right when the clock wraps: a start of 4294967290 and
    // an end of 4 give 10.
    ms_nStreamingUpdateMs = CTimer::GetCurrentTimeInMilleseconds() - streamingStart;

    // After streaming, so that collision which arrived in this frame is already found by the
    // obstacle checks.
    CObstacleManager::CheckForLoadedCollision();
    CObstacleManager::CheckForDeferredEntities();

    if (CTimer::m_UserPause || CTimer::m_CodePause) {
        // An open dialog box has to be answered while the world stands still, so the missions and
        // a running minigame keep updating. With no box open a paused frame does neither.
        if (DialogBoxType::NumActiveBoxes != 0) {
            g_MissionMgr.Update();
            if (CurrentMinigameRuns()) Minigame::ms_pCurMinigame->Update();
        }
    } else {
        theAreaTransitionManager().Update();
        {
            StepStages::Scope timing(StepStages::kAI);
            gCoverManager.Update();
        }
        g_PersistentEntities.Update();
        CBulletinBoardMgr::Update();
        Tagging::Update();
        if (!CCutsceneMgr::ms_cutsceneProcessing) {
            Coaster::Update();
            CClothingManager::Update();
            // The missions wait while a full-screen HUD is up; the triggers below do not, and hold
            // only for a cutscene.
            if (!CHud::IsFullScreenHUDActive()) g_MissionMgr.Update();
            CharacterTriggers::getInstance()->Update();
            VehicleTriggerManager::GetInstance()->Update();
        }
        Clock::Update();
        // Asked after the missions' update, which may have started or ended a minigame, and
        // outside the cutscene test, so a running minigame goes on through cutscenes.
        if (CurrentMinigameRuns()) Minigame::ms_pCurMinigame->Update();
        Weather::Update();
        {
            CMemIdScope id(30);
            StepStages::Scope timing(StepStages::kScripts);
            ScriptManager::Update();
        }
        Skidmarks::Update();
        CParticle::Update();
        CFireManager::Update();
        WindowGlowManager::Update();
        ScriptEffectManager::Update();
        EffectManager::Update();
        g_AccessoryManager.Update();
        LeavesFallingManager::getInstance().Update();
        {
            StepStages::Scope timing(StepStages::kPeds);
            CPedManager::Update();
        }
        Punish::Update();
        {
            StepStages::Scope timing(StepStages::kAI);
            CAttitudes::Update();
            CPatrolManager::Update();
        }
        // The fly-through is a reproducible tour: its crowd may not depend
        // on how fast this machine streams.
        {
            StepStages::Scope timing(StepStages::kPopulation);
            // True lets the population update in full. At 3 ms of streaming it is true; at 7 ms it
            // is true only if the fade status is not 0, so a slow frame in plain view holds back.
            // The fly-through takes the first branch whatever the time.
            if (ms_nStreamingUpdateMs <= 4 || FlyThrough::Enabled()) CPopulation::Update(true);
            else CPopulation::Update(g_CameraManager.GetScreenFadeStatus() != 0);
        }
        CAmbientVehicles::Update();
        {
            StepStages::Scope timing(StepStages::kAI);
            POIManager::Update();
        }
        ExploitManager::Update();
        CSpawnManager::Update();
        {
            StepStages::Scope timing(StepStages::kAI);
            CStimulusBuffer::Update();
            CBroadcastStimulusManager::Update();
        }
        // Tests ms_running, not the ms_cutsceneProcessing used above: the two flags are separate,
        // so do not merge the conditions.
        if (!CCutsceneMgr::ms_running) CTheCarGenerators::Update();
        LipSyncData::Update();
        CMiniGameSystem::Update();
        {
            StepStages::Scope timing(StepStages::kAnimation);
            RV_AnimationManager::gAnimationManager.UpdateAnimGroups();
        }
        {
            CMemIdScope id(20);
            StepStages::Scope timing(StepStages::kPeds);
            CWorld::Process();
        }
        const CPed* playerPed = FindPlayerPed();
        // With no player a default CVector serves as the centre, so the search and the pickups'
        // update still run.
        CPickups::GetPickupsInRadius(playerPed != nullptr ? playerPed->GetPosition() : CVector(), 0.75f, false);
        CPickups::Update();
        CWeapon::UpdateWeapons();
        cShop::getInstance().Update();
        CGarages::Update();
        CTimeCycle::Update();
        CCullZones::Update();
        // The camera is updated after CWorld::Process, so it follows where the peds and vehicles
        // stand at the end of this step. The detail distances, sun, coronas and shadows come later
        // still, and so work from the new camera.
        g_CameraManager.SetQvlCamera(Scene.camera);
        {
            StepStages::Scope timing(StepStages::kCamera);
            g_CameraManager.Update();
        }
        // The ped and vehicle detail distances are measured from where the
        // camera now stands.
        CVisibilityPlugins::SetQvlCamera(Scene.camera);
        if (g_CameraManager.m_CurrentCameraType == 2) {
            // The type is tested after the camera's update, so a switch made in this frame counts
            // at once. The cast is unchecked and relies on FindPlayerPed giving a CPlayerPed.
            if (CPed* player = FindPlayerPed()) static_cast<CPlayerPed*>(player)->FPWeaponUpdate();
        }
        CCoronas::DoSunAndMoon();
        CCoronas::Update();
        Shadows::UpdateStaticShadows();
        {
            CMemIdScope id(23);
            SetGlobalNormTime();
        }
        // Inside the unpaused branch, so these timers stand still under either kind of pause.
        CStats::UpdateUnpausedTimers();
    }
    mission_frame_trace::Record();
    // Outside both branches: a tutorial that has paused the game must still advance, or nothing
    // would end its pause.
    if (g_MissionMgr.m_bTutorialPause) g_MissionMgr.ForceUpdateTutorials();
}

// Takes the running game apart but keeps what Initialise made once, such as the pools.
// InitialiseWhenRestarting must follow before the next Process, since the timer, the input manager
// and the statistics are shut down here.
void CGame::ShutDownForRestart() {
    // Lowered first, so that whoever asks SystemReady during the teardown is told no.
    ms_bSystemReady = false;
    g_UserInputManager.ShutDown();
    CMiniGameSystem::Term();
    SubtitleMgr::Term();
    g_MissionMgr.StopAllMissions();
    Minigame::Destroy(true);
    g_CameraManager.Reset();
    if (gpScreamer != nullptr) gpScreamer->PrepareForRestart();
    CharacterTriggers::getInstance()->ShutDown();
    VehicleTriggerManager::GetInstance()->Reset();
    g_MissionMgr.Reset();
    g_MissionObjectiveMgr.Reset();
    CPickups::Init();
    CHud::Reset();
    CClothingManager::UnloadClothingOverlay();
    // EndShop is only for a shop in use; the reset after it applies in either case.
    if (cShop::getInstance().IsActive()) cShop::getInstance().EndShop();
    cShop::getInstance().Reset();
    CPedManager::DeleteAllPeds();
    CWorld::ClearForRestart();
    CObstacleManager::DeregisterAllEntities();
    // A second reset, because deleting the peds and clearing the world come after the first and
    // may touch the HUD again.
    CHud::Reset();
    CWorld::Player.Clear();
    CTimer::Shutdown();
    CStreaming::ReInit();
    CPedType::Shutdown();
    CSpecialFX::Shutdown();
    CSplashScreen::Destroy();
    CStats::Shutdown();
    // Packing comes last, when the teardown has freed what it can. The false means it does not
    // wait for the GPU.
    TidyUpMemory(true, false);
}

void CGame::InitialiseWhenRestarting() {
    CTimer::Initialise();
    g_CameraManager.Reset();
    ReInitGameObjectVariables();
    if (FrontEnd::m_bWantsToLoad) {
        // Cleared only now because ReInitGameObjectVariables reads it to leave the camera alone.
        // Left set, it would make the next restart count as a load too.
        FrontEnd::m_bWantsToLoad = false;
        // One black frame while the saved game is loaded.
        if (BlockedRendering::getInstance().holdGraphics("Game.cpp", 1836)) {
            // If the graphics cannot be held or the frame does not start, the black frame is left
            // out and the restart goes on. A frame is ended only if it started, while the hold is
            // released whether it did or not.
            if (DoQvlStuffStartOfFrame(0, 0, 0, 0, 0, 0, 255, false, 0, 0, int16_t(SCREEN_WIDTH),
                                       int16_t(SCREEN_HEIGHT), true)) {
                CFont::InitPerFrame();
                DefinedState();
                CSprite2d::DrawRect(CRect(0.0f, float(SCREEN_HEIGHT), float(SCREEN_WIDTH), 0.0f), CRGBA{0, 0, 0, 255});
                DoQvlStuffEndOfFrame(true);
            }
            BlockedRendering::getInstance().releaseGraphics();
        }
    }
    CTimer::Update();
}

// Puts the managers back to their starting state without making the pools or loading the level
// files again. The scripts start near the end, because their first update sets the level up on top
// of the managers reset before it.
void CGame::ReInitGameObjectVariables() {
    g_PersistentEntities.Clear();
    CChannelFilter::Reset();
    ResetNISRunning();
    Minigame::Initialize();
    CClothingManager::Init();
    Doors::Init();
    theAreaTransitionManager().Reset();
    CheatCodeManager::Reset();
    CDirectory::StaticReinitialize();
    DecalManager::RemoveAllDecals();
    EffectManager::KillAllEffects();
    ScriptEffectManager::Clear();
    CFireManager::RemoveAllFires();
    g_PrecipitationManager.Reset();
    g_AccessoryManager.Initialize();
    GameLogic::getInstance()->Init();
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
    // Requested and then loaded at once, so the big buildings of level 0 are in before the scripts
    // place the player.
    CStreaming::RequestBigBuildings(0);
    CStreaming::LoadAllRequestedModels(false);
    CModelInfo::Reset();
    CPed::Initialise();
    CWeapon::InitialiseWeapons();
    DATManager::ReInit();
    // The stop zones went with the world data: loaded again, the old list freed.
    StopSignManager::Init();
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
    // The count goes back to zero first, so that the file's entries replace the old ones instead
    // of adding to them.
    LiquidManager::m_nLiquidCount = 0;
    LiquidManager::LoadLiquidFile(formats::kLiquidsFile);
    CWorld::Player.Clear();
    CTimer::Initialise();
    Clock::Initialise(20000);
    CTheCarGenerators::Init();
    CPickups::Init();
    CPathFind::ReInit();
    CGarages::Reset();
    CSpecialFX::Init();
    g_CollectiblesMgr.Initialise();
    CBulletinBoardMgr::Initialise();
    CheatCodeManager::Initialise();
    CParticle::ReloadConfig();
    CStreaming::RemoveAllPAnims();
    Tagging::Init();
    g_ObjectiveSystem.Reset();
    CGameCompletionMgr::Initialise();
    CStats::Initialise();
    {
        CMemIdScope id(30);
        ScriptManager::Init();
        if (ScriptManager::GetRoot() == nullptr) {
            std::printf("Scripts: %s; the game runs without scripts\n", ScriptManager::StartFailure());
        }
        ScriptManager::Update();
    }
    CCutsceneMgr::Reset();
    ActionContext::Init();
    if (CPed* player = FindPlayerPed()) {
        player->Reset();
        // The restart let go of the places and buildings round the start
        // the scripts put him at: without them he would drop through.
        CStreaming::LoadScene(player->GetPosition());
    }
    SubtitleMgr::Init();
    // The chapter is set before the radar changes season, so the radar sees chapter 0 and not that
    // of the game just left.
    g_SeasonManager.SetChapter(0);
    HUDRadar::ChangeSeason();
    g_UserInputManager.StartUp();
    // Lowered last: RestartMissionRequested still answers true during the scripts' first update
    // above, which lets them tell a mission restart from a plain one.
    m_sbRestartMission = false;
}

// Withholds two kinds of collectible. Start-up and restart both initialise g_CollectiblesMgr, so
// this belongs after them.
void CGame::NewGame() {
    g_CollectiblesMgr.SetAllTypeAvailable(CollectibleTypeEnum::Radio, false);
    g_CollectiblesMgr.SetAllTypeAvailable(CollectibleTypeEnum::Gnome, false);
}

// Packs the animation memory with close fit turned off, then leaves it on whatever it was before.
// The GPU is waited for only when both arguments are true.
void CGame::TidyUpMemory(bool moveTextures, bool waitForGpu) {
    gMainHeap.SetCloseFit(false);
    // Textures and geometry are never moved: waiting for the GPU only keeps
    // it from reading blocks while others move.
    if (moveTextures && waitForGpu) cGu::WaitUntilIdle();
    RV_AnimationManager::gAnimationManager.MoveMemory(true);
    // The model descriptions own no movable collision blocks yet: their
    // collision models come with the collision files.
    gMainHeap.SetCloseFit(true);
}

// Tries to free one block of at least bytesNeeded, giving up more at each step. It returns no
// result and may fall short, so the caller has to check the heap again.
void CGame::DrasticTidyUpMemory(bool waitForGpu, unsigned long bytesNeeded) {
    static bool s_running = false;
    // Removing and loading models can itself run short of memory and call back here; the inner
    // call returns at once instead of starting over.
    if (s_running) return;
    s_running = true;
    TidyUpMemory(true, waitForGpu);
    bool collisionRemoved = false;
    bool bigBuildingsRemoved = false;
    // The size is tested before each step, so no more goes than is needed. If 500000 bytes are
    // wanted and the largest block is 300000, the islands go; if packing then gives 520000, the
    // loop ends with collision and big buildings untouched.
    for (int step = 0; step < 3 && gMainHeap.GetLargestFreeBlock() < bytesNeeded; ++step) {
        if (step == 0) {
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
        // The loop measures the largest single block, not the total free, so what a step released
        // counts only once packing has joined it up.
        TidyUpMemory(true, waitForGpu);
    }
    const CPed* playerPed = FindPlayerPed();
    const CVector player = playerPed != nullptr ? playerPed->GetPosition() : CVector();
    // Collision comes back only round the player; the rest is left to streaming.
    if (collisionRemoved) CColStore::LoadCollision(CVector2D(player.x, player.y));
    // Big buildings are asked for again only if the last step ran. Otherwise the islands are
    // requested, even when the first packing was enough and nothing had been removed.
    if (bigBuildingsRemoved) CStreaming::RequestBigBuildings(currLevel, g_CameraManager.GetPosition());
    else CStreaming::RequestIslands(currLevel);
    CStreaming::LoadAllRequestedModels(false);
    // Lowered after the reload, so that loads which run short cannot start another round from
    // within this one.
    s_running = false;
}
