#pragma once
// A town scene with the player made by a test script and played by pad 0
// through the game's input handlers and the disc's trees: the place streamed
// in as a square scene has it, with the weapons' model list (a drawn weapon
// sits in the hand by its grip). A scene adds its own set-up before the
// streaming and its own clean-up before the level's data goes.
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "base/Timer.h"
#include "engine/actiontree/ActionController.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/flow/UserInputHandlers.h"
#include "game/peds/Ped.h"
#include "game/weapons/Weapon.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ScriptMadePlayer.h"
#include "support/ScriptTestSupport.h"
#include "SquareScene.h"

class SquarePlayerScene : public SquareScene {
protected:
    static void StartKeysTuningStatsAndWeapons() {
        StartKeysTuningAndStats();
        RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kObjectModelList);
    }
    // The place streamed in for `area` with the models asked for; the test's
    // main script and the pad's input.
    void StartScene(const CVector& at, std::initializer_list<int> models, const char* script, const char* input,
                    int area = 0) {
        UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
        g_UserInputManager.ShutDown();
        g_UserInputManager.StartUp();
        remote::ResetHost();
        ASSERT_NO_FATAL_FAILURE(StartPlace(at, models, area, &StartKeysTuningStatsAndWeapons));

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
        EndPlace();
    }
    void AfterCameraGone() override {
        g_UserInputManager.ShutDown();
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
    }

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
};
