// The follow camera turned by the player: the remote's turn buttons (the
// cross's left and right, which the keyboard, the mouse's middle-button drag
// and a controller's d-pad press), played from an input script through the
// remote library and pad 0, as a headless run plays them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CameraFixture.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

namespace {

using camera_fixture::CameraWorld;

class FollowCameraTurn : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        remote::ResetHost();
        NewPlayer({0.0f, 0.0f, 1.0f});
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        camera_.StartUp();
        camera_.Reset();
    }
    void TearDown() override {
        // Pad 0 keeps what it read last: back to the pad nothing has read,
        // so the next test reads no turn and no pointer.
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CameraWorld::TearDown();
    }
    // Loads a script and plays it from its start.
    void Load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(script_.Load(text, &error)) << error;
        script_.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
    }
    // A pad read and a camera frame every 20 ms, up to `untilMs`.
    void PlayTo(int64_t untilMs) {
        while (script_.Now() < untilMs) {
            script_.AdvanceBy(20);
            CPads::GetPad(0)->Update();
            camera_.Update();
            Advance(20);
        }
    }
    // The camera's look direction on the ground, in radians from +y,
    // anticlockwise seen from above (towards -x is a left turn).
    float LookYaw() const {
        const CVector d = camera_.GetOutput().m_vecLookAt - camera_.GetOutput().m_vecCamera;
        return std::atan2(-d.x, d.y);
    }
    FollowCameraController3 camera_;
    remote::ScriptPlayer script_;
};

// Held left, the view turns left round the standing player; held right, it
// turns back past where it began; nothing held, it stays.
TEST_F(FollowCameraTurn, TheTurnButtonsTurnTheViewRoundThePlayer) {
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n"
                                 "200 0 press LEFT\n800 0 release LEFT\n"
                                 "1200 0 press RIGHT\n2400 0 release RIGHT\n"));
    PlayTo(200);
    const float start = LookYaw();
    EXPECT_NEAR(start, 0.0f, 0.01f) << "behind the player, looking along his forward (+y)";
    const float toPlayer = (camera_.GetOutput().m_vecLookAt - camera_.GetOutput().m_vecCamera).Magnitude2D();

    PlayTo(1000);  // let go at 800; the camera's filters catch up
    const float left = LookYaw();
    EXPECT_GT(left, start + 0.1f) << "turned to the left";
    PlayTo(1200);
    EXPECT_NEAR(LookYaw(), left, 0.005f) << "let go, the view stays turned";
    EXPECT_NEAR((camera_.GetOutput().m_vecLookAt - camera_.GetOutput().m_vecCamera).Magnitude2D(), toPlayer, 0.1f)
        << "still at the same distance";

    PlayTo(2420);
    EXPECT_LT(LookYaw(), start - 0.1f) << "turned to the right, past the start";
}

// Input switched off (as during a cutscene): the buttons turn nothing.
TEST_F(FollowCameraTurn, NothingTurnsWhileInputIsOff) {
    ASSERT_NO_FATAL_FAILURE(Load("0 0 connect nunchuk\n200 0 press LEFT\n"));
    PlayTo(200);
    const float start = LookYaw();
    g_UserInputManager.SetInputEnabledFromCutscene(false);
    PlayTo(800);
    g_UserInputManager.SetInputEnabledFromCutscene(true);
    EXPECT_NEAR(LookYaw(), start, 0.01f);
    PlayTo(1400);
    EXPECT_GT(LookYaw(), start + 0.1f) << "input back: it turns";
}

}  // namespace
