/*
 * Draws quads through the real shaders and checks the colours that reach the frame buffer. Most
 * tests bind a shader by type, set its texture and let DrawQuad run pass 0 and read the centre
 * pixel; the address mode test goes through NrRenderer's immediate drawing instead. The fixture
 * starts with the default blend, which shows a shader's alpha as darkening over black, and tests
 * about colour sums switch to ONE/ZERO so that alpha plays no part. Blend, GX and light settings
 * are shared state, so each test sets what it depends on before it draws.
 */
#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"
#include "engine/render/scenegraph/QvlLights.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/scenegraph/Texture.h"

namespace {

// A full-screen quad through pass 0 of the bound shader, over the black
// cleared picture: vertex colour 0, and colour 1 when given (then the
// texture is sampled at its centre only, else across its whole width).
// Answers the centre pixel.
GXColor DrawQuad(Shader* shader, uint32_t colour0, const uint32_t* colour1 = nullptr) {
    // The two layouts use separate format slots, so describing one does not disturb the other.
    const GXVtxFmt fmt = colour1 ? GX_VTXFMT2 : GX_VTXFMT1;
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    if (colour1) GXSetVtxDesc(GX_VA_CLR1, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(fmt, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(fmt, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    if (colour1) GXSetVtxAttrFmt(fmt, GX_VA_CLR1, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(fmt, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
    // Any answer but 1 means the pass is skipped. The quad is then not drawn, and the pixel read
    // below stays at the cleared black.
    if (shader->beginPass(0) == 1) {
        // Slightly taller than the view, whose half height is 0.7 / 1.7777778 = 0.394, so the
        // centre is well covered.
        const float x[4] = {-0.7f, 0.7f, 0.7f, -0.7f}, y[4] = {0.4f, 0.4f, -0.4f, -0.4f};
        const float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        GXBegin(GX_QUADS, fmt, 4);
        for (int i = 0; i < 4; ++i) {
            // Direct vertex data must arrive in GX's attribute order, position, colour 0, colour
            // 1, texture coordinate, with exactly the attributes described above. One value too
            // many or too few would shift everything after it.
            GXPosition3f32(x[i], y[i], 0.5f);
            GXColor1u32(colour0);
            if (colour1) {
                GXColor1u32(*colour1);
                GXTexCoord2f32(0.5f, 0.5f);
            } else {
                GXTexCoord2f32(u[i], v[i]);
            }
        }
        GXEnd();
    }
    shader->endPass();
    return rendertest::EfbPixel(320, 240);
}

class ShaderPixelTest : public rendertest::RenderWorldTest {
protected:
    void SetUp() override {
        RenderWorldTest::SetUp();
        rendertest::SetUpFlatDrawing();
        NrRenderer::RenderStateSetBlendDefault();
        QvlSetProjectionType(QVLPROJ_ORTHOGRAPHIC, false);
    }
    // Unbinding makes the shader forget its texture. The textures belong to the test bodies, so a
    // kept pointer would dangle in the next test.
    void TearDown() override { ShaderManager::getInstance()->unbind(); }

    // The quad in the vertex colour (white unless given) through the shader
    // of that type.
    static GXColor DrawWith(SHADERTYPES type, const CTexture* tex, uint32_t vertexColour = 0xFFFFFFFFu) {
        // Bind comes first because it clears the texture. The check is an EXPECT since ASSERT
        // can't be used in a function that returns a value.
        Shader* shader = ShaderManager::getInstance()->bind(type);
        EXPECT_NE(shader, nullptr);
        if (tex) shader->setTextures(tex);
        return DrawQuad(shader, vertexColour);
    }
};

TEST_F(ShaderPixelTest, UnlitSingleTextureBlendsByTheTextureAlpha) {
    auto tex = rendertest::MakeTexture(4, 4, 0xC8643240u);  // (200, 100, 50) alpha 64
    // The picture behind is black, so only the texture's share remains: 200 × 64 / 255 is about
    // 50. The tolerance allows for rounding in the blender.
    EXPECT_NEAR(DrawWith(SHADER_UNLIT_SINGLETEXTURE, tex.get()).r, 200 * 64 / 255, 2);
}

TEST_F(ShaderPixelTest, LitSingleTextureIgnoresAOneImageTexturesAlpha) {
    auto tex = rendertest::MakeTexture(4, 4, 0xC8643240u);
    GXColor lit = DrawWith(SHADER_LIT_SINGLETEXTURE, tex.get());
    // The same texel as in the unlit test, still under the default blend, yet red stays at the
    // full 200 instead of about 50. With a single image this shader gives full alpha.
    EXPECT_EQ(lit.r, 200);
    EXPECT_EQ(lit.g, 100);
}

TEST_F(ShaderPixelTest, MaskImageGreenIsTheAlpha) {
    // The colour image has alpha 255, so using its alpha by mistake would give 200. The mask's
    // green of 64 brings red down to about 50.
    uint32_t mask = 0x00400000u;  // green 64
    auto tex = rendertest::MakeTexture(4, 4, 0xC86432FFu, &mask);
    GXColor p = DrawWith(SHADER_UNLIT_SINGLETEXTURE, tex.get());
    EXPECT_NEAR(p.r, 200 * 64 / 255, 2);
}

TEST_F(ShaderPixelTest, ShadowCasterWritesWhite) {
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    // Whatever colour a material set before, and whatever constant alpha a
    // shader before left.
    GXSetChanMatColor(GX_COLOR0A0, GXColor{40, 60, 80, 10});
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    GXSetTevKColor(GX_KCOLOR0, GXColor{0, 0, 0, 0});
    QvlRenderStateSet(QVLRS_ALPHATEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHACOMPARE0, QvlRSValue(4));
    QvlRenderStateSet(QVLRS_ALPHAREF0, QvlRSValue(20));
    GXColor p = DrawWith(SHADER_UNLIT_SHADOWCASTER, nullptr);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 255);
    EXPECT_EQ(p.b, 255);
}

TEST_F(ShaderPixelTest, EnvironmentMapDoublesTextureTimesAmbientPlusLight) {
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    auto tex = rendertest::MakeTexture(4, 4, 0x808080FFu);  // grey 128
    Shader::m_oAmbientLight = GXColor{64, 0, 0, 255};
    // Ambient has only red and the vertex light only green, so each channel shows one term of the
    // sum: 2 × 128 / 255 × 64 is about 64. Blue is in neither and must stay exactly 0.
    GXColor p = DrawWith(SHADER_LIT_ENVIRONMENTMAP, tex.get(), 0x004000FFu);  // vertex light green 64
    // 2 × 128/255 × 64 in red (ambient) and in green (light).
    EXPECT_NEAR(p.r, 64, 2);
    EXPECT_NEAR(p.g, 64, 2);
    EXPECT_EQ(p.b, 0);
}

TEST_F(ShaderPixelTest, TexReconfigAppliesTheAddressModeState) {
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    // A 4 × 4 texture: left half red, right half green; drawn with u from 0
    // to 2, so the right half of the quad samples past the texture's edge.
    std::vector<uint32_t> px(16);
    // Columns 0 and 1 of each row are red, 2 and 3 green, so u below 0.5 reads red and above it
    // green.
    for (int i = 0; i < 16; ++i) px[i] = (i % 4) < 2 ? 0xFF0000FFu : 0x00FF00FFu;
    std::vector<uint8_t> image = rendertest::MakeTplRgba8(4, 4, px, nullptr, 0, GX_REPEAT);
    CTexture tex;
    tex.SetPixelDataSize(uint32_t(image.size()));
    // The texture only borrows these pixels, so the vector has to outlive it; it is declared first
    // and is therefore destroyed last. The texture object is set up afterwards, once the pixels
    // are in place.
    tex.SetPixelData(image.data(), CTexture::PixelDataOwnership::Borrowed);
    InitTexObj(&tex, nullptr);
    auto drawAt = [&](int wrap, int x) {
        QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(wrap));
        // The primitive type is read from this shared state, so it is set before the draw begins.
        // The four vertices follow in order round the quad, with u running to 2 on the right.
        NrRenderer::ms_im.m_ePrimType = QVLPRIM_QUADLIST;
        NrRenderer::DrawPrimitive3dBegin(&tex, nullptr, 0);
        NrRenderer::DrawVertex3dSetAll(-0.7f, 0.3f, 0.5f, 0, 0, 255, 255, 255, 255);
        NrRenderer::DrawVertex3dSetAll(0.7f, 0.3f, 0.5f, 2, 0, 255, 255, 255, 255);
        NrRenderer::DrawVertex3dSetAll(0.7f, -0.3f, 0.5f, 2, 1, 255, 255, 255, 255);
        NrRenderer::DrawVertex3dSetAll(-0.7f, -0.3f, 0.5f, 0, 1, 255, 255, 255, 255);
        NrRenderer::DrawPrimitive3dEnd();
        return rendertest::EfbPixel(x, 240);
    };
    // x 400 samples u 1.25, x 560 u 1.75.
    EXPECT_EQ(drawAt(GX_CLAMP, 400).g, 255) << "clamp keeps the edge texel";
    EXPECT_EQ(drawAt(GX_MIRROR, 560).r, 255) << "mirror reflects back to the start";
    EXPECT_EQ(drawAt(GX_REPEAT, 400).r, 255) << "repeat draws with the texture's own wrap";
    EXPECT_EQ(tex.GetTexObj(0)->wrapS, GX_REPEAT) << "the texture's own object is left as it was";
    // Done while the texture is still alive, as it is a local of this test.
    ShaderManager::getInstance()->unbind();
}

TEST_F(ShaderPixelTest, NoTextureTakesTheVertexColour) {
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    GXColor p = DrawWith(SHADER_UNLIT_NOTEXTURE, nullptr);
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.b, 255);
}

// The quad pre-lit: day colour in channel 0, night in channel 1, over a
// white texture.
GXColor DrawPrelit(uint32_t day, uint32_t night, const CTexture* tex) {
    // White material colours in both channels, so neither tints the vertex colours.
    GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
    GXSetChanMatColor(GX_COLOR1A1, GXColor{255, 255, 255, 255});
    Shader* shader = ShaderManager::getInstance()->bind(SHADER_PRELIT_SINGLETEXTURE);
    shader->setTextures(tex);
    // DrawQuad runs pass 0 alone, so its pixel is the whole result only when the shader needs a
    // single pass.
    EXPECT_EQ(shader->getNumPasses(), 1u);
    return DrawQuad(shader, day, &night);
}

}  // namespace

// The render hooks below are lambdas without captures, so the values they answer with live here
// and are changed between draws.
static float gTestTime = 0.0f;
static bool gTestBleached = false;

TEST_F(ShaderPixelTest, PreLitBlendsDayAndNightColoursByTheTimeOfDay) {
    // Works on a copy of the current hooks, so the ones not replaced here keep working.
    RenderHooks hooks = GetRenderHooks();
    hooks.normalizedTime = [] { return gTestTime; };
    hooks.bleachedSeason = [] { return gTestBleached; };
    SetRenderHooks(hooks);
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    auto tex = rendertest::MakeTexture(4, 4, 0xFFFFFFFFu);
    // Full tint in all three channels, so the cases below show the blend alone.
    CQvlLights::ms_afTimeOfDayColour[0] = CQvlLights::ms_afTimeOfDayColour[1] = CQvlLights::ms_afTimeOfDayColour[2] = 1.0f;
    struct Case {
        float t;
        int red, blue;
    } cases[] = {{0.0f, 200, 0}, {1.0f, 200, 0}, {0.5f, 100, 100}};
    for (const Case& c : cases) {
        gTestTime = c.t;
        GXColor p = DrawPrelit(0xC80000FFu, 0x0000C8FFu, tex.get());
        EXPECT_NEAR(p.r, c.red, 3) << c.t;
        EXPECT_NEAR(p.b, c.blue, 3) << c.t;
    }
    // The time-of-day light tints the result.
    gTestTime = 0.0f;
    CQvlLights::ms_afTimeOfDayColour[0] = 0.5f;
    EXPECT_NEAR(DrawPrelit(0xC80000FFu, 0x0000C8FFu, tex.get()).r, 100, 3);
    // The tint is static and would also darken later draws, so it goes back to 1.
    CQvlLights::ms_afTimeOfDayColour[0] = 1.0f;
    // The bleached season shows the day colour's red as grey, plus 12.
    gTestBleached = true;
    // Red is 100 and 100 + 12 = 112 in all three channels. The day colour's blue of 10 must leave
    // no trace.
    GXColor bleached = DrawPrelit(0x64000AFFu, 0x000000FFu, tex.get());
    gTestBleached = false;
    EXPECT_NEAR(bleached.r, 112, 3);
    EXPECT_NEAR(bleached.g, 112, 3);
    EXPECT_NEAR(bleached.b, 112, 3);
    // Takes the two hooks out again, so later tests do not read this test's time and season.
    hooks.normalizedTime = nullptr;
    hooks.bleachedSeason = nullptr;
    SetRenderHooks(hooks);
}
