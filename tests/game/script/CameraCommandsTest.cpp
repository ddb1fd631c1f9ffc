// The scripts' camera commands, called through the camera table: requests
// the camera's own tree applies (blend, reset, shot), the gates that drop
// them, the screen fade with the door transition's tuned times, the
// rotation limit and the script camera flown along a path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/PathManager.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/ScriptCameraController.h"
#include "game/areas/PointListManager.h"
#include "game/core/GameState.h"
#include "game/world/WorldQueryFixture.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/peds/PlayerPed.h"
#include "game/script/commands/CommandTables.h"
#include "game/tuning/GameButes.h"
#include "game/world/World.h"
#include "support/CameraTreeStage.h"
#include "support/CommandCall.h"
#include "support/PlacedPoints.h"
#include "support/CommandRow.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

using Command = int (*)(lua_State*);

// A row of the camera table by its name.
Command CameraRow(const char* name) { return ExpectedCommandRow(name, "gCameraCommandList"); }

// A controller that notes what the manager asks of it.
class NotingCamera : public CameraController {
public:
    // The log is borrowed, not owned. Both controllers of the fixture write to the same one, so
    // the order of entries across cameras can be checked; the name in front tells them apart.
    NotingCamera(std::vector<std::string>* log, const char* name, CVector spot)
        : m_log(log), m_name(name), m_spot(spot) {}
    void Reset() override { m_log->push_back(m_name + ".Reset"); }
    void Switch() override { m_log->push_back(m_name + ".Switch"); }
    // Only x is noted, cut to an int, so a point at 7.0 reads "At:7". Test points therefore need
    // different x values.
    void ReseToPosition(CVector at, bool) override { m_log->push_back(m_name + ".At:" + std::to_string(int(at.x))); }
    // Writes nothing to the log, so running frames adds no entries of its own. The camera looks
    // along +y from its spot.
    void Update() override { g_CameraManager.SetTransform(m_spot, m_spot + CVector(0.0f, 1.0f, 0.0f)); }
    bool SetShot(const char* shot) override {
        // A null shot is legal and is noted as "none"; building a string from it would be
        // undefined.
        m_log->push_back(m_name + ".Shot:" + (shot != nullptr ? shot : "none"));
        return true;
    }
    std::vector<std::string>* m_log;
    std::string m_name;
    CVector m_spot;
};

// Puts noting controllers in the follow and vehicle slots of the global camera manager, so a test
// can check both which camera is current and the exact calls that led there.
class CameraCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        m_stage.SetUp();
        // A fatal failure inside the stage's SetUp only leaves that function, so it has to be
        // asked for here before the player is used.
        if (HasFatalFailure()) return;
        m_player = m_stage.m_player;
        m_player->SetPosition(CVector(5.0f, 5.0f, 0.0f));
        DATManager::Init();
        g_CameraManager.SetCameraController(CAMERA_FOLLOW, new NotingCamera(&m_log, "follow", CVector(0, -10, 2)));
        g_CameraManager.SetCameraController(CAMERA_VEHICLE, new NotingCamera(&m_log, "vehicle", CVector(10, 0, 3)));
        // The reset and the first frame bring the manager to a settled follow camera. What they
        // write to the log is thrown away, so each test starts from an empty one.
        g_CameraManager.Reset();
        Frame();
        m_log.clear();
    }
    void TearDown() override {
        // The limit lives in the global manager and would go on turning later cameras. Its entity
        // is let go before the stage, which supplied the player, is torn down.
        g_CameraManager.m_RotationLimit.SetEnabled(false);
        g_CameraManager.m_RotationLimit.SetEntity(nullptr);
        m_stage.TearDown();
        CGameState::m_sSavedCameraPosition = CVector(0.0f, 0.0f, 0.0f);
        DATManager::Shutdown();
    }
    void Frame(int ms = 20) { m_stage.Frame(ms); }
    int Call(const char* row, std::initializer_list<CommandArg> args) { return m_call(CameraRow(row), args); }
    // Joins the entries with single spaces and empties the log, so each check sees only what
    // happened since the one before.
    std::string Log() {
        std::string s;
        for (const std::string& e : m_log) s += (s.empty() ? "" : " ") + e;
        m_log.clear();
        return s;
    }
    int Current() const { return g_CameraManager.m_CurrentCameraType; }

    CameraTreeStage m_stage;
    CPlayerPed* m_player = nullptr;
    std::vector<std::string> m_log;
    CommandCall m_call;
};

TEST_F(CameraCommands, RequestsCarryTheirBlendResetAndShot) {
    // Type alone: a cut with a reset.
    EXPECT_EQ(Call("CameraSetActive", {8}), 0);
    EXPECT_EQ(Current(), CAMERA_VEHICLE);
    EXPECT_FALSE(g_CamBlendInfo.IsBlending());
    // Type 8 is the vehicle camera and type 1 the follow camera. A change with a reset calls Reset
    // alone, one without it calls Switch alone.
    EXPECT_EQ(Log(), "vehicle.Reset");
    // A blend in milliseconds, cut to whole ones, and no reset.
    Call("CameraSetActive", {1, 500.9, false});
    EXPECT_EQ(Current(), CAMERA_FOLLOW);
    ASSERT_TRUE(g_CamBlendInfo.IsBlending());
    EXPECT_EQ(g_CamBlendInfo.m_Duration, 500);
    EXPECT_EQ(Log(), "follow.Switch");
    // The blend state is global; ending it here keeps the half-second blend out of the requests
    // that follow.
    g_CamBlendInfo.Stop();

    // The active type only takes the shot; another is asked for first,
    // without a reset unless the third argument says so.
    Call("CameraSetShot", {1, "Close"});
    EXPECT_EQ(Log(), "follow.Shot:Close");
    Call("CameraSetShot", {8, "Wide"});
    EXPECT_EQ(Current(), CAMERA_VEHICLE);
    // The change is applied within the call and before the shot, so the shot reaches the new
    // camera and not the one being left.
    EXPECT_EQ(Log(), "vehicle.Switch vehicle.Shot:Wide");
    Call("CameraSetShot", {8, 0, true});
    // A shot of 0 arrives as null. For the camera already active the reset follows the shot.
    EXPECT_EQ(Log(), "vehicle.Shot:none vehicle.Reset");
    EXPECT_EQ(Call("CameraGetActive", {}), 1);
    EXPECT_EQ(m_call.Number(0), double(CAMERA_VEHICLE));

    // Back to the player: the follow camera reset by the request itself.
    Call("CameraReturnToPlayer", {});
    EXPECT_EQ(Current(), CAMERA_FOLLOW);
    // The camera being left has its shot cleared first, then the follow camera is reset and has
    // its own cleared.
    EXPECT_EQ(Log(), "vehicle.Shot:none follow.Reset follow.Shot:none");
    // Already following: the reset comes after the request.
    CGameState::m_sSavedCameraPosition = UNINITIALISED_POSITION;
    // With the follow camera on both sides of the change, its shot is cleared twice, once as the
    // one left and once as the one returned to.
    Call("CameraReturnToPlayer", {true, true});
    EXPECT_EQ(Log(), "follow.Shot:none follow.Shot:none follow.Reset") << "no saved camera position";
    // A saved position, or else a point given, places the camera there.
    CGameState::m_sSavedCameraPosition = CVector(7.0f, 1.0f, 2.0f);
    Call("CameraReturnToPlayer", {true, true});
    EXPECT_EQ(Log(), "follow.Shot:none follow.Shot:none follow.At:7");
    // With the second argument false the saved position is passed over: it still holds x = 7, yet
    // the camera goes to the given x = 4.
    Call("CameraReturnToPlayer", {true, false, 4.0, 1.0, 2.0});
    EXPECT_EQ(Log(), "follow.Shot:none follow.Shot:none follow.At:4");
    Call("CameraReturnToPlayer", {true, false, 0.0, 0.0, 0.0});
    // Three zeros count as no point given, so this falls back to a plain reset, even with a
    // position saved.
    EXPECT_EQ(Log(), "follow.Shot:none follow.Shot:none follow.Reset") << "the origin is no point";
}

TEST_F(CameraCommands, AClosedGateDropsTheRequest) {
    Call("CameraAllowChange", {false});
    Call("CameraAllowScriptedChange", {true});
    Call("CameraSetActive", {8});
    // Opening the scripted gate does not help: CameraSetActive is held by the ordinary one, which
    // is closed.
    EXPECT_EQ(Current(), CAMERA_FOLLOW) << "a script's request is an ordinary change";
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_NONE) << "dropped, not kept for later";
    // A request kept for later would show up when the camera tree next runs, so one frame is
    // played before looking again.
    Frame();
    EXPECT_EQ(Current(), CAMERA_FOLLOW);
    EXPECT_EQ(Log(), "");

    // Writing a gate clears whatever is pending.
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_VEHICLE;
    // The vehicle request was planted by hand just before. Opening the gate must discard it rather
    // than let it through.
    Call("CameraAllowChange", {true});
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_NONE);
    Call("CameraSetActive", {8});
    EXPECT_EQ(Current(), CAMERA_VEHICLE);
}

TEST_F(CameraCommands, TheFieldOfViewLocksUntilTheDefaultComesBack) {
    const float standard = g_CameraManager.DefaultFOV();
    EXPECT_EQ(Call("CameraSetFOV", {35.0}), 0);
    // While the script's value is locked, SetFOV must have no effect; the same call after
    // CameraDefaultFOV works again, which shows that the default also lifts the lock.
    g_CameraManager.SetFOV(80.0f);
    EXPECT_EQ(Call("CameraGetFOV", {}), 1);
    EXPECT_FLOAT_EQ(float(m_call.Number(0)), 35.0f) << "locked";
    EXPECT_EQ(Call("CameraDefaultFOV", {}), 0);
    EXPECT_FLOAT_EQ(g_CameraManager.GetFOV(), standard);
    g_CameraManager.SetFOV(80.0f);
    EXPECT_FLOAT_EQ(g_CameraManager.GetFOV(), 80.0f);
}

struct FadeCase {
    // A negative time asks for the tuned one of the fade's direction.
    double ms;
    // 0 covers the screen, 1 clears it, and 2 starts no fade.
    int mode;
    CameraManager::ScreenFadeStatus from;
    CameraManager::ScreenFadeStatus target;  // where the fade runs to; `from` for none
    float seconds;                           // the fade's length; unused for none
};

TEST_F(CameraCommands, CameraFadeRunsTheScreenFadeItsModeAsks) {
    AreaTransitionButes tuned;
    tuned.Reset();
    tuned.m_fFadeOutTime = 0.8f;
    tuned.m_fFadeInTime = 2.25f;
    // The tuning is reached through a static pointer, which is aimed at a local object for this
    // test and must be put back before that object goes out of scope.
    AreaTransitionButes* const saved = AreaTransitionButes::s_pAreaTransitionButes;
    AreaTransitionButes::s_pAreaTransitionButes = &tuned;
    // The fade's own lead, read off a plain half-second fade.
    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
    g_CameraManager.m_fFadeAlpha = 0.0f;
    g_CameraManager.SetScreenFade(0.5f, CameraManager::FADE_COVERED, false);
    // The manager stores a duration that may differ from the one asked for. Measuring the
    // difference once lets the cases give plain lengths: a fade of 2.0 is expected to be stored as
    // 2.0 - lead.
    const float lead = 0.5f - g_CameraManager.m_fFadeDuration;

    // A time of -1 takes 0.8 s from the tuning when covering and 2.25 s when clearing. Mode
    // 0x10001 keeps only its low half, 1, and so clears.
    const FadeCase cases[] = {
        {500.0, 0, CameraManager::FADE_CLEAR, CameraManager::FADE_COVERED, 0.5f},
        {2000.0, 1, CameraManager::FADE_COVERED, CameraManager::FADE_CLEAR, 2.0f},
        {-1.0, 0, CameraManager::FADE_CLEAR, CameraManager::FADE_COVERED, 0.8f},
        {-1.0, 1, CameraManager::FADE_COVERED, CameraManager::FADE_CLEAR, 2.25f},
        // Only the mode's low 16 bits count.
        {500.0, 0x10001, CameraManager::FADE_COVERED, CameraManager::FADE_CLEAR, 0.5f},
        {500.0, 2, CameraManager::FADE_CLEAR, CameraManager::FADE_CLEAR, 0.0f},
        {500.0, 2, CameraManager::FADE_COVERED, CameraManager::FADE_COVERED, 0.0f},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " mode " << c.mode << " from " << c.from);
        // State and target being equal means that no fade is running, and the alpha has to agree
        // with them: 255 covered, 0 clear. Every case starts from such a settled screen, so the
        // one before cannot leak in.
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = c.from;
        g_CameraManager.m_fFadeAlpha = c.from == CameraManager::FADE_COVERED ? 255.0f : 0.0f;
        EXPECT_EQ(Call("CameraFade", {c.ms, c.mode}), 0);
        EXPECT_EQ(g_CameraManager.m_FadeTarget, c.target);
        if (c.target == c.from) {
            EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), c.from) << "no fade";
        } else {
            EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), CameraManager::FADE_RUNNING);
            EXPECT_FLOAT_EQ(g_CameraManager.m_fFadeDuration, c.seconds - lead);
        }
    }
    // EXPECT failures do not leave the test, so the restore is reached even when a case fails.
    AreaTransitionButes::s_pAreaTransitionButes = saved;
    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
    g_CameraManager.m_fFadeAlpha = 0.0f;
}

TEST_F(CameraCommands, TheRotationLimitStandsRoundTheCurrentForward) {
    constexpr float kDegree = 3.14159265f / 180.0f;
    g_CameraManager.SetTransform(CVector(0, 0, 2), CVector(10, 0, 2));  // looking along +x
    // The first angle is yaw, the second pitch, both in degrees. A zero direction stands for none,
    // so the limit is centred on the current forward, here +x.
    Call("CameraSetRotationLimit", {45, 20, 0, 0, 0});
    float pitchMin, pitchMax, yawMin, yawMax;
    CVector direction;
    ASSERT_TRUE(g_CameraManager.m_RotationLimit.IsEnabled());
    g_CameraManager.m_RotationLimit.GetLimit(&pitchMin, &pitchMax, &yawMin, &yawMax, &direction);
    // Limits are kept in radians and lie evenly round the direction: 45 degrees gives about -0.785
    // to 0.785, 20 degrees about -0.349 to 0.349.
    EXPECT_NEAR(yawMax, 45.0f * kDegree, 1e-5f);
    EXPECT_NEAR(yawMin, -45.0f * kDegree, 1e-5f);
    EXPECT_NEAR(pitchMax, 20.0f * kDegree, 1e-5f);
    EXPECT_NEAR(pitchMin, -20.0f * kDegree, 1e-5f);
    EXPECT_NEAR((direction - CVector(1, 0, 0)).Magnitude(), 0.0f, 1e-5f);

    // A camera turned a right angle away is held at 45 degrees of yaw, one
    // looking steeply down at 20 of pitch.
    g_CameraManager.SetTransform(CVector(0, 0, 2), CVector(0, 10, 2));
    g_CameraManager.m_RotationLimit.Update();
    // The frame matrix keeps the viewing direction in its up column.
    CVector forward = g_CameraManager.FrameMatrix().up;
    EXPECT_NEAR(std::acos(forward.x), 45.0f * kDegree, 1e-3f);
    // The arc cosine is the same on either side of +x, so the sign of y shows that the camera was
    // held on the side it had turned to.
    EXPECT_GT(forward.y, 0.0f);
    // Ten along and ten down is a pitch of 45 degrees. Held at 20, the forward's z becomes about
    // -0.342.
    g_CameraManager.SetTransform(CVector(0, 0, 2), CVector(10, 0, -8));
    g_CameraManager.m_RotationLimit.Update();
    forward = g_CameraManager.FrameMatrix().up;
    EXPECT_NEAR(std::asin(-forward.z), 20.0f * kDegree, 1e-3f);

    // A direction given wins over the forward; the relative limit turns it
    // with its entity, and a handle naming nothing leaves none.
    Call("CameraSetRotationLimit", {10, 5, 0, 3, 0});
    g_CameraManager.m_RotationLimit.GetLimit(&pitchMin, &pitchMax, &yawMin, &yawMax, &direction);
    // The direction is kept as given, not brought to unit length.
    EXPECT_EQ(direction, CVector(0, 3, 0));
    // After the two angles and the direction, the last two arguments name the entity: 0 with 3 is
    // the player, 0x7777 with 2 is nothing.
    Call("CameraSetRotationLimitRel", {10, 5, 1, 0, 0, 0, 3});
    EXPECT_EQ(g_CameraManager.m_RotationLimit.m_Entity.Get(), m_player);
    Call("CameraSetRotationLimitRel", {10, 5, 1, 0, 0, 0x7777, 2});
    EXPECT_EQ(g_CameraManager.m_RotationLimit.m_Entity.Get(), nullptr);
    Call("CameraClearRotationLimit", {});
    EXPECT_FALSE(g_CameraManager.m_RotationLimit.IsEnabled());
}

TEST_F(CameraCommands, TheScriptCameraFliesAPathAndLooksWhereItIsTold) {
    Path* flight = PathManager::NewPlaced(2, 0xF117u, 5);
    ASSERT_NE(flight, nullptr);
    // Two points 40 units apart at one height, so the flight is a straight line along +x.
    for (float x : {20.0f, 60.0f}) {
        WorldPathPoint point;
        point.m_vecPosition = CVector(x, 0.0f, 12.0f);
        flight->PushPointBack(point);
    }
    // Scripts name a path by its index, so the index is looked up by the hash the path was made
    // with.
    const int index = PathManager::GetPathIndexFromHash(0xF117u);
    ASSERT_GT(index, 0);

    // An index naming no path leaves the camera with the player.
    Call("CameraSetPath", {PathManager::GetNPaths() + 3, true});
    EXPECT_EQ(Current(), CAMERA_FOLLOW);

    Call("CameraSetPath", {index, true});
    EXPECT_EQ(Current(), CAMERA_SCRIPT);
    Call("CameraSetSpeed", {8.0, 2.0, 3.0});
    Call("CameraLookAtXYZ", {40.0, 50.0, 12.0, true});
    // The cast gives null if another kind of controller sits in the script slot, so it is checked
    // before use.
    auto* camera = dynamic_cast<ScriptCameraController*>(g_CameraManager.GetController(CAMERA_SCRIPT));
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->CameraPath().GetMaxSpeed(), 8.0f);
    EXPECT_FLOAT_EQ(camera->CameraPath().GetAcceleration(), 2.0f);
    EXPECT_FLOAT_EQ(camera->CameraPath().GetDeceleration(), 3.0f);
    Frame();
    EXPECT_NEAR((g_CameraManager.GetPosition() - CVector(20, 0, 12)).Magnitude(), 0.0f, 0.5f) << "mode 1: its first point";
    // 600 frames of 20 ms are 12 seconds. Taken per second, speeding up at 2 to a speed of 8
    // covers 16 units in 4 s, braking at 3 about 10.7 in 2.7 s, and the 13.3 between take 1.7 s:
    // some 8.3 s in all, well inside the time run.
    for (int i = 0; i < 600; ++i) Frame();
    EXPECT_NEAR((g_CameraManager.GetPosition() - CVector(60, 0, 12)).Magnitude(), 0.0f, 0.05f) << "at its end";
    // From the path's end at x = 60 the look point lies at (-20, 50, 0), about 53.9 away, so the
    // forward should be near (-0.371, 0.928, 0). The vector is divided by its length because the
    // forward is compared as a unit vector.
    const CVector toLook = CVector(40, 50, 12) - g_CameraManager.GetPosition();
    EXPECT_NEAR((g_CameraManager.GetForward() - toLook * (1.0f / toLook.Magnitude())).Magnitude(), 0.0f, 1e-3f);

    // Placed at a spot while active: no request is made (one pending is
    // left as it was).
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_VEHICLE;
    Call("CameraSetXYZ", {1.0, 2.0, 3.0, 1.0, 9.0, 3.0});
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_VEHICLE);
    // The planted request has served its purpose; left in place, the next frame could act on it
    // and switch to the vehicle camera.
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
    Frame();
    EXPECT_NEAR((g_CameraManager.GetPosition() - CVector(1, 2, 3)).Magnitude(), 0.0f, 1e-4f);

    Call("CameraReturnToPlayer", {});
    EXPECT_EQ(Current(), CAMERA_FOLLOW);
    // The script camera does not write to this log, so only the follow camera's half of the change
    // appears.
    EXPECT_EQ(Log(), "follow.Reset follow.Shot:none");
}

// The point test answers true when something stands between the point and
// the camera (what the missions that ask expect) and false for a clear line
// or a point out of the picture.
class CameraPointVisible : public query_fixture::QueryWorld {
protected:
    static constexpr int kWallModel = 2651;
    void SetUp() override {
        QueryWorld::SetUp();
        // The wall is 10 wide, 0.4 thick and 6 high. It is only registered as a model here; the
        // test places it later, after asking with a clear line.
        AddModel(kWallModel, MODELINFO_SIMPLE, query_fixture::BoxModel({-5, -0.2f, -3}, {5, 0.2f, 3}));
        disc_ = placed_points::Load({{"AheadSpot", CVector(0, 10, 1)}, {"BehindSpot", CVector(0, -30, 1)}});
        ahead_ = g_PointListManager.GetPointListIndex("AheadSpot");
        behind_ = g_PointListManager.GetPointListIndex("BehindSpot");
        camera_ = CCamera::Create(640, 480, false);
        ASSERT_NE(camera_, nullptr);
        g_CameraManager.SetQvlCamera(camera_);
        // The camera stands at y = -10 looking along +y, which puts AheadSpot 20 units in front
        // and BehindSpot 20 units behind.
        g_CameraManager.SetTransform(CVector(0, -10, 2), CVector(0, 0, 2));
        // No frame is run in this fixture, so what the view test needs is worked out by hand,
        // after the transform it depends on is set.
        g_CameraManager.UpdateInverseMatrix();
        g_CameraManager.UpdateFrustum();
    }
    void TearDown() override {
        // The manager must let go of the camera before it is destroyed, or it would keep a
        // dangling pointer.
        g_CameraManager.SetQvlCamera(nullptr);
        CCamera::Destroy(camera_);
        // The point data is shut down while the disc it was loaded from still exists.
        DATManager::Shutdown();
        disc_.reset();
        QueryWorld::TearDown();
    }
    bool Visible(int list) {
        EXPECT_EQ(call_(CameraRow("CameraIsPointVisible"), {0, list}), 1);
        return call_.Bool(0);
    }
    std::unique_ptr<CacheDisc> disc_;
    // The -1 stands for no list; the test asserts that both lookups gave a real index, since a bad
    // one also answers false and would pass unnoticed.
    int ahead_ = -1, behind_ = -1;
    CCamera* camera_ = nullptr;
    CommandCall call_;
};

TEST_F(CameraPointVisible, TrueOnlyForAPointInViewWithTheLineBlocked) {
    ASSERT_GE(ahead_, 0);
    ASSERT_GE(behind_, 0);
    EXPECT_FALSE(Visible(ahead_)) << "in view, clear line";
    EXPECT_FALSE(Visible(behind_)) << "behind the camera";
    EXPECT_FALSE(Visible(999)) << "no such list";
    // The line from (0, -10, 2) to (0, 10, 1) crosses y = 0 at a height of 1.5, inside the wall's
    // -3 to 3. Nothing else changes between the two questions, so the new answer can only come
    // from the wall.
    Place<CBuilding>(kWallModel, {0, 0, 0});
    EXPECT_TRUE(Visible(ahead_)) << "in view, the wall between";
    EXPECT_FALSE(Visible(behind_));
}

}  // namespace
