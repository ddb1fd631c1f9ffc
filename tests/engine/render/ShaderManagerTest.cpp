/*
 * Checks the shader manager's bookkeeping and the render states its shaders set, without drawing a
 * picture. Shaders are fetched or bound by type through the one ShaderManager instance, given a
 * texture, and then asked for their pass count or taken through beginPass and endPass. The results
 * are read from RenderStates and from the manager itself. Static switches on Shader decide which
 * kinds of texture are drawn, so the tests set them before asking about passes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "support/RenderTestSupport.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/device/Shaders.h"
#include "engine/render/scenegraph/Texture.h"

namespace {

// The manager is a shared instance that the fixture does not own. A shader bound or forced in one
// test is the same object the next test would meet.
class ShaderManagerTest : public rendertest::RenderWorldTest {
protected:
    ShaderManager* sm = ShaderManager::getInstance();
};

// Each type must give a shader whose name matches as text. The two empty slots answer null, so a
// caller that loops over types has to check before using the result.
TEST_F(ShaderManagerTest, EveryTypeHasItsClass) {
    struct Case {
        SHADERTYPES type;
        const char* name;
    } cases[] = {{SHADER_UNLIT_NOTEXTURE, "Unlit_NoTexture"},
                 {SHADER_LIT_SINGLETEXTURE, "Lit_SingleTexture"},
                 {SHADER_PRELIT_SINGLETEXTURE, "PreLit_SingleTexture"},
                 {SHADER_LIT_TEXRECONFIG, "Lit_TexReconfig"},
                 {SHADER_UNLIT_SINGLETEXTURE, "Unlit_SingleTexture"},
                 {SHADER_PPPONE, "PPPone"},
                 {SHADER_LIT_ENVIRONMENTMAP, "Lit_EnvironmentMap"},
                 {SHADER_UNLIT_SAMPLETEXTURE, "Unlit_SampleTexture"},
                 {SHADER_UNLIT_SHADOWCASTER, "Unlit_ShadowCaster"},
                 {SHADER_UNLIT_GLOWBEAM, "Unlit_GlowBeam"}};
    for (const Case& c : cases) {
        Shader* s = sm->getShader(c.type);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_STREQ(s->getName(), c.name);
    }
    EXPECT_EQ(sm->getShader(SHADER_EMPTY4), nullptr);
    EXPECT_EQ(sm->getShader(SHADER_EMPTY6), nullptr);
}

// Because a repeated bind forgets the texture, setTextures has to come after bind and be repeated
// after each one.
TEST_F(ShaderManagerTest, BindingTheSameTypeAgainUnbindsFirst) {
    CTexture tex;
    Shader* s = sm->bind(SHADER_UNLIT_SINGLETEXTURE);
    ASSERT_EQ(s, sm->getShader(SHADER_UNLIT_SINGLETEXTURE));
    s->setTextures(&tex);
    EXPECT_EQ(sm->bind(SHADER_UNLIT_SINGLETEXTURE), s);
    EXPECT_EQ(s->getTexture(), nullptr) << "the second bind ran unbind, which forgets the texture";
    EXPECT_EQ(sm->getCurrentType(), SHADER_NONE) << "bind leaves the current type alone";
}

// While a shader is forced, bind answers with it whatever type is asked for, lit or unlit. Forcing
// SHADER_NONE lifts this and answers null, after which bind picks by type again.
TEST_F(ShaderManagerTest, ForceReplacesEveryBindUntilLifted) {
    Shader* caster = sm->getShader(SHADER_UNLIT_SHADOWCASTER);
    EXPECT_EQ(sm->ForceShader(SHADER_UNLIT_SHADOWCASTER), caster);
    EXPECT_EQ(sm->bind(SHADER_UNLIT_NOTEXTURE), caster);
    EXPECT_EQ(sm->bind(SHADER_LIT_SINGLETEXTURE), caster);
    EXPECT_EQ(sm->ForceShader(SHADER_NONE), nullptr);
    EXPECT_EQ(sm->getForcedType(), SHADER_NONE);
    EXPECT_EQ(sm->bind(SHADER_UNLIT_NOTEXTURE), sm->getShader(SHADER_UNLIT_NOTEXTURE));
}

TEST_F(ShaderManagerTest, BindNoneAndEmptySlots) {
    Shader* current = sm->bind(SHADER_UNLIT_NOTEXTURE);
    // The current type is still SHADER_NONE after a bind, so asking for that type changes nothing
    // and gives back the shader already bound.
    EXPECT_EQ(sm->bind(SHADER_NONE), current) << "none is the current type: nothing bound";
    EXPECT_EQ(sm->bind(SHADER_EMPTY4), nullptr);
    // Binding an empty slot also drops the shader bound before, and the unbind that follows must
    // cope with having none.
    EXPECT_EQ(sm->getCurrentShader(), nullptr);
    sm->unbind();
    EXPECT_EQ(sm->getCurrentShader(), nullptr);
}

TEST_F(ShaderManagerTest, UnlitShadersTurnVertexLightingOff) {
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(1));
    sm->bind(SHADER_UNLIT_SINGLETEXTURE);
    EXPECT_FALSE(RenderStates::m_bLighting);
    // Switched on again because the unlit bind above cleared it; otherwise the check below could
    // not tell a lit shader that leaves the state alone.
    QvlRenderStateSet(QVLRS_LIGHTING, QvlRSValue(1));
    sm->bind(SHADER_LIT_SINGLETEXTURE);
    EXPECT_TRUE(RenderStates::m_bLighting) << "lit shaders leave the state alone";
}

// Callers match vertex data to these masks, so the values are fixed bit for bit. All six share
// 0x1, and the four shaders that take a texture also have 0x7000. The environment map differs from
// the plain lit shader by 0x4 alone.
TEST_F(ShaderManagerTest, VertexFormatMasks) {
    EXPECT_EQ(sm->getShader(SHADER_UNLIT_NOTEXTURE)->getDesiredFVF(), 0x5u);
    EXPECT_EQ(sm->getShader(SHADER_UNLIT_SHADOWCASTER)->getDesiredFVF(), 0x1u);
    EXPECT_EQ(sm->getShader(SHADER_LIT_SINGLETEXTURE)->getDesiredFVF(), 0x7003u);
    EXPECT_EQ(sm->getShader(SHADER_LIT_ENVIRONMENTMAP)->getDesiredFVF(), 0x7007u);
    EXPECT_EQ(sm->getShader(SHADER_PRELIT_SINGLETEXTURE)->getDesiredFVF(), 0x700Du);
    EXPECT_EQ(sm->getShader(SHADER_LIT_TEXRECONFIG)->getDesiredFVF(), 0x7005u);
}

// The index is three times the season plus 0, 1 or 2: 0 for a time of zero or less, 1 for exactly
// 1, and 2 for anything between. Season 1 at 0.999 gives 3 + 2 = 5. The ends are compared exactly,
// so even 1e-6 counts as between, while -0.2 falls back to 0.
TEST_F(ShaderManagerTest, PreLitVertexColourRoutineByTime) {
    struct Case {
        int season;
        float t;
        int index;
    } cases[] = {{0, 0.0f, 0}, {0, 1.0f, 1}, {0, 0.5f, 2}, {0, 1e-6f, 2},
                 {1, 0.0f, 3}, {1, 1.0f, 4}, {1, 0.999f, 5}, {0, -0.2f, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PreLit_SingleTexture::VertexColourIndex(c.season, c.t), c.index) << c.season << " " << c.t;
    }
}

// Depth 2 stands for a texture with a mask image, depth 1 for one without. A filter that excludes
// the texture's kind gives 0 passes, so a loop over passes draws nothing. The dual pass doubles
// masked textures only; a plain one still takes 1.
TEST_F(ShaderManagerTest, PreLitPassCountsFollowTheSceneFilters) {
    Shader* prelit = sm->getShader(SHADER_PRELIT_SINGLETEXTURE);
    CTexture plain, masked;
    plain.SetDepth(1);
    masked.SetDepth(2);
    struct Case {
        CTexture* tex;
        bool opaque, alpha, dual;
        uint32_t passes;
    } cases[] = {{&masked, true, false, false, 0}, {&plain, true, false, false, 1},
                 {&plain, false, true, false, 0},  {&masked, false, true, false, 1},
                 {&masked, false, false, true, 2}, {&plain, false, false, true, 1}};
    for (const Case& c : cases) {
        Shader::m_bRenderOnlyOpaque = c.opaque;
        Shader::m_bRenderOnlyAlpha = c.alpha;
        Shader::m_bDualAlphaPass = c.dual;
        prelit->setTextures(c.tex);
        EXPECT_EQ(prelit->getNumPasses(), c.passes);
    }
}

TEST_F(ShaderManagerTest, PreLitDualPassLeavesTheStandardAlphaTest) {
    uint32_t white = 0xFFFFFFFFu;
    // The second image is what makes the depth 2, and only such a texture gets two passes.
    auto owned = rendertest::MakeTexture(4, 4, white, &white);
    CTexture& tex = *owned;
    ASSERT_EQ(tex.GetDepth(), 2u);

    Shader::m_bDualAlphaPass = true;
    Shader* prelit = sm->bind(SHADER_PRELIT_SINGLETEXTURE);
    prelit->setTextures(&tex);
    ASSERT_EQ(prelit->getNumPasses(), 2u);
    // The first pass keeps texels with alpha 190 and above and writes depth for them.
    EXPECT_EQ(prelit->beginPass(0), 1);
    EXPECT_TRUE(RenderStates::m_bAlphaTest);
    EXPECT_EQ(RenderStates::m_aeAlphaCompare[0], int(GX_GEQUAL));
    EXPECT_EQ(RenderStates::m_auAlphaRef[0], 190);
    EXPECT_TRUE(RenderStates::m_bZWrite);
    prelit->endPass();
    EXPECT_EQ(prelit->beginPass(1), 1);
    // The second pass turns the comparison round for the softer texels and leaves depth alone, so
    // that see-through edges do not hide what is drawn behind them later.
    EXPECT_EQ(RenderStates::m_aeAlphaCompare[0], int(GX_LESS));
    EXPECT_FALSE(RenderStates::m_bZWrite);
    prelit->endPass();
    // Ending the last pass must put back the test for alpha greater than 10 and the depth writes,
    // or later draws would inherit the settings of the second pass.
    EXPECT_EQ(RenderStates::m_aeAlphaCompare[0], int(GX_GREATER));
    EXPECT_EQ(RenderStates::m_auAlphaRef[0], 10);
    EXPECT_TRUE(RenderStates::m_bZWrite);
    sm->unbind();
}

// beginPass answers 1 when the caller should draw and -1 when the filter skips this texture. A
// masked texture counts as translucent even though its mask is fully white here.
TEST_F(ShaderManagerTest, OpaqueAndTranslucentPassesSkipTheOtherKind) {
    Shader* lit = sm->getShader(SHADER_LIT_SINGLETEXTURE);
    uint32_t white = 0xFFFFFFFFu;
    auto masked = rendertest::MakeTexture(4, 4, white, &white);
    lit->setTextures(masked.get());
    Shader::m_bRenderOnlyOpaque = true;
    EXPECT_EQ(lit->beginPass(0), -1);
    Shader::m_bRenderOnlyOpaque = false;
    Shader::m_bRenderOnlyAlpha = true;
    EXPECT_EQ(lit->beginPass(0), 1);
    // The shader was fetched and not bound, so it is released directly and not through the
    // manager.
    lit->unbind();
}

}  // namespace
