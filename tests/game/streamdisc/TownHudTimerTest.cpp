// The sample mission's countdown over the town: "TestRun.lua" starts the
// objective timer and captions it as it begins; the HUD's ring shows the
// time left, runs down with the game clock, flashes red over the last half
// minute, and is gone once the mission's cleanup has stopped it.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/device/RenderStates.h"
#include "game/core/MissionProgress.h"
#include "game/hud/Font.h"
#include "game/hud/HUDMissionTimer.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/missions/MissionMgr.h"
#include "game/missions/ObjectiveSystem.h"
#include "game/progress/Clock.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "SampleMissionScripts.h"
#include "StreetView.h"

namespace town_hud_timer_test {

const CVector kTimerEye(-66.0f, -384.0f, 4.0f);
const CVector kTimerAt(-76.5f, -390.5f, 0.2f);

class TownHudTimer : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        EnsureRegistries();
        ArchiveFileRecord::Init();
        ActionNode::Init();
        ActionContext::Init();
        CIplStore::LoadIpls(kTimerAt, false);
        CStreaming::LoadAllRequestedModels(false);
        sample_disc::StartMissionScripts();
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        CHud::Initialize();
        g_ObjectiveSystem.Reset();
    }
    void TearDown() override {
        sample_disc::EndMissionScripts();
        g_ObjectiveSystem.Reset();
        if (HUDComponent* timer = CHud::m_HUDComponentPtrArray[HUDComponentEnum::MISSION_TIMER]) timer->Reset();
        CFont::DrawFonts();
        CFont::Shutdown();
        m_clock.Restore();
        StreetView::TearDown();
        ActionNode::Shutdown();
        ActionContext::Init();
    }
    // One game frame of 33 ms: the scripts, then the missions; fades end at once.
    static void Frame() {
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::ms_fTimeStep = 33.0f / 20.0f;
        ScriptManager::Update();
        g_MissionMgr.Update();
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget;
    }
    // The square, then the timer over it as the HUD pass draws it.
    void DrawTimer(HUDMissionTimer& timer, const char* dumpName) {
        Look(kTimerEye, kTimerAt);
        DrawFrame(dumpName);
        m_world.assign(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
        QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
        QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
        CFont::InitPerFrame();
        timer.DrawIfVisible();
        CFont::DrawFonts();
    }
    // The colour at a point of the ring: angle clockwise from straight up.
    static uint32_t RingPixel(const HUDMissionTimer& timer, float degrees) {
        const float a = degrees * 3.1415927f / 180.0f;
        const int x = int(timer.m_Centre.x + 37.5f * std::sin(a));
        const int y = int(timer.m_Centre.y - 37.5f * std::cos(a));
        return GXHostEfbColor()[size_t(y) * 640 + size_t(x)];
    }
    static int Red(uint32_t p) { return int(p & 0xFF); }
    static int Green(uint32_t p) { return int(p >> 8 & 0xFF); }
    // A pixel of the ring in that colour, as its alpha lays it over the
    // square.
    static bool Near(uint32_t p, CRGBA c) { return std::abs(Red(p) - c.red) < 24 && std::abs(Green(p) - c.green) < 24; }

    SavedTimer m_clock;
    std::vector<uint32_t> m_world;  // the last frame before its timer
};

TEST_F(TownHudTimer, TheSampleMissionsCountdownRunsAndFlashes) {
    auto* timer = dynamic_cast<HUDMissionTimer*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::MISSION_TIMER]);
    ASSERT_NE(timer, nullptr);
    g_MissionMgr.Init("MissionBank", "Act/Missions.act");
    ASSERT_TRUE(g_MissionMgr.IsInitialised());
    const int mission = g_MissionMgr.FindMission("TestRun");
    ASSERT_GE(mission, 0);
    Frame();
    Clock::ms_nGameClockHours = 11;
    Clock::ms_nGameClockMinutes = 45;
    g_MissionMgr.MissionStart(mission, false);
    CMissionRunInst& prim = g_MissionMgr.PrimInst();
    for (int f = 0; f < 100 && !g_ObjectiveSystem.IsObjectiveTimeEnabled(); ++f) Frame();
    ASSERT_EQ(prim.GetState(), CMissionRunInst::kRunning);
    ASSERT_TRUE(g_ObjectiveSystem.IsObjectiveTimeEnabled()) << "the script started its countdown";
    EXPECT_EQ(g_ObjectiveSystem.GetObjectiveDuration(), 40000u);
    EXPECT_STREQ(timer->GetTitle(), "MSN_TESTRUN_TIME");
    EXPECT_EQ(std::u16string(TextManager::Get("MSN_TESTRUN_TIME")), u"Company");
    ASSERT_TRUE(MissionProgress().ObjectiveTimer().enabled) << "the HUD reads the script's timer";

    // The game clock on a quarter of the time (the script waits meanwhile):
    // three quarters of the ring, from the top round to nine o'clock, in the
    // layout's colour.
    const uint32_t started = CTimer::m_snTimeInMilliseconds - uint32_t(1000.0f * (40.0f - g_ObjectiveSystem.GetObjectiveTimeRemainingSeconds()));
    CTimer::m_snTimeInMilliseconds = started + 10000;
    EXPECT_NEAR(g_ObjectiveSystem.GetObjectiveTimeRemainingSeconds(), 30.0f, 0.01f);
    CTimer::m_snTimeInMilliseconds = started + 9000;
    DrawTimer(*timer, "town_timer_running");
    EXPECT_TRUE(Near(RingPixel(*timer, 90.0f), timer->m_Colour)) << "three o'clock: time left";
    EXPECT_TRUE(Near(RingPixel(*timer, 10.0f), timer->m_Colour)) << "just past the top, still left";
    EXPECT_FALSE(Near(RingPixel(*timer, 300.0f), timer->m_Colour)) << "past nine o'clock, spent";
    ExpectStoredPicture("town-hud-timer-running");

    // Under half a minute left it flashes red twice a second: at the
    // flash's peak the ring is the flash's red, half a second on again.
    CTimer::m_snTimeInMilliseconds = started + 10550;  // 29.45 s left
    DrawTimer(*timer, "town_timer_flash");
    EXPECT_TRUE(Near(RingPixel(*timer, 90.0f), HUDMissionTimer::kFlashRed)) << "the flash's red";
    ExpectStoredPicture("town-hud-timer-flash");
    CTimer::m_snTimeInMilliseconds = started + 10800;  // between flashes
    DrawTimer(*timer, "town_timer_between");
    EXPECT_FALSE(Near(RingPixel(*timer, 90.0f), HUDMissionTimer::kFlashRed));
    CTimer::m_snTimeInMilliseconds = started + 11050;
    DrawTimer(*timer, "town_timer_flash_again");
    EXPECT_TRUE(Near(RingPixel(*timer, 90.0f), HUDMissionTimer::kFlashRed)) << "and again half a second on";

    // The mission passes; its cleanup stops the countdown and the ring goes.
    for (int f = 0; f < 400 && prim.GetState() != CMissionRunInst::kIdle; ++f) Frame();
    ASSERT_EQ(prim.GetState(), CMissionRunInst::kIdle);
    EXPECT_EQ(g_MissionMgr.State(mission).m_nSuccesses, 1);
    EXPECT_FALSE(g_ObjectiveSystem.IsObjectiveTimeEnabled()) << "the cleanup stopped it";
    DrawTimer(*timer, "town_timer_gone");
    EXPECT_TRUE(std::equal(m_world.begin(), m_world.end(), GXHostEfbColor())) << "nothing drawn over the square";
    EXPECT_STREQ(timer->GetTitle(), "") << "its caption emptied with it";
}

}  // namespace town_hud_timer_test
