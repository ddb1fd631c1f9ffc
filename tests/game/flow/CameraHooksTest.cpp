#include <gtest/gtest.h>

#include "support/PlainHudComponent.h"
#include "game/camera/CameraHooks.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/Settings.h"
#include "game/hud/Hud.h"

namespace {

// The cameras' questions reach the settings and the HUD: the invert-look
// switch is the settings' camera inversion byte, and a component's
// visibility is the HUD's own, with identifiers outside the table answered
// "not visible".
TEST(CameraHooks, InvertLookAndHudVisibilityComeFromTheSettingsAndTheHud) {
    InstallGameHooks();
    const CameraHooks& hooks = GetCameraHooks();
    const uint8_t saved = g_Settings.m_OptionBytes5[2];
    g_Settings.m_OptionBytes5[2] = 1;
    EXPECT_TRUE(hooks.InvertLook());
    g_Settings.m_OptionBytes5[2] = 0;
    EXPECT_FALSE(hooks.InvertLook());
    g_Settings.m_OptionBytes5[2] = saved;

    constexpr int kMeter = 38;
    PlainHudComponent meter;
    HUDComponent* const before = CHud::m_HUDComponentPtrArray[kMeter];
    CHud::m_HUDComponentPtrArray[kMeter] = &meter;
    EXPECT_FALSE(hooks.HudComponentVisible(kMeter));
    meter.m_bVisible = true;
    EXPECT_TRUE(hooks.HudComponentVisible(kMeter));
    for (int id : {-1, CHud::kComponents, 1000}) EXPECT_FALSE(hooks.HudComponentVisible(id)) << id;
    CHud::m_HUDComponentPtrArray[kMeter] = before;
    EXPECT_EQ(hooks.HudComponentState(7), 0) << "only the weapons element keeps a state";
}

}  // namespace
