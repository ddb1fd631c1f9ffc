/*
 * Feeds shapes to the static batching renderer through its begin, add and end calls, then checks
 * vertex counts, batch counters, cached render states, the chosen shader and finished pixels.
 * Vertices collect in one shared buffer that holds 1024, and the tests pin down what happens when
 * it fills. The state stack is shared as well, so each push needs a matching pop. Tests that make
 * a texture current clear it again before their owning pointer goes out of scope, because the
 * state cache keeps the raw pointer.
 */
#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/scenegraph/Texture.h"

namespace {

using NrRendererTest = rendertest::RenderWorldTest;
using rendertest::StateValue;

TEST_F(NrRendererTest, QuadCullingAtTheScreenEdges) {
    struct Case {
        float x, y, w, h;
        int added;
    } cases[] = {{1.0f, 0.0f, 0.1f, 0.1f, 1},  {1.01f, 0.0f, 0.1f, 0.1f, 0}, {-0.5f, 0.0f, 0.5f, 0.1f, 1},
                 {-0.5f, 0.0f, 0.49f, 0.1f, 0}, {0.0f, 1.0f, 0.1f, 0.1f, 1},  {0.0f, -0.3f, 0.1f, 0.2f, 0}};
    for (const Case& c : cases) {
        NrRenderer::DrawQuad2dBegin(nullptr, false);
        EXPECT_EQ(NrRenderer::DrawQuad2dSet(c.x, c.y, c.w, c.h, 255, 255, 255, 255), c.added) << c.x << "," << c.y;
        // A kept quad adds four vertices, and a culled one must leave the batch empty rather than
        // half filled.
        EXPECT_EQ(NrRenderer::VertexCount(), c.added ? 4u : 0u);
        NrRenderer::DrawQuad2dEnd(0, 0);
    }
}

TEST_F(NrRendererTest, TriangleListsSplitIntoWholeTriangles) {
    NrRenderer::DrawTri3dBegin(nullptr, nullptr, 0);
    // The counter keeps running across draws, so the checks compare against its value at this
    // point.
    uint32_t before = NrRenderer::ms_uBatchesSent;
    // The 1024th vertex fills the buffer and forces a send. Only whole triangles may go out: 1023
    // = 341 × 3 vertices are sent and the one left over moves to the front of the next batch.
    // Sending all 1024 would split a triangle across two batches.
    for (int i = 0; i < 1024; ++i) NrRenderer::DrawVertex3dSetAll(float(i), 0, 0, 0, 0, 255, 255, 255, 255);
    EXPECT_EQ(NrRenderer::ms_uBatchesSent, before + 1);
    EXPECT_EQ(NrRenderer::ms_uLastBatchVertices, 1023u);
    EXPECT_EQ(NrRenderer::VertexCount(), 1u);
    // End flushes whatever remains, here the single carried vertex, as a second batch.
    NrRenderer::DrawTri3dEnd();
    EXPECT_EQ(NrRenderer::ms_uLastBatchVertices, 1u);
    EXPECT_EQ(NrRenderer::ms_uBatchesSent, before + 2);
}

TEST_F(NrRendererTest, FullTwoDimensionalBatchDropsInsteadOfOverrunning) {
    // The begin call takes no primitive type, so it is written straight into the shared
    // immediate-mode state first.
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_LINELIST;
    NrRenderer::DrawPrimitive2dBegin(nullptr);
    for (int i = 0; i < 1024; ++i) ASSERT_TRUE(NrRenderer::DrawVertex2dSetAll(0, 0, 0, 0, 1, 2, 3, 4, false));
    // Unlike the 3D triangle list above, a full 2D batch is not sent early. The vertex is refused
    // with false and the count stays at 1024.
    EXPECT_FALSE(NrRenderer::DrawVertex2dSetAll(0, 0, 0, 0, 1, 2, 3, 4, false));
    EXPECT_EQ(NrRenderer::VertexCount(), 1024u);
    // The line batch was never ended, yet 256 quads (256 × 4 = 1024 vertices) fit after this call,
    // so begin must start from an empty buffer.
    NrRenderer::DrawQuad2dBegin(nullptr, false);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(NrRenderer::DrawQuad2dSet(0, 0, 0.1f, 0.1f, 1, 2, 3, 4), 1);
    EXPECT_EQ(NrRenderer::DrawQuad2dSet(0, 0, 0.1f, 0.1f, 1, 2, 3, 4), 0) << "a quad that does not fit";
    NrRenderer::DrawQuad2dEnd(0, 0);
}

TEST_F(NrRendererTest, StateStackIsBoundedAndBalanced) {
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_BACK));
    // Each push saves the current value before setting the new one, so the first entry holds
    // GX_CULL_BACK. The modulo cycles through four cull values while the stack fills to its limit.
    for (int i = 0; i < NrRenderer::kStackDepth; ++i) {
        NrRenderer::PushAndSetRenderState(QVLRS_CULLMODE, QvlRSValue(i % 4));
    }
    // One more than the stack holds: refused, the state still set.
    NrRenderer::PushAndSetRenderState(QVLRS_CULLMODE, QvlRSValue(GX_CULL_ALL));
    EXPECT_EQ(NrRenderer::ms_rs.m_iStackDepth, NrRenderer::kStackDepth);
    EXPECT_EQ(StateValue(QVLRS_CULLMODE), int(GX_CULL_ALL));
    // Unwinding ends on the entry saved first, which brings back GX_CULL_BACK. The refused push
    // left no entry, so its value is simply overwritten.
    NrRenderer::PopRenderStateAll();
    EXPECT_EQ(NrRenderer::ms_rs.m_iStackDepth, 0);
    EXPECT_EQ(StateValue(QVLRS_CULLMODE), int(GX_CULL_BACK));
    NrRenderer::PopRenderState();  // below empty: nothing happens
    EXPECT_EQ(NrRenderer::ms_rs.m_iStackDepth, 0);
    EXPECT_EQ(StateValue(QVLRS_CULLMODE), int(GX_CULL_BACK));
}

TEST_F(NrRendererTest, FloatStatesRestoreThroughTheStack) {
    float start = 30.0f;
    // Fog distances are passed by address, not as a cast integer, so the save slot has to bring
    // 30.0 back as a float, unchanged.
    QvlRenderStateSet(QVLRS_FOGSTART, &start);
    NrRenderer::PushRenderState(QVLRS_FOGSTART);
    float other = 2.0f;
    QvlRenderStateSet(QVLRS_FOGSTART, &other);
    NrRenderer::PopRenderState();
    EXPECT_EQ(RenderStates::m_fFogStart, 30.0f);
}

TEST_F(NrRendererTest, InGameInfoStatesRoundTrip) {
    // The states compared after the first call below start with values that call has to change,
    // for example GX_CULL_FRONT against GX_CULL_NONE. A restore that skipped one of them would
    // therefore show up.
    auto tex = rendertest::MakeTexture(4, 4, 0xFFFFFFFFu);
    QvlRenderStateSet(QVLRS_TEXTURE, tex.get());
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ALPHAUPDATE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(GX_MIRROR));
    QvlRenderStateSet(QVLRS_CULLMODE, QvlRSValue(GX_CULL_FRONT));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_DESTBLEND, QvlRSValue(QVLBLEND_ONE));
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(1));
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(1));

    // Argument 0 saves the current states and installs the overlay's own, and argument 1 puts the
    // saved ones back. The two calls have to be paired in that order.
    NrRenderer::SetIngameInfoRenderStates(0);
    EXPECT_EQ(RenderStates::m_pCurTexture, nullptr);
    EXPECT_FALSE(RenderStates::m_bZTest);
    EXPECT_FALSE(RenderStates::m_bZWrite);
    EXPECT_EQ(RenderStates::m_eCullMode, int(GX_CULL_NONE));
    EXPECT_EQ(RenderStates::m_eTexAddrMode, int(GX_CLAMP));
    EXPECT_EQ(RenderStates::m_eSrcBlend, QVLBLEND_SRCALPHA);

    NrRenderer::SetIngameInfoRenderStates(1);
    EXPECT_EQ(RenderStates::m_pCurTexture, tex.get());
    EXPECT_TRUE(RenderStates::m_bFogEnable);
    EXPECT_FALSE(RenderStates::m_bAlphaUpdate);
    EXPECT_EQ(RenderStates::m_eTexAddrMode, int(GX_MIRROR));
    EXPECT_EQ(RenderStates::m_eCullMode, int(GX_CULL_FRONT));
    EXPECT_EQ(RenderStates::m_eSrcBlend, QVLBLEND_ONE);
    EXPECT_EQ(RenderStates::m_eDstBlend, QVLBLEND_ONE);
    EXPECT_TRUE(RenderStates::m_bZTest);
    EXPECT_TRUE(RenderStates::m_bZWrite);
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
}

TEST_F(NrRendererTest, EndModesChooseTheirShaders) {
    ShaderManager* sm = ShaderManager::getInstance();
    NrRenderer::DrawQuad2d(0, 0, 1, 1, 1, 2, 3, 255, nullptr, false, 0, 0);
    // The shader used by a draw stays current after the end call, which is what lets these checks
    // read it afterwards.
    EXPECT_EQ(sm->getCurrentShader(), sm->getShader(SHADER_UNLIT_NOTEXTURE));
    NrRenderer::DrawQuad2d(0, 0, 1, 1, 1, 2, 3, 255, nullptr, false, 1, 0);
    EXPECT_EQ(sm->getCurrentShader(), sm->getShader(SHADER_PPPONE)) << "mode 1 without a texture";
    auto tex = rendertest::MakeTexture(4, 4, 0xFFFFFFFFu);
    // With a texture, mode 3 selects the sampling shader, switches its mask flag on and uses
    // texture stage 3.
    NrRenderer::DrawQuad2d(0, 0, 1, 1, 1, 2, 3, 255, tex.get(), false, 3, 3);
    EXPECT_EQ(sm->getCurrentShader(), sm->getShader(SHADER_UNLIT_SAMPLETEXTURE));
    EXPECT_TRUE(sm->getCurrentShader()->getMaskTexture());
    EXPECT_EQ(sm->getCurrentShader()->getTexMapStageIndex(), 3u);
    QvlRenderStateSet(QVLRS_TEXADDRESS, QvlRSValue(GX_CLAMP));
    // The 3D end call takes no mode. A textured triangle gets the lit shader, not the unlit one
    // the quads used.
    NrRenderer::DrawTri3dBegin(tex.get(), nullptr, 0);
    NrRenderer::DrawTri3dSet(0, 0, 0, 1, 0, 0, 1, 1, 0, 255, 255, 255, 255);
    NrRenderer::DrawTri3dEnd();
    EXPECT_EQ(sm->getCurrentShader(), sm->getShader(SHADER_LIT_TEXRECONFIG));
    sm->unbind();
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
}

TEST_F(NrRendererTest, UntexturedQuadFillsItsPixels) {
    rendertest::SetUp2dProjection();
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    // Source times one plus destination times zero writes the quad's colour unchanged, so exact
    // values can be compared.
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    NrRenderer::DrawQuad2d(0.25f, 0.25f, 0.5f, 0.5f, 10, 200, 30, 255, nullptr, false, 0, 0);
    // On the 640 × 480 screen the quad spans 160 to 480 across and 120 to 360 down. This pixel is
    // its centre, and (100, 60) lies outside both ranges.
    GXColor inside = rendertest::EfbPixel(320, 240);
    EXPECT_EQ(inside.r, 10);
    EXPECT_EQ(inside.g, 200);
    EXPECT_EQ(inside.b, 30);
    GXColor outside = rendertest::EfbPixel(100, 60);
    EXPECT_EQ(outside.g, 0);
    // The quad's edges land on a quarter of the screen.
    EXPECT_EQ(rendertest::EfbPixel(161, 121).g, 200);
    EXPECT_EQ(rendertest::EfbPixel(158, 118).g, 0);
}

TEST_F(NrRendererTest, TexturedQuadModulatesByVertexColour) {
    rendertest::SetUp2dProjection();
    QvlRenderStateSet(QVLRS_ZTEST, QvlRSValue(0));
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    auto tex = rendertest::MakeTexture(4, 4, 0xC8643200u | 0xFF);  // (200, 100, 50, 255)
    NrRenderer::DrawQuad2d(0, 0, 1, 1, 255, 128, 255, 255, tex.get(), false, 0, 0);
    GXColor p = rendertest::EfbPixel(320, 240);
    // Each channel is texture times vertex colour over 255. Green gives 100 × 128 / 255, about 50,
    // while red and blue keep 200 and 50. The tolerance of 1 allows for integer rounding.
    EXPECT_NEAR(p.r, 200, 1);
    EXPECT_NEAR(p.g, 50, 1);
    EXPECT_NEAR(p.b, 50, 1);
    ShaderManager::getInstance()->unbind();
    QvlRenderStateSet(QVLRS_TEXTURE, nullptr);
}

TEST_F(NrRendererTest, IndexedDrawStopsAtTheEndMarker) {
    rendertest::SetUpFlatDrawing();
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    QvlSetProjectionType(QVLPROJ_ORTHOGRAPHIC, false);
    // Two triangles covering the left half, then a marker, then one that
    // would cover the right half.
    _tag_Wii_Unlit3DVertex v[] = {
        {-0.7f, 0.4f, 0.5f, 0, 255, 0, 255, 0, 0}, {0.0f, 0.4f, 0.5f, 0, 255, 0, 255, 0, 0},
        {0.0f, -0.4f, 0.5f, 0, 255, 0, 255, 0, 0}, {-0.7f, -0.4f, 0.5f, 0, 255, 0, 255, 0, 0},
        {0.7f, 0.4f, 0.5f, 0, 255, 0, 255, 0, 0},  {0.7f, -0.4f, 0.5f, 0, 255, 0, 255, 0, 0}};
    // The count of 10 passed below includes the marker and the three indices after it, so only
    // 0xFFFF can stop the draw. If it were ignored, triangle 1, 4, 5 would cover pixel (500, 240)
    // and turn it green.
    unsigned short idx[] = {0, 1, 2, 0, 2, 3, 0xFFFF, 1, 4, 5};
    NrRenderer::DrawIndexBufferWii3d(v, idx, 10);
    EXPECT_EQ(rendertest::EfbPixel(160, 240).g, 255);
    EXPECT_EQ(rendertest::EfbPixel(500, 240).g, 0);
    NrRenderer::DrawIndexBufferWii3d(v, idx, 0);  // nothing, no crash
}

}  // namespace
