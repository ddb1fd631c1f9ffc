// The follow camera among townspeople: a ped near the camera keeps it
// from sinking, and once it has gone the camera goes back to its height.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CameraFixture.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/tuning/CameraButes.h"
#include "game/world/Building.h"
#include "game/world/TempColModels.h"
#include "game/world/World.h"
#include "support/ModelInfoTestSupport.h"

namespace {

using camera_fixture::CameraWorld;

constexpr int kFloor = 9631;
constexpr int kTownsperson = 9632;

// Reaches the camera's height over its look-at point, as a push or the
// pitch control leaves it.
class AvoidPedCamera : public FollowCameraController3 {
public:
    bool AvoidingPed() const { return m_bAvoidPed; }
    void SinkTo(float height) {
        m_Movement.m_fHeight = height;
        m_Movement.m_vecCamera.z = m_Movement.m_vecLookAt.z + height;
        m_Filtered.m_vecCamera.z = m_Movement.m_vecCamera.z;
    }
};

class FollowCameraAvoidPed : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        CTempColModels::Initialise();
        AddModel(kFloor, MODELINFO_SIMPLE, query_fixture::BoxModel({-60, -60, -1}, {60, 60, 0}));
        Place<CBuilding>(kFloor, {0.0f, 0.0f, 0.0f});
        AddTestModel(kTownsperson, "townsperson_stub", MODELINFO_PED)
            ->SetColModel(CTempColModels::ms_colModelPed1, false);
        player_ = NewPlayer({0.0f, 0.0f, 0.0f});
        CTimer::ms_fTimeStep = 50.0f / 30.0f;
        camera_.StartUp();
        camera_.Reset();
    }
    void TearDown() override {
        for (CPed* p : inWorld_) CWorld::Remove(p);
        inWorld_.clear();
        CameraWorld::TearDown();
    }
    CPed* Townsperson(const CVector& at) {
        CPed* ped = NewPed(at);
        ped->SetModelIndexNoCreate(kTownsperson);
        ped->SetFlag(EF_USES_COLLISION, true);
        CWorld::Add(ped);
        inWorld_.push_back(ped);
        return ped;
    }
    void SendAway(CPed* ped) {
        CWorld::Remove(ped);
        inWorld_.erase(std::find(inWorld_.begin(), inWorld_.end(), ped));
        ped->SetPosition({55.0f, 55.0f, 0.0f});
    }
    // Frames of 33 ms; the player walks on away from the camera at `walk`
    // a frame, and the townsperson, when there is one, keeps a metre to the
    // camera's side.
    void Frames(int n, float walk = 0.0f, CPed* alongside = nullptr) {
        for (int i = 0; i < n; ++i) {
            Advance(33);
            if (walk != 0.0f) {
                player_->SetPosition(player_->GetPosition() + CVector(0.0f, walk, 0.0f));
                player_->m_vecPreviousPosition = player_->GetPosition();
            }
            if (alongside != nullptr) {
                const CVector& c = camera_.GetOutput().m_vecCamera;
                CWorld::Remove(alongside);
                alongside->SetPosition({c.x + 1.0f, c.y, 0.0f});
                CWorld::Add(alongside);
            }
            camera_.Update();
            highest_ = std::max(highest_, Height());
        }
    }
    // The camera's height over its look-at point (half a metre over the
    // ground at the followed point).
    float Height() const { return camera_.GetMovement().m_fHeight; }
    float CameraZ() const { return camera_.GetOutput().m_vecCamera.z; }

    AvoidPedCamera camera_;
    CPed* player_ = nullptr;
    std::vector<CPed*> inWorld_;
    float highest_ = 0.0f;
};

// A townsperson a metre beside the camera lifts it over his head, up to
// the shot's highest rise over its ideal height and no further; the camera
// stays there while he does.
TEST_F(FollowCameraAvoidPed, ATownspersonBesideTheCameraLiftsItOverHisHead) {
    const FollowCam3Butes& t = camera_.GetTuning();
    const float ideal = camera_.GetIdealCameraHeight();
    Frames(30);
    ASSERT_NEAR(Height(), ideal, 0.01f);
    const CVector c = camera_.GetOutput().m_vecCamera;
    CPed* ped = Townsperson({c.x + 1.0f, c.y, 0.0f});
    const float headTop = ped->GetPosition().z + ped->GetHeight();
    highest_ = 0.0f;
    Frames(60);
    EXPECT_TRUE(camera_.AvoidingPed());
    EXPECT_GT(CameraZ(), headTop) << "over his head";
    EXPECT_GT(Height(), ideal + 0.5f * t.m_fMaxAvoidPedRise);
    EXPECT_LE(highest_, ideal + t.m_fMaxAvoidPedRise + 0.01f) << "no higher than the highest rise";
}

// A camera pushed down to his waist among the townsfolk comes back up
// while they walk beside it, though the return to the ideal height waits
// for them to go; once they have, the walk brings it back to that height.
TEST_F(FollowCameraAvoidPed, ACameraPushedLowAmongTownsfolkComesBackUp) {
    const float ideal = camera_.GetIdealCameraHeight();
    Frames(30);
    CPed* ped = Townsperson({0.0f, -10.0f, 0.0f});
    Frames(10, 0.05f, ped);
    camera_.SinkTo(0.2f);
    Frames(60, 0.05f, ped);
    EXPECT_TRUE(camera_.AvoidingPed());
    EXPECT_GT(Height(), ideal) << "up from his waist";
    EXPECT_GT(CameraZ(), ped->GetPosition().z + ped->GetHeight()) << "over his head";

    SendAway(ped);
    Frames(150, 0.05f);
    EXPECT_FALSE(camera_.AvoidingPed());
    EXPECT_NEAR(Height(), ideal, 0.1f) << "back at the ideal height";
}

}  // namespace
