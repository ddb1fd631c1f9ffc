// The scene tracks: the fixed camera's look-around, the key-file flight and
// its refusals, the texts drawn once per game millisecond, script calls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/FileMgr.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/input/UserInputManager.h"
#include "formats/CameraKeyFrameFile.h"
#include "game/actiontree/tracks/ConversationLayoutTracks.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/CutsceneCameraController.h"
#include "game/core/Pools.h"
#include "game/core/ScriptAnswers.h"
#include "game/hud/Font.h"
#include "game/hud/HUDText.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "writers/formats/CameraKeyFrameWriter.h"

namespace {

// Radians in one degree, so limits can be written in degrees: 75 * kDeg is about 1.309.
constexpr float kDeg = 3.14159265358979f / 180.0f;

// Pushing one way for long enough ends at the limit, never past it, and a
// released stick eases the turn down or stops it at once when slow.
TEST(SceneCameraXYZ, LookAroundKeepsItsLimitsAndEases) {
    // Each row holds one input for 400 updates, far more than a limit needs: at 0.05 an update, 75
    // degrees (1.309) is reached in under 30. An expected 0 marks the row without a fixed end
    // angle, as a full turn either way wraps and does not stop.
    struct Case {
        float input, lo, hi, expect;
    } limits[] = {
        {0.1f, -360 * kDeg, 360 * kDeg, 0.0f},  // wraps within one turn
        {0.1f, -30 * kDeg, 30 * kDeg, 30 * kDeg},
        {-0.05f, -75 * kDeg, 75 * kDeg, -75 * kDeg},
        {0.05f, -75 * kDeg, 75 * kDeg, 75 * kDeg},
    };
    for (const Case& c : limits) {
        float speed = 0.0f, angle = 0.0f;
        for (int i = 0; i < 400; ++i) {
            CameraXYZTrack::LookAxis(c.input, speed, angle, c.lo, c.hi);
            // The bound is the tighter of the row's limit and half a turn. With limits of 360
            // degrees it is the wrap at 3.1416 that counts, with 30 or 75 degrees the limit
            // itself.
            ASSERT_GE(angle, std::max(c.lo, -3.1416f)) << i;
            ASSERT_LE(angle, std::min(c.hi, 3.1416f)) << i;
        }
        if (c.expect != 0.0f) {
            EXPECT_NEAR(angle, c.expect, 1e-5f) << c.lo;
        }
    }

    // Easing towards a held input: 0.6 of the way each update.
    float speed = 0.0f, angle = 0.0f;
    // The speed goes from 0 to 0.6 * 0.1 = 0.06, and the angle is moved by the new speed, so it
    // reads 0.06 too after one update.
    CameraXYZTrack::LookAxis(0.1f, speed, angle, -1.0f, 1.0f);
    EXPECT_NEAR(speed, 0.06f, 1e-6f);
    EXPECT_NEAR(angle, 0.06f, 1e-6f);
    // Released from 0.5: 0.2, 0.08, then within 0.1 of rest it stops.
    speed = 0.5f, angle = 0.0f;
    // Each update keeps 0.4 of the speed: 0.5 gives 0.2 and 0.2 gives 0.08. That is below 0.1, so
    // the next update drops it to 0 and not to 0.032. The angle adds up to 0.2, then 0.28, and
    // stays there, well inside the limits of 1.
    const float eased[] = {0.2f, 0.08f, 0.0f, 0.0f};
    float turned = 0.0f;
    for (float e : eased) {
        CameraXYZTrack::LookAxis(0.0f, speed, angle, -1.0f, 1.0f);
        turned += e;
        EXPECT_NEAR(speed, e, 1e-6f);
        EXPECT_NEAR(angle, turned, 1e-6f);
    }
}

TEST(SceneCameraXYZ, BeginTakesControlAndEndGivesItBack) {
    CPools::Initialise();
    ActionContext context;
    CameraXYZTrack track;
    // Reset comes before the fields are set, as it puts them at their defaults.
    track.Reset();
    track.m_nTakeControl = 1;  // take control
    track.m_nGiveControlBack = 1;  // give it back
    track.m_nLookAround = 1;  // look around
    track.Begin(&context);
    // The test sets no limits of its own, so these come from the defaults. After Begin they are in
    // radians: -360 degrees is about -6.283.
    EXPECT_NEAR(track.m_fYawMin, -2.0f * 3.14159265f, 1e-5f);
    EXPECT_NEAR(track.m_fPitchMax, 75 * kDeg, 1e-6f);
    EXPECT_FALSE(g_UserInputManager.IsInputEnabledFromScripts());
    EXPECT_TRUE(g_CameraManager.m_bBorderMode);
    // No stick: the view stays put and the track keeps running.
    EXPECT_TRUE(track.Update(0.02f));
    EXPECT_EQ(track.m_fYaw, 0.0f);
    EXPECT_EQ(track.m_fPitch, 0.0f);
    track.End();
    EXPECT_TRUE(g_UserInputManager.IsInputEnabledFromScripts());
    EXPECT_FALSE(g_CameraManager.m_bBorderMode);
    // End asks for the follow camera through the desired change, which is what is checked here,
    // not the camera in use.
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_FOLLOW);
}

// A disc holding the flight's key files, good and damaged.
class SceneCutscenePath : public ::testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        m_disc = std::filesystem::path(testing::TempDir()) / "scene_cuts_disc";
        std::filesystem::create_directories(m_disc / "Cuts");
        // The good flight has two position keys, the second at time 4, and a single target key.
        formats::CameraKeyFrameSet keys;
        formats::Cut3dKeyFrame a, b, t;
        b.time = 4.0f;
        b.value = CVector(3.0f, 0.0f, 2.0f);
        t.value = CVector(0.0f, 10.0f, 1.0f);
        keys.position.PushBack(a);
        keys.position.PushBack(b);
        keys.target.PushBack(t);
        // The stream is a temporary, so it is flushed and closed at the end of the statement, and
        // the file is whole before the disc is mounted.
        std::ofstream(m_disc / "Cuts" / "SWEEP.DAT") << formats::WriteCameraKeyFrames(keys);
        // This one leads with 2 but has a single row after it.
        std::ofstream(m_disc / "Cuts" / "TORN.DAT") << "2,\n0,55,0,0\n";
        // This one carries a line of 300 characters.
        std::ofstream(m_disc / "Cuts" / "LONG.DAT") << "0,\n;\n" + std::string(300, '4') + "\n";
        ASSERT_TRUE(platform::DiscMount(m_disc.string()));
        CFileMgr::Initialise();
        // The camera and input managers are global, so each test starts from a known state: no
        // camera change asked for, no border and cutscene input enabled. Starts reads its result
        // from the first and the last of these.
        g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
        g_CameraManager.SetBorderMode(false);
        g_UserInputManager.SetInputEnabledFromCutscene(true);
    }
    void TearDown() override { g_UserInputManager.SetInputEnabledFromCutscene(true); }

    // Runs one flight from Begin to End and tells whether it started. The sign of a start is a
    // request for the cutscene camera, and input must be switched off in just those cases, so a
    // refused flight may not leave the player without control.
    bool Starts(const char* name, int start = 1) {
        CameraCutscenePathTrack track;
        track.Reset();
        track.m_sCameraFile.SetString(name);
        track.m_nStart = start;
        ActionContext context;
        track.Begin(&context);
        const bool started = g_CameraManager.m_DesiredChange.m_Type == CAMERA_CUTSCENE;
        // A null name is replaced in the message because streaming a null char pointer is not
        // allowed.
        EXPECT_EQ(started, !g_UserInputManager.IsInputEnabledFromCutscene()) << (name ? name : "null");
        if (started) {
            EXPECT_TRUE(track.Update(0.02f));
            track.End();
            EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_FOLLOW);
            EXPECT_TRUE(g_UserInputManager.IsInputEnabledFromCutscene());
            EXPECT_TRUE(m_camera.GetKeys().position.IsEmpty());  // unloaded
        }
        // A finished flight leaves the follow camera asked for. Clearing the request keeps one
        // call from affecting the next, as a leftover CAMERA_CUTSCENE would count as a start.
        g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
        return started;
    }

    std::filesystem::path m_disc;
    CutsceneCameraController m_camera;
};

TEST_F(SceneCutscenePath, FlightStartsOnlyFromAGoodKeyFile) {
    EXPECT_TRUE(Starts("SWEEP"));
    EXPECT_FALSE(Starts("SWEEP", 0));  // start flag clear
    EXPECT_FALSE(Starts(nullptr));
    EXPECT_FALSE(Starts(""));
    // Standard error is captured from here on, so the messages checked below come from the five
    // refused names and not from the null or empty name above.
    testing::internal::CaptureStderr();
    // The last two are refused for their form: ../Cuts/SWEEP would lead to the good file, yet a
    // name with a directory in it does not start a flight.
    const char* refused[] = {"MISSING", "TORN", "LONG", "../Cuts/SWEEP", "sub/SWEEP"};
    for (const char* name : refused) EXPECT_FALSE(Starts(name)) << name;
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* named : {"Cuts/MISSING.DAT", "Cuts/TORN.DAT", "Cuts/LONG.DAT"})
        EXPECT_NE(said.find(named), std::string::npos) << said;
    EXPECT_NE(said.find("not a plain file name"), std::string::npos) << said;
}

// The flight marks the player as in it for its length (with the two-field
// flag; without it only the cutscene word changes) and hands its value to
// the current camera each update.
TEST_F(SceneCutscenePath, FlightMarksThePlayerAndFeedsTheCamera) {
    auto player = std::make_unique<CPed>();
    CPed* const savedPlayer = CWorld::Player.m_pPed;
    CWorld::Player.m_pPed = player.get();
    // A reference to the manager's own array element, so assigning to slot swaps the controller
    // the manager uses. The old pointer is copied out next, before the swap.
    CameraController*& slot = g_CameraManager.m_Controllers[CAMERA_CUTSCENE];
    CameraController* const savedController = slot;
    const int savedType = g_CameraManager.m_CurrentCameraType;
    slot = &m_camera;
    g_CameraManager.m_CurrentCameraType = CAMERA_CUTSCENE;
    // The first run has the two-field flag and feeds 0.25 to the camera. The second has it clear
    // and feeds -1, the value the camera is set to before each run.
    for (int fields : {1, 0}) {
        CameraCutscenePathTrack track;
        track.Reset();
        track.m_sCameraFile.SetString("SWEEP");
        track.m_nMovePlayer = 0;
        track.m_nPlayerFields = fields;
        track.m_fControllerValue = fields != 0 ? 0.25f : -1.0f;
        m_camera.SetSceneValue(-1.0f);
        ActionContext context;
        track.Begin(&context);
        // With the flag the cutscene word goes to 0 and the flight word to 1; without it the
        // cutscene word is 1 and the flight word stays 0. After End both runs must read 1 and 0.
        EXPECT_EQ(player->m_nCutsceneWord, fields != 0 ? 0 : 1);
        EXPECT_EQ(player->m_nCameraFlightWord, fields);
        EXPECT_TRUE(track.Update(0.02f));
        EXPECT_EQ(m_camera.GetSceneValue(), fields != 0 ? 0.25f : -1.0f);
        track.End();
        EXPECT_EQ(player->m_nCutsceneWord, 1);
        EXPECT_EQ(player->m_nCameraFlightWord, 0);
        player->m_nCameraFlightWord = 0;
    }
    // The manager must let go of the fixture's camera, and the world of the test's ped, before
    // either is destroyed.
    slot = savedController;
    g_CameraManager.m_CurrentCameraType = savedType;
    g_CameraManager.m_DesiredChange.m_Type = CAMERA_NONE;
    CWorld::Player.m_pPed = savedPlayer;
}

// The sample disc's flight over the square reads whole.
TEST_F(SceneCutscenePath, SampleDiscFlightStarts) {
    // This replaces the temporary disc that SetUp mounted, so the flight is looked for on the
    // sample disc. The file manager is initialised again after the mount, in the same order as in
    // SetUp.
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    EXPECT_TRUE(Starts("SQUARESWEEP"));
}

// Two text tracks in one game millisecond draw once; a stopped clock draws
// nothing new.
TEST(SceneTextTracks, DrawOncePerGameMillisecond) {
    CPools::Initialise();
    ActionContext context;
    const uint32_t saved = CTimer::m_snTimeInMilliseconds;
    TextTrack a, b;
    for (TextTrack* t : {&a, &b}) {
        t->Reset();
        t->m_sTextKey.SetString("SCENE_HELLO");
        t->Begin(&context);
    }
    CTimer::m_snTimeInMilliseconds = 52000;
    // The print counter keeps running across tests, so only its growth from here is compared.
    const int before = CFont::ms_nPrinted;
    EXPECT_TRUE(a.Update(0.0f));
    EXPECT_TRUE(b.Update(0.0f));
    EXPECT_TRUE(a.Update(0.0f));
    // Three updates at 52000 add one print. The first by a also keeps b from drawing, so the time
    // of the last draw is shared between the tracks and not kept in each. An update that draws
    // nothing still returns true.
    EXPECT_EQ(CFont::ms_nPrinted, before + 1);
    CTimer::m_snTimeInMilliseconds = 52001;
    // One millisecond later the block is gone, and b can draw although it was a that drew before.
    b.Update(0.0f);
    EXPECT_EQ(CFont::ms_nPrinted, before + 2);

    // "TextGood" keeps its own stamp and hands its key to the HUD's text.
    HUDText& text = CutsceneSubtitleText();
    // The subtitle text is shared, so it is emptied before the test and again after it.
    text.Clear();
    DrawTextTrack good, other;
    good.Reset();
    good.m_sTextKey.SetString("SCENE_FIRST");
    good.m_nDisplayStyle = 2;
    other.Reset();
    other.m_sTextKey.SetString("SCENE_SECOND");
    other.m_nDisplayStyle = 3;
    good.Begin(&context);
    other.Begin(&context);
    // The clock still reads 52001, at which b has already drawn. This track gets its text through
    // all the same, and then blocks the other DrawTextTrack: slot 2 is filled and slot 3 stays
    // empty until 52002.
    EXPECT_TRUE(good.Update(0.0f));
    EXPECT_TRUE(other.Update(0.0f));
    EXPECT_EQ(text.GetString(2), "SCENE_FIRST");
    EXPECT_EQ(text.GetString(3), "");
    CTimer::m_snTimeInMilliseconds = 52002;
    other.Update(0.0f);
    EXPECT_EQ(text.GetString(3), "SCENE_SECOND");
    text.Clear();
    CTimer::m_snTimeInMilliseconds = saved;
}

// Stands in for the script side: it keeps a copy of each call, answers 0 and reports success, so
// the test can look at what the track asked for without running a script.
struct RecordedCalls : IScriptAnswers {
    std::vector<ScriptTrackCall> calls;
    bool CallForTrack(const ScriptTrackCall& call, int* result) override {
        calls.push_back(call);
        *result = 0;
        return true;
    }
};

TEST(SceneScriptTrack, CallsAtItsEndWithTheArgumentsAsked) {
    RecordedCalls answers;
    // The track reaches the recorder through a global pointer. The recorder is a local, so the
    // pointer is cleared on the last line of the test.
    SetScriptAnswers(&answers);
    ActionContext context;
    struct Case {
        const char* script;
        const char* function;
        int passArgs, passPed, passTrigger;
        size_t calls;
    } cases[] = {
        {nullptr, nullptr, 0, 0, 0, 0},        // nothing named: nothing called
        {"Town.lua", nullptr, 0, 0, 0, 1},     // only makes sure of the script
        {"mission", "F_Ring", 0, 0, 0, 1},
        {nullptr, "F_Ring", 1, 1, 0, 1},
        {"Town.lua", "F_Ring", 1, 0, 1, 1},
    };
    // The recorder and the track start empty for each row, so the number of calls counted belongs
    // to that row alone.
    for (const Case& c : cases) {
        answers.calls.clear();
        ScriptTrack track;
        track.Reset();
        track.m_sScriptName.SetString(c.script);
        track.m_sFunctionName.SetString(c.function);
        track.m_nPassArguments = c.passArgs;
        track.m_fNumber = 2.5f;
        track.m_nPassPedId = c.passPed;
        track.m_nPassTrigger = c.passTrigger;
        track.Begin(&context);
        EXPECT_TRUE(track.Update(0.02f));
        EXPECT_FALSE(track.Update(0.02f));  // one update, then done
        track.End();
        // The calls are counted after End. A row with neither script nor function must leave the
        // list empty, and the next line then skips the checks that read its first entry.
        ASSERT_EQ(answers.calls.size(), c.calls) << (c.function ? c.function : "-");
        if (c.calls == 0) continue;
        const ScriptTrackCall& call = answers.calls[0];
        EXPECT_EQ(call.passArguments, c.passArgs != 0);
        EXPECT_EQ(call.passPedId, c.passPed != 0);
        EXPECT_EQ(call.passTrigger, c.passTrigger != 0);
        if (c.passTrigger) {
            EXPECT_EQ(call.trigger, -1);  // no prop
        }
        // The number is passed along in each call that is made, even where passArguments is false,
        // as in the row for mission.
        EXPECT_EQ(call.number, 2.5f);
    }
    SetScriptAnswers(nullptr);
}

}  // namespace
