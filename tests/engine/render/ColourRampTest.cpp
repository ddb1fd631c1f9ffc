/*
 * Runs the full-screen effects of ColourRamp over a painted frame buffer and checks the pixels
 * that come out. The usual path is to paint a picture, request effects through the static setters,
 * call Apply and read pixels back. A request lasts for one Apply, so it is repeated before each
 * one, and the first Apply after a start draws nothing, which is why several tests spend one on
 * FirstFrame. The pass keeps its state in statics, so the fixture resets it before and after each
 * test. The last two tests cover the lookup tables, built by init, setRamp, setGamma and update
 * instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "support/RenderTestSupport.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/device/ColourRamp.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/PPPone.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Texture.h"
#include "host/HostMemory.h"

namespace {

using CR = ColourRamp;

int W() { return int(cGu::smWidth); }
int H() { return int(cGu::smHeight); }

// The picture: every pixel of the screen in the colour fn gives (0xRRGGBB),
// opaque, at depth z.
void Paint(const std::function<uint32_t(int, int)>& fn, uint32_t z = 0x800000) {
    for (int y = 0; y < H(); ++y) {
        for (int x = 0; x < W(); ++x) {
            // The colour is split from the top byte down: 0x643214 gives red 100, green 50 and
            // blue 20.
            const uint32_t c = fn(x, y);
            GXPokeARGB(uint16_t(x), uint16_t(y), GXColor{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255});
            // Depth is written along with colour, so a repaint also wipes out depths that were
            // poked by hand before it.
            GXPokeZ(uint16_t(x), uint16_t(y), z);
        }
    }
}
void PaintFlat(uint32_t rgb, uint32_t z = 0x800000) {
    Paint([rgb](int, int) { return rgb; }, z);
}

// A copy of the screen's colours. It comes from the system's allocator, as
// the host's pictures do: in the builds whose global new draws on the game's
// heaps, a test's own megabytes would take room the console's heaps do not
// have to spare.
using Pixels = platform::HostVector<uint32_t>;

Pixels Picture() {
    Pixels out;
    out.reserve(size_t(W()) * size_t(H()));
    // Rows lie 640 pixels apart in this buffer, whatever the screen width, so the index must not
    // use W(). The mask drops the top byte and keeps alpha out of the comparisons.
    const uint32_t* efb = GXHostEfbColor();
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W(); ++x) out.push_back(efb[size_t(y) * 640 + size_t(x)] & 0xFFFFFFu);
    return out;
}

// Pictures are compared pixel by pixel; a mismatch reports how many differ
// and the first.
void ExpectSamePicture(const Pixels& actual, const Pixels& expected, const char* what) {
    // The sizes must match before the loop indexes both pictures with one counter. A failed ASSERT
    // leaves this helper only, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i]) continue;
        // The index is stored only when the count leaves 0, so it stays at the first mismatch. It
        // is later split into x = first % W() and y = first / W().
        if (differing++ == 0) first = i;
    }
    if (differing == 0) return;
    ADD_FAILURE() << what << ": " << differing << " pixels differ, the first at (" << first % size_t(W()) << ", "
                  << first / size_t(W()) << "): 0x" << std::hex << actual[first] << " instead of 0x"
                  << expected[first];
}

// Alpha is left out: the effects are judged by their colour alone.
void ExpectNear(GXColor p, int r, int g, int b, int tol, const char* what) {
    EXPECT_NEAR(p.r, r, tol) << what;
    EXPECT_NEAR(p.g, g, tol) << what;
    EXPECT_NEAR(p.b, b, tol) << what;
}

RGBA Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return RGBA{r, g, b, a}; }

class ColourRampTest : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
        CR::ResetToInitialValues();
        // Tests write into and read from the previous-picture buffer directly, so a missing buffer
        // has to stop the test here.
        ASSERT_NE(cGu::m_pBackBuffer, nullptr);
        ASSERT_NE(cGu::m_pPrevBackBuffer, nullptr);
    }
    void TearDown() override {
        CR::ResetToInitialValues();
        // Some tests install a front-end hook. Empty hooks make sure that later tests do not call
        // it.
        SetRenderHooks(RenderHooks{});
    }

    // A frame through the pass with no effect, so that the next one draws.
    static void FirstFrame() { CR::Apply(); }
};

TEST_F(ColourRampTest, MotionBlurStrengthIsHeldAtNinetyFivePercent) {
    // The rows fit strength × 255 / 128, cut to a whole number and held between 0 and 242: 64
    // gives 127, 121 gives 241, and 128 would give 255 but is held at 242, about 95 percent of
    // 255.
    const struct {
        int strength;
        uint32_t held;
    } cases[] = {{-20, 0}, {0, 0}, {64, 127}, {121, 241}, {128, 242}, {129, 242}, {100000, 242}};
    for (const auto& c : cases) {
        CR::SetMBEffect(true, c.strength, 0.0f, nullptr, 0, 0.0f, false);
        EXPECT_EQ(CR::m_uMBStr, c.held) << c.strength;
    }
    auto mask = rendertest::MakeTexture(4, 4, 0xFFFFFFFFu);
    CR::SetMBEffect(true, 10, 0.0f, mask.get(), 0, 0.0f, false);
    // Mud is drawn as a motion blur and takes over its settings: the earlier strength of 10, which
    // alone would be held as 19, becomes 242, and the mask is dropped.
    CR::SetMudEffect(true, 200);
    EXPECT_TRUE(CR::m_bMudEnable);
    EXPECT_TRUE(CR::m_bMBEnable);
    EXPECT_EQ(CR::m_uMBStr, 242u);
    EXPECT_EQ(CR::m_pMBMaskTex, nullptr) << "mud blurs without a mask";
}

// A lower mode number wins. The requests are piled up without being cleared, from monochrome (2)
// through modulate (1) to add (0), and 3 means that none is set.
TEST_F(ColourRampTest, AdjustModeAndRequestsLastOneFrame) {
    EXPECT_EQ(CR::GetColorAdjustMode(), 3);
    CR::SetMonochromeEffect(true, nullptr);
    EXPECT_EQ(CR::GetColorAdjustMode(), 2);
    CR::SetModulateEffect(true, Rgba(1, 2, 3, 4));
    EXPECT_EQ(CR::GetColorAdjustMode(), 1);
    CR::SetAddEffect(true, Rgba(1, 2, 3, 4));
    EXPECT_EQ(CR::GetColorAdjustMode(), 0);

    CR::SetMudEffect(true, 50);
    CR::SetDOFEffect(true, 10, 20);
    CR::SetOutOfFocusEffect(true, 10, nullptr, 128, false);
    CR::SetWobbleEffect(true, 1.0f, 0.0f);
    CR::SetHeatHazeEffect(true, false);
    CR::SetBloomEffect(true, 10, 10, 0, 0, false);
    PaintFlat(0x404040);
    CR::Apply();
    // The list copies the flags when it is built, so it has to stand after Apply to see them
    // cleared.
    for (bool flag : {CR::m_bAddEnable, CR::m_bModulateEnable, CR::m_bMonoEnable, CR::m_bMBEnable, CR::m_bMudEnable,
                      CR::m_bDOFEnable, CR::m_bOOFEnable, CR::m_bWobbleEnable, CR::m_bHeathazeEnable,
                      CR::m_bBloomEnable})
        EXPECT_FALSE(flag);
    EXPECT_EQ(NrRenderer::ms_rs.m_iStackDepth, 0) << "every pushed state popped";
    EXPECT_EQ(CR::GetColorAdjustMode(), 3);
}

TEST_F(ColourRampTest, FirstApplyDrawsNothingAndTheNextOneDraws) {
    // From start-up, and again once a new scene restarts the pass.
    for (const char* start : {"start-up", "restarted"}) {
        // Each round repaints and requests twice. The first Apply leaves the picture exact, hence
        // the tolerance of 0; the second adds the picture times pure red, so red goes from 100 to
        // 200 while green and blue stay.
        PaintFlat(0x643214);
        CR::SetAddEffect(true, Rgba(255, 0, 0, 255));
        CR::Apply();
        ExpectNear(rendertest::EfbPixel(320, 240), 100, 50, 20, 0, start);
        CR::SetAddEffect(true, Rgba(255, 0, 0, 255));
        CR::Apply();
        ExpectNear(rendertest::EfbPixel(320, 240), 200, 50, 20, 1, start);
        // At the end of the first round this puts the pass back to its starting condition, so the
        // second round must again see one Apply without a draw.
        CR::RestartPass();
    }
}

TEST_F(ColourRampTest, WithoutEffectsThePictureAndTheBuffersStayAsTheyAre) {
    Paint([](int x, int y) { return uint32_t(x * 7 + y * 13) * 0x010305u; });
    const Pixels before = Picture();
    const size_t bytes = GXGetTexBufferSize(uint16_t(W()), uint16_t(H()), GX_TF_RGBA8, GX_FALSE, 0);
    // A known byte fills the previous-picture buffer, so a copy taken by a pass without effects
    // would show up as changed bytes.
    std::memset(cGu::m_pPrevBackBuffer, 0x5A, bytes);
    for (int frame = 0; frame < 3; ++frame) CR::Apply();
    ExpectSamePicture(Picture(), before, "no effect");
    // Samples every 997th byte, which spreads the checks over the whole buffer without reading all
    // of it.
    for (size_t i = 0; i < bytes; i += 997) ASSERT_EQ(cGu::m_pPrevBackBuffer[i], 0x5A) << "no copy was taken";
    EXPECT_EQ(RenderStates::m_bZTest, false);
    EXPECT_EQ(RenderStates::m_bAlphaTest, true);
}

TEST_F(ColourRampTest, ComposedQuadWithANeutralColourReproducesThePicture) {
    FirstFrame();
    Paint([](int x, int y) { return (uint32_t(x) * 0x010203u + uint32_t(y) * 0x030201u) & 0xFFFFFFu; });
    const Pixels before = Picture();
    // An add colour of zero leaves p + p × 0 = p, yet it counts as an effect and sends the picture
    // through the copy and the quad. Neighbouring pixels differ, so sampling even one texel off
    // would change the result.
    CR::SetAddEffect(true, Rgba(0, 0, 0, 0));
    CR::Apply();
    ExpectSamePicture(Picture(), before, "every pixel reads its own texel of the copy");
}

TEST_F(ColourRampTest, AddAndModulate) {
    FirstFrame();
    PaintFlat(0x643214);  // (100, 50, 20)
    // By channel: 100 + 100 × 255/255 = 200, 50 + 50 × 128/255 = 75, and 20 + 20 × 0 = 20.
    CR::SetAddEffect(true, Rgba(255, 128, 0, 255));
    CR::Apply();
    ExpectNear(rendertest::EfbPixel(100, 100), 200, 75, 20, 1, "add: p + p × c");

    PaintFlat(0x643214);
    CR::SetModulateEffect(true, Rgba(0, 255, 255, 128));
    CR::Apply();
    // p × c × a + p × (1 − a), a = 128/255.
    ExpectNear(rendertest::EfbPixel(100, 100), 50, 50, 20, 1, "modulate");

    PaintFlat(0x643214);
    CR::SetAddEffect(true, Rgba(255, 0, 0, 255));
    // With both requested, green doubles from 50 to 100 and red stays at 100. Had the add colour
    // been used, red would have become 200 instead.
    CR::SetModulateEffect(true, Rgba(0, 255, 0, 255));
    CR::Apply();
    ExpectNear(rendertest::EfbPixel(100, 100), 100, 100, 20, 1, "both: the add program with the modulate colour");
}

TEST_F(ColourRampTest, MonochromeRunsItsOwnQuadFirst) {
    FirstFrame();
    PaintFlat(0xC86400);  // intensity (77·200 + 150·100 + 128) / 256 = 119
    CR::SetMonochromeEffect(true, nullptr);
    RGBA tint = Rgba(255, 0, 255, 255);
    // The second request replaces the first, which had no tint. Grey 119 times (255, 0, 255)
    // leaves 119 in red and blue and nothing in green.
    CR::SetMonochromeEffect(true, &tint);
    CR::Apply();
    ExpectNear(rendertest::EfbPixel(5, 5), 119, 0, 119, 1, "tinted grey");

    PaintFlat(0xC86400);
    tint = Rgba(255, 255, 255, 255);
    CR::SetMonochromeEffect(true, &tint);
    // The order shows in the numbers: grey 119 doubled is 238. Adding first would give (255, 200,
    // 0), whose intensity is only 194.
    CR::SetAddEffect(true, Rgba(255, 255, 255, 255));
    CR::Apply();
    ExpectNear(rendertest::EfbPixel(5, 5), 238, 238, 238, 2, "the add doubles the grey picture");
}

TEST_F(ColourRampTest, MotionBlurBlendsWithThePreviousFrame) {
    PaintFlat(0xFF0000);
    CR::SetMBEffect(true, 128, 0.0f, nullptr, 0, 0.0f, false);
    CR::Apply();  // the first frame: kept as the previous picture
    PaintFlat(0x0000FF);
    // The strength is far out of range on purpose. Held at 242, it leaves 242 of the red previous
    // picture and 255 − 242 = 13 of the blue current one.
    CR::SetMBEffect(true, 4000, 0.0f, nullptr, 0, 0.0f, false);
    CR::Apply();
    // 242/255 of the previous picture.
    ExpectNear(rendertest::EfbPixel(320, 200), 242, 0, 13, 2, "held at 242");

    // The previous picture is now the blurred one; a mask of 0 keeps the
    // current picture.
    auto mask = rendertest::MakeTexture(4, 4, 0x000000FFu);
    PaintFlat(0x00FF00);
    CR::SetMBEffect(true, 128, 0.0f, mask.get(), 0, 0.0f, false);
    CR::Apply();
    ExpectNear(rendertest::EfbPixel(320, 200), 0, 255, 0, 1, "masked out");
    // Read after the masked blur, so five is the stage count of an adjustment together with a
    // motion blur and its mask.
    EXPECT_EQ(PPPone::ms_iLastStages, 5);
}

TEST_F(ColourRampTest, MotionBlurAfterAFrameWithoutEffectsDoesNotReadAStalePicture) {
    PaintFlat(0xFF0000);
    CR::SetMBEffect(true, 128, 0.0f, nullptr, 0, 0.0f, false);
    CR::Apply();
    PaintFlat(0x00FF00);
    CR::Apply();  // nothing requested: no copy taken
    PaintFlat(0x0000FF);
    // The last copy is the red picture from two frames back. Reading it would turn the screen
    // almost fully red, so the pass must blend the current picture with itself, which leaves blue.
    CR::SetMBEffect(true, 128, 0.0f, nullptr, 0, 0.0f, false);
    CR::Apply();
    ExpectNear(rendertest::EfbPixel(320, 200), 0, 0, 255, 1, "blended with itself");
}

TEST_F(ColourRampTest, DepthOfFieldBlursOnlyFarPixelsPastTheDistance) {
    FirstFrame();
    // A checkerboard, whose half-size copy is mid grey; the left half far
    // (depth 0xFF3000), the right half near.
    Paint([](int x, int y) { return ((x + y) & 1) ? 0xFFFFFFu : 0u; });
    for (int y = 0; y < H(); ++y)
        for (int x = 0; x < W() / 2; ++x) GXPokeZ(uint16_t(x), uint16_t(y), 0xFF3000);
    // Strength runs backwards: 0 blurs fully and 255 not at all. The distance is matched against
    // the middle byte of the depth, 0x30 here, so 0x20 lies before the pixel and blurs it, while
    // an equal 0x30 does not.
    const struct {
        uint8_t strength, distance;
        bool blurred;
    } cases[] = {{0, 0x20, true}, {0, 0x30, false}, {255, 0x20, false}};
    for (const auto& c : cases) {
        CR::SetDOFEffect(true, c.strength, c.distance);
        CR::Apply();
        // Two neighbours are read because they start as black and white. Blurred, both come to
        // about 128; sharp, they keep 0 and 255, which a single pixel could not show as clearly.
        const GXColor far0 = rendertest::EfbPixel(100, 100), far1 = rendertest::EfbPixel(101, 100);
        if (c.blurred) {
            ExpectNear(far0, 128, 128, 128, 2, "far and past the distance");
            ExpectNear(far1, 128, 128, 128, 2, "far and past the distance");
        } else {
            EXPECT_EQ(far0.r, 0);
            EXPECT_EQ(far1.r, 255);
        }
        const GXColor near0 = rendertest::EfbPixel(500, 100), near1 = rendertest::EfbPixel(501, 100);
        EXPECT_EQ(near0.r, 0) << "near pixels stay sharp";
        EXPECT_EQ(near1.r, 255);
        // Put the checkerboard back for the next case.
        Paint([](int x, int y) { return ((x + y) & 1) ? 0xFFFFFFu : 0u; });
        // Repainting has set the whole screen to the default near depth, so the left half has to
        // be made far again.
        for (int y = 0; y < H(); ++y)
            for (int x = 0; x < W() / 2; ++x) GXPokeZ(uint16_t(x), uint16_t(y), 0xFF3000);
    }
}

TEST_F(ColourRampTest, OutOfFocusDrawsTheBlurredPictureInTheBrightnessColour) {
    FirstFrame();
    PaintFlat(0xC8C8C8);
    // The brightness of 40 has no effect without a mask. If it were used, the result would be
    // about 31 and not 100.
    CR::SetOutOfFocusEffect(true, 255, nullptr, 40, true);
    CR::Apply();
    // Without a mask the brightness colour is 128 grey: 200 × 128/255.
    ExpectNear(rendertest::EfbPixel(50, 50), 100, 100, 100, 2, "no mask");

    PaintFlat(0xC8C8C8);
    auto mask = rendertest::MakeTexture(4, 4, 0xFF0000FFu);  // red 255: full strength
    CR::SetOutOfFocusEffect(true, 255, mask.get(), 100, true);
    CR::Apply();
    // (b − 10, b + 30, b − 10) = (90, 130, 90).
    ExpectNear(rendertest::EfbPixel(50, 50), 200 * 90 / 255, 200 * 130 / 255, 200 * 90 / 255, 2, "green tint");

    PaintFlat(0xC8C8C8);
    // At strength 0 the picture comes through unchanged at 200, even though the brightness asked
    // for is below full.
    CR::SetOutOfFocusEffect(true, 0, nullptr, 100, false);
    CR::Apply();
    ExpectNear(rendertest::EfbPixel(50, 50), 200, 200, 200, 1, "no strength");
}

TEST_F(ColourRampTest, BloomAddsWhatIsAboveTheThreshold) {
    FirstFrame();
    // The rows fit p + 2 × (p − minimum) × strength / 255: 150 over 100 gains 100 at full strength
    // and 50 at 128. 90 lies under the threshold and gains nothing, and 200 would reach 400 but is
    // cut to 255.
    const struct {
        uint32_t grey;
        int minIntensity, strength;
        int expect;
    } cases[] = {{150, 100, 255, 250}, {150, 100, 128, 200}, {90, 100, 255, 90}, {200, 100, 255, 255}};
    for (const auto& c : cases) {
        PaintFlat(c.grey * 0x010101u);
        CR::SetBloomEffect(true, c.minIntensity, c.strength, 1, 2, true);
        CR::Apply();
        ExpectNear(rendertest::EfbPixel(320, 240), c.expect, c.expect, c.expect, 2, "bloom");
    }
}

TEST_F(ColourRampTest, EveryEffectUsesAllSixteenStages) {
    FirstFrame();
    PaintFlat(0x808080);
    auto mask = rendertest::MakeTexture(4, 4, 0xFFFFFFFFu);
    // One request from each group that adds stages to the composed quad, with masks where they are
    // accepted, so that the total meets the GX limit of sixteen.
    CR::SetModulateEffect(true, Rgba(255, 255, 255, 255));
    CR::SetMBEffect(true, 64, 0.0f, mask.get(), 0, 0.0f, false);
    CR::SetDOFEffect(true, 100, 200);
    CR::SetOutOfFocusEffect(true, 100, mask.get(), 128, false);
    CR::SetBloomEffect(true, 200, 100, 0, 0, false);
    CR::Apply();
    EXPECT_EQ(PPPone::ms_iLastStages, 16);

    // The earlier requests ended with the Apply before, so bloom is the only effect left and the
    // count falls to 4.
    CR::SetBloomEffect(true, 200, 100, 0, 0, false);
    CR::Apply();
    EXPECT_EQ(PPPone::ms_iLastStages, 4) << "bloom alone: the plain adjustment and its two stages";
}

TEST_F(ColourRampTest, WobbleAndHeatHazeDistortOnlyWhereTheyDraw) {
    // The strips face the camera: they are drawn with back faces culled too.
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_BACK));
    FirstFrame();
    // Vertical stripes 8 pixels wide.
    auto stripes = [](int x, int) { return ((x / 8) & 1) ? 0xFFFFFFu : 0x000000u; };
    Paint(stripes);
    const Pixels before = Picture();
    // Compares the columns from x0 up to but not including x1, on every fifth row. The reference
    // is the undistorted picture, so the stripes must be repainted before each effect.
    auto sameBetween = [&](const Pixels& pic, int x0, int x1) {
        for (int y = 0; y < H(); y += 5)
            for (int x = x0; x < x1; ++x)
                if (pic[size_t(y) * W() + x] != before[size_t(y) * W() + x]) return false;
        return true;
    };
    CR::SetWobbleEffect(true, 10.0f, 0.0f);
    CR::Apply();
    // No strength: the strips lie where they were taken (the first one is
    // pinned to the left edge).
    EXPECT_TRUE(sameBetween(Picture(), 46, W()));

    Paint(stripes);
    // Same call with a strength of 0.5: the region that stayed equal at strength 0 must now
    // differ.
    CR::SetWobbleEffect(true, 10.0f, 0.5f);
    CR::Apply();
    EXPECT_FALSE(sameBetween(Picture(), 46, W()));

    // A fresh column starts invisible and shows as it moves: a few frames.
    base::SeedRandom(7);
    Pixels after;
    for (int frame = 0; frame < 6; ++frame) {
        // Repainted in each round, so a difference comes from this frame's haze and does not build
        // up from earlier ones.
        Paint(stripes);
        CR::SetHeatHazeEffect(true, frame % 2 == 0);
        CR::Apply();
        after = Picture();
        EXPECT_EQ(NrRenderer::ms_rs.m_iStackDepth, 0);
        // Columns start at x = 24 at the earliest (less their shimmer): the
        // left edge stays.
        EXPECT_TRUE(sameBetween(after, 0, 17)) << frame;
    }
    // Only the picture of the last round is compared, since the earlier ones may still show no
    // change.
    EXPECT_TRUE(after != before) << "the haze moved some pixels";
}

// ---- The colour ramp --------------------------------------------------------------

CTexture* g_rampTexture = nullptr;
// strcmp needs a real string, so setRamp has to turn a null name away before it asks this hook;
// the null case in the table below depends on that.
CTexture* RampTexture(const char* name) { return std::strcmp(name, "ramps") == 0 ? g_rampTexture : nullptr; }

TEST_F(ColourRampTest, SetRampTakesOnlyAThirtyTwoWideFrontEndTexture) {
    auto ramp = rendertest::MakeTexture(32, 4, 0x402010FFu);
    auto narrow = rendertest::MakeTexture(16, 4, 0x402010FFu);
    CR::init();
    EXPECT_EQ(CR::setRamp("ramps", 1, 0.0f), 0) << "no front end";
    RenderHooks hooks;
    hooks.frontEndTexture = &RampTexture;
    SetRenderHooks(hooks);
    g_rampTexture = ramp.get();
    // Rows count from 1: a texture four high takes 1 to 4 and refuses 0 and 5. An unknown name
    // makes the hook answer null, which is refused as well.
    const struct {
        const char* name;
        int row;
        int answer;
    } cases[] = {{"ramps", 1, 1}, {"ramps", 4, 1}, {"ramps", 5, 0}, {"ramps", 0, 0}, {nullptr, 1, 0}, {"other", 1, 0}};
    for (const auto& c : cases) EXPECT_EQ(CR::setRamp(c.name, c.row, 0.0f), c.answer) << c.row;
    // Same name and row as an accepted case, so the width of 16 alone causes the refusal.
    g_rampTexture = narrow.get();
    EXPECT_EQ(CR::setRamp("ramps", 1, 0.0f), 0);
    g_rampTexture = nullptr;
}

TEST_F(ColourRampTest, UpdateBuildsTheRampTablesAndFades) {
    CR::init();
    // No ramp and a gamma of 0 leave each entry equal to its index, which gives the fade below a
    // known starting point.
    CR::setRamp(nullptr, 0, 0.0f);
    CR::setGamma(0.0f);
    CR::update();
    for (int i : {0, 17, 128, 255}) {
        EXPECT_EQ(CR::m_auRamp[0][i] >> 24, uint32_t(i)) << "identity";
        EXPECT_EQ((CR::m_auRamp[2][i] >> 8) & 0xFF, uint32_t(i));
    }
    // Gamma is held between 0 and 1, and is brought back to 0 here so that it does not bend the
    // ramp tested next.
    CR::setGamma(7.0f);
    EXPECT_EQ(CR::m_fGamma, 1.0f);
    CR::setGamma(-1.0f);
    EXPECT_EQ(CR::m_fGamma, 0.0f);

    auto ramp = rendertest::MakeTexture(32, 2, 0x402010FFu);
    g_rampTexture = ramp.get();
    RenderHooks hooks;
    hooks.frontEndTexture = &RampTexture;
    SetRenderHooks(hooks);
    ASSERT_EQ(CR::setRamp("ramps", 2, 1.0f), 1);
    // The time step is a global shared with other tests, so it is saved here and put back once the
    // fade has been checked.
    const float step = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 25.0f;  // half a second
    CR::update();
    // The fade lasts one second and half of it has passed: entry 255 lies midway between 255 and
    // the ramp's 0x40 = 64, at 159.5. The second update covers the other half.
    EXPECT_NEAR(double(CR::m_auRamp[0][255] >> 24), (255 + 0x40) / 2.0, 1.0) << "half way from the identity";
    CR::update();
    EXPECT_EQ(CR::m_auRamp[0][255] >> 24, 0x40u) << "faded in";
    // Each table holds its channel in its own byte, green being one below red. The texture has a
    // single colour, so even entry 0 reads 0x20.
    EXPECT_EQ((CR::m_auRamp[1][0] >> 16) & 0xFF, 0x20u);
    EXPECT_EQ(CR::m_BlurColour.red, 255 - 0x40);
    CTimer::ms_fTimeStep = step;
    g_rampTexture = nullptr;
    // The result is the first value less the second, held at 0: 10 − 20 gives 0 and 20 − 10 gives
    // 10.
    EXPECT_EQ(CR::GetAdjustedColor(10, 20), 0);
    EXPECT_EQ(CR::GetAdjustedColor(20, 10), 10);
}

}  // namespace
