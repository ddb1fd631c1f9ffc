/*
 * Runs the callbacks that InstallEngineHooks places behind the home menu. Requests made through
 * them must land in the game's own global flags, and the query callbacks must answer from the
 * game's live state.
 */
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/GameMain.h"
#include "game/flow/Resets.h"
#include "game/frontend/FrontEnd.h"

namespace {

// The menu's choices reach the game's own reset and return-to-menu
// requests, and the game's pause owners keep it paused.
TEST(HomeMenuHooks, ChoicesBecomeTheGamesRequestsAndPauseOwnersAreHeard) {
    InstallEngineHooks();
    const HomeMenuHooks& h = CHomeButtonMenu::GetHooks();
    ASSERT_NE(h.requestReset, nullptr);
    ASSERT_NE(h.requestReturnToMenu, nullptr);
    h.requestReset();
    EXPECT_TRUE(g_bIsReset);
    EXPECT_FALSE(g_bIsReturnToWiiMenu);
    // Nothing in this test consumes the request, so the flag is lowered by hand and does not leak
    // into later tests.
    g_bIsReset = false;
    h.requestReturnToMenu();
    EXPECT_TRUE(g_bIsReturnToWiiMenu);
    g_bIsReturnToWiiMenu = false;

    // With no owner raised the answer must be false. The owners are then raised one at a time, so
    // a true answer can only come from that one.
    EXPECT_FALSE(h.otherPauseHolder());
    FrontEnd::m_bStartMenuActive = true;
    EXPECT_TRUE(h.otherPauseHolder());
    FrontEnd::m_bStartMenuActive = false;
    g_bIsErrorMessageOnScreen = true;
    EXPECT_TRUE(h.otherPauseHolder());
    EXPECT_TRUE(h.errorMessageOnScreen());
    g_bIsErrorMessageOnScreen = false;
    CCutsceneMgr::ms_running = true;
    EXPECT_TRUE(h.cutsceneRunning());
    CCutsceneMgr::ms_running = false;

    // The game's sound pauses with the menu.
    if (gpScreamer == nullptr) cSfxAudioManager::InitScreamer();
    h.pauseGameSound();
    EXPECT_TRUE(gpScreamer->m_bSoundPaused);
    h.continueGameSound();
    EXPECT_FALSE(gpScreamer->m_bSoundPaused);
}

}  // namespace
