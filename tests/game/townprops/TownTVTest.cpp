// The TV on the tailor's counter as a player meets it: the shop's trigger
// puts it up when the shop is the area, and once the scripts switch the
// TVs on (the programme's silent mode) its screen hisses until its clip's
// slides stream in, then shows them one after another, ten seconds each,
// the clip starting over after the last.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/peds/PedStatsManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Tagging.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "SquareScene.h"

namespace {

constexpr int kTailors = 34;
const CVector kShopMiddle(400.0f, -370.0f, 0.1f);

class TailorsTV : public SquareScene {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartPlace(kShopMiddle, {}, kTailors)); }
    // The programme starts afresh before the shop's TV counts itself; the
    // last TV gone takes the programme and its slides with it.
    void BeforeStreaming() override { Tagging::Init(); }
    void AfterPropsGone() override { Tagging::Init(); }
    void TearDown() override { EndPlace(); }

    static CPropAnim* TheTV() { return FirstProp(MI_TAGTV); }

    // From the shop's floor before the counter, a little to the side, at
    // the screen.
    static void FaceTheScreen(const CPropAnim* tv) {
        const CVector screen = tv->GetPosition() + CVector(0.0f, 0.3f, 0.47f);
        g_CameraManager.SetTransform(screen + CVector(0.7f, 2.4f, 0.25f), screen);
        g_CameraManager.UpdateInverseMatrix();
        g_CameraManager.UpdateFrustum();
    }

    // Game time passing, 33 ms a frame: the tagging's update, then what it
    // asked for streamed in.
    static void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 30.0f) {
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            CTimer::m_snTimeInMilliseconds += 33;
            ++CTimer::m_FrameCounter;
            Tagging::Update();
            CStreaming::LoadAllRequestedModels(false);
        }
    }
    static std::string Showing() {
        return g_Tagging.m_pTvTexture != nullptr ? g_Tagging.m_pTvTexture->GetName() : "";
    }
    // A drawn frame in the game's order: the props near the camera (the TV
    // handing itself to the tagging), the tagging's update, the room, then
    // the tagging's pass over what the frame collected.
    void DrawnFrame(CPropAnim* tv, const char* name) {
        tv->ProcessNearCamera(CameraService().Position(), CTimer::ms_fTimeStep);
        Tagging::Update();
        DrawFrameWithTags(name);
    }
    static bool PlaysTheShow(CPropAnim* tv) {
        tv->PreActionTreeUsage();
        return tv->m_ActionController.IsPlaying(GlobalName::PlayShow, true, true);
    }
    static int Hisses() {
        int n = 0;
        for (const std::string& e : trace::Take()) n += e.rfind("Tagging::Static", 0) == 0 ? 1 : 0;
        return n;
    }
};

TEST_F(TailorsTV, ShowsEachSlideForTenSecondsAndStartsOver) {
    ASSERT_GE(MI_TAGTV, 0) << "the model table names the TV";
    CPropAnim* tv = TheTV();
    ASSERT_NE(tv, nullptr) << "put up by its trigger in the shop";
    EXPECT_TRUE(tv->GetNeedsTagRendering()) << "its tuning makes it a TV screen";
    FaceTheScreen(tv);
    // The shop comes into view: the TV's tree streams in (the tagging's
    // pass takes what the props handed it and draws nothing on a dark set).
    for (int f = 0; f < 2; ++f) {
        DrawFrame("town_tv_dark");
        tv->ProcessNearCamera(CameraService().Position(), 0.0f);
        CStreaming::LoadAllRequestedModels(false);
        Tagging::Render(false);
    }
    ASSERT_NE(tv->m_pActionTree, nullptr) << "its tree streamed in by name";

    // The scripts switch the TVs on: the set plays its show at once and,
    // while the clip's dictionary is only asked for, its screen hisses.
    g_Tagging.m_TVsOn = 1;
    trace::Enable(true);
    trace::Clear();
    DrawnFrame(tv, "town_tv_on");
    EXPECT_TRUE(PlaysTheShow(tv));
    EXPECT_FALSE(tv->GetFlag(EF_OFF_SCREEN)) << "a proxy stands for its socket, never off screen";
    EXPECT_EQ(Showing(), "");
    EXPECT_EQ(Hisses(), 1) << "the static while no slide is in";
    CStreaming::LoadAllRequestedModels(false);
    DrawnFrame(tv, "town_tv_first");
    EXPECT_EQ(Hisses(), 0) << "a slide on the screen silences the static";
    trace::Enable(false);
    ASSERT_EQ(Showing(), "TestC0_00") << "the first slide once its dictionary is in";
    EXPECT_TRUE(PlaysTheShow(tv)) << "the show holds while the TVs are on";
    ExpectStoredPicture("town-tv-first-slide");

    // Each slide stays its ten seconds, then the next; after the last the
    // clip starts over.
    const struct {
        float seconds;
        const char* showing;
    } steps[] = {{9.5f, "TestC0_00"}, {1.0f, "TestC0_01"}, {9.5f, "TestC0_01"},
                 {1.0f, "TestC0_02"}, {10.0f, "TestC0_00"}};
    float at = 0.0f;
    for (const auto& s : steps) {
        at += s.seconds;
        Run(s.seconds);
        EXPECT_EQ(Showing(), s.showing) << at << " s after the first slide";
    }
    // The next slide on the screen.
    Run(10.0f);
    ASSERT_EQ(Showing(), "TestC0_01");
    DrawnFrame(tv, "town_tv_second");
    ExpectStoredPicture("town-tv-second-slide");
}

}  // namespace
