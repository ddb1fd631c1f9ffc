/*
 * Checks how cameras are created, the matrices a camera frame sets up, the world's static record
 * of lights and cameras, and the reset of the render states. A camera frame runs as BeginUpdate,
 * EndUpdate, ShowRaster: after the first a Gu frame is open and the camera is current, after the
 * second no camera is current, and after the third no frame is open. Much of the checked state is
 * static or global, so the tests reset the world or put the saved hooks back themselves.
 */
#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"
#include "engine/render/DefinedState.h"
#include "engine/render/RenderHooks.h"
#include "engine/render/device/Gu.h"
#include "engine/render/device/QvlEngine.h"
#include "engine/render/device/RenderStates.h"
#include "engine/render/scenegraph/Camera.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/NrWorld.h"

namespace {

using CameraTest = rendertest::RenderWorldTest;

TEST_F(CameraTest, CreatedCameraHasAFrameAndTheDefaultViewWindow) {
    CCamera* camera = CameraCreate(640, 480, false);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->m_type, NRTYPE_CAMERA);
    EXPECT_NE(camera->GetFrame(), nullptr);
    EXPECT_FLOAT_EQ(camera->m_viewWindow[0], 0.7f);
    // The height is the width over the aspect ratio: 0.7 / 1.7777778 is about 0.394 here, and 0.5
    // / 2.0 is 0.25 after CameraSize.
    EXPECT_FLOAT_EQ(camera->m_viewWindow[1], 0.7f / 1.7777778f);
    CameraSize(camera, nullptr, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(camera->m_viewWindow[1], 0.25f);
    CameraSize(nullptr, nullptr, 0.5f, 2.0f);  // nothing
    CameraDestroy(camera);
    CameraDestroy(nullptr);
    CCamera* bare = CCamera::Create();
    EXPECT_EQ(bare->GetFrame(), nullptr);
    CCamera::Destroy(bare);
}

TEST_F(CameraTest, BeginUpdateSetsViewProjectionAnd2dHelpers) {
    CCamera* camera = CameraCreate(640, 480, false);
    const CVector at(1, 2, 3);
    camera->GetFrame()->PostConcatTranslation(&at);
    camera->m_fNearClip = 1.0f;
    camera->m_fFarClip = 101.0f;
    CameraSize(camera, nullptr, 0.5f, 2.0f);

    ASSERT_FALSE(cGu::HasBegun());
    EXPECT_TRUE(camera->BeginUpdate(true));
    EXPECT_TRUE(cGu::HasBegun());
    // A new frame would show as another draw list number, so the number is kept to compare after
    // the second BeginUpdate.
    const int list = cGu::smDrawList;
    EXPECT_TRUE(camera->BeginUpdate(true));  // no second frame
    EXPECT_EQ(cGu::smDrawList, list);
    EXPECT_EQ(CCamera::mspCurrentCamera, camera);

    // With a window of 0.5 by 0.25 and clip planes at 1 and 101, the entries are 1 / 0.5 = 2, 1 /
    // 0.25 = 4, -1 / 100 = -0.01 and -(101 * 1) / 100 = -1.01.
    const float rows[4][4] = {{2, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, -0.01f, -1}, {0, 0, -1.01f, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(camera->GetProjection().m[r][c], rows[r][c]) << r << "," << c;
            // The device copy is transposed, hence the swapped indices.
            EXPECT_FLOAT_EQ(QvlMatrices::m_mProjection[c][r], rows[r][c]) << r << "," << c;
        }
    // Right and at turned round, then inverted: the view puts the camera's
    // position at the origin, keeps its up and looks along its at row.
    const CMatrix& view = camera->GetViewMatrix();
    // With right and at negated, the inverse's position is (1, -2, 3) for a camera at (1, 2, 3): x
    // and z change sign twice, y once.
    EXPECT_FLOAT_EQ(view.pos.x, 1.0f);
    EXPECT_FLOAT_EQ(view.pos.y, -2.0f);
    EXPECT_FLOAT_EQ(view.pos.z, 3.0f);
    EXPECT_FLOAT_EQ(view.right.x, -1.0f);
    EXPECT_FLOAT_EQ(view.forward.y, 1.0f);
    EXPECT_FLOAT_EQ(view.up.z, -1.0f);
    EXPECT_FLOAT_EQ(CCamera::ms_view.pos.z, 3.0f);

    // Taken as t * scale + offset for t from 0 to 1, these span the window: x from -0.5 to 0.5 and
    // y from 0.25 down to -0.25.
    EXPECT_FLOAT_EQ(CCamera::sm_f2dHorizScale, 1.0f);
    EXPECT_FLOAT_EQ(CCamera::sm_f2dHorizOffset, -0.5f);
    EXPECT_FLOAT_EQ(CCamera::sm_f2dVertScale, -0.5f);
    EXPECT_FLOAT_EQ(CCamera::sm_f2dVertOffset, 0.25f);

    camera->EndUpdate();
    EXPECT_EQ(CCamera::mspCurrentCamera, nullptr);
    camera->ShowRaster();
    EXPECT_FALSE(cGu::HasBegun());
    camera->ShowRaster();  // no frame to end
    CameraDestroy(camera);
}

TEST_F(CameraTest, WorldKeepsOneEntryPerLightAndOnlyCamerasWithFrames) {
    NrWorld::Reset();
    NrWorld* world = NrWorld::Create(nullptr);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->m_type, NRTYPE_WORLD);
    int token = 0;
    auto* light = reinterpret_cast<CLight*>(&token);  // only its address is kept
    NrWorld::AddLight(light);
    NrWorld::AddLight(light);
    EXPECT_EQ(NrWorld::GetWorldLights().size(), 1u);
    EXPECT_TRUE(NrWorld::LightsChanged());

    CCamera* bare = CCamera::Create();
    NrWorld::AddCamera(bare);
    EXPECT_EQ(NrWorld::GetCamera(), nullptr);
    CCamera* camera = CameraCreate(1, 1, false);
    NrWorld::AddCamera(camera);
    EXPECT_EQ(NrWorld::GetCamera(), camera);
    // The reset comes before the cameras are destroyed, so the world holds no pointer to a dead
    // camera.
    NrWorld::Reset();
    CCamera::Destroy(bare);
    CameraDestroy(camera);
}

TEST_F(CameraTest, DefinedStateRestoresTheDefaults) {
    // These three start away from their defaults, so the checks below fail if DefinedState leaves
    // them alone.
    QvlRenderStateSet(QVLRS_ZWRITE, QvlRSValue(0));
    QvlRenderStateSet(QVLRS_SRCBLEND, QvlRSValue(2));
    QvlRenderStateSet(QVLRS_FOGENABLE, QvlRSValue(1));
    const RenderHooks saved = GetRenderHooks();
    RenderHooks hooks = saved;
    hooks.fogColour = [](uint8_t rgb[3]) {
        rgb[0] = 10;
        rgb[1] = 20;
        rgb[2] = 30;
    };
    SetRenderHooks(hooks);
    DefinedState();
    SetRenderHooks(saved);
    struct Expect {
        QvlRenderState state;
        int value;
    } cases[] = {{QVLRS_TEXADDRESS, 1}, {QVLRS_ZTEST, 1},      {QVLRS_ZWRITE, 1},      {QVLRS_ALPHAUPDATE, 0},
                 {QVLRS_SRCBLEND, 5},   {QVLRS_DESTBLEND, 6},  {QVLRS_FOGENABLE, 0},   {QVLRS_ALPHATEST, 1},
                 {QVLRS_ALPHACOMPARE0, 4}, {QVLRS_ALPHAREF0, 10}, {QVLRS_FOGTYPE, 0}};
    for (const Expect& e : cases) EXPECT_EQ(rendertest::StateValue(e.state), e.value) << e.state;
    GXColor fog = {};
    QvlRenderStateGet(QVLRS_FOGCOLOR, &fog);
    EXPECT_EQ(fog.r, 10);
    EXPECT_EQ(fog.b, 30);
    // The hook fills just red, green and blue, so the alpha of 255 comes from the engine side.
    EXPECT_EQ(fog.a, 255);
}

}  // namespace
