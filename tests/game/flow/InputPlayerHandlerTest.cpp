/*
 * Tests how the player's input handler turns button events into action requests on the ped. An
 * event goes from Send or the scripted pad to the handler, which looks up the button map, the
 * player's button lock, the camera type, the HUD and the ped's flags, then writes the flag word of
 * the requests concerned. The tests read those words back from the ped's intention. Most of that
 * state is global, so the fixture installs it before a test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "support/InputFixture.h"
#include "base/Timer.h"
#include "game/flow/UserInputHandlers.h"
#include "game/actiontree/tracks/CameraZoomControlTrack.h"
#include "game/tuning/ActionMapButes.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/core/CameraService.h"
#include "game/core/HudService.h"
#include "game/hud/HudServiceImpl.h"
#include "game/hud/HUDSocial.h"
#include "game/hud/Hud.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/world/World.h"

namespace {

using AI = ActionIntention;
using State = AI::ActionRequestState;

// The words a request holds after a push (3) and after a release (8). They are compared whole, so
// a leftover bit fails the test too.
constexpr uint32_t kCharge = 3;
constexpr uint32_t kRelease = 8;

class PlayerHandler : public ScriptedPads {
protected:
    // The ped's action-tree companion, which holds its intention, comes from
    // its pool.
    static void SetUpTestSuite() { CPools::Initialise(); }
    void SetUp() override {
        ScriptedPads::SetUp();
        map.Reset();
        map.m_Requests[UserInput::INPUT_A] = AI::LIGHT_PUNCH;
        map.m_Requests[UserInput::INPUT_B] = AI::HEAVY_PUNCH;
        map.m_Requests[UserInput::INPUT_DOWN] = AI::DPAD_DOWN;
        ActionMapButes::s_pActionMapButes = &map;
        g_Controller0Ped = &ped;
        CWorld::Player.Clear();
        // The permissions are cleared by their own loop, here and in TearDown, so a button allowed
        // by one test is not still allowed in the next.
        for (bool& allowed : CWorld::Player.m_ButtonAllowed) allowed = false;
        g_CameraManager.m_CurrentCameraType = 1;
        // The handler reads the camera and the HUD as the stages install them.
        SetCameraService(&TheCameraService());
        SetHudService(&TheHudService());
        CameraZoomControlTrack::ms_fAnalogZoomLevel = 0.0f;
        CameraZoomControlTrack::ms_iAutoZoomLevel = 0;
        CTimer::m_snTimeInMilliseconds = 500;
    }
    // The globals point at members of this fixture, so they must be nulled before it is destroyed.
    // The cutscene switch is turned back on because one test leaves it off.
    void TearDown() override {
        SetCameraService(nullptr);
        SetHudService(nullptr);
        g_Controller0Ped = nullptr;
        ActionMapButes::s_pActionMapButes = nullptr;
        CWorld::Player.Clear();
        for (bool& allowed : CWorld::Player.m_ButtonAllowed) allowed = false;
        g_UserInputManager.SetInputEnabledFromCutscene(true);
        ScriptedPads::TearDown();
    }
    uint32_t Flags(AI::ActionRequest r) { return ped.GetActionIntention()->GetActionRequestState(r)->m_Flags; }
    void Send(UserInput::Type type, float value, int pad = 0) { handler.HandleUserInput(UserInput(pad, type, value)); }

    ActionMapButes map;
    PlayerUserInputHandler handler;
    // Built in place: the handler only reads and writes the ped's fields
    // and its companion's intention.
    CPed ped;
};

TEST_F(PlayerHandler, PushChargesAndReleaseReleasesTheButtonsRequests) {
    ped.GetActionIntention()->Clear();
    // The result is false although the requests rise: the handler acts on a push without taking
    // it, so handlers in later slots still see it.
    EXPECT_FALSE(handler.HandleUserInput(UserInput(0, UserInput::INPUT_A, 1.0f)));
    for (AI::ActionRequest r : {AI::LIGHT_PUNCH, AI::TURBO, AI::DGB_CATCH}) EXPECT_EQ(Flags(r), kCharge) << r;
    EXPECT_EQ(Flags(AI::WEAPON), 0u);
    Send(UserInput::INPUT_A, 0.0f);
    for (AI::ActionRequest r : {AI::LIGHT_PUNCH, AI::TURBO, AI::DGB_CATCH}) EXPECT_EQ(Flags(r), kRelease) << r;
    // Pad 1 is not the player's.
    ped.GetActionIntention()->Clear();
    Send(UserInput::INPUT_A, 1.0f, 1);
    EXPECT_EQ(Flags(AI::LIGHT_PUNCH), 0u);
}

TEST_F(PlayerHandler, ButtonLockReleasesAllButTheAllowed) {
    ped.GetActionIntention()->Clear();
    CWorld::Player.m_ButtonLock = 1;
    CWorld::Player.m_ButtonAllowed[UserInput::INPUT_A] = 1;
    State* weapon = ped.GetActionIntention()->GetActionRequestState(AI::WEAPON);
    // Any time other than kNever would do here; it lets the checks below show that both entries
    // were overwritten.
    weapon->m_fActivateTime[0] = weapon->m_fActivateTime[1] = 7.0f;
    Send(UserInput::INPUT_B, 1.0f);
    // B was pushed, yet its requests read as released: under the lock, a button that is not
    // allowed is treated as let go.
    for (AI::ActionRequest r : {AI::HEAVY_PUNCH, AI::WEAPON, AI::DGB_PASS}) EXPECT_EQ(Flags(r), kRelease) << r;
    // The forced release forgets the history: never activated.
    EXPECT_EQ(weapon->m_fActivateTime[0], AI::kNever);
    EXPECT_EQ(weapon->m_fActivateTime[1], AI::kNever);
    Send(UserInput::INPUT_A, 1.0f);
    EXPECT_EQ(Flags(AI::TURBO), kCharge);
}

TEST_F(PlayerHandler, DisabledInputClearsEveryRequest) {
    Send(UserInput::INPUT_A, 1.0f);
    ASSERT_EQ(Flags(AI::TURBO), kCharge);
    // The handler asks the global manager, so the switch is thrown there. The push of B that
    // follows raises nothing and also wipes the TURBO left by A.
    g_UserInputManager.SetInputEnabledFromCutscene(false);
    Send(UserInput::INPUT_B, 1.0f);
    EXPECT_EQ(Flags(AI::TURBO), 0u);
    EXPECT_EQ(Flags(AI::WEAPON), 0u);
}

TEST_F(PlayerHandler, ControlPadDownCrouchesJumpsOrNeither) {
    struct Case {
        bool zHeld;
        int pedFlag;  // the ped's state: crouching, crawling, on a skateboard; -1 none
        int camera;
        bool social;
        uint32_t crouch, jump, tauntPos;
    };
    const Case cases[] = {
        {true, -1, 2, false, kCharge, 0, 0},        // Z held: crouch, whatever the camera
        {false, -1, 1, false, 0, kCharge, 0},       // on foot, follow camera: jump
        {false, kPedFlagCrouching, 1, false, kCharge, 0, 0},  // crouching: get up
        {false, kPedFlagCrawling, 1, false, 0, 0, 0},         // crawling: neither
        {true, kPedFlagSkateboarding, 1, false, 0, kCharge, 0},  // Z on a skateboard: no crouch
        {false, -1, 2, false, 0, 0, 0},             // first person: neither
        {false, -1, 1, true, 0, kCharge, kCharge},  // the social menu shows: taunt too
    };
    HUDSocial social;
    for (const Case& c : cases) {
        // This runs on top of the SetUp and TearDown that gtest calls itself, so both must bear
        // being run twice in a row.
        SetUp();
        Pad& pad0 = *CPads::GetPad(0);
        Start(std::string("0 0 connect\n") + (c.zHeld ? "0 0 press Z\n" : ""));
        pad0.Init(0);
        player.AdvanceBy(20);
        pad0.Update();
        // The ped outlives the cases, so requests raised by the previous row are dropped before
        // this one is sent.
        ped.GetActionIntention()->Clear();
        if (c.pedFlag >= 0) ped.m_PedFlags.Set(c.pedFlag, true);
        g_CameraManager.m_CurrentCameraType = c.camera;
        social.m_bVisible = c.social;
        CHud::m_HUDComponentPtrArray[CHud::kSocial] = &social;
        Send(UserInput::INPUT_DOWN, 1.0f);
        // The entry points at a local, so it is nulled as soon as the event has been handled.
        CHud::m_HUDComponentPtrArray[CHud::kSocial] = nullptr;
        EXPECT_EQ(Flags(AI::DPAD_DOWN), kCharge);
        EXPECT_EQ(Flags(AI::DGB_JUMP), kCharge);
        EXPECT_EQ(Flags(AI::CROUCH), c.crouch) << c.zHeld << c.pedFlag << c.camera;
        EXPECT_EQ(Flags(AI::JUMP), c.jump) << c.zHeld << c.pedFlag << c.camera;
        EXPECT_EQ(Flags(AI::TAUNT_POS), c.tauntPos);
        // SetUp does not rebuild the ped, so a flag left set would change the outcome of the next
        // row.
        if (c.pedFlag >= 0) ped.m_PedFlags.Set(c.pedFlag, false);
        TearDown();
    }
}

// The whole road of one press: pad, manager, player handler, camera.
TEST_F(PlayerHandler, PadEventsReachThePlayerThroughTheManager) {
    UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
    // Handlers from an earlier StartUp are dropped first, so the ones used here come from the
    // factory just set.
    g_UserInputManager.ShutDown();
    g_UserInputManager.StartUp();
    ped.GetActionIntention()->Clear();
    Start("0 0 connect\n10 0 press A\n");
    Frame();
    EXPECT_EQ(Flags(AI::LIGHT_PUNCH), kCharge);
    EXPECT_EQ(Flags(AI::TURBO), kCharge);
}

}  // namespace
