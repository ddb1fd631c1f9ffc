// The scripts' screen fade: CameraFade(ms, mode) covers the screen (mode 0)
// or clears it (mode 1) over the time given, a negative time taking the door
// transition's fade times; other modes leave the screen alone.
#include <gtest/gtest.h>

#include "engine/script/ScriptVM.h"
#include "game/camera/CameraManager.h"
#include "game/script/commands/CameraCommands.h"
#include "game/tuning/GameButes.h"

namespace {

using Fade = CameraManager::ScreenFadeStatus;

struct FadeCase {
    double ms;
    int mode;
    Fade from;
    Fade target;  // where the fade runs to; `from` for none
    float seconds;  // the fade's length; unused for none
};

TEST(CameraCommands, CameraFadeRunsTheScreenFadeItsModeAsks) {
    const AreaTransitionButes* butes = AreaTransitionButes::s_pAreaTransitionButes;
    const float doorOut = butes != nullptr ? butes->m_fFadeOutTime : 1.0f;
    const float doorIn = butes != nullptr ? butes->m_fFadeInTime : 1.5f;
    lua_State* L = ScriptVM::Open();
    ASSERT_NE(L, nullptr);
    // The fade's own lead, read off a plain half-second fade.
    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
    g_CameraManager.m_fFadeAlpha = 0.0f;
    g_CameraManager.SetScreenFade(0.5f, CameraManager::FADE_COVERED, false);
    const float lead = 0.5f - g_CameraManager.m_fFadeDuration;

    const FadeCase cases[] = {
        {500.0, 0, CameraManager::FADE_CLEAR, CameraManager::FADE_COVERED, 0.5f},
        {2000.0, 1, CameraManager::FADE_COVERED, CameraManager::FADE_CLEAR, 2.0f},
        {-1.0, 0, CameraManager::FADE_CLEAR, CameraManager::FADE_COVERED, doorOut},
        {-1.0, 1, CameraManager::FADE_COVERED, CameraManager::FADE_CLEAR, doorIn},
        // Only the mode's low 16 bits count.
        {500.0, 0x10001, CameraManager::FADE_COVERED, CameraManager::FADE_CLEAR, 0.5f},
        {500.0, 2, CameraManager::FADE_CLEAR, CameraManager::FADE_CLEAR, 0.0f},
        {500.0, 2, CameraManager::FADE_COVERED, CameraManager::FADE_COVERED, 0.0f},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ms << " mode " << c.mode << " from " << c.from);
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = c.from;
        g_CameraManager.m_fFadeAlpha = c.from == CameraManager::FADE_COVERED ? 255.0f : 0.0f;
        ScriptVM::SetTop(L, 0);
        ScriptVM::PushNumber(L, c.ms);
        ScriptVM::PushNumber(L, c.mode);
        EXPECT_EQ(cmdCameraFade(L), 0);
        EXPECT_EQ(g_CameraManager.m_FadeTarget, c.target);
        if (c.target == c.from) {
            EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), c.from) << "no fade";
        } else {
            EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), CameraManager::FADE_RUNNING);
            EXPECT_FLOAT_EQ(g_CameraManager.m_fFadeDuration, c.seconds - lead);
        }
    }
    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = CameraManager::FADE_CLEAR;
    g_CameraManager.m_fFadeAlpha = 0.0f;
    ScriptVM::Close(L);
}

}  // namespace
