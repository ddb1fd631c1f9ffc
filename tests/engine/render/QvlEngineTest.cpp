/*
 * Checks how world, view and projection matrices are stored, converted to GX form and loaded,
 * first through the recorded values and then through pixels. The matrices live in static storage,
 * and a screen-space begin and end pair swaps the view out and back around 2D drawing. In the
 * pixel tests the visible window reaches 0.7 to each side horizontally, so a move of 0.35 equals
 * 160 of the 640 pixels.
 */
#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"
#include "engine/render/device/NrRenderer.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/device/ShaderManager.h"
#include "engine/render/scenegraph/Camera.h"

namespace {

using QvlEngineTest = rendertest::RenderWorldTest;

// Only the position is set. The drawing tests depend on a default-constructed matrix having an
// identity rotation.
CMatrix Translation(float x, float y, float z) {
    CMatrix m;
    m.SetPos(x, y, z);
    return m;
}

TEST_F(QvlEngineTest, WorldMatricesAreRecordedForTheTenSlots) {
    QvlSetWorldMatrix(Translation(1, 2, 3), 3);
    EXPECT_EQ(QvlMatrices::m_amWorld[3].pos.y, 2.0f);
    CMatrix before = QvlMatrices::m_amWorld[9];
    // Slot 10 is one past the last recorded slot, 9. A missing bounds check would write beyond the
    // array, so the checks scan every slot for the 7 and compare slot 9 with its earlier value.
    QvlSetWorldMatrix(Translation(7, 7, 7), 10);  // loaded, not recorded
    for (const CMatrix& m : QvlMatrices::m_amWorld) EXPECT_NE(m.pos.x, 7.0f);
    EXPECT_EQ(QvlMatrices::m_amWorld[9].pos.x, before.pos.x);
}

TEST_F(QvlEngineTest, ViewMatrixInGxLayout) {
    CMatrix view = Translation(5, 6, 7);
    // A quarter turn makes the transposition visible: forward.x = -1 must land in row 0, column 1,
    // and right.y = 1 in row 1, column 0. The position moves to the fourth column.
    view.right = CVector(0, 1, 0);
    view.forward = CVector(-1, 0, 0);
    QvlSetViewMatrix(view);
    const Mtx& m = *QvlGetViewMatrix();
    // Columns of the row-vector matrix become the GX rows.
    EXPECT_EQ(m[0][1], -1.0f);
    EXPECT_EQ(m[1][0], 1.0f);
    EXPECT_EQ(m[0][3], 5.0f);
    EXPECT_EQ(m[2][3], 7.0f);
    // A rotation's inverse transpose is itself (translation dropped).
    EXPECT_EQ(QvlMatrices::m_mViewInvTranspose[0][1], -1.0f);
    EXPECT_EQ(QvlMatrices::m_mViewInvTranspose[0][3], 0.0f);
}

TEST_F(QvlEngineTest, ScreenSpaceBracketRestoresViewAndWorld) {
    QvlSetViewMatrix(Translation(0.35f, 0, 0));
    QvlSetWorldMatrix(Translation(0, 0.1f, 0), 0);
    QvlScreenSpaceBegin();
    // Inside the bracket the view's translation is gone. The end call has to bring back both the
    // view and world slot 0.
    EXPECT_EQ(QvlMatrices::m_mView[0][3], 0.0f);
    QvlScreenSpaceEnd();
    EXPECT_EQ(QvlMatrices::m_mView[0][3], 0.35f);
    EXPECT_EQ(QvlMatrices::m_amWorld[0].pos.y, 0.1f);
}

TEST_F(QvlEngineTest, ViewAppliesOutsideTheScreenSpaceBracketOnly) {
    rendertest::SetUpFlatDrawing();
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    // A view that moves everything right by half the view window.
    QvlSetViewMatrix(Translation(0.35f, 0, 0));
    QvlScreenSpaceBegin();
    // This quad covers pixels 0 to 160. If the view still applied it would sit at 160 to 320 and
    // miss the sample at 80.
    NrRenderer::DrawQuad2d(0, 0, 0.25f, 1, 255, 0, 0, 255, nullptr, false, 0, 0);
    QvlScreenSpaceEnd();
    EXPECT_EQ(rendertest::EfbPixel(80, 240).r, 255) << "screen space ignores the view";
    // A world-space triangle strip over the left quarter, moved by the view.
    QvlSetProjectionType(QVLPROJ_ORTHOGRAPHIC, false);
    // The four vertices below form one quad over pixels 0 to 160, which the view shifts to 160 to
    // 320.
    NrRenderer::ms_im.m_ePrimType = QVLPRIM_QUADLIST;
    NrRenderer::DrawPrimitive3dBegin(nullptr, nullptr, 0);
    NrRenderer::DrawVertex3dSetAll(-0.7f, 0.3f, 0.5f, 0, 0, 0, 255, 0, 255);
    NrRenderer::DrawVertex3dSetAll(-0.35f, 0.3f, 0.5f, 0, 0, 0, 255, 0, 255);
    NrRenderer::DrawVertex3dSetAll(-0.35f, -0.3f, 0.5f, 0, 0, 0, 255, 0, 255);
    NrRenderer::DrawVertex3dSetAll(-0.7f, -0.3f, 0.5f, 0, 0, 0, 255, 0, 255);
    NrRenderer::DrawPrimitive3dEnd();
    EXPECT_EQ(rendertest::EfbPixel(240, 240).g, 255) << "moved right by a quarter of the screen";
    // The red quad is still here, so only green is tested: it would appear if the view had not
    // been reloaded.
    EXPECT_EQ(rendertest::EfbPixel(80, 240).g, 0);
}

TEST_F(QvlEngineTest, BracketEndReloadsViewTimesTheSavedWorld) {
    rendertest::SetUpFlatDrawing();
    NrRenderer::RenderStateSetBlend(QVLBLEND_ONE, QVLBLEND_ZERO);
    QvlSetProjectionType(QVLPROJ_ORTHOGRAPHIC, false);
    QvlSetViewMatrix(Translation(0.35f, 0, 0));
    QvlSetWorldMatrix(Translation(0, 0.2f, 0), 0);
    QvlScreenSpaceBegin();
    QvlScreenSpaceEnd();
    // Object-space quad over the left quarter, drawn with whatever position
    // matrix 0 holds now: it must be view × world again.
    ShaderManager::getInstance()->bind(SHADER_UNLIT_NOTEXTURE)->beginPass(0);
    // The quad is sent with raw GX calls, so no renderer begin or end can reload the matrix first
    // and hide a wrong one.
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT3, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    const float x[4] = {-0.7f, -0.35f, -0.35f, -0.7f}, y[4] = {0.05f, 0.05f, -0.05f, -0.05f};
    // The vertex count must match the four position and colour pairs that follow, each sent in
    // descriptor order. The colour 0x0000FFFF is opaque blue in RGBA order.
    GXBegin(GX_QUADS, GX_VTXFMT3, 4);
    for (int i = 0; i < 4; ++i) {
        GXPosition3f32(x[i], y[i], 0.5f);
        GXColor1u32(0x0000FFFFu);
    }
    GXEnd();
    // Right by a quarter of the width (view), up by 0.2 of the window's
    // half-height 0.394 (world): about 122 pixels above the middle row.
    EXPECT_EQ(rendertest::EfbPixel(240, 240 - 122).b, 255);
    // Blue here would mean the view was lost, and blue at (240, 240) below would mean the world
    // matrix was lost. The quad is only about 30 pixels high either side of its middle, so the two
    // positions cannot overlap.
    EXPECT_EQ(rendertest::EfbPixel(80, 240 - 122).b, 0);
    EXPECT_EQ(rendertest::EfbPixel(240, 240).b, 0);
}

TEST_F(QvlEngineTest, TwoDimensionalProjectionUsesTheCameraWindowOnlyWhenAsked) {
    Matrix44 p;
    p.m[0][0] = 3.0f;
    p.m[1][1] = 5.0f;
    p.m[2][2] = -1.0f;
    p.m[3][3] = 1.0f;
    QvlSetProjectionMatrix(p, QVLPROJ_PERSPECTIVE);
    float v[7];
    QvlSetProjectionType(QVLPROJ_ORTHOGRAPHIC, true);  // no camera: the stored projection
    // GX returns the type first, with the horizontal scale at index 1 and the vertical scale at
    // index 3.
    GXGetProjectionv(v);
    EXPECT_EQ(v[0], float(GX_ORTHOGRAPHIC));
    EXPECT_EQ(v[1], 3.0f);
    EXPECT_EQ(v[3], 5.0f);
    CCamera camera;
    camera.m_viewWindow[0] = 0.5f;
    camera.m_viewWindow[1] = 0.25f;
    rendertest::SetProjectionCamera(&camera);
    QvlSetProjectionType(QVLPROJ_ORTHOGRAPHIC, true);
    GXGetProjectionv(v);
    // With a camera set, each scale is one over the window half-size: 1 / 0.5 = 2 and 1 / 0.25 =
    // 4.
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[3], 4.0f);
    QvlSetProjectionType(QVLPROJ_ORTHOGRAPHIC, false);
    GXGetProjectionv(v);
    EXPECT_EQ(v[1], 3.0f);
    // The camera is a local variable, so it must be unset before it goes out of scope.
    rendertest::SetProjectionCamera(nullptr);
}

}  // namespace
