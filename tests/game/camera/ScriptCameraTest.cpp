// The script camera: its flight from where the camera is or from the path,
// the turn to the look-at goal and its step, the relative path and a
// look-at entity that goes away.
#include <gtest/gtest.h>

#include <cmath>

#include "game/areas/DATManager.h"
#include "game/camera/CameraHooks.h"
#include "game/camera/CameraManager.h"
#include "game/camera/controllers/ScriptCameraController.h"
#include "game/world/Building.h"
#include "support/WorldTestSupport.h"

namespace {

CEntity* g_watched = nullptr;
CEntity* WatchedEntity(unsigned int handle, int) { return handle == 77u ? g_watched : nullptr; }

// The angle between the camera's at row and the direction to a point.
float AimError(const CVector& point) {
    const CMatrix& frame = g_CameraManager.FrameMatrix();
    CVector to = point - frame.pos;
    to.Normalize();
    const float c = DotProduct(frame.up, to);
    return std::acos(c > 1.0f ? 1.0f : c < -1.0f ? -1.0f : c);
}

class ScriptCamera : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        g_CameraManager.SetTransform(CVector(0.0f, 0.0f, 10.0f), CVector(0.0f, 50.0f, 10.0f));
        g_CameraManager.m_bOverrideFOV = false;
    }
    void TearDown() override {
        SetCameraHooks(nullptr);
        g_watched = nullptr;
    }
    ScriptCameraController m_camera;
};

}  // namespace

TEST_F(ScriptCamera, PathModeChoosesWhereTheFlightStarts) {
    const CVector path[] = {CVector(20.0f, 0.0f, 10.0f), CVector(40.0f, 0.0f, 10.0f)};
    const CVector look(30.0f, 60.0f, 10.0f);
    // Mode 0: from where the camera is now.
    m_camera.SetLookAtPoint(&look, 1);
    m_camera.SetScriptPathPoints(path, 2, 0);
    EXPECT_EQ(m_camera.CameraPath().GetNumControlPoints(), 4);
    m_camera.Update();
    EXPECT_NEAR(g_CameraManager.FrameMatrix().pos.x, 0.0f, 0.05f);
    // Mode 1: on the path's first point; one point is the point twice, and
    // the camera sits on it.
    m_camera.SetScriptPathPoints(path, 1, 1);
    EXPECT_EQ(m_camera.CameraPath().GetNumControlPoints(), 3);
    for (int i = 0; i < 30; ++i) m_camera.Update();
    EXPECT_NEAR((g_CameraManager.FrameMatrix().pos - path[0]).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(AimError(look), 0.0f, 1e-3f);
    EXPECT_EQ(g_CameraManager.m_vecLookAt, look);
}

TEST_F(ScriptCamera, TurnTakesTheStoredStepOrSnaps) {
    const CVector spot[] = {CVector(0.0f, 0.0f, 10.0f)};
    const CVector look(50.0f, 0.0f, 10.0f);
    struct Case {
        int mode;
        float step;
        int updatesToArrive;
    };
    const Case cases[] = {{1, 0.05f, 1}, {0, 0.05f, 20}, {0, 0.25f, 4}};
    const float start = 3.14159265f / 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 100 + int(c.step * 100));
        g_CameraManager.SetTransform(spot[0], CVector(0.0f, 50.0f, 10.0f));
        m_camera.SetScriptPathPoints(spot, 1, 1);
        m_camera.SetLookAtPoint(&look, c.mode);
        m_camera.SetScriptLookAtRotation(c.step);
        ASSERT_NEAR(AimError(look), start, 1e-4f);
        m_camera.Update();
        // The first frame turns by the step's share of the way.
        if (c.mode == 0) {
            EXPECT_NEAR(AimError(look), start * (1.0f - c.step), 1e-3f);
        }
        for (int i = 1; i < c.updatesToArrive; ++i) {
            EXPECT_LT(m_camera.TurnProgress(), 0.999f) << i;
            m_camera.Update();
        }
        EXPECT_NEAR(AimError(look), 0.0f, 1e-3f);
        if (c.mode == 0) {
            EXPECT_GE(m_camera.TurnProgress(), 0.9999f);
        }
        // The point handed on lies along the camera's view.
        EXPECT_NEAR((g_CameraManager.m_vecLookAt - look).Magnitude(), 0.0f, 0.01f);
    }
}

TEST_F(ScriptCamera, RelativePathKeepsItsOwnCopyOfTheOrigin) {
    const CVector around[] = {CVector(100.0f, 90.0f, 5.0f), CVector(100.0f, 90.0f, 5.0f)};
    const CVector goal(10.0f, 20.0f, 0.0f);
    m_camera.SetLookAtPoint(&goal, 1);
    {
        CVector origin(100.0f, 100.0f, 0.0f);
        m_camera.SetScriptRelativePath(around, 2, &origin, 0.0f, 1, false);
        origin = CVector(-500.0f, -500.0f, -500.0f);
    }
    // The path, authored 10 south and 5 up of its origin, travels with the goal.
    m_camera.Update();
    EXPECT_NEAR((g_CameraManager.FrameMatrix().pos - CVector(10.0f, 10.0f, 5.0f)).Magnitude(), 0.0f, 1e-3f);
    // A new target drops the relation.
    m_camera.SetLookAtPoint(&goal, 1);
    m_camera.Update();
    EXPECT_NEAR((g_CameraManager.FrameMatrix().pos - around[0]).Magnitude(), 0.0f, 1e-3f);
}

TEST_F(ScriptCamera, VanishedLookAtEntityKeepsTheLastPoint) {
    CameraHooks hooks;
    hooks.scriptEntity = &WatchedEntity;
    SetCameraHooks(&hooks);
    auto* shed = new CBuilding();
    shed->SetPosition(CVector(30.0f, 40.0f, 2.0f));
    g_watched = shed;
    const CVector spot[] = {CVector(0.0f, 0.0f, 10.0f)};
    m_camera.SetScriptPathPoints(spot, 1, 1);
    m_camera.SetLookAtObject(77u, 1, 1, 1.5f);
    m_camera.Update();
    // 0.5 above the entity, plus the look-at height.
    const CVector seen(30.0f, 40.0f, 4.0f);
    EXPECT_NEAR((g_CameraManager.m_vecLookAt - seen).Magnitude(), 0.0f, 1e-4f);

    g_watched = nullptr;
    delete shed;
    g_CameraManager.SetTransform(spot[0], CVector(0.0f, -50.0f, 10.0f));
    m_camera.Update();
    EXPECT_NEAR((g_CameraManager.m_vecLookAt - seen).Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(AimError(seen), 0.0f, 1e-3f);

    // A handle never seen leaves the camera as it is.
    m_camera.SetLookAtObject(5u, 1, 1, 0.0f);
    g_CameraManager.SetTransform(spot[0], CVector(0.0f, -50.0f, 10.0f));
    m_camera.Update();
    EXPECT_NEAR(g_CameraManager.FrameMatrix().up.y, -1.0f, 1e-4f);
}

TEST_F(ScriptCamera, FieldOfViewZeroRestoresTheDefault) {
    const CVector look(0.0f, 10.0f, 10.0f);
    m_camera.SetLookAtPoint(&look, 1);
    m_camera.SetFov(45.0f);
    m_camera.Update();
    EXPECT_EQ(g_CameraManager.m_fFOV, 45.0f);
    m_camera.SetFov(0.0f);
    m_camera.Update();
    EXPECT_EQ(g_CameraManager.m_fFOV, g_CameraManager.DefaultFOV());
}

TEST_F(ScriptCamera, LooksAlongAPathOrTurnedByTheYaw) {
    // Path points live in the world data's point pool.
    if (DATManager::ms_pWorldPathPointPool == nullptr) DATManager::Init();
    Path flight, gaze;
    WorldPathPoint point;
    point.m_vecPosition = CVector(0.0f, 0.0f, 10.0f);
    flight.PushPointBack(point);
    for (float x : {-40.0f, 40.0f}) {
        point.m_vecPosition = CVector(x, 60.0f, 10.0f);
        gaze.PushPointBack(point);
    }
    m_camera.SetScriptPath(&flight, 1);
    m_camera.SetLookAtPath(&gaze, 1);
    m_camera.Update();
    EXPECT_NEAR(g_CameraManager.m_vecLookAt.x, -40.0f, 0.05f);
    for (int i = 0; i < 400; ++i) m_camera.Update();
    EXPECT_NEAR((g_CameraManager.m_vecLookAt - CVector(40.0f, 60.0f, 10.0f)).Magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR((g_CameraManager.FrameMatrix().pos - CVector(0.0f, 0.0f, 10.0f)).Magnitude(), 0.0f, 1e-4f);

    // A quarter turn about the vertical: looking north becomes looking west.
    const CVector north(0.0f, 50.0f, 10.0f);
    m_camera.SetLookAtPoint(&north, 1);
    const CVector spot[] = {CVector(0.0f, 0.0f, 10.0f)};
    m_camera.SetScriptRelativePath(spot, 1, nullptr, 3.14159265f / 2.0f, 1, false);
    m_camera.Update();
    EXPECT_NEAR(AimError(CVector(-50.0f, 0.0f, 10.0f)), 0.0f, 1e-3f);
}
