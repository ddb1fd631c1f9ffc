// The arcade race camera and the manager's camera velocity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actiontree/ActionNode.h"
#include "formats/ArchiveWriters.h"
#include "game/camera/controllers/ArcadeCameraController.h"
#include "game/camera/controllers/CameraFixture.h"
#include "game/tuning/CameraButes.h"
#include "game/tuning/GlobalButes.h"
#include "writers/actiontree/CatText.h"

namespace {

// A tuning tree with one arcade shot and no default record of the class,
// so the default is the built-in one.
const char* kArcadeGlobals = R"(
track player PlayerButes
track arcade_chase ArcadeRaceCameraButes m_fTargetHeight 1.5 m_fCameraHeight 4.0 m_fBackDistance 6.0
bank GlobalsBank {
  playable Globals play player {
    bank ArcadeRaceCameraShots {
      leaf Chase play arcade_chase
    }
  }
}
)";

class ArcadeCamera : public camera_fixture::CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        // The fixture's tree is loaded already: unload it to read this one.
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(kArcadeGlobals, &image, &error)) << error;
        formats::DirImage archive = formats::BuildDirImage({{"Globals.cat", image}});
        disc_.reset();
        disc_ = std::make_unique<CacheDisc>(
            std::vector<formats::CachedFile>{{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
        ActionNode::Init();
        GlobalButes::Init();
        ASSERT_NE(GlobalButes::g_pGlobalsNode, nullptr);
        cam_.StartUp();
    }

    ArcadeCameraController cam_;
};

TEST_F(ArcadeCamera, StandsAtAFixedWorldOffsetFromThePlayer) {
    // The player faces any way: the offset follows the world's axes.
    NewPlayer(CVector(5.0f, -3.0f, 2.0f), 2.0f);
    g_CameraManager.m_vecVelocity = CVector(3.0f, 0.0f, 0.0f);
    g_CameraManager.m_vecLookAtVelocity = CVector(0.0f, 3.0f, 0.0f);
    struct Case {
        const char* shot;
        CVector camera;
        CVector target;
    };
    const Case cases[] = {
        // Back distance 0: straight above the target at camera height.
        {nullptr, CVector(5.0f, -3.0f, 62.9f), CVector(5.0f, -3.0f, 2.9f)},
        {"Chase", CVector(5.0f, -9.0f, 7.5f), CVector(5.0f, -3.0f, 3.5f)},
        {"NoSuchShot", CVector(5.0f, -3.0f, 62.9f), CVector(5.0f, -3.0f, 2.9f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot != nullptr ? c.shot : "null");
        EXPECT_TRUE(cam_.SetShot(c.shot));
        cam_.Update();
        EXPECT_NEAR((g_CameraManager.GetPosition() - c.camera).Magnitude(), 0.0f, 1e-4f);
        EXPECT_EQ(g_CameraManager.m_vecLookAt, c.target);
        CVector look = c.target - c.camera;
        look.Normalize();
        EXPECT_NEAR((g_CameraManager.GetForward() - look).Magnitude(), 0.0f, 1e-4f);
        EXPECT_EQ(g_CameraManager.m_vecVelocity, CVector(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(g_CameraManager.m_vecLookAtVelocity, CVector(0.0f, 0.0f, 0.0f));
    }
    // Reset goes back to the default record.
    cam_.SetShot("Chase");
    cam_.Reset();
    EXPECT_EQ(cam_.GetButes(), &ArcadeCameraController::DefaultButes());
}

TEST(CameraVelocity, LongerThanTenIsScaledToTen) {
    struct Case {
        CVector given;
        CVector kept;
    };
    const Case cases[] = {
        {CVector(20.0f, 0.0f, 0.0f), CVector(10.0f, 0.0f, 0.0f)},
        {CVector(0.0f, -12.0f, 16.0f), CVector(0.0f, -6.0f, 8.0f)},
        {CVector(0.0f, 6.0f, 8.0f), CVector(0.0f, 6.0f, 8.0f)},  // exactly 10
        {CVector(1.0f, 2.0f, -3.0f), CVector(1.0f, 2.0f, -3.0f)},
    };
    for (const Case& c : cases) {
        g_CameraManager.SetVelocity(c.given);
        EXPECT_NEAR((g_CameraManager.m_vecVelocity - c.kept).Magnitude(), 0.0f, 1e-5f) << c.given.x << c.given.y;
    }
    g_CameraManager.m_vecVelocity = CVector(0.0f, 0.0f, 0.0f);
}

}  // namespace
