/*
 * Shows a small HUD icon for a moment when the player moves a stick while his input is held back.
 * DrawInputIgnoredDisplay drives it: it polls the sticks, draws while the timer is below
 * kShownSeconds, then advances the timer. A moved stick sets the timer to 0, which starts the icon
 * and also keeps it at full strength for as long as the stick is held. The enable flag gates only
 * this trigger, so an icon already showing still fades out after the flag is cleared.
 */
#include "game/flow/InputIgnoredDisplay.h"

#include <algorithm>

#include "base/Timer.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/RenderStates.h"
#include "game/camera/CameraManager.h"
#include "game/flow/RenderGame.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/hud/Hud.h"

bool InputIgnoredDisplay::s_bEnableInputIgnoredDisplay = false;
// Starting at the end of the display time keeps the icon hidden until the first trigger.
float InputIgnoredDisplay::s_fTimeDisplayedS = InputIgnoredDisplay::kShownSeconds;

bool InputIgnoredDisplay::IsInputIgnored() {
    return !g_UserInputManager.IsInputEnabled() && !g_AreaTransitionManager->m_bLoading &&
           !g_CameraManager.RenderWideScreen() && g_CameraManager.GetScreenFadeStatus() != 1;
}

void InputIgnoredDisplay::HandleAllInputIgnoredDisplay() {
    if (!s_bEnableInputIgnoredDisplay || !IsInputIgnored()) return;
    // Relies on the stick axes being consecutive enum values. There is no dead zone here: any
    // nonzero state triggers.
    for (int type = UserInput::INPUT_STICK_X; type <= UserInput::INPUT_STICK2_Y; ++type) {
        if (Platform_GetUserInputState(UserInput::Type(type), 0) != 0.0f) {
            s_fTimeDisplayedS = 0.0f;
            return;
        }
    }
}

int InputIgnoredDisplay::IconAlpha(float seconds) {
    // At 0.25 s t is about 0.5, so the alpha is about 192 * 0.75 = 144. The clamp holds it at 192
    // before 0.1 s and at 0 after 0.4 s.
    const float t = std::clamp((seconds - 0.1f) / 0.3f, 0.0f, 1.0f);
    return int(192.0f * (1.0f - t * t));
}

void InputIgnoredDisplay::DrawInputIgnoredDisplay() {
    HandleAllInputIgnoredDisplay();
    CTexture* icon = CHud::m_HUDTexturePtrs[kIconTexture];
    if (s_fTimeDisplayedS < kShownSeconds && !IsMenuShowing() && icon != nullptr) {
        constexpr QvlRenderState kStates[5] = {QVLRS_ZTEST, QVLRS_ZWRITE, QVLRS_ALPHAUPDATE, QVLRS_SRCBLEND,
                                               QVLRS_DESTBLEND};
        int32_t saved[5] = {};
        for (int i = 0; i < 5; ++i) QvlRenderStateGet(kStates[i], &saved[i]);
        QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
        QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
        QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(5));
        QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(6));
        const float w = 32.0f * CSprite2d::s_gPAR_x, h = 32.0f * CSprite2d::s_gPAR_y;
        const float left = 35.0f, bottom = float(SCREEN_HEIGHT) - 26.0f;
        CSprite2d::DrawRect(left, bottom - h, left + w, bottom, icon,
                            CRGBA{255, 255, 255, uint8_t(IconAlpha(s_fTimeDisplayedS))}, CVector2D(0.0f, 0.0f),
                            CVector2D(1.0f, 1.0f));
        for (int i = 0; i < 5; ++i) QvlRenderStateSet(kStates[i], QvlRSValue(saved[i]));
    }
    // A time step of 1.0 adds 0.02 s, so the icon lasts 20 such steps. The timer also runs while a
    // menu hides the icon.
    s_fTimeDisplayedS += CTimer::ms_fTimeStep / 50.0f;
}
