// The sky background: the time cycle's sky colours as a vertical gradient
// over the whole screen, day, dusk and night.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/RenderTestSupport.h"
#include "base/General.h"
#include "engine/render/Sprite2d.h"
#include "game/flow/Game.h"
#include "game/progress/Clock.h"
#include "game/visuals/Clouds.h"
#include "game/visuals/TimeCycle.h"
#include "host/Framebuffer.h"
#include "support/ProgressService.h"

namespace {

class Sky : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
        QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
        GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
        platform::Framebuffer picture;
        GXCopyDisp(picture, GX_TRUE);
        CGame::currArea = 0;
        InstallProgress();  // the clock the time cycle reads, as the stages install it
    }
    void TearDown() override {
        RemoveProgress();
        Clock::ms_nGameClockHours = 12;
    }

    static bool Near(GXColor p, const simpleColor& c) {
        return std::abs(p.r - c.red) <= 3 && std::abs(p.g - c.green) <= 3 && std::abs(p.b - c.blue) <= 3;
    }
    // The time cycle's sky at that hour, drawn.
    static void DrawSkyAt(int hour) {
        Clock::ms_nGameClockHours = hour;
        CTimeCycle::m_PreviousArea = -1;
        CTimeCycle::Update();
        const cycleInterpolate& c = CTimeCycle::m_currentCycle;
        Clouds::RenderBackground(c.skyTop.red, c.skyTop.green, c.skyTop.blue, c.skyBottom.red, c.skyBottom.green,
                                 c.skyBottom.blue, 255);
    }
};

TEST_F(Sky, BackgroundRunsFromTheTopColourToTheBottomColour) {
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    Clouds::RenderBackground(0, 0, 200, 200, 100, 0, 255);
    const GXColor top = rendertest::EfbPixel(320, 0), middle = rendertest::EfbPixel(5, 240),
                  bottom = rendertest::EfbPixel(634, 479);
    EXPECT_TRUE(Near(top, {0, 0, 200})) << int(top.r) << " " << int(top.g) << " " << int(top.b);
    EXPECT_TRUE(Near(bottom, {200, 100, 0})) << int(bottom.r) << " " << int(bottom.g) << " " << int(bottom.b);
    EXPECT_TRUE(Near(middle, {100, 50, 100})) << int(middle.r) << " " << int(middle.g) << " " << int(middle.b);
    EXPECT_EQ(rendertest::StateValue(QVLRS_ZTEST), 1);  // put back
}

TEST_F(Sky, DayDuskAndNightSkiesDiffer) {
    struct Seen {
        GXColor top, bottom;
    } seen[3];
    const int hours[3] = {12, 19, 0};
    for (int i = 0; i < 3; ++i) {
        DrawSkyAt(hours[i]);
        seen[i] = {rendertest::EfbPixel(320, 0), rendertest::EfbPixel(320, 479)};
        EXPECT_TRUE(Near(seen[i].top, CTimeCycle::m_currentCycle.skyTop)) << hours[i];
        EXPECT_TRUE(Near(seen[i].bottom, CTimeCycle::m_currentCycle.skyBottom)) << hours[i];
    }
    // Noon is blue overhead, dusk glows red at the horizon, night is dark.
    EXPECT_GT(seen[0].top.b, seen[0].top.r + 40);
    EXPECT_GT(seen[1].bottom.r, seen[1].bottom.b + 60);
    EXPECT_LT(seen[2].top.r + seen[2].top.g + seen[2].top.b, 60);
}

}  // namespace
