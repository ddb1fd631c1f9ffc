/*
 * Draws through CSprite2d and checks both the numbers it computes (aspect factors, anchor points,
 * rectangles) and the pixels it leaves in the frame buffer. The fixtures start from a 640 by 480
 * screen at 4:3; a test that needs another calls SetScreen, which writes the global sizes and the
 * console setting and then has the aspect factors worked out again. The picture fixture also
 * clears the buffer to black, so an untouched pixel reads as exactly zero. Vertices stay in
 * NrRenderer's immediate buffer after a draw, and two tests read them there. Screen sizes, render
 * hooks and the current dictionary are global, so what a test changes must not reach the next one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/RenderTestSupport.h"
#include "base/ColourTypes.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/Sprite2d.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "host/Framebuffer.h"
#include "host/Settings.h"

namespace {

constexpr float kPi = 3.14159265f;

// Screen sizes and the console's aspect for one test, put back afterwards.
class Sprite2dTest : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        // Taken before SetScreen rewrites the aspect ratio in the same settings.
        m_settings = platform::GetConsoleSettings();
        SetScreen(640, 480, false);
    }
    void TearDown() override {
        platform::SetConsoleSettings(m_settings);
        SetScreen(640, 480, false);
        // A test that stops at a failed ASSERT skips its own clean-up and would otherwise leave
        // its dictionary current.
        CTexDictionary::SetCurrent(nullptr);
    }
    // Logical and physical sizes are kept equal, so the factors vary only with the line count and
    // the aspect. The update comes last because the factors are worked out from the values stored
    // just before it; changing those without it leaves the old factors in force.
    void SetScreen(uint32_t width, uint32_t height, bool wide) {
        platform::ConsoleSettings s = platform::GetConsoleSettings();
        s.aspectRatio = wide ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3;
        platform::SetConsoleSettings(s);
        SCREEN_WIDTH = PHYSICAL_SCREEN_WIDTH = width;
        SCREEN_HEIGHT = PHYSICAL_SCREEN_HEIGHT = height;
        CSprite2d::UpdatePixelAspectRatio();
    }
    platform::ConsoleSettings m_settings;
};

// Drawing checked on the software rasterizer's picture.
class Sprite2dPictureTest : public Sprite2dTest {
protected:
    void SetUp() override {
        Sprite2dTest::SetUp();
        rendertest::SetUpFlatDrawing();
        QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(1));
        // The clear colour takes effect only with a copy that asks for a clear, so it is set
        // before GXCopyDisp. The copied picture itself is thrown away.
        GXSetCopyClear(GXColor{0, 0, 0, 255}, 0xFFFFFF);
        platform::Framebuffer picture;
        GXCopyDisp(picture, GX_TRUE);  // clears the picture to black
    }
    // Compares exactly, so even a faint stray tint fails. Alpha is ignored.
    static bool IsBlack(int x, int y) {
        GXColor p = rendertest::EfbPixel(x, y);
        return p.r == 0 && p.g == 0 && p.b == 0;
    }
    // Allows two steps per channel for rounding in blending and interpolation. The bytes are
    // promoted to int before the subtraction, so a negative difference does not wrap.
    static bool Is(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        GXColor p = rendertest::EfbPixel(x, y);
        return std::abs(p.r - r) <= 2 && std::abs(p.g - g) <= 2 && std::abs(p.b - b) <= 2;
    }
};

TEST(ColourTest, WordUnpacksRedFromTheTopByteAndComparesAllFour) {
    const CRGBA c(0x11223344u);
    EXPECT_EQ(c, CRGBA(0x11, 0x22, 0x33, 0x44));
    // Differs in alpha alone, which must be enough to make two colours unequal.
    EXPECT_FALSE(c == CRGBA(0x11, 0x22, 0x33, 0x45));
    EXPECT_EQ(CRGBA(), CRGBA(0, 0, 0, 0));
}

// The wide factor is 4:3 over 16:9, (4/3) / (16/9) = 0.75. The vertical factor is the line count
// over 480, so 528 lines give 1.1, and the inverse factors are the reciprocals.
TEST_F(Sprite2dTest, AspectFactorsIn4By3And16By9) {
    EXPECT_FLOAT_EQ(CSprite2d::s_gPAR_x, 1.0f);
    EXPECT_FLOAT_EQ(CSprite2d::s_gPAR_y, 1.0f);
    EXPECT_FLOAT_EQ(resolutionScaler, 1.0f);
    SetScreen(640, 480, true);
    EXPECT_FLOAT_EQ(CSprite2d::s_gPAR_x, 0.75f);
    EXPECT_FLOAT_EQ(CSprite2d::s_gInverse_PAR_x, 1.0f / 0.75f);
    EXPECT_FLOAT_EQ(CSprite2d::s_gPhysical_PAR_x, 0.75f);
    EXPECT_FLOAT_EQ(CSprite2d::s_gPAR_y, 1.0f);
    SetScreen(640, 528, false);
    EXPECT_FLOAT_EQ(CSprite2d::s_gPAR_y, 1.1f);
    EXPECT_FLOAT_EQ(CSprite2d::s_gInverse_PAR_y, 1.0f / 1.1f);
}

TEST_F(Sprite2dTest, TheGameSettingChoosesWideOverTheConsole) {
    RenderHooks saved = GetRenderHooks();
    RenderHooks hooks = saved;
    hooks.wideScreen = [] { return true; };
    // The hook must be in place before SetScreen, which is where the factors are worked out.
    SetRenderHooks(hooks);
    SetScreen(640, 480, false);  // the console says 4:3
    EXPECT_FLOAT_EQ(CSprite2d::s_gPAR_x, 0.75f);
    // Put back before TearDown, whose SetScreen would otherwise still work out wide factors. The
    // check above is an EXPECT, so this line is reached even when it fails.
    SetRenderHooks(saved);
}

TEST_F(Sprite2dTest, AnchorsAndPoints) {
    EXPECT_EQ(CSprite2d::GetStartX(HorizontalEnum::LEFT), 0.0f);
    EXPECT_EQ(CSprite2d::GetStartX(HorizontalEnum::CENTRE), 320.0f);
    EXPECT_EQ(CSprite2d::GetStartX(HorizontalEnum::RIGHT), 639.0f) << "the last column, not the width";
    // A value that is none of the anchors falls back to the left edge.
    EXPECT_EQ(CSprite2d::GetStartX(static_cast<HorizontalEnum::Enum>(7)), 0.0f);
    EXPECT_EQ(CSprite2d::GetStartY(VerticalEnum::CENTRE), 240.0f);
    EXPECT_EQ(CSprite2d::GetStartY(VerticalEnum::BOTTOM), 479.0f);

    SetScreen(640, 480, true);
    CVector2D p = CSprite2d::CreatePointBasedOnAlignment(100, 50, HorizontalEnum::LEFT, VerticalEnum::TOP);
    // x is 100 * 0.75 = 75, while y keeps its 50.
    EXPECT_EQ(p, CVector2D(75, 50));
    p = CSprite2d::CreatePointBasedOnAlignmentNoAspect(100, 50, HorizontalEnum::LEFT, VerticalEnum::TOP);
    EXPECT_EQ(p, CVector2D(100, 50));
    p = CSprite2d::CreatePointBasedOnAlignment(-20, -10, HorizontalEnum::RIGHT, VerticalEnum::BOTTOM);
    // Offsets are added to the anchor, so negative ones lead inwards from the right and bottom:
    // 639 - 20 * 0.75 = 624 and 479 - 10 = 469.
    EXPECT_EQ(p, CVector2D(624, 469)) << "only x is aspect-corrected";
}

TEST_F(Sprite2dTest, RectanglesPlacedByTheirAnchors) {
    // The expected corners follow from the anchor, the rectangle's own size and the offset (10,
    // 20). Centred, half the size is taken off: 320 - 50 + 10 = 280. At the right, all of it is:
    // 639 - 100 + 10 = 549. Wide, both the x offset and the width shrink by 0.75, even when fixed
    // is set: 320 - 37.5 + 7.5 = 290, and 290 + 75 = 365. At 528 lines the height becomes 40 * 1.1
    // = 44, so the bottom is 64, or 60 when fixed.
    struct Case {
        uint32_t height;
        bool wide, fixed;
        HorizontalEnum::Enum h;
        VerticalEnum::Enum v;
        float left, top, right, bottom;
    } cases[] = {
        {480, false, false, HorizontalEnum::LEFT, VerticalEnum::TOP, 10, 20, 110, 60},
        {480, false, false, HorizontalEnum::CENTRE, VerticalEnum::CENTRE, 280, 240, 380, 280},
        {480, false, false, HorizontalEnum::RIGHT, VerticalEnum::BOTTOM, 549, 459, 649, 499},
        {480, true, false, HorizontalEnum::LEFT, VerticalEnum::TOP, 7.5f, 20, 82.5f, 60},
        {480, true, true, HorizontalEnum::CENTRE, VerticalEnum::TOP, 290, 20, 365, 60},
        // 528 lines: s_gPAR_y is 1.1, which scales the height unless the
        // aspect is fixed; y is never scaled.
        {528, false, false, HorizontalEnum::LEFT, VerticalEnum::TOP, 10, 20, 110, 64},
        {528, false, true, HorizontalEnum::LEFT, VerticalEnum::TOP, 10, 20, 110, 60},
    };
    for (const Case& c : cases) {
        SetScreen(640, c.height, c.wide);
        CRect r = CSprite2d::CreateRectBasedOnAlignment(10, 20, 100, 40, c.h, c.v, c.fixed);
        SCOPED_TRACE(testing::Message() << c.height << " wide " << c.wide << " fixed " << c.fixed << " h " << c.h
                                        << " v " << c.v);
        EXPECT_FLOAT_EQ(r.left, c.left);
        EXPECT_FLOAT_EQ(r.top, c.top);
        EXPECT_FLOAT_EQ(r.right, c.right);
        EXPECT_FLOAT_EQ(r.bottom, c.bottom);
    }
    // A negative height puts the lower edge in top.
    SetScreen(640, 480, false);
    // The edges are not sorted: bottom is simply 100 - 30 = 70.
    CRect r = CSprite2d::CreateRectBasedOnAlignment(0, 100, 50, -30, HorizontalEnum::LEFT, VerticalEnum::TOP, false);
    EXPECT_EQ(r.top, 100.0f);
    EXPECT_EQ(r.bottom, 70.0f);
}

TEST_F(Sprite2dTest, SpriteFindsItsTextureInTheCurrentDictionaryAndGivesItBack) {
    CSprite2d sprite;
    sprite.SetTexture("banner");
    EXPECT_EQ(sprite.GetTexture(), nullptr) << "no current dictionary";

    CTexDictionary* dict = CTexDictionary::Create();
    CTexture* tex = new CTexture;
    // Differs in case from the name looked up below, so the search must ignore case.
    tex->SetName("Banner");
    dict->AddTexture(tex);
    CTexDictionary::SetCurrent(dict);
    sprite.SetTexture("banner");
    EXPECT_EQ(sprite.GetTexture(), tex);
    // A failed lookup drops the texture held before instead of keeping it.
    sprite.SetTexture("missing");
    EXPECT_EQ(sprite.GetTexture(), nullptr);
    sprite.SetTexture("banner");
    sprite.Delete();
    EXPECT_EQ(sprite.GetTexture(), nullptr);
    // A null name is accepted and leaves the sprite without a texture.
    sprite.SetTexture(nullptr);
    EXPECT_EQ(sprite.GetTexture(), nullptr);
    // The sprite is still in scope when the dictionary goes, but by now it holds none of its
    // textures.
    CTexDictionary::SetCurrent(nullptr);
    CTexDictionary::Destroy(dict);
}

TEST_F(Sprite2dPictureTest, RectFillsItsPixelsAndPutsTheDepthStatesBack) {
    // Both states are switched on first, so that a draw which turned them off and left them so
    // would show as 0 below.
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));
    // top holds the lower edge on screen.
    CSprite2d::DrawRect(CRect(100, 300, 200, 200), CRGBA(200, 40, 10, 255));
    EXPECT_EQ(rendertest::StateValue(QVLRS_ZTEST), 1);
    EXPECT_EQ(rendertest::StateValue(QVLRS_ZWRITE), 1);
    // The samples lie one or two pixels inside the edges, or at least two outside, so the rounding
    // of an edge does not decide the result.
    EXPECT_TRUE(Is(150, 250, 200, 40, 10));
    EXPECT_TRUE(Is(101, 201, 200, 40, 10));
    EXPECT_TRUE(Is(198, 298, 200, 40, 10));
    EXPECT_TRUE(IsBlack(98, 250));
    EXPECT_TRUE(IsBlack(150, 302));
    EXPECT_TRUE(IsBlack(202, 250));
    EXPECT_TRUE(IsBlack(150, 197));
}

TEST_F(Sprite2dPictureTest, FourColourFormsPlaceTheirCornersDifferently) {
    const CRGBA red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
    // The CRect form: c3 at (left, bottom), c4 at (right, bottom); here
    // top is the smaller y, so c1 lands at the top left of the screen.
    CSprite2d::DrawRect(CRect(0, 0, 100, 100), red, green, blue, white);
    // Colours blend across the quad, so the samples sit next to the corners, where the corner's
    // own colour still makes up about 97 percent.
    GXColor tl = rendertest::EfbPixel(1, 1), tr = rendertest::EfbPixel(98, 1);
    GXColor bl = rendertest::EfbPixel(1, 98), br = rendertest::EfbPixel(98, 98);
    EXPECT_GT(tl.r, 230);
    EXPECT_GT(tr.g, 230);
    EXPECT_GT(bl.b, 230) << "c3 at (left, bottom)";
    EXPECT_GT(br.r, 230);
    EXPECT_GT(br.g, 230);

    // The corner form: c3 at (x2, y2), c4 at (x1, y2).
    CSprite2d::DrawRect(200, 0, 300, 100, nullptr, red, green, blue, white, CVector2D(0, 0), CVector2D(1, 1));
    GXColor bl2 = rendertest::EfbPixel(201, 98), br2 = rendertest::EfbPixel(298, 98);
    EXPECT_GT(br2.b, 230) << "c3 at (x2, y2)";
    // Blue and white both have full blue; the low red tells c3 from c4.
    EXPECT_LT(br2.r, 30);
    EXPECT_GT(bl2.r, 230) << "c4 at (x1, y2)";
    EXPECT_GT(bl2.g, 230);
}

TEST_F(Sprite2dPictureTest, SkewedQuadsAndPolygonsCoverTheirCorners) {
    // Culling is on beforehand, so the check after the draw shows that DrawSkewed itself turns it
    // off. Unlike DrawRect's depth states, this one is not put back.
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_BACK));
    auto tex = rendertest::MakeTexture(4, 4, 0xFFFFFFFFu);
    // A parallelogram leaning right.
    CSprite2d::DrawSkewed(140, 100, 240, 100, 100, 200, 200, 200, tex.get(), CRGBA(0, 200, 0, 255),
                          CVector2D(0, 0), CVector2D(1, 1));
    EXPECT_EQ(rendertest::StateValue(QVLRS_CULLMODE), int(GX_CULL_NONE)) << "left without culling";
    // At y = 105 the slanted shape spans about x 138 to 238, and at y = 195 about 102 to 202. Each
    // row therefore has one sample inside and one that only an upright rectangle would cover.
    EXPECT_TRUE(Is(230, 105, 0, 200, 0));
    EXPECT_TRUE(Is(110, 195, 0, 200, 0));
    EXPECT_TRUE(IsBlack(105, 105));
    EXPECT_TRUE(IsBlack(235, 195));

    CSprite2d::Draw2DPolygon(400, 100, 500, 100, 400, 200, 500, 200, CRGBA(10, 20, 250, 255));
    // The two samples lie on either side of the diagonal from (500, 100) to (400, 200), so both
    // halves must be filled.
    EXPECT_TRUE(Is(410, 110, 10, 20, 250));
    EXPECT_TRUE(Is(490, 190, 10, 20, 250));
}

TEST_F(Sprite2dPictureTest, LinesAreTwiceTheirWidthAndAZeroLengthLineDrawsNothing) {
    CSprite2d::Draw2DLine(CVector2D(100, 300), CVector2D(300, 300), 3.0f, CRGBA(255, 255, 0, 255));
    // The width reaches to each side of the line, so 3 covers y from 297 to 303.
    EXPECT_TRUE(Is(200, 298, 255, 255, 0));
    EXPECT_TRUE(Is(200, 301, 255, 255, 0));
    EXPECT_TRUE(IsBlack(200, 305));
    EXPECT_TRUE(IsBlack(200, 294));
    EXPECT_TRUE(IsBlack(305, 300));

    CSprite2d::Draw2DLine(CVector2D(400, 400), CVector2D(400, 400), 5.0f, CRGBA(255, 255, 255, 255));
    // With no length there is no direction to widen along, and dividing by the length would put
    // NaN or infinity into the vertices.
    for (const NrRenderer::Vertex* v = NrRenderer::ms_im.m_pVertexBase; v != NrRenderer::ms_im.m_pVertexWrite; ++v)
        ASSERT_TRUE(std::isfinite(v->x) && std::isfinite(v->y));
    EXPECT_TRUE(IsBlack(400, 400));
}

TEST_F(Sprite2dPictureTest, FourSegmentCircleIsADiamondStartingRightOfTheCentre) {
    CSprite2d::DrawCircle(CVector2D(320, 240), 100, CRGBA(255, 0, 255, 255), 4);
    ASSERT_EQ(NrRenderer::VertexCount(), 6u) << "centre, four points and the closing one";
    const NrRenderer::Vertex* v = NrRenderer::ms_im.m_pVertexBase;
    // Vertex 0 is the centre and vertex 5 repeats vertex 1 to close the fan. The y of these
    // vertices grows upwards, so a smaller y is lower on screen.
    EXPECT_GT(v[1].x, v[0].x) << "the first point lies to the right";
    EXPECT_NEAR(v[1].y, v[0].y, 1e-5f);
    EXPECT_NEAR(v[5].x, v[1].x, 1e-5f);
    EXPECT_LT(v[2].y, v[0].y) << "the second point lies below (clockwise on screen)";

    // A point is inside the diamond when its x and y distances from the centre add up to less than
    // 100: (360, 200) gives 40 + 40 = 80. The black samples below give 70 + 70 = 140, though they
    // are only 99 from the centre.
    EXPECT_TRUE(Is(410, 240, 255, 0, 255));
    EXPECT_TRUE(Is(320, 330, 255, 0, 255));
    EXPECT_TRUE(Is(230, 240, 255, 0, 255));
    EXPECT_TRUE(Is(360, 200, 255, 0, 255));
    // Outside the diamond, inside the round circle.
    EXPECT_TRUE(IsBlack(390, 170));
    EXPECT_TRUE(IsBlack(250, 310));

    CSprite2d::DrawCircle(CVector2D(100, 100), 50, CRGBA(255, 255, 255, 255), 0);
    EXPECT_TRUE(IsBlack(100, 100)) << "no segments, nothing drawn";
}

TEST_F(Sprite2dPictureTest, ArcsRunClockwiseFromTheTop) {
    // A quarter sector from twelve to three o'clock.
    CSprite2d::DrawArc(CVector2D(200, 240), 80, CRGBA(0, 255, 255, 255), 8, 0.0f, kPi / 2);
    // 30 right and 30 up is about 42 from the centre, halfway through the quarter. The black
    // samples are as far out but lie beyond one end of the arc or the other.
    EXPECT_TRUE(Is(230, 210, 0, 255, 255));
    EXPECT_TRUE(IsBlack(170, 210));
    EXPECT_TRUE(IsBlack(230, 270));
    // A band between radii 40 and 60 over the lower half (three to nine).
    CSprite2d::DrawArc(CVector2D(450, 240), 40, 60, CRGBA(255, 128, 0, 255), 16, kPi / 2, 3 * kPi / 2);
    // 50 below the centre lies between the two radii. The sample 50 above it has the right
    // distance but the wrong angle.
    EXPECT_TRUE(Is(450, 290, 255, 128, 0));
    EXPECT_TRUE(IsBlack(450, 240)) << "the hole inside the inner radius";
    EXPECT_TRUE(IsBlack(450, 190)) << "the upper half is not drawn";
}

TEST_F(Sprite2dPictureTest, SpriteDrawsItsTextureTintedByTheColour) {
    CTexDictionary* dict = CTexDictionary::Create();
    // Released because the dictionary takes the texture over; a unique_ptr still holding it would
    // free it a second time.
    CTexture* tex = rendertest::MakeTexture(8, 8, 0x40C0FFFFu).release();
    tex->SetName("crest");
    dict->AddTexture(tex);
    CTexDictionary::SetCurrent(dict);
    {
        // The inner scope ends the sprite before the dictionary that owns its texture is
        // destroyed.
        CSprite2d sprite;
        sprite.SetTexture("crest");
        ASSERT_EQ(sprite.GetTexture(), tex);
        sprite.Draw(CRect(50, 50, 150, 150), CRGBA(255, 255, 255, 255));
        EXPECT_TRUE(Is(100, 100, 0x40, 0xC0, 0xFF));
        // The textured rectangle with a half-red tint.
        CSprite2d::DrawRect(CRect(300, 150, 400, 50), tex, CRGBA(128, 255, 255, 255), CVector2D(0, 0),
                            CVector2D(1, 1));
        // Texel and tint are multiplied: 0x40 * 128 / 255 is about 0x20, and the channels tinted
        // with 255 stay as they are.
        EXPECT_TRUE(Is(350, 100, 0x20, 0xC0, 0xFF));
        EXPECT_TRUE(IsBlack(250, 100));
    }
    CTexDictionary::SetCurrent(nullptr);
    CTexDictionary::Destroy(dict);
}

}  // namespace
