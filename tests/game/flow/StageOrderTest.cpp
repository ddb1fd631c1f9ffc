// The order in which start-up, the level initialisation and the per-frame
// update call the game's systems, read from the trace points at their
// entries.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/ScriptMadePlayer.h"
#include "support/SkeletonHost.h"
#include "game/flow/EngineHooks.h"
#include "game/camera/CameraManager.h"
#include "base/Trace.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/core/GameState.h"
#include "game/flow/Game.h"
#include "host/Disc.h"
#include "game/flow/GameMain.h"
#include "base/Timer.h"
#include "game/frontend/FrontEnd.h"
#include "game/minigames/DialogBoxType.h"
#include "game/minigames/Minigame.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/NrWorld.h"
#include "game/missions/MissionMgr.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "support/StandIns.h"

namespace {

// Scene doubles whose creation fails.
CCamera* NoCamera(int, int, bool) { return nullptr; }
// Used with the real CameraCreate, this lets the start get as far as owning a camera before it
// fails.
NrWorld* NoWorld(SAabb*) { return nullptr; }

// A clock double that moves on by a fixed step at each reading: the
// streaming update, timed by a reading before it and one after, takes one
// step.
OSTime g_clockNow = 0;
// In OSTime ticks, not milliseconds; a step of 0 makes the clock stand still.
OSTime g_clockStep = 0;
// Moves the clock first and returns the new value. From 100 with a step of 6 the readings are 106
// and 112, so two neighbouring readings are always one step apart, whatever the machine's real
// speed.
OSTime SteppingClock() { return g_clockNow += g_clockStep; }

// Every expected call present, in this order (other calls may come between).
void ExpectInOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected) {
    // Shared by all the searches of the loop: each one carries on from where the one before it
    // stopped, which is what turns a test of presence into a test of order.
    size_t from = 0;
    for (const std::string& call : expected) {
        // An ASSERT leaves just this helper, not the test that called it. The first missing call
        // ends the search, since the position for the later ones would mean nothing, and the test
        // then goes on with its next check.
        ASSERT_TRUE(FindInOrder(calls, call, &from)) << "missing or out of order: " << call;
    }
}

// Searches from the start of the list each time, so the order of several questions does not
// matter. The tests use it mostly to show that a call was not made.
bool Contains(const std::vector<std::string>& calls, const std::string& call) {
    size_t from = 0;
    return FindInOrder(calls, call, &from);
}

// Records the trace from the end of SetUp to TearDown, so a test reads the calls it caused itself.
// The tests replace clocks, scene makers and game flags that are global, and TearDown puts these
// back for whatever runs next in the process.
class StageOrder : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareSkeletonHost();
        // Each frame starts with no requests left by an earlier level.
        IdleStreaming();
        // The game always runs with its hooks in the lower tiers installed;
        // an earlier test in this process may have replaced them.
        InstallEngineHooks();
        // No remote is connected: keep the pad layer's missing-controller
        // pause out of the way.
        FrontEnd::m_bStoryModeActive = true;
        FrontEnd::m_bFrontEndAndSelectScreensEnabled = false;
        CTimer::m_UserPause = false;
        // Cleared after the preparation above, whose own calls would otherwise stand at the front
        // of the list, and before recording is turned on.
        trace::Clear();
        trace::Enable(true);
    }
    // gtest runs this after a failed ASSERT too, so a test that stops half way does not leave its
    // doubles or its pause behind.
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        CTimer::m_UserPause = false;
        DialogBoxType::NumActiveBoxes = 0;
        // The paused-game test points this at a minigame on its own stack, which is gone by now.
        Minigame::ms_pCurMinigame = nullptr;
        CTimer::ms_pfnGetTime = OSGetTime;
        // The factories set by the failure test are locals of that test, so the pointer to them
        // must not outlive it.
        SetSceneFactory(nullptr);
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
        g_MissionMgr.m_bTutorialPause = false;
        FrontEnd::m_bStoryModeActive = false;
        FrontEnd::m_bFrontEndAndSelectScreensEnabled = true;
    }
};

// Reads the calls kept from the start-up in StartupCalls() and runs no start-up of its own; the
// trace that SetUp cleared plays no part here.
TEST_F(StageOrder, StartUpStagesRunInOrder) {
    ExpectInOrder(StartupCalls(), {
        "Im3DBuffer::Initialize", "CTxdStore::Initialise", "CVisibilityPlugins::Initialise",
        "CameraCreate(640, 480)", "NrWorld::Create(_)", "NrWorld::AddCamera(_)", "CFont::Initialize",
        "TextManager::Init", "TextManager::Load", "TextManager::LoadFrontendText(Frontend)",
        "CGame::DisplayWiimoteStrapWarning", "LoadingScreen(Loading the Game, , loadscam)",
        "CQvlLights::Create", "CHud::Initialize", "CFont::InitializePostHUD", "FrontEnd::Initialize",
        "RV_AnimationManager::Init", "CStreaming::InitHXDList(18)",
        "RV_AnimationManager::RegisterHierarchy(0, ANIM/MAINPED, _, _)", "CStreaming::SetHXD(_, 0)",
        "RV_AnimationManager::RegisterHierarchy(0, ANIM/SK8BOARD, _, _)", "CStreaming::SetHXD(_, 17)",
        "RV_AnimationManager::CacheHierarchy(ANIM/MOT_CTRL.HXD)",
        "RV_AnimationManager::LoadMGRFile(models/peds/MXDs.MGR)",
        "RV_AnimationManager::LoadMGRFile(models/objects/MXDs.MGR)",
        "RV_AnimationManager::LoadMGRFile(models/vehicles/MXDs.MGR)",
        "RV_AnimationManager::LoadMGRFile(models/wprops/MXDs.MGR)",
        "RV_AnimationManager::LoadMGRFile(models/accssory/MXDs.MGR)",
        "RV_AnimationManager::LoadMXDFile(MODELS/MOT_CTRL.MXD)", "RV_AnimationManager::CacheModel(MODELS/MOT_CTRL.MXD)",
        "GlobalNameInit", "ActionNode::Init", "GlobalButes::Init",
        "LoadingScreen(null, null, null)", "LoadIconInit",
        // The stage after the 3D start-up.
        "CameraManager::StartUp", "EffectSystem::Startup", "CTxdStore::LoadTxd(*, TXD/liNA.TXD)",
        "EffectTextureManager::LoadTXD(TXD/Effects.TXD)", "LoadIconStart(true, true, false)",
        "DefinitionManager::LoadDefinitionCountFile(Config/FxDefCnt.ct)",
        "InterpolatorElementStore::LoadStore(Config/FxStore.st)",
        "EffectDefinitionManager::FileLoadUniqueEffects(Config/Effects.bft)", "GlobalEffectsInit",
        "WorldSurfaceTableManager::LoadFromFile", "SurfaceHardnessManager::LoadFromFile(Config/Dat/Hardness.dat)",
        "GameEffectMatchManager::LoadCollisionMaterialStepEffectFile(Config/Dat/ColStpEf.dat)",
        "CSpecialFX::Init", "CTempColModels::Initialise", "cHandlingDataMgr::Initialise",
        "CSurfaceTable::Initialise(Config/Dat/SURFACE.DAT)", "CTimeCycle::Initialise", "Minigame::Initialize",
    });
}

// SetUp has already had the host started, so this GameInit is a repeated one: the loading screen
// and icon are set up again, while the buffers and the dictionary store are left as they are.
TEST_F(StageOrder, SecondGameInitSkipsThe3DStartUp) {
    GameInit(false);
    const std::vector<std::string> calls = trace::Take();
    EXPECT_FALSE(Contains(calls, "Im3DBuffer::Initialize"));
    EXPECT_FALSE(Contains(calls, "CTxdStore::Initialise"));
    ExpectInOrder(calls, {"LoadingScreen(null, null, null)", "LoadIconInit"});
}

TEST_F(StageOrder, CameraOrRenderWorldFailureEndsThe3DStage) {
    // Both failed starts write to the global Scene. The copy brings back the booted game's camera
    // and world for the tests that follow.
    const SceneGlobals saved = Scene;
    const SceneFactory noCamera = {NoCamera, NrWorld::Create};
    const SceneFactory noWorld = {CameraCreate, NoWorld};  // the camera made is destroyed again
    // The first factory fails at the camera, the second one step later at the world, when there is
    // already a camera to give back.
    for (const SceneFactory* factory : {&noCamera, &noWorld}) {
        SetSceneFactory(factory);
        EXPECT_FALSE(CGame::InitialiseQvl());
        // For the second factory this shows that no pointer to the destroyed camera is left in
        // Scene.
        EXPECT_EQ(Scene.camera, nullptr);
    }
    SetSceneFactory(nullptr);
    // The font set-up is the next step after the camera and the world in the start-up order above.
    // The trace covers both attempts, so its absence shows that neither went further.
    EXPECT_FALSE(Contains(trace::Take(), "CFont::Initialize"));
    Scene = saved;
    // The failed starts made the dictionaries a new, empty name index, which
    // would hide the booted game's dictionaries (the loading icon's among
    // them): without an index, look-ups read the slots themselves.
    CTxdStore::DropIndex();
}

TEST_F(StageOrder, LevelInitialisationBringsSystemsUpInOrder) {
    // A level starts with no player of the one before (the game shuts down
    // between them): the main script's player of the boot goes first.
    script_player::RemoveMade();
    // The level's scripts come from the sample disc's archive, whatever
    // archive an earlier test of this program read (its directory and its
    // open image are kept for the run).
    ScriptManager::ForgetDirectory();
    LuaScript::ResetScriptFileForTests();
    // An ASSERT, because the order of the calls and the sound bank checks below mean nothing for a
    // level that did not come up.
    ASSERT_TRUE(CGame::Initialise("Config/world.dat"));
    EXPECT_STREQ(CGame::aDatFile, "Config/world.dat");
    // Some names are listed twice because the level calls them at two points:
    // LoadAllRequestedModels once after the initial vehicles and again after the initial weapons,
    // and SetupPropActionTrees before the prop action files and again near the end.
    ExpectInOrder(trace::Take(), {
        "CMissionMgr::Init(MissionBank, Act/Missions.act)", "CClassSchedule::Init", "CPlaceable::InitMatrixArray",
        "DATManager::Init",
        "CAreaPopulationInfo::Init", "CAreaAmbientVehicleInfo::Init", "CTxdStore::AddTxdSlot(generic)",
        "CTxdStore::AddTxdSlot(particle)", "CTxdStore::LoadTxd(*, TXD/PARTICLE.TXD)", "GameLogic::Init",
        "CReferences::Init", "CameraManager::Reset", "DecalManager::StartUp", "ReflectionManager::Create",
        "AreaTransitionManager::StartUp", "CPathFind::Init", "Weather::Init", "CCullZones::Init", "COcclusion::Init",
        "CCollision::Init", "CWorld::Initialise", "CParticle::Initialise", "CCutsceneMgr::Initialise",
        "CModelInfo::Initialise", "CPickups::Init", "CTheCarGenerators::Init", "CCollectiblesMgr::Initialise",
        "CBulletinBoardMgr::Initialise", "CheatCodeManager::Initialise", "CProjectedShadows::init",
        "CPedStatsManager::Initialise", "CFileLoader::LoadLevel(Config/Dat/default.dat)",
        "CFileLoader::LoadLevel(Config/world.dat)", "CPedStatsManager::ReloadPedStats",
        "cSfxAudioManager::InitScreamer", "cSfxAudioManager::InitialiseBankManager", "cSfxAudioManager::Initialise",
        "cSfxBankManager::StartDVDLoadingMusic", "CObjectData::Initialise(Config/Dat/OBJECT.DAT)", "CStreaming::Init",
        "CStreaming::AddExtraObject(0, player)", "Tagging::Init", "CColStore::GenerateAllBoundingBoxes",
        "AccessoryManager::LoadAccessoryFile(Config/Dat/accssory.dat)",
        "WeaponAccessoryManager::LoadWeaponAccessoryFile(Config/Dat/acswpn.dat)",
        "WeaponAccessoryManager::MatchLookupToIndex", "LiquidManager::LoadLiquidFile(Config/Dat/liquids.dat)",
        "CVehicleModelInfo::LoadVehicleColours", "CPathFind::LoadPathsFromTool(GRIDS.dat)", "CPlayerInfo::Clear",
        "CameraManager::SetDefaultFOV", "CStreaming::FlushRequestList", "CStreaming::LoadInitialVehicles",
        "CStreaming::LoadAllRequestedModels(false)", "CStreaming::RemoveIslandsNotUsed(0)",
        "CStreaming::LoadInitialWeapons", "CStreaming::LoadAllRequestedModels(false)", "CPed::Initialise",
        "CoverManager::Init", "ReflectionManager::LoadData", "CRenderer::Init", "ExclusionManager::Init",
        "HUDRadar::Initialize", "HUDInventory::Initialize", "CWeapon::InitialiseWeapons", "CWeapon::RegisterCB",
        "AccessoryManager::Initialize", "WeaponAccessoryManager::Initialize", "CPAnimModelInfo::InitPropButes",
        "HUDWeapons::Initialize", "cHUDItems::Init", "CGameCompletionMgr::Initialise", "CAttitudes::Initialise",
        "POIManager::Initialise", "CPopulation::Initialise", "CPatrolManager::Initialise", "CSpawnManager::Initialise",
        "CDockManager::Initialise", "CStimulusBuffer::Initialise", "UnlockManager::Initialise", "Punish::Initialise",
        "CAmbientVehicles::Initialise", "CCoronas::Init", "Shadows::Init", "CWeaponEffects::Init", "Skidmarks::Init",
        "CStats::Initialise", "CPedManager::Initialise", "ScriptManager::Init", "SurfaceDataMgr::surfaceDataMgr",
        "CClothingManager::Init", "Doors::Init", "Clock::Initialise(20000)", "Clouds::Init", "FlashLights::Init",
        "CGarages::Initialise", "CModelInfo::SetupPropActionTrees", "CModelInfo::LoadDefaultPropActFiles",
        "ScriptManager::Update", "CChannelFilter::Init", "StopSignManager::Init", "ActionContext::Init",
        "CModelInfo::SetupPropActionTrees", "NPathFinding::CWalkableMeshQueryService::Initialize",
        "CModelInfo::DropIndex", "CTxdStore::DropIndex", "CAtomic::Init",
    });

    // The level starts the player in his first area without the area
    // loader; the sound banks still take that area, so that a bank asked
    // for in the background (the fire's crackle by a brazier) loads, and a
    // timed load of it lapses once nothing asks for it any more.
    EXPECT_EQ(cSfxBankManager::CurrentArea(), CGameState::currArea);
    ASSERT_NE(gpScreamer, nullptr);
    const int fire = cSfxBankManager::GetBankIndex("OBJECTS\\Fire.bnk");
    ASSERT_GE(fire, 0) << "the disc's bank list names the fire's bank";
    // The game clock is driven by hand from here on, so its value is kept and put back at the end.
    const uint32_t keepTime = CTimer::m_snTimeInMilliseconds;
    CTimer::m_snTimeInMilliseconds = 20000;
    // One turn stands for a frame of 33 ms: ask for the bank if wanted, move the clock, then let
    // the sound manager and the disc do their work. Asking comes first, so the request is there
    // when the sound manager is serviced in the same turn.
    const auto frames = [fire](int n, bool ask) {
        for (int i = 0; i < n; ++i) {
            if (ask) cSfxBankManager::TimedBankLoad(fire, 3000, false);
            CTimer::m_snTimeInMilliseconds += 33;
            gpScreamer->Service();
            platform::DiscPump();
        }
    };
    // 30 turns make 990 ms, and the request is renewed in every one, so its 3000 ms cannot run out
    // while the bank is still loading.
    frames(30, true);
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(fire)) << "the background load never ran";
    // 120 turns without a request add 3960 ms. The last request was made at 20957 and the clock
    // ends at 24950, which is 3993 ms later and well past the 3000 ms it asked for.
    frames(120, false);
    EXPECT_FALSE(cSfxBankManager::IsBankLoaded(fire)) << "the timed load never lapsed";
    CTimer::m_snTimeInMilliseconds = keepTime;
}

// The part of the frame that runs whether or not the game is paused. The full-frame test and the
// paused one share the list, so both hold the update to the same beginning.
const std::vector<std::string> kBeforePauseTest = {
    "CModelInfo::Update", "CCutsceneMgr::Update", "FrontEnd::Update", "GameLogic::Update", "CStreaming::Update",
    "CObstacleManager::CheckForLoadedCollision", "CObstacleManager::CheckForDeferredEntities",
};

TEST_F(StageOrder, FrameUpdateRunsEverySystemInOrder) {
    // The streaming update takes no time, however loaded the machine: a slow
    // one would give the reduced population update.
    g_clockNow = OSGetTime();
    // With a step of 0 the readings before and after the streaming update are equal, so it is
    // measured as taking no time.
    g_clockStep = 0;
    CTimer::ms_pfnGetTime = SteppingClock;
    CGame::Process();
    // Put back straight after the frame, so nothing later in the test runs on the stopped clock.
    CTimer::ms_pfnGetTime = OSGetTime;
    std::vector<std::string> expected = kBeforePauseTest;
    const std::vector<std::string> rest = {
        "AreaTransitionManager::Update", "CoverManager::Update", "PersistentEntities::Update",
        "CBulletinBoardMgr::Update", "Tagging::Update", "Coaster::Update", "CClothingManager::Update",
        "CMissionMgr::Update", "CharacterTriggers::Update", "VehicleTriggerManager::Update", "Clock::Update",
        "Weather::Update", "ScriptManager::Update", "Skidmarks::Update", "CParticle::Update", "CFireManager::Update",
        "WindowGlowManager::Update", "ScriptEffectManager::Update", "EffectManager::Update",
        "AccessoryManager::Update", "LeavesFallingManager::Update", "CPedManager::Update", "Punish::Update",
        "CAttitudes::Update", "CPatrolManager::Update", "CPopulation::Update(true)", "CAmbientVehicles::Update",
        "POIManager::Update", "CSpawnManager::Update", "CStimulusBuffer::Update", "CBroadcastStimulusManager::Update",
        "CTheCarGenerators::Update", "LipSyncData::Update", "CMiniGameSystem::Update",
        "RV_AnimationManager::UpdateAnimGroups", "CWorld::Process", "CPickups::GetPickupsInRadius(_, 0.750000, false)",
        "CPickups::Update", "CWeapon::UpdateWeapons", "cShop::Update", "CGarages::Update", "CTimeCycle::Update",
        "CCullZones::Update", "CameraManager::Update", "CCoronas::DoSunAndMoon", "CCoronas::Update",
        "Shadows::UpdateStaticShadows", "SetGlobalNormTime", "CStats::UpdateUnpausedTimers",
    };
    // Joined into one list so that the order is also checked across the seam:
    // AreaTransitionManager::Update has to come after CObstacleManager::CheckForDeferredEntities.
    expected.insert(expected.end(), rest.begin(), rest.end());
    ExpectInOrder(trace::Take(), expected);
}

// Counts its updates itself, so the test can tell a frame that updated the minigame from one that
// did not without looking in the trace.
struct CountingMinigame : Minigame {
    void Update() override { ++updates; }
    int updates = 0;
};

// Runs two paused frames that differ in the number of open dialog boxes. With none, the frame
// stops after the common beginning and the forced tutorial update; with one, the missions and the
// running minigame are updated as well, while the world still stands still.
TEST_F(StageOrder, PausedGameUpdatesOnlyWhatAnOpenDialogNeeds) {
    CountingMinigame minigame;
    // Marked as running, so that the pause is what holds its update back in the first frame.
    minigame.m_bRunning = true;
    Minigame::ms_pCurMinigame = &minigame;
    g_MissionMgr.m_bTutorialPause = true;
    CTimer::m_UserPause = true;

    CGame::Process();
    std::vector<std::string> calls = trace::Take();
    ExpectInOrder(calls, kBeforePauseTest);
    EXPECT_FALSE(Contains(calls, "CMissionMgr::Update"));
    EXPECT_FALSE(Contains(calls, "ScriptManager::Update"));
    EXPECT_FALSE(Contains(calls, "CWorld::Process"));
    // The last entry of the whole trace, so no other traced system ran after the tutorials.
    EXPECT_EQ(calls.back(), "CMissionMgr::ForceUpdateTutorials");
    EXPECT_EQ(minigame.updates, 0);

    DialogBoxType::NumActiveBoxes = 1;
    CGame::Process();
    calls = trace::Take();
    // CheckForDeferredEntities ends the common beginning, so naming it first shows that the
    // mission update comes after that point and before the forced tutorial update.
    ExpectInOrder(calls, {"CObstacleManager::CheckForDeferredEntities", "CMissionMgr::Update",
                          "CMissionMgr::ForceUpdateTutorials"});
    EXPECT_FALSE(Contains(calls, "CWorld::Process"));
    // The first frame left the count at 0, so the one update belongs to the frame with the open
    // box.
    EXPECT_EQ(minigame.updates, 1);
}

// The time measured for streaming picks the form of the population update: 0 ms gives the full one
// and 6 ms the reduced one, but 6 ms with a fade status of 2 gives the full one again. The exact
// limit is not fixed here, just that it lies between the two times.
TEST_F(StageOrder, SlowStreamingGivesTheReducedPopulationUpdateUnlessAFadeRuns) {
    struct Case {
        uint32_t streamingMs;
        int fadeStatus;
        bool full;
    };
    const Case cases[] = {
        {0, 0, true},
        {6, 0, false},
        {6, 2, true},
    };
    for (const Case& c : cases) {
        g_clockNow = OSGetTime();
        // The step is in ticks, so the case's milliseconds are converted; the two readings around
        // the streaming update are then 6 ms apart in the slow cases.
        g_clockStep = OSMillisecondsToTicks(c.streamingMs);
        CTimer::ms_pfnGetTime = SteppingClock;
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = c.fadeStatus;
        // Drops the calls of the case before, which would otherwise spoil the count of exactly one
        // update below.
        trace::Clear();
        CGame::Process();
        CTimer::ms_pfnGetTime = OSGetTime;
        const std::vector<std::string> calls = trace::Take();
        const auto updates = std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            // rfind with position 0 can match at the very start alone, so this tests for a prefix
            // and counts the update whichever argument it was given.
            return call.rfind("CPopulation::Update(", 0) == 0;
        });
        // Exactly one, so a frame that ran both the reduced and the full update would fail even
        // though the next check would find the form it wants.
        EXPECT_EQ(updates, 1) << c.streamingMs << " ms, fade " << c.fadeStatus;
        EXPECT_TRUE(Contains(calls, c.full ? "CPopulation::Update(true)" : "CPopulation::Update(false)"))
            << c.streamingMs << " ms, fade " << c.fadeStatus;
    }
}

}  // namespace
