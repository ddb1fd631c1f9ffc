// The script camera placed at a point looking at another, pulled in by the
// first obstacle between them when asked.
#include <gtest/gtest.h>

#include "game/camera/CameraManager.h"
#include "game/camera/controllers/ScriptCameraController.h"
#include "game/world/WorldQueryFixture.h"

namespace {

constexpr int kLampPost = 9461;

class ScriptCameraPlacing : public query_fixture::QueryWorld {};

}  // namespace

TEST_F(ScriptCameraPlacing, CollidingPlacementStopsAtTheFirstObstacle) {
    AddModel(kLampPost, MODELINFO_SIMPLE, query_fixture::BoxModel({-1, -1, 0}, {1, 1, 6}));
    Place<CBuilding>(kLampPost, {0, 15, 0});
    const CVector eye(0.0f, 30.0f, 3.0f), look(0.0f, 0.0f, 3.0f);
    struct Case {
        bool collide;
        float y;
    };
    // The 0.3 sphere from the look-at point touches the post's near face
    // (y 14) with its centre at 13.7.
    for (const Case c : {Case{false, 30.0f}, Case{true, 13.7f}}) {
        SCOPED_TRACE(c.collide);
        ScriptCameraController camera;
        camera.SetXYZ(eye, look, true, c.collide);
        camera.Update();
        const CVector& at = g_CameraManager.FrameMatrix().pos;
        EXPECT_NEAR(at.x, 0.0f, 1e-3f);
        EXPECT_NEAR(at.y, c.y, 0.02f);
        EXPECT_NEAR(at.z, 3.0f, 1e-3f);
        EXPECT_EQ(g_CameraManager.m_vecLookAt, look);
    }
}
