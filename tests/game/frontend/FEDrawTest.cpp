// The drawing helpers' rules: a box's border only when it has a width, the
// colour blend's ends, a save's 12-hour clock, and the help line that
// prints nothing without a key.
#include <gtest/gtest.h>

#include "engine/render/Sprite2d.h"
#include "game/frontend/FEDraw.h"
#include "game/hud/Font.h"
#include "support/RenderTestSupport.h"

namespace {

class FEDrawHelpers : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
        GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
        platform::Framebuffer cleared;
        GXCopyDisp(cleared, GX_TRUE);
    }
};

TEST_F(FEDrawHelpers, ABoxHasABorderOnlyWhenItHasAWidth) {
    const CRGBA fill(200, 0, 0, 255), border(0, 0, 200, 255);
    FEDraw::DrawBoxAndBorder(100, 100, 200, 200, 0.0f, fill, border);
    FEDraw::DrawBoxAndBorder(300, 100, 400, 200, 4.0f, fill, border);
    struct Probe {
        int x, y;
        int red, blue;
    };
    const Probe probes[] = {
        {150, 150, 200, 0}, {98, 150, 0, 0},     {150, 98, 0, 0},     // no border round the first
        {350, 150, 200, 0}, {298, 150, 0, 200},  {350, 98, 0, 200},   // left and top strips
        {402, 150, 0, 200}, {350, 202, 0, 200},  {402, 202, 0, 200},  // right, bottom, the corner
    };
    for (const Probe& p : probes) {
        const GXColor c = rendertest::EfbPixel(p.x, p.y);
        EXPECT_EQ(c.r, p.red) << p.x << "," << p.y;
        EXPECT_EQ(c.b, p.blue) << p.x << "," << p.y;
    }
}

TEST_F(FEDrawHelpers, BlendsSavesClockAndAnEmptyHelpLine) {
    const CRGBA a(10, 200, 30, 255), b(250, 0, 130, 55);
    const CRGBA at0 = FEDraw::InterpolateColour(a, b, 0.0f), at1 = FEDraw::InterpolateColour(a, b, 1.0f);
    const CRGBA half = FEDraw::InterpolateColour(a, b, 0.5f);
    EXPECT_EQ(at0.red, 10);
    EXPECT_EQ(at0.alpha, 255);
    EXPECT_EQ(at1.red, 250);
    EXPECT_EQ(at1.green, 0);
    EXPECT_EQ(at1.alpha, 55);
    EXPECT_EQ(half.blue, 80);

    const int hours[][2] = {{0, 12}, {1, 1}, {12, 12}, {13, 1}, {23, 11}};
    for (const auto& h : hours) EXPECT_EQ(FEDraw::Hour12(h[0]), h[1]) << h[0];

    const int printed = CFont::ms_nPrinted;
    FEDraw::DrawHelpTextWithBorder(nullptr);
    EXPECT_EQ(CFont::ms_nPrinted, printed);
    EXPECT_EQ(FEDraw::FontColour(-1).red, 255);
    EXPECT_EQ(FEDraw::FontColour(TextColourEnum::COUNT).alpha, 255);
}

}  // namespace
