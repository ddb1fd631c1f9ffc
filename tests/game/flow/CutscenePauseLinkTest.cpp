// What holds a playing cutscene: the menus and an error message do; the
// collision store's loading message, which the front end only clears once the
// cutscene lets it update, does not.
#include <gtest/gtest.h>

#include "game/anim/cutscene/CutsceneLinks.h"
#include "game/flow/CutsceneLinksInstall.h"
#include "game/flow/Resets.h"
#include "game/frontend/FrontEnd.h"

namespace {

class CutscenePauseLink : public ::testing::Test {
protected:
    void SetUp() override {
        InstallCutsceneLinks();
        m_screen = FrontEnd::m_eCurrentScreen;
        m_start = FrontEnd::m_bStartMenuActive;
    }
    void TearDown() override {
        FrontEnd::m_eCurrentScreen = m_screen;
        FrontEnd::m_bStartMenuActive = m_start;
        g_bIsErrorMessageOnScreen = false;
    }
    static bool Held() { return GetCutsceneLinks().gamePausedByMenus(); }

private:
    int m_screen = -1;
    bool m_start = false;
};

TEST_F(CutscenePauseLink, TheLoadingMessageScreenDoesNotHoldTheCutsceneButMenusAndErrorsDo) {
    ASSERT_NE(GetCutsceneLinks().gamePausedByMenus, nullptr);
    FrontEnd::m_eCurrentScreen = 7;  // what a collision load on the spot leaves
    EXPECT_FALSE(Held()) << "the loading message alone";
    FrontEnd::m_bStartMenuActive = true;
    EXPECT_TRUE(Held()) << "the start menu";
    FrontEnd::m_bStartMenuActive = false;
    g_bIsErrorMessageOnScreen = true;
    EXPECT_TRUE(Held()) << "an error message";
}

}  // namespace
