// What the follow camera reads of the peds: the followed ped's head from
// its skeleton's joints, the player's hat, and who is fighting him from the
// other peds' combat state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CameraFixture.h"
#include "base/Hash.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/camera/controllers/FollowCameraController3.h"
#include "game/peds/ClothingManager.h"
#include "game/tuning/CameraButes.h"
#include "support/StandIns.h"

namespace {

using camera_fixture::CameraWorld;

class FollowCameraPed : public CameraWorld {
protected:
    void SetUp() override {
        CameraWorld::SetUp();
        player_ = NewPlayer({0.0f, 0.0f, 1.0f});
        camera_.StartUp();
        camera_.Reset();
    }
    // A skeleton of 15 joints, all at the ped's feet but joints 2 and 14.
    void GiveSkeleton(CPed* ped, float joint2Z, float joint14Z) {
        for (CMatrix& m : joints_) m.pos = ped->GetPosition();
        joints_[2].pos = ped->GetPosition() + CVector(0.2f, 0.1f, joint2Z);
        joints_[14].pos = ped->GetPosition() + CVector(0.0f, 0.0f, joint14Z);
        standins::SetJoints(ped->m_animObject, joints_, 15);
    }
    static void DropSkeleton(CPed* ped) {
        standins::SetJoints(ped->m_animObject, nullptr, 0);
    }
    float Clearance(const CPed& ped) const {
        float elevation = 0.0f, closeness = 0.0f, clearance = 0.0f;
        camera_.CalcCamElevationForPed(ped, elevation, closeness, clearance);
        return clearance;
    }
    FollowCameraController3 camera_;
    CPed* player_ = nullptr;
    CMatrix joints_[15];
};

// The followed point of a ped with the special-base flag stands on joint 2,
// unless the pose stands still off screen (or there is no skeleton).
TEST_F(FollowCameraPed, TheBasePointIsJointTwoWhileThePoseIsLive) {
    player_->m_PedFlags.Set(51, true);
    const float rise = camera_.GetTuning().m_fSpecialTargetHeight;
    GiveSkeleton(player_, 1.3f, 1.6f);
    const CVector joint = joints_[2].pos;
    CVector p = camera_.CalcTargetPos();
    EXPECT_NEAR(p.x, joint.x, 1e-4f);
    EXPECT_NEAR(p.y, joint.y, 1e-4f);
    EXPECT_NEAR(p.z, joint.z + rise, 1e-4f);

    player_->SetFlag(EF_OFF_SCREEN, true);
    p = camera_.CalcTargetPos();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 1.0f + 0.4f + rise, 1e-4f) << "the frozen pose is not read";
    player_->SetFlag(EF_OFF_SCREEN, false);

    DropSkeleton(player_);
    p = camera_.CalcTargetPos();
    EXPECT_NEAR(p.z, 1.0f + 0.4f + rise, 1e-4f);
}

// The head the close elevation clears: the higher of joints 2 and 14, at
// least a sixth of the height; nine tenths of the height for a non-player
// whose pose is frozen off screen, or one without a skeleton.
TEST_F(FollowCameraPed, TheHeadComesFromTheSkeleton) {
    // High above the camera, so that the clearance is the head's height
    // plus a constant.
    CPed* other = NewPed({3.0f, 3.0f, 20.0f});
    const float height = other->GetHeight();
    ASSERT_GT(height, 0.2f);
    const float estimate = 0.9f * height;
    const float base = Clearance(*other) - estimate;  // no skeleton

    struct Case {
        const char* what;
        float joint2, joint14;
        bool offScreen, player;
        float head;  // above the ped's position
    };
    const Case cases[] = {
        {"joint 14 highest", 1.2f, 1.7f, false, false, 1.7f},
        {"joint 2 highest", 1.9f, 1.1f, false, false, 1.9f},
        {"both below a sixth of the height", 0.01f, 0.02f, false, false, 0.16f * height},
        {"frozen off screen", 1.2f, 1.7f, true, false, estimate},
        {"a player is always posed", 1.2f, 1.7f, true, true, 1.7f},
    };
    for (const Case& c : cases) {
        GiveSkeleton(other, c.joint2, c.joint14);
        other->SetFlag(EF_OFF_SCREEN, c.offScreen);
        other->m_nPedType = c.player ? PedTypeEnum::PLAYER2 : PedTypeEnum::NERD;
        EXPECT_NEAR(Clearance(*other) - base, c.head, 1e-3f) << c.what;
    }
    other->SetFlag(EF_OFF_SCREEN, false);
    other->m_nPedType = PedTypeEnum::NERD;
    DropSkeleton(other);
}

// Another ped counts as fighting the followed one only while it targets
// him and is in combat, within 20 units.
TEST_F(FollowCameraPed, OnlyAPedInCombatWithThePlayerPutsTheCameraInAFight) {
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(actc::CompileCatText(R"(track hold Print s32 8 1
bank Tasks {
  playable Combat {
    leaf Brawl play hold
  }
  leaf Stroll play hold
}
)",
                                     &image, &error))
        << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Tasks.cat", &error));
    ASSERT_TRUE(tree) << error;
    auto node = [&](const char* path) { return ActionNode::Find(path, tree.get()); };

    CPed* foe = NewPed({4.0f, 0.0f, 1.0f});
    if (ActionContext* context = foe->GetContext()) context->m_Ped = foe;
    ASSERT_NE(foe->GetTaskController(), nullptr);
    struct Case {
        const char* what;
        bool targets, combat;
        float at;
        bool fight;
    };
    const Case cases[] = {
        {"targets him in combat", true, true, 4.0f, true},
        {"targets him, not in combat", true, false, 4.0f, false},
        {"in combat with another", false, true, 4.0f, false},
        {"in combat too far off", true, true, 25.0f, false},
    };
    for (const Case& c : cases) {
        foe->SetPosition(CVector(c.at, 0.0f, 1.0f));
        foe->m_PedMemory.SetTarget(c.targets ? player_ : nullptr);
        foe->GetTaskController()->Play(node(c.combat ? "./Combat/Brawl" : "./Stroll"));
        ASSERT_EQ(foe->IsInCombat(), c.combat) << c.what;
        Advance(400);
        camera_.UpdateFightMode();
        EXPECT_EQ(camera_.IsInFight(), c.fight) << c.what;
    }
    foe->m_PedMemory.SetTarget(nullptr);
    foe->GetTaskController()->Kill();
}

// A tall hat of the player's lifts the close camera by its rise over the
// head's clearance; a hat without a rise, or another ped, leaves it be.
TEST_F(FollowCameraPed, APlayersTallHatLiftsTheCloseCamera) {
    // Right under the camera with the head well above the look-at point:
    // fully close, with a clearance to lift over.
    const CVector c = camera_.GetOutput().m_vecCamera;
    player_->SetPosition({c.x, c.y, 1.0f});
    GiveSkeleton(player_, 1.3f, 4.0f);
    CPed* other = NewPed({c.x, c.y, 1.0f});  // on the same spot: one skeleton serves both
    GiveSkeleton(other, 1.3f, 4.0f);
    const auto elevate = [&](const CPed& ped, float* clearance) {
        float elevation = 0.0f, closeness = 0.0f;
        camera_.CalcCamElevationForPed(ped, elevation, closeness, *clearance);
        EXPECT_FLOAT_EQ(closeness, 1.0f);
        return elevation;
    };
    float clearance = 0.0f;
    const float bare = elevate(*player_, &clearance);
    ASSERT_GT(clearance, 0.5f);

    CClothingItem& head = CClothingManager::getInstance()->currentItems[ClothingEnum::HEAD];
    const uint32_t worn = head.nameHash;
    struct Case {
        const char* hat;
        float rise;
    };
    const Case cases[] = {{"SP_Fries_H", 1.7f}, {"C_CanadaHat", 1.35f}, {"SP_PirateHat", 1.2f}, {"Z_Beanie", 1.0f}};
    for (const Case& k : cases) {
        head.nameHash = HashUCstring(k.hat);
        float now = 0.0f;
        EXPECT_NEAR(elevate(*player_, &now) - bare, clearance * (k.rise - 1.0f), 1e-4f) << k.hat;
        EXPECT_FLOAT_EQ(now, clearance) << "the clearance itself stays";
        float otherClearance = 0.0f;
        const float otherBare = elevate(*other, &otherClearance);
        head.nameHash = worn;
        EXPECT_FLOAT_EQ(elevate(*other, &otherClearance), otherBare) << "not his hat: " << k.hat;
    }
    head.nameHash = worn;
    DropSkeleton(other);
    DropSkeleton(player_);
}

}  // namespace
