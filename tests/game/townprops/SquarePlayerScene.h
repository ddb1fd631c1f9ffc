#pragma once
// A town scene with the player made by a test script and played by pad 0
// through the game's input handlers and the disc's trees: the square (or
// wherever the scene stands) streamed in with its props put up from the
// town's world data, the props' trees by their records' names, the clock
// saved and put back. A scene adds its own set-up before the streaming and
// its own clean-up before the level's data goes.
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/flow/UserInputHandlers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedStatsManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropLocker.h"
#include "game/weapons/Weapon.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ScriptMadePlayer.h"
#include "support/ScriptTestSupport.h"
#include "TagPassView.h"

class SquarePlayerScene : public TagPassView {
protected:
    // As start-up: the names' keys, the tuning tree the props and the
    // weapons find their records in, the weapons' model list (a drawn
    // weapon sits in the hand by its grip), the stat profiles; then the
    // trees' hit reaction and the props' trees; the place streamed in with
    // the models asked for; the test's main script and the pad's input.
    void StartScene(const CVector& at, std::initializer_list<int> models, const char* script, const char* input) {
        m_savedTime = CTimer::m_snTimeInMilliseconds;
        m_savedPauseTime = CTimer::m_snTimeInMillisecondsPauseMode;
        m_savedFrame = CTimer::m_FrameCounter;
        m_savedStep = CTimer::ms_fTimeStep;
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            GlobalNameInit();
            StreetView::StartTuningTree();
            RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kObjectModelList);
            CPedStatsManager::Initialise();
        }));
        CPedStatsManager::ReloadPedStats();
        ActionContext::Init();
        ASSERT_NE(ActionContext::m_HitTree, nullptr) << "the disc's hit tree";
        CColStore::GenerateAllBoundingBoxes();
        UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
        g_UserInputManager.ShutDown();
        g_UserInputManager.StartUp();
        remote::ResetHost();
        Doors::Init();
        CLockerStates::Clear();
        CModelInfo::SetupPropActionTrees();
        CModelInfo::LoadDefaultPropActFiles();
        BeforeStreaming();
        m_savedArea = CGameState::currArea;
        CGameState::currArea = 0;
        CIplStore::LoadIpls(at, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(at.x, at.y));
        for (int model : models) CStreaming::RequestModel(model, STREAMFLAGS_REQUIRED);
        CStreaming::LoadAllRequestedModels(false);
        ASSERT_FALSE(CStreaming::IsError());
        DATManager::LoadDat("town.dat", DATManager::GetCurrentKind());
        DATManager::InitAfterLoad();
        g_AreaTransitionManager->CreateAreaProps(VisibleAreaEnum(0));
        g_CameraManager.StartUp();
        g_CameraManager.Reset();

        CWorld::Player.m_pPed = nullptr;
        script_player::Note();
        ScriptManager::ForgetDirectory();
        LuaScript::ResetScriptFileForTests();
        m_scripts = std::make_unique<ScriptTestRuntime>(
            std::initializer_list<std::pair<std::string, std::string>>{{"main.lua", script}});
        std::string error;
        ASSERT_TRUE(m_input.LoadFile(input, &error)) << error;
        m_input.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
    }
    void EndScene() {
        m_scripts.reset();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::ForgetDirectory();
        if (CPed* player = CWorld::Player.m_pPed) player->GetActionController()->Stop();
        script_player::RemoveMade();
        BeforeUnload();
        DATManager::UnloadDat(DATManager::GetCurrentKind());
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            if (CPropAnim* p = CPools::ms_pPropAnimPool->GetSlot(i)) {
                CWorld::Remove(p);
                delete p;
            }
        }
        for (int index = StreamIndex::kFirstActionTree; index < StreamIndex::kFirstScript; ++index) {
            const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
            if (info != nullptr && info->m_status != STREAMSTATE_NOTLOADED) CStreaming::RemoveModel(index);
        }
        sample_disc::RemoveStreamed(StreamIndex::kFirstLip);
        CGameState::currArea = m_savedArea;
        g_CameraManager.ShutDown();
        g_UserInputManager.ShutDown();
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        Doors::Init();
        CLockerStates::Clear();
        CPedStatsManager::Shutdown();
        GlobalButes::Shutdown();
        CColStore::RemoveAllCollision();
        AfterUnload();
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
        // The clock as it was: the other tests of the program count from it.
        CTimer::m_snTimeInMilliseconds = m_savedTime;
        CTimer::m_snTimeInMillisecondsPauseMode = m_savedPauseTime;
        CTimer::m_FrameCounter = m_savedFrame;
        CTimer::ms_fTimeStep = m_savedStep;
    }
    // A scene's own set-up before the place streams in, its clean-up once
    // the player is gone and before the level's data goes, and after the
    // collision goes.
    virtual void BeforeStreaming() {}
    virtual void BeforeUnload() {}
    virtual void AfterUnload() {}

    // The first steps of a game frame of 33 ms of input time, in the game
    // step's order: the pads, the scripts, the world, the weapons.
    void StepPadsScriptsAndWorld() {
        m_input.AdvanceBy(kFrameMs);
        HandlePadUserInput(*CPads::GetPad(0));
        ++CTimer::m_FrameCounter;
        CTimer::m_snTimeInMillisecondsPauseMode += kFrameMs;
        CTimer::m_snTimeInMilliseconds += kFrameMs;
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        ScriptManager::Update();
        CWorld::Process();
        CWeapon::UpdateWeapons();
    }

    static CPed* Player() { return CWorld::Player.m_pPed; }
    // The disc's own first script with its thread "gamemain" replaced by
    // the one given, so that a scene runs the script's own functions.
    static std::string MainScriptWithThread(const char* thread) {
        std::ifstream in(MARROWFEN_SOURCE_DIR "/data/scripts/main.lua");
        std::stringstream text;
        text << in.rdbuf();
        return text.str() + "\n" + thread;
    }
    static int Held(const CPed* ped) { return ped->m_pWeapon != nullptr ? ped->m_pWeapon->m_nModelIndex : -1; }

    static constexpr int64_t kFrameMs = 33;
    std::unique_ptr<ScriptTestRuntime> m_scripts;
    remote::ScriptPlayer m_input;
    int m_savedArea = 0;
    uint32_t m_savedTime = 0, m_savedPauseTime = 0, m_savedFrame = 0;
    float m_savedStep = 0.0f;
};
