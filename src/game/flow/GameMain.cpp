#include "game/flow/GameMain.h"

#include <cstdlib>

#include "game/flow/FlyThrough.h"
#include "game/flow/FrameRateRun.h"
#include "engine/actiontree/ActionNode.h"
#include "game/tuning/GlobalButes.h"
#include "engine/actiontree/GlobalName.h"
#include "game/camera/CameraManager.h"
#include "game/ai/SocialOverrideNodes.h"
#include "base/AlignedBufferFactory.h"
#include "engine/render/BlockedRendering.h"
#include "base/FileMgr.h"
#include "formats/ModelInfoFile.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/Game.h"
#include "game/flow/LoadingScreen.h"
#include "base/Maths.h"
#include "base/MemoryMgr.h"
#include "base/Random.h"
#include "game/flow/RenderGame.h"
#include "game/flow/Resets.h"
#include "game/flow/Settings.h"
#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/ScriptEffectManager.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "host/Disc.h"
#include "host/OSSystem.h"
#include "host/OSThread.h"
#include "host/OSTime.h"
#include "host/Panic.h"
#include "host/Video.h"
#include "engine/render/Im3DBuffer.h"
#include "game/flow/RsGlobal.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/missions/MissionMgr.h"
#include "game/script/commands/MissionSupportCommands.h"
#include "engine/render/device/ColourRamp.h"
#include "game/visuals/DecalManager.h"
#include "game/areas/DATManager.h"

bool gameAlreadyInitialised = false;
OSMutex g_oDvdErrorMutex;


namespace {
constexpr uint32_t kProbeCheckFrames = 30;
constexpr uint32_t kFixedClockSeed = 180371;
}  // namespace

void WiiResetCallback() { g_bIsReset = true; }
void WiiPowerCallback() { g_bIsShutdown = true; }

// The host's loads and stores need no quantisation registers.
void OSInitFastCast() {}

void WaitVBlank() { cGu::WaitVBlank(); }

float atoff(const char* text) { return static_cast<float>(std::atof(text)); }

void SystemInit() {
    InstallEngineHooks();
    InitMemoryMgr();
    Platform_Initialize_FMOD();
    CFileMgr::InitCdSystem();
    CFileMgr::InitCd();
    CMaths::InitMathsTables();
    Platform_InitializePads();
    g_Settings.Initialize();
    CWiiLoadSave::Init();
    CWiiLoadSave::Update();
}

void GameInit(bool) {
    // A headless run repeats itself: its clock still starts from the wall
    // clock, so its random sequence starts from a fixed seed instead.
    const OSTime now = CTimer::GetCurrentTimeInCycles();
    base::SeedRandom(OSIsFixedClock() ? kFixedClockSeed : static_cast<uint32_t>(now));
    if (!gameAlreadyInitialised) {
        // A game without its render engine, camera or render world cannot
        // run: stop in order with a message rather than go on blind.
        if (!Initialise3D(nullptr)) OSPanic("Main.cpp", __LINE__, "The render engine, camera or render world could not be created.\n");
        gameAlreadyInitialised = true;
    }
    LoadingScreen(nullptr, nullptr, nullptr);
    LoadIconInit();
}

bool Initialise3D(void*) {
    gMainHeap.PushMemId(24);
    QvlEngineInit(0);
    if (!QvlEngineOpen(false, true)) {
        gMainHeap.PopMemId();
        return false;
    }
    Im3DBuffer::Initialize();
    gMainHeap.PopMemId();
    NrRenderer::Init();
    const bool qvl = CGame::InitialiseQvl();
    GlobalNameInit();
    ActionNode::Init();
    socialoverride::ReportEmptyOverrideNodes();
    GlobalButes::Init();
    return qvl;
}

void GameMain() {
    // Step 1: the platform layer started the OS, the drive and the video.
    OSInit();
    DVDInit();
    VIInit();
    OSSetResetCallback(WiiResetCallback);
    OSSetPowerCallback(WiiPowerCallback);
    SetProgramEndingThread(OSGetCurrentThread());

    cGu::InitRenderMode();
    PHYSICAL_SCREEN_WIDTH = SCREEN_WIDTH = cGu::sm_oRenderMode.fbWidth;
    PHYSICAL_SCREEN_HEIGHT = SCREEN_HEIGHT = cGu::sm_oRenderMode.xfbHeight;
    SCREEN_WIDTH_WIDE = static_cast<uint32_t>(float(SCREEN_HEIGHT) * 1.7777778f);

    OSInitFastCast();
    SystemInit();
    {
        CMemIdScope id(48);
        _work_buff = new uint8_t[WORK_BUFF_SIZE];
    }
    ScriptManager::SetWorkBuffer(_work_buff);
    // Every start-up allocation without an id of its own counts under 1;
    // it is never popped.
    gMainHeap.PushMemId(1);

    if (!RsInitialize()) OSPanic("Main.cpp", __LINE__, "The file layer could not be started.\n");
    g_UserInputManager.StartUp();
    CHomeButtonMenu::EnableHomeButtonMenu(false);
    GameInit(false);
    CGame::InitialiseOnceAfterQvl();
    TheGame();
}

namespace {

// Whether the first mission is on the disc: it starts covered and fades the
// screen in itself.
bool s_bFirstMissionFadesIn = false;

void MarkFirstMission() {
    const int mission = g_MissionMgr.FindMission("1_01");
    s_bFirstMissionFadesIn = mission >= 0;
    if (mission >= 0) {
        CGame::m_sPlayerPositioningMechanism = 2;
        CGame::SetShouldMovePlayer();
        g_MissionMgr.SetAutoStart(mission);
    }
    g_CameraManager.SetScreenFadeColour(0, 0, 0, 255);
    g_CameraManager.SetScreenFade(0.0f, 1, false);
}

}  // namespace

void WaitForStart() { MarkFirstMission(); }

void CheckForSavedGame() {
    if (CWiiLoadSave::ms_bSavedGameRead && FrontEnd::m_bStoryModeActive) {
        FrontEnd::m_bWantsToLoad = true;
        FrontEnd::m_bRestartRequested = true;
    }
}

void FrameLoopPass() {
    const OSTime clockBefore = OSGetTime();
    FlyThrough::BeforeFrame();
    RenderGame();
    VIEndLoopPass(clockBefore);
    FrameRateRun::AfterFrame();
    const int32_t drive = DVDGetDriveStatus();
    if (drive == DVD_STATE_FATAL_ERROR || drive == DVD_STATE_WRONG_DISK || drive == DVD_STATE_NO_DISK) {
        CGame::HandleDVDErrors(false);
    } else {
        // The host's disc is a folder that stays when its files go: twice a
        // second, a missing probe file runs the disc-error screen as a
        // failed read would.
        static uint32_t s_frame = 0;
        if (++s_frame % kProbeCheckFrames == 0 && !DiscProbeFileReadable()) CGame::HandleDVDErrors(true);
    }
    handleResets();
}

void TheGame() {
    CTimer::Initialise();
    CGame::Initialise(formats::kWorldLevelFile);
    DestroySplashScreen();
    if (g_LoadIconDepth == 1) LoadIconFade();
    LoadIconStop();
    CWiiLoadSave::MemCardOnGameStart();
    CGame::ms_bSystemReady = !CWiiLoadSave::ms_bSavedGameRead;
    WaitForStart();
    CheckForSavedGame();

    for (;;) {
        // Game start, also the target of every restart.
        if (CWiiLoadSave::ms_bSavedGameRead) {
            CGame::m_sPlayerPositioningMechanism = 2;
        } else {
            CGame::ms_bSystemReady = true;
            CGame::NewGame();
        }
        CGame::SetShouldMovePlayer();
        DecalManager::RemoveAllDecals();
        CTimer::Update();

        if (!CGame::m_sbReturnToFE &&
            ((g_GameRestart && !CWiiLoadSave::ms_bSavedGameRead) || CGame::m_sbLoadedGame)) {
            FrontEnd::m_bStoryModeActive = true;
            EffectManager::KillAllEffects();
        } else {
            DATManager::CloseTriggerFile();
            LuaScript::CloseScriptFile();
            // The fly-through tours the town with no title menu before it.
            if (FlyThrough::Enabled())
                FrontEnd::m_bStoryModeActive = true;
            else
                FrontEnd::m_bTitleScreenFlag = true;
        }
        // The start area is entered without a transition: its window glows,
        // leaves and the effects its scripts registered (already, in their
        // first step) run from here on, after the story's start killed
        // every effect.
        ScriptEffectManager::CreateAreaEffects(CGame::currArea);
        ColourRamp::init();
        ColourRamp::setRamp(nullptr, 0, 0.0f);
        ColourRamp::setGamma(0.0f);
        ColourRamp::update();
        if (!CGame::m_sbLoadedGame &&
            (CGame::m_sbReturnToFE || !g_GameRestart || CWiiLoadSave::ms_bSavedGameRead)) {
            if (!FrontEnd::ms_bGameLaunched) AlignedBufferFactory::Instance().ReleaseCacheFile();
            g_CameraManager.SetScreenFade(0.0f, 0, false);
        } else if (!s_bFirstMissionFadesIn) {
            // A restart keeps the cover for the first mission to lift; on a
            // disc without it nothing would, and the screen would stay black.
            g_CameraManager.SetScreenFade(0.0f, 0, false);
        }
        CGame::m_sbLoadedGame = false;
        CHomeButtonMenu::EnableHomeButtonMenu(true);

        while (!FrontEnd::m_bRestartRequested) FrameLoopPass();

        if (g_RenderLoadIconOn) {
            LoadIconStop();
            LoadIconStart(true, true, false);
        }
        CGame::ShutDownForRestart();
        CTimer::Stop();

        CGame::InitialiseWhenRestarting();
        FrontEnd::m_bRestartRequested = false;
        FrontEnd::m_bWantsToLoad = false;
        g_GameRestart = true;
        LoadIconFade();
        LoadIconStop();
        MarkFirstMission();
    }
}
