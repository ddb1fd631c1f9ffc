// The host backends as the frame loop sees them: which input each plays,
// the remote library's clock, the disc mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/Host.h"
#include "host/Video.h"
#include "host/remote/HostFrame.h"
#include "host/remote/Kpad.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

namespace {

void ShowFrame() {
    static platform::Framebuffer picture;
    VISetNextFrameBuffer(&picture);
    VIFlush();
    VIWaitForRetrace();
}

int64_t FrameMs(uint32_t frame) {
    const int64_t hz = VIGetTvFormat() == VI_TVFORMAT_PAL ? 50 : 60;
    return int64_t(frame) * 1000 / hz;
}

TEST(HostBackend, NullBackendWithoutAScriptHasAnIdleControllerAndTheMonotonicClock) {
    remote::ResetHost();
    platform::SetBackend(platform::CreateNullBackend());
    std::shared_ptr<platform::HostBackend> backend = platform::CurrentBackend();
    ASSERT_TRUE(backend);
    EXPECT_STREQ(backend->Name(), "null");
    EXPECT_FALSE(backend->ThreadedDiscReads());
    const int64_t start = remote::MonotonicMs();
    VIInit();
    for (int i = 0; i < 3; ++i) {
        ShowFrame();
        remote::HostFrame();
    }
    // One idle remote with its nunchuk, so the game does not pause for a
    // missing controller; nothing pressed.
    EXPECT_TRUE(remote::IsConnected(0));
    uint32_t type = 0;
    EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
    EXPECT_EQ(type, uint32_t(WPAD_DEV_FREESTYLE));
    EXPECT_EQ(remote::DeviceOf(0).buttons, 0u);
    for (int c = 1; c < WPAD_MAX_CONTROLLERS; ++c) EXPECT_FALSE(remote::IsConnected(c)) << c;
    // The backend's clock, not one set by hand.
    remote::SetClockMs(start - 1);
    const int64_t clock = remote::ClockMs();
    EXPECT_GE(clock, start);
    EXPECT_LE(clock, remote::MonotonicMs());
    backend.reset();
    platform::SetBackend(nullptr);
    EXPECT_FALSE(platform::CurrentBackend());
    EXPECT_EQ(remote::ClockMs(), start - 1) << "without a backend, the clock set by hand";
    remote::ResetHost();
}

TEST(HostBackend, NullBackendPlaysTheSampleScriptOneStepPerFrameShown) {
    remote::ResetHost();
    remote::ScriptPlayer script;
    std::string error;
    ASSERT_TRUE(script.LoadFile(std::string(MARROWFEN_SOURCE_DIR) + "/data/input/sample.txt", &error)) << error;
    platform::SetBackend(platform::CreateNullBackend(&script));
    EXPECT_EQ(remote::ClockMs(), 0) << "the script's time";
    EXPECT_FALSE(remote::IsConnected(0));

    VIInit();
    ShowFrame();
    const uint32_t first = platform::VideoShownFrames();
    remote::HostFrame();
    const int64_t frameMs = FrameMs(1);
    EXPECT_EQ(remote::ClockMs(), frameMs) << "the first call plays one frame";
    uint32_t type = WPAD_DEV_UNKNOWN;
    EXPECT_EQ(WPADProbe(0, &type), WPAD_ERR_NONE);
    EXPECT_EQ(type, WPAD_DEV_FREESTYLE);
    remote::HostFrame();
    EXPECT_EQ(remote::ClockMs(), frameMs) << "a second call within the frame does nothing";

    for (int i = 0; i < 3; ++i) ShowFrame();
    remote::HostFrame();
    const uint32_t now = platform::VideoShownFrames();
    EXPECT_EQ(remote::ClockMs(), frameMs + FrameMs(now) - FrameMs(first)) << "the frames shown, not the wall clock";
    KPADStatus samples[16];
    EXPECT_GT(KPADRead(0, samples, 16), 0);
    platform::SetBackend(nullptr);
    remote::ResetHost();
}

// The windowed backend on SDL's dummy video driver, in a process of its own
// (SDL keeps some memory to the end): the keyboard is channel 0's remote
// from the first frame, or a script given to the backend drives the remotes
// and the keyboard is left alone.
TEST(HostBackendDeathTest, SdlBackendPlaysTheKeyboardOrTheScript) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool scripted : {false, true}) {
        EXPECT_EXIT(
            {
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                remote::ResetHost();
                remote::ScriptPlayer script;
                std::string error;
                if (!script.Load("0 1 connect remote\n", &error)) std::_Exit(10);
                auto backend = platform::CreateSdlBackend(platform::ConsoleSettings{}, scripted ? &script : nullptr);
                if (!backend) std::_Exit(11);
                if (std::string(backend->Name()) != "sdl" || !backend->ThreadedDiscReads()) std::_Exit(12);
                platform::SetBackend(std::move(backend));
                VIInit();
                remote::HostFrame();
                const bool keyboard = remote::IsConnected(0);
                const bool second = remote::IsConnected(1);
                const int64_t clock = remote::ClockMs();
                platform::SetBackend(nullptr);
                if (keyboard == scripted || second != scripted) std::_Exit(13);
                if (scripted && clock != FrameMs(1)) std::_Exit(14);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << (scripted ? "with a script" : "with the keyboard");
    }
}

}  // namespace
