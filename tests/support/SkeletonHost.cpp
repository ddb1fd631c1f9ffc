#include "support/SkeletonHost.h"
#include "support/DiscRootKeeper.h"

#include "host/remote/RemoteHost.h"

#include <gtest/gtest.h>

#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "engine/render/BlockedRendering.h"
#include "base/Trace.h"
#include "game/flow/Game.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/GameMain.h"
#include "game/flow/Resets.h"
#include "game/flow/RsGlobal.h"
#include "game/streaming/Streaming.h"
#include "base/Timer.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/WiiLoadSave.h"
#include "host/Disc.h"
#include "host/Video.h"
#include "engine/render/device/Gu.h"
#include "host/OSSystem.h"
#include "host/OSThread.h"
#include "host/OSTime.h"

namespace {
RecordedExits g_exits;
std::vector<std::string> g_startupCalls;
void Restart() { ++g_exits.restarts; }
void Menu() { ++g_exits.menus; }
void Shutdown() { ++g_exits.shutdowns; }
const ResetExits kExits = {Restart, Menu, Shutdown};
}  // namespace

RecordedExits& Exits() { return g_exits; }
const std::vector<std::string>& StartupCalls() { return g_startupCalls; }

void ClearRequests() {
    g_bIsReset = false;
    g_bIsShutdown = false;
    g_bIsReturnToWiiMenu = false;
    g_bIsSaveSystemWriting = false;
    g_bIsHandleResetsCalled = false;
    g_exits.restarts = 0;
    g_exits.menus = 0;
    g_exits.shutdowns = 0;
    platform::DiscInjectDriveStatus(std::nullopt);
}

namespace {
// A remote with its nunchuk, so that no "no controller" message holds the
// game paused. Tests that drive the pads themselves reset the remote host,
// so every skeleton test connects it again.
void ConnectSkeletonRemote() {
    if (!remote::IsConnected(0)) remote::Connect(0, WPAD_DEV_FREESTYLE);
}
}  // namespace

namespace {
bool PadsShowANoControllerMessage() {
    return Platform_PadGetDisplayMsgNoController() || Platform_PadGetDisplayMsgNoControllerDelaying();
}

// Pads read while no remote was there show the "no controller" message,
// and for a while after it is back: every test ends with the game's pads
// settled, the remote connected or not as the test left it, so that the
// next test does not start held by the message.
class PadSettler : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo&) override {
        if (!PadsShowANoControllerMessage()) return;
        const bool connected = remote::IsConnected(0);
        if (!connected) remote::Connect(0, WPAD_DEV_FREESTYLE);
        for (int frame = 0; frame <= Pad::kMessageDelayFrames + 1 && PadsShowANoControllerMessage(); ++frame) {
            CPads::GetPad(0)->Update();
        }
        if (!connected) remote::Disconnect(0);
    }
};

// A level or frame a test runs leaves model requests and reads behind; read
// in a later test (of any fixture), with the models and the disc as that
// test set them, they fail and end as a disc error. Every test ends with
// streaming idle.
class StreamingIdler : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo&) override { IdleStreaming(); }
};

const bool kPadsSettled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new PadSettler);
    testing::UnitTest::GetInstance()->listeners().Append(new StreamingIdler);
    return true;
}();
}  // namespace

void IdleStreaming() {
    // Reads in flight finish first (the reader idles while a reset is
    // pending: then they are left to it).
    if (!g_bIsReset && !g_bIsShutdown && !g_bIsReturnToWiiMenu) CStreaming::FlushRequestList();
    for (CStreamingChannel& channel : CStreaming::ms_channel) channel = CStreamingChannel{};
    CStreaming::ms_channelError = -1;
}

void PrepareSkeletonHost() {
    static bool prepared = false;
    if (prepared) {
        ConnectSkeletonRemote();
        return;
    }
    prepared = true;
    OSInit();
    // The test clock for the boot: game time moves one retrace per picture
    // handed over and retraces come at once, so that the boot's movies,
    // loading screens and frames take no time of their own.
    OSSetFixedClock(true);
    platform::VideoSetUnpaced(true);
    platform::DiscMount(SAMPLE_DISC_DIR);
    // The disc reader started below would stop on a disc error without it.
    KeepDiscRootAs(SAMPLE_DISC_DIR);
    DVDInit();
    VIInit();
    cGu::InitRenderMode();
    ConnectSkeletonRemote();
    SystemInit();
    // The file layer and the disc reader, started as the game's main starts
    // them: without the reader every model a level asks for is refused, and
    // the frames after it would see a disc error.
    if (!RsInitialize()) ADD_FAILURE() << "the file layer or the disc reader could not be started";
    SetResetExitsForTest(&kExits);
    // Only the test's own thread may carry requests out.
    SetProgramEndingThread(OSGetCurrentThread());

    trace::Clear();
    trace::Enable(true);
    GameInit(false);
    CGame::InitialiseOnceAfterQvl();
    g_startupCalls = trace::Take();
    trace::Enable(false);
    // The fade in that ends a load stops the icon and every block.
    LoadIconStop();
    BlockedRendering::getInstance().clearBlocked("SkeletonHost.cpp", __LINE__);
    ClearRequests();
    // The loading-screen thread may still be finishing a pass (holding the
    // graphics lock) on a busy machine: the tests start once it has parked.
    for (int i = 0; i < 1000 && !BlockedRendering::getInstance().isThreadSuspended(); ++i) OSSleepMilliseconds(5);
    // The tests themselves run on the machine's clock, as the game does.
    platform::VideoSetUnpaced(false);
    OSSetFixedClock(false);
}

namespace {
// '*' in the pattern stands for any text.
bool Matches(const char* pattern, const char* text) {
    if (*pattern == '\0') return *text == '\0';
    if (*pattern == '*') return Matches(pattern + 1, text) || (*text != '\0' && Matches(pattern, text + 1));
    return *pattern == *text && Matches(pattern + 1, text + 1);
}
}  // namespace

bool FindInOrder(const std::vector<std::string>& calls, const std::string& needle, size_t* from) {
    for (size_t i = *from; i < calls.size(); ++i) {
        if (Matches(needle.c_str(), calls[i].c_str())) {
            *from = i + 1;
            return true;
        }
    }
    return false;
}
