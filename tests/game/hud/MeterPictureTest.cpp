// The meters drawn on the software rasterizer: the health meter at 40 %
// (yellow, its band and icon), the trouble meter at 150 points (half full
// in the average colour) and the mission timer's ring at 90 of 120
// seconds, over a black screen, compared with the stored picture
// tests/data/pictures/hud-meters.png. With MARROWFEN_UPDATE_PICTURES=1 the
// picture drawn is stored instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/core/MissionProgress.h"
#include "game/hud/HUDDetention.h"
#include "game/hud/HUDHealthMeter.h"
#include "game/hud/HUDMissionTimer.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/Hud.h"
#include "game/peds/PlayerPed.h"
#include "game/world/World.h"
#include "host/Framebuffer.h"
#include "host/Png.h"
#include "support/PngDecode.h"
#include "support/RenderTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Draws three meters with fixed inputs into the emulated frame buffer and compares the result with
// a stored PNG, byte by byte after decoding. Blending, the clear, the shared HUD slots and the
// aspect ratio are all set before the first Draw, since each can change pixels. The borrowed
// globals are put back before the comparison, because a failed ASSERT or the skip leaves the test
// at once. When pixels differ, the new picture is written to the build directory.
const std::string kStored = MARROWFEN_SOURCE_DIR "/tests/data/pictures/hud-meters.png";

// The two times have different units: 90 is in seconds and 120000 in milliseconds, so the timer
// stands at three quarters.
class RunningTimer final : public IMissionProgress {
public:
    ObjectiveTimerView ObjectiveTimer() const override { return {true, false, 90.0f, 120000}; }
};

constexpr float kDegrees = 3.1415927f / 180.0f;

TEST(MeterPicture, HealthTroubleAndTimer) {
    test_world::StartPoolsAndWorld();
    rendertest::ResetRenderWorld();
    rendertest::SetUpFlatDrawing();
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_SRCALPHA));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_INVSRCALPHA));
    // The copy below clears the frame buffer to this opaque black and to the farthest depth. Only
    // that clear matters; the copied image is not used.
    GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    platform::Framebuffer cleared;
    GXCopyDisp(cleared, GX_TRUE);

    // What other tests may have left: the clock shown (which hides the
    // timer's disc), shared icons, the fight style, another aspect.
    HUDComponent*& clock = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TIME_CYCLE];
    // The name clock is a reference to the array's slot, so the assignments through it hide the
    // component and later bring it back.
    HUDComponent* const savedClock = clock;
    clock = nullptr;
    CTexture* const savedIcons[2] = {CHud::m_HUDTexturePtrs[HUDHealthMeter::kIconTexture],
                                     CHud::m_HUDTexturePtrs[HUDDetention::kIconTexture]};
    // With both slots empty the picture does not depend on whether an earlier test loaded the
    // icons.
    CHud::m_HUDTexturePtrs[HUDHealthMeter::kIconTexture] = CHud::m_HUDTexturePtrs[HUDDetention::kIconTexture] = nullptr;
    HUDSecondaryHealthBar::Get().m_bFightStyle = false;
    const float savedPar[4] = {CSprite2d::s_gPAR_x, CSprite2d::s_gPAR_y, CSprite2d::s_gPhysical_PAR_x,
                               CSprite2d::s_gPhysical_PAR_y};
    // With all four factors at 1 the aspect ratio stretches nothing, whatever ratio was set
    // before.
    CSprite2d::SetPixelAspectRatio(1.0f, 1.0f, 1.0f, 1.0f);

    CWorld::Player.m_pPed = nullptr;
    CPlayerPed* player = SetupPlayerPed();
    ASSERT_NE(player, nullptr);
    player->m_fMaxHealth = 100.0f;
    player->m_fHealth = 40.0f;
    player->m_nPunishmentPoints = 150;
    const float step = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 1.0f;

    HUDHealthMeter health;
    health.m_Centre = CVector2D(150.0f, 330.0f);
    health.m_fRadius1 = 64.0f;
    health.m_fRadius2 = 54.0f;
    // The band runs from -120 to 120 degrees, a sweep of 240, of which 40 % is 96 degrees.
    health.m_fStartAngle = -120.0f * kDegrees;
    health.m_fEndAngle = 120.0f * kDegrees;
    health.m_nSegments = 32;
    health.m_FullColour = CRGBA{60, 170, 60, 255};
    health.m_EmptyColour = CRGBA{190, 40, 40, 255};
    // Equal to 40 / 100, the ratio the player's health gives, so the meter sees no change.
    health.m_fPreviousRatio = 0.4f;  // steady: no flash
    health.Draw();

    HUDDetention trouble;
    trouble.m_Centre = CVector2D(490.0f, 330.0f);
    trouble.m_fInnerRadius = 54.0f;
    trouble.m_fOuterRadius = 64.0f;
    trouble.m_fStartAngle = -120.0f * kDegrees;
    trouble.m_fEndAngle = 120.0f * kDegrees;
    trouble.m_nSegments = 32;
    // At half full the two colours meet in the middle: (230 + 200) / 2 = 215, (200 + 40) / 2 = 120
    // and (60 + 40) / 2 = 50.
    trouble.m_ColourA = CRGBA{230, 200, 60, 255};
    trouble.m_ColourB = CRGBA{200, 40, 40, 255};
    trouble.m_fPhase = -30.0f;  // the pulse at rest this frame
    trouble.Draw();

    RunningTimer missions;
    SetMissionProgress(&missions);
    HUDMissionTimer timer;
    // Reset comes before the fields are set, so it cannot undo them.
    timer.Reset();
    timer.m_Centre = CVector2D(320.0f, 120.0f);
    timer.m_nSegments = 32;
    timer.m_Colour = CRGBA{200, 200, 60, 255};
    timer.Draw();
    // The object is a local of this test, so the global pointer must not outlive it.
    SetMissionProgress(nullptr);

    CTimer::ms_fTimeStep = step;
    clock = savedClock;
    CHud::m_HUDTexturePtrs[HUDHealthMeter::kIconTexture] = savedIcons[0];
    CHud::m_HUDTexturePtrs[HUDDetention::kIconTexture] = savedIcons[1];
    CSprite2d::SetPixelAspectRatio(savedPar[0], savedPar[1], savedPar[2], savedPar[3]);
    // The ped leaves the world's lists before it is deleted, and the player's pointer is cleared
    // afterwards so that it does not point at freed memory.
    CWorld::Remove(player);
    delete player;
    CWorld::Player.m_pPed = nullptr;

    std::vector<uint32_t> pixels(640 * 480);
    // Reads the frame buffer itself, so no further display copy is needed after the drawing.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = GXHostEfbColor()[i];
    const std::vector<uint8_t> drawn = platform::EncodePng(640, 480, pixels.data());
    // Only the variable's presence counts, so a value of 0 stores the picture too. The skip then
    // ends the test without comparing.
    if (std::getenv("MARROWFEN_UPDATE_PICTURES") != nullptr) {
        std::ofstream(kStored, std::ios::binary).write(reinterpret_cast<const char*>(drawn.data()),
                                                       std::streamsize(drawn.size()));
        GTEST_SKIP() << "stored " << kStored;
    }
    DecodedPng want, got;
    ASSERT_EQ(DecodePngFile(kStored, &want), "");
    // The new picture goes through the same decoder as the stored one, so a change in compression
    // alone makes no difference. An empty string means success.
    ASSERT_EQ(DecodePng(drawn, &got), "");
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    size_t differing = 0;
    // Counts colour bytes, not pixels: one pixel wrong in all three channels adds 3. The equal
    // sizes asserted above keep the index within both pictures.
    for (size_t i = 0; i < want.rgb.size(); ++i) differing += want.rgb[i] != got.rgb[i];
    if (differing != 0) {
        const std::string actual = MARROWFEN_BINARY_DIR "/hud-meters.actual.png";
        std::ofstream(actual, std::ios::binary).write(reinterpret_cast<const char*>(drawn.data()),
                                                      std::streamsize(drawn.size()));
        ADD_FAILURE() << differing << " bytes differ from " << kStored << "; drawn: " << actual;
    }
}

}  // namespace
