// The camera manager's change protocol, played through the sample disc's own
// camera tree: requests, the tree applying them, cuts, blends and reversals,
// the lock and scripted changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/tracks/CameraTracks.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraManager.h"
#include "game/peds/PlayerPed.h"
#include "game/tuning/PedButes.h"
#include "game/world/World.h"
#include "support/CameraTreeStage.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

// A controller that notes what the manager asks of it and places the
// camera at its own spot, so that a blend's mix can be told apart.
class NotingCamera : public CameraController {
public:
    // The log belongs to the fixture and is shared by the cameras it installs, so its order is the
    // order of calls across all of them. The look argument is a direction, not a point: Update
    // aims at m_spot + m_look.
    explicit NotingCamera(std::vector<std::string>* log, const char* name, CVector spot, CVector look)
        : m_log(log), m_name(name), m_spot(spot), m_look(look) {}
    void Reset() override { Note("Reset"); }
    void Switch() override { Note("Switch"); }
    // Counted instead of logged, so that Log() holds just the calls a change of camera makes,
    // however many frames a test plays.
    void Update() override {
        ++m_updates;
        g_CameraManager.SetTransform(m_spot, m_spot + m_look);
        if (m_onUpdate) m_onUpdate();
    }
    bool SetShot(const char* shot) override {
        Note(std::string("Shot:") + shot);
        return true;
    }
    void Note(const std::string& what) {
        // The entry is written before the hook runs, so a change requested from inside the hook is
        // logged after the call that caused it.
        m_log->push_back(m_name + "." + what);
        if (m_onChange && what != "Update") m_onChange();
    }
    std::vector<std::string>* m_log;
    std::string m_name;
    CVector m_spot, m_look;
    int m_updates = 0;
    // These are plain function pointers: a lambda put here can't capture, which is why the test
    // that uses one counts in statics.
    void (*m_onChange)() = nullptr;
    void (*m_onUpdate)() = nullptr;
};

}  // namespace

class CameraChange : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        m_stage.SetUp();
        // An ASSERT failing inside m_stage.SetUp returns from that function alone. Without this
        // check the fixture would go on with a stage that is half set up.
        if (HasFatalFailure()) return;
        m_player = m_stage.m_player;
        m_follow = Install(CAMERA_FOLLOW, "follow", CVector(0, -10, 2), CVector(0, 1, 0));
        m_first = Install(CAMERA_FIRST_PERSON, "first", CVector(0, 0, 1.6f), CVector(1, 0, 0));
        m_vehicle = Install(CAMERA_VEHICLE, "vehicle", CVector(10, 0, 3), CVector(0, -1, 0));
        // Reset comes after the three installs and leaves a change to the follow camera pending,
        // which the first Frame applies. The log is emptied afterwards, so anything Reset itself
        // called doesn't show up in a test.
        g_CameraManager.Reset();
        m_log.clear();
    }
    void TearDown() override { m_stage.TearDown(); }
    NotingCamera* Install(int type, const char* name, CVector spot, CVector look) {
        auto* camera = new NotingCamera(&m_log, name, spot, look);
        g_CameraManager.SetCameraController(type, camera);
        return camera;
    }
    void Frame(int ms = 20) { m_stage.Frame(ms); }
    std::string Log() const {
        std::string s;
        for (const std::string& e : m_log) s += (s.empty() ? "" : " ") + e;
        return s;
    }

    CameraTreeStage m_stage;
    CPlayerPed* m_player = nullptr;
    NotingCamera* m_follow = nullptr;
    NotingCamera* m_first = nullptr;
    NotingCamera* m_vehicle = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(CameraChange, TheFollowChangeLeftPendingByResetIsAppliedOnTheFirstUpdate) {
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_FOLLOW);
    Frame();
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_NONE) << "the tree applied it";
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_FOLLOW);
    EXPECT_EQ(Log(), "") << "the camera already current, no shot: nothing is called";
    EXPECT_EQ(m_follow->m_updates, 1);
    EXPECT_EQ(g_CameraManager.GetPosition(), CVector(0, -10, 2));
}

// A reset takes the stick rates from the player record: yaw from its
// field at 88, pitch from the one at 92.
TEST_F(CameraChange, ResetTakesTheStickRatesFromThePlayerRecord) {
    PlayerButes* const saved = PlayerButes::s_pPlayerButes;
    PlayerButes::s_pPlayerButes = nullptr;
    g_CameraManager.Reset();
    EXPECT_FLOAT_EQ(g_CameraManager.m_fYawRate, 5.0f) << "the record's defaults without a tree";
    EXPECT_FLOAT_EQ(g_CameraManager.m_fPitchRate, 0.1f);
    PlayerButes butes;
    butes.Reset();
    butes.m_f88 = 3.0f;
    butes.m_f92 = 0.25f;
    PlayerButes::s_pPlayerButes = &butes;
    g_CameraManager.Reset();
    // The global points at a local here, so it is put back as soon as Reset has read the rates,
    // before butes goes out of scope.
    PlayerButes::s_pPlayerButes = saved;
    EXPECT_FLOAT_EQ(g_CameraManager.m_fYawRate, 3.0f);
    EXPECT_FLOAT_EQ(g_CameraManager.m_fPitchRate, 0.25f);
}

TEST_F(CameraChange, ACutToFirstPersonAndABlendBack) {
    Frame();
    // First person never blends, whatever the time asked.
    g_CameraManager.SetControlMode(CAMERA_FIRST_PERSON, 500, false, nullptr, 0);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_FIRST_PERSON) << "applied within the request";
    EXPECT_EQ(g_CameraManager.m_PreviousCameraType, CAMERA_FOLLOW);
    EXPECT_FALSE(g_CamBlendInfo.IsBlending());
    EXPECT_EQ(Log(), "first.Switch");
    Frame();
    EXPECT_EQ(g_CameraManager.GetPosition(), CVector(0, 0, 1.6f));

    g_CameraManager.SetControlMode(CAMERA_FOLLOW, 500, true, "Close", 0);
    // A request with its reset flag set calls Reset in place of Switch, and the shot is chosen
    // first, so the controller already has it when it resets.
    EXPECT_EQ(Log(), "first.Switch follow.Shot:Close follow.Reset");
    ASSERT_TRUE(g_CamBlendInfo.IsBlendingIn());
    EXPECT_EQ(g_CamBlendInfo.GetCam(0), CAMERA_FIRST_PERSON);
    EXPECT_EQ(g_CamBlendInfo.GetCam(1), CAMERA_FOLLOW);
    // Both sides run while the blend does; half way the mix lies between.
    const int firstUpdates = m_first->m_updates, followUpdates = m_follow->m_updates;
    Frame(250);
    EXPECT_EQ(m_first->m_updates, firstUpdates + 1);
    EXPECT_EQ(m_follow->m_updates, followUpdates + 1);
    EXPECT_NEAR(g_CameraManager.GetPosition().y, -5.0f, 0.05f);
    Frame(250);
    EXPECT_FALSE(g_CamBlendInfo.IsBlending());
    EXPECT_NEAR(g_CameraManager.GetPosition().y, -10.0f, 1e-4f) << "the last frame is the new camera's";
    EXPECT_NEAR(g_CameraManager.GetForward().y, 1.0f, 1e-4f);
}

TEST_F(CameraChange, AskingForTheCameraABlendIsLeavingReversesIt) {
    Frame();
    g_CameraManager.SetControlMode(CAMERA_VEHICLE, 1000, false, nullptr, 0);
    ASSERT_TRUE(g_CamBlendInfo.IsBlendingIn());
    Frame(300);
    // Asking for the camera being left turns the running blend round. Of its 1000 ms, 300 had run,
    // so it needs just 300 ms to get back; the 1000 ms in this request doesn't start a fresh
    // blend.
    g_CameraManager.SetControlMode(CAMERA_FOLLOW, 1000, false, nullptr, 0);
    EXPECT_TRUE(g_CamBlendInfo.IsBlending()) << "reversed, not cut";
    EXPECT_FALSE(g_CamBlendInfo.m_bForward);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_FOLLOW);
    Frame(300);
    EXPECT_FALSE(g_CamBlendInfo.IsBlending()) << "back where it came from after the part it had run";
    EXPECT_NEAR(g_CameraManager.GetPosition().x, 0.0f, 1e-4f);

    // A third camera while blending cuts.
    g_CameraManager.SetControlMode(CAMERA_VEHICLE, 1000, false, nullptr, 0);
    Frame(100);
    g_CameraManager.SetControlMode(CAMERA_FIRST_PERSON, 0, false, nullptr, 0);
    EXPECT_FALSE(g_CamBlendInfo.IsBlending());
}

TEST_F(CameraChange, ALockDropsOrdinaryChangesAndLetsAllowedScriptedOnesThrough) {
    Frame();
    // With m_bEnabled off the manager is locked. A change of type 0 is dropped even when
    // m_bAllowScriptedChange is set, while types 1 and 2 pass with it set, and type 1 is dropped
    // without it.
    g_CameraManager.m_bEnabled = false;
    struct Case {
        int changeType;
        bool allowScripted;
        bool applied;
    } cases[] = {
        {0, true, false},
        {1, false, false},
        {1, true, true},
        {2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.changeType * 10 + c.allowScripted);
        // Put back by hand because an applied case leaves the vehicle camera current, and a
        // dropped one after it would then look applied.
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        g_CameraManager.m_bAllowScriptedChange = c.allowScripted;
        g_CameraManager.SetControlMode(CAMERA_VEHICLE, 0, false, nullptr, c.changeType);
        EXPECT_EQ(g_CameraManager.m_CurrentCameraType, c.applied ? CAMERA_VEHICLE : CAMERA_FOLLOW);
        EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_NONE) << "dropped or applied, never left";
    }
    // ActivateGet only asks: a locked manager drops it too.
    g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
    g_CameraManager.m_bAllowScriptedChange = false;
    // The controller for the asked slot is returned even though the change is dropped, so getting
    // one back doesn't prove that its camera is current.
    EXPECT_EQ(g_CameraManager.ActivateGet(CAMERA_FIRST_PERSON), m_first);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_FOLLOW);
}

TEST_F(CameraChange, ARequestMadeWhileTheTreeRunsWaitsForItsNextHalfStep) {
    Frame();
    // The first-person camera asks to go back as soon as it is switched to.
    static int s_Depth = 0, s_MaxDepth = 0;
    s_Depth = s_MaxDepth = 0;
    m_first->m_onChange = [] {
        ++s_Depth;
        s_MaxDepth = std::max(s_MaxDepth, s_Depth);
        EXPECT_TRUE(g_CameraManager.m_bInLogicUpdate);
        // The tree is still running at this point, so the request just stays pending. Running the
        // tree again from here would nest it inside its own step; instead the second half step
        // picks the request up, and follow.Switch comes after first.Switch.
        g_CameraManager.SetControlMode(CAMERA_FOLLOW, 0, false, nullptr, 0);
        --s_Depth;
    };
    g_CameraManager.SetControlMode(CAMERA_FIRST_PERSON, 0, false, nullptr, 0);
    EXPECT_EQ(s_MaxDepth, 1);
    EXPECT_EQ(Log(), "first.Switch follow.Switch") << "applied by the second half step of the same request";
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_FOLLOW);
    EXPECT_FALSE(g_CameraManager.m_bInLogicUpdate);
}

TEST_F(CameraChange, ButtonEdgesLastOnlyTheFirstHalfStep) {
    g_CameraManager.m_CameraButtons[3][0] = 1;
    g_CameraManager.m_CameraButtons[3][1] = 0;
    // The current state in [0] is copied to [1] between the two half steps. The first sees 1 after
    // 0, a fresh press; the second sees 1 after 1, a held button, so one press isn't taken for
    // two.
    g_CameraManager.UpdateLogic(false);
    EXPECT_EQ(g_CameraManager.m_CameraButtons[3][1], 1) << "copied between the two half steps";
}

TEST_F(CameraChange, TheFailSafePutsALostCameraBack) {
    Frame();
    // The limit on x and y lies between 899 and 901 in both directions. Height has no such limit,
    // as 5000 passes, but it must be finite. NaN has a row of its own because ordered comparisons
    // with it are false, so a plain x > limit check would let it through.
    struct Case {
        CVector at;
        bool lost;
    } cases[] = {
        {CVector(899, -899, 0), false}, {CVector(-901, 0, 0), true},           {CVector(901, 0, 0), true},
        {CVector(0, 901, 0), true},     {CVector(0, -901, 0), true},           {CVector(std::nanf(""), 0, 0), true},
        {CVector(0, 0, 5000), false},   {CVector(0, 0, INFINITY), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
        EXPECT_EQ(CameraManager::IsOutsideWorld(c.at), c.lost);
    }
    // A camera left outside is reset and updated again within the frame.
    m_follow->m_spot = CVector(0, 950, 2);
    m_log.clear();
    Frame();
    // The follow camera's spot stays at 950, so the second update within the frame lands outside
    // again. One Reset for each controller shows that the recovery isn't repeated in that frame.
    EXPECT_EQ(Log(), "follow.Reset first.Reset vehicle.Reset") << "every controller reset once";
}

TEST_F(CameraChange, APausedGameHoldsTheCameraUnlessSlotFiveRuns) {
    Frame();
    const int updates = m_follow->m_updates;
    CTimer::m_UserPause = true;
    Frame();
    EXPECT_EQ(m_follow->m_updates, updates);
    auto* five = Install(CAMERA_FREE5, "five", CVector(1, 1, 1), CVector(0, 1, 0));
    g_CameraManager.m_CurrentCameraType = CAMERA_FREE5;
    Frame();
    EXPECT_EQ(five->m_updates, 1);
    // The pause flag is static, so left on it would hold the camera still in later tests.
    CTimer::m_UserPause = false;
}

TEST_F(CameraChange, TheSetTrackAppliesInTheCameraTreeAndRequestsOnlyForThePlayer) {
    Frame();
    SetCameraTrack set;
    set.Reset();
    set.m_Type = CAMERA_VEHICLE;
    set.m_fBlendSeconds = 0.25f;
    set.m_bReset = 0;
    // In the camera's own tree: applied at once, with its blend.
    set.Begin(g_CameraManager.GetActionContext());
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_VEHICLE);
    EXPECT_TRUE(g_CamBlendInfo.IsBlending());
    // The track holds seconds and the blend milliseconds: 0.25 * 1000 = 250.
    EXPECT_EQ(g_CamBlendInfo.m_Duration, 250);
    EXPECT_EQ(Log(), "vehicle.Switch");

    // Another ped's tree: nothing.
    CPlayerPed other;
    other.m_nPedType = 20;
    ActionController controller;
    ActionContext context;
    context.m_pController = &controller;
    context.m_Ped = &other;
    // A type other than the current one, so that a change wrongly let through for the other ped
    // would show. The same context serves the player below, with just its ped swapped.
    set.m_Type = CAMERA_FIRST_PERSON;
    set.Begin(&context);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_VEHICLE);
    // The player's: a request, which the camera tree then applies.
    context.m_Ped = m_player;
    set.Begin(&context);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_FIRST_PERSON);
    context.m_Ped = nullptr;
}

TEST_F(CameraChange, TheLockTrackLocksAndClearsThePendingChange) {
    CameraLockTrack lock;
    lock.Reset();
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_FOLLOW);
    lock.Begin(nullptr);
    EXPECT_FALSE(g_CameraManager.m_bEnabled);
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_NONE);
    g_CameraManager.SetControlMode(CAMERA_VEHICLE, 0, false, nullptr, 0);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_FOLLOW) << "dropped while locked";
    // The same Begin unlocks when m_bLock is 0. The request dropped under the lock isn't kept for
    // later, so the vehicle camera has to be asked for again.
    lock.m_bLock = 0;
    lock.Begin(nullptr);
    g_CameraManager.SetControlMode(CAMERA_VEHICLE, 0, false, nullptr, 0);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_VEHICLE);
}

TEST_F(CameraChange, TheDebugCameraShowsItsOwnViewWhileTheGameCameraRunsOn) {
    Frame();
    auto* debug = Install(CAMERA_SCRIPT, "debug", CVector(50, 50, 20), CVector(0, 0, -1));
    g_CameraManager.SetDebugControlMode(CAMERA_SCRIPT);
    EXPECT_EQ(Log(), "debug.Reset");
    // Moved after the debug camera takes over, so y = -20 in the game matrix can come only from an
    // Update made while the debug view was showing.
    m_follow->m_spot = CVector(0, -20, 2);
    Frame();
    EXPECT_EQ(debug->m_updates, 1);
    EXPECT_EQ(g_CameraManager.GetPosition(), CVector(50, 50, 20)) << "the picture is the debug camera's";
    EXPECT_EQ(g_CameraManager.GetGameCamMatrix().pos, CVector(0, -20, 2)) << "the game's camera kept running";
    g_CameraManager.SetDebugControlMode(CAMERA_NONE);
    Frame();
    EXPECT_EQ(g_CameraManager.GetPosition(), CVector(0, -20, 2));
}

// A hit on the followed player while a close camera (first person, offset,
// conversation, script) is current brings the follow camera back at once,
// reset and without a blend; other cameras, or no hit, keep theirs.
TEST_F(CameraChange, AHitOnThePlayerBringsTheFollowCameraBackFromTheCloseCameras) {
    std::vector<uint8_t> image;
    std::string error;
    // Both leaves play the same track, so just their place in the bank tells them apart: Stagger
    // is inside HitTree, Stand outside it.
    ASSERT_TRUE(actc::CompileCatText(R"(track hold Print s32 8 1
bank Reactions {
  playable HitTree {
    leaf Stagger play hold
  }
  leaf Stand play hold
}
)",
                                     &image, &error))
        << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> moves(
        CompressedActionTree::decompress(image.data(), image.size(), "Reactions.cat", &error));
    ASSERT_TRUE(moves) << error;
    if (ActionContext* context = m_player->GetContext()) context->m_Ped = m_player;
    ActionController* controller = m_player->GetActionController();
    ASSERT_NE(controller, nullptr);
    for (int type : {CAMERA_OFFSET, CAMERA_CONVERSATION, CAMERA_SCRIPT, CAMERA_FIGHT})
        Install(type, "close", CVector(0, -1, 2), CVector(0, 1, 0));
    Frame();

    struct Case {
        int type;
        bool hit;
        bool follows;
    };
    // The vehicle and fight rows show that a hit alone isn't enough, and the last row that being
    // in first person without a hit isn't either.
    const Case cases[] = {
        {CAMERA_FIRST_PERSON, true, true}, {CAMERA_OFFSET, true, true},   {CAMERA_CONVERSATION, true, true},
        {CAMERA_SCRIPT, true, true},       {CAMERA_VEHICLE, true, false}, {CAMERA_FIGHT, true, false},
        {CAMERA_FIRST_PERSON, false, false},
    };
    for (const Case& c : cases) {
        // Each row starts with no blend, no pending change and its camera type set directly, so
        // that a return to the follow camera comes from what the player is playing and not from an
        // earlier row.
        g_CamBlendInfo.Stop();
        g_CameraManager.m_CurrentCameraType = c.type;
        g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
        controller->Play(ActionNode::Find(c.hit ? "./HitTree/Stagger" : "./Stand", moves.get()));
        m_log.clear();
        Frame();
        EXPECT_EQ(g_CameraManager.m_CurrentCameraType, c.follows ? CAMERA_FOLLOW : c.type) << c.type << " " << c.hit;
        if (c.follows) {
            EXPECT_EQ(Log(), "follow.Reset") << c.type;
            EXPECT_FALSE(g_CamBlendInfo.IsBlending());
        }
    }
    // Stops the player's controller while moves still exists: it is playing a node of that bank,
    // which is freed when the test returns.
    controller->Kill();
}
