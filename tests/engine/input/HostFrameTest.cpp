#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/Pads.h"
#include "support/TempDir.h"
#include "host/Host.h"
#include "host/Video.h"
#include "host/remote/HostFrame.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"

// The frame loop's one call brings a script's remote, played by the null
// backend, to the pads, one step per frame shown, and further calls within
// the frame change nothing.
TEST(HostFrame, ScriptedRemoteReachesThePadsFrameByFrame) {
    TempDir dir;
    const std::filesystem::path script = dir.Path() / "input.txt";
    std::ofstream(script) << "0 0 connect nunchuk\n0 0 press A\n20 0 release A\n";
    remote::ResetHost();
    std::string error;
    remote::ScriptPlayer player;
    ASSERT_TRUE(player.LoadFile(script.string(), &error)) << error;
    platform::SetBackend(platform::CreateNullBackend(&player));
    Platform_InitializePads();

    platform::Framebuffer picture;
    auto showFrame = [&] {
        VISetNextFrameBuffer(&picture);
        VIFlush();
        VIWaitForRetrace();
    };
    VIInit();
    showFrame();
    Platform_UpdatePads();
    Platform_UpdatePads();
    EXPECT_TRUE(remote::IsConnected(0));
    EXPECT_EQ(Platform_GetUserInputState(UserInput::INPUT_A, 0), 1.0f);
    for (int i = 0; i < 4; ++i) {
        showFrame();
        remote::HostFrame();
    }
    Platform_UpdatePads();
    EXPECT_EQ(Platform_GetUserInputState(UserInput::INPUT_A, 0), 0.0f);
    platform::SetBackend(nullptr);
    remote::ResetHost();
}
