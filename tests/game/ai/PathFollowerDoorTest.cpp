// The path follower's doors: a townsperson walking through a door holds it
// while near, lets it go beyond reach; the player and a ped asked for no
// speed hold nothing.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/ai/nav/NavigablePathFollower.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/weapons/PropAnim.h"
#include "game/world/WorldQueryFixture.h"
#include "NavTestMeshes.h"
#include "support/PropModelTestSupport.h"

namespace {

using NPathFinding::CNavigablePathFollower;
using Service = NPathFinding::CWalkableMeshQueryService;
using query_fixture::BoxModel;
using query_fixture::QueryWorld;

// Each test stands a door on a strip of walkable grid and moves a ped past it by hand, one frame
// at a time. WalkThrough raises the frame counter, has the follower's avoidance refresh its close
// doors and asks the steering for the goal, then hands both held-door slots and the flat distance
// to a callback, where the tests count. The fixture keeps the mesh and the peds, and puts the
// global frame counter back at the end.
constexpr int kFollowDoor = 9641;

class PathFollowerDoors : public QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        Service::Reset();
        savedFrame_ = CTimer::m_FrameCounter;
        CTimer::m_FrameCounter = 200;
        AddModel(kFollowDoor, MODELINFO_PANIM, BoxModel({-0.6f, -0.05f, 0}, {0.6f, 0.05f, 2.5f}));
        MakeTestDoor(*CModelInfo::GetPAnimModelInfo(kFollowDoor), true);
        navtest::GridSpec g;
        g.cells = navtest::Rect(0, 0, 5, 9);
        mesh_ = navtest::MakeGrid(g);
        // The box is 1.2 wide, so unturned it spans x 2.1 to 3.3, right across the walking line at
        // x 2.7.
        door_ = Place<CPropAnim>(kFollowDoor, {2.7f, 5.0f, 0});
    }
    void TearDown() override {
        // The peds go while the mesh and the base world still stand.
        for (CPed* p : peds_) delete p;
        peds_.clear();
        mesh_.reset();
        Service::Reset();
        CTimer::m_FrameCounter = savedFrame_;
        QueryWorld::TearDown();
    }
    CPed* NewPed(const CVector& at, int type) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        peds_.push_back(ped);
        ped->m_nPedType = type;
        ped->SetPosition(at);
        return ped;
    }
    // Walks the ped up through the door; what it held each frame is given
    // to `seen` with its distance from the door.
    template <typename Seen>
    void WalkThrough(CPed* ped, float speed, Seen seen) {
        const CVector goal(2.7f, 8.3f, 0.5f);
        // From y 1.3 at 0.05 a frame the ped needs about 134 frames to pass y 8; the cap also ends
        // the walk of a ped that stands still.
        for (int frame = 0; frame < 200; ++frame) {
            ++CTimer::m_FrameCounter;
            ped->m_PathFollower.GetAvoidance().RefreshCloseDoors();
            if (!ped->m_SteeringBehaviour.MakeForTarget(goal, SteeringBehaviour::kNoStepAside, speed, 0.3f, nullptr,
                                                        0)) {
                break;
            }
            // Straight up at a steady pace: the door's leaf is only tested.
            if (speed > 0.0f) ped->SetPosition(ped->GetPosition() + CVector(0.0f, 0.05f, 0.0f));
            // The distance is taken after the step, so it belongs to a place 0.05 further on than
            // the one the steering saw.
            seen(ped->m_PathFollower.GetHeldDoor(0), ped->m_PathFollower.GetHeldDoor(1),
                 (ped->GetPosition() - door_->GetPosition()).Magnitude2D());
            if (ped->GetPosition().y > 8.0f) break;
        }
    }

    std::unique_ptr<navtest::WalkableMesh> mesh_;
    CPropAnim* door_ = nullptr;
    std::vector<CPed*> peds_;
    uint32_t savedFrame_ = 0;
};

TEST_F(PathFollowerDoors, AWalkerHoldsTheDoorItPassesWhileNear) {
    CPed* walker = NewPed(CVector(2.7f, 1.3f, 0.5f), PedTypeEnum::TOWNPERSON);
    int heldNear = 0, heldFar = 0;
    WalkThrough(walker, 0.5f, [&](CPropAnim* a, CPropAnim* b, float distance) {
        EXPECT_NE(b, door_) << "one door, one slot";
        if (a == door_) (distance <= CNavigablePathFollower::kDoorReach ? heldNear : heldFar)++;
    });
    // Without this the far count could be zero just because the door was never held.
    EXPECT_GT(heldNear, 0);
    EXPECT_EQ(heldFar, 0) << "let go beyond reach";
}

TEST_F(PathFollowerDoors, ThePlayerAndAStillPedHoldNothing) {
    struct Case {
        const char* what;
        int type;
        float speed;
    } cases[] = {{"the player", PedTypeEnum::PLAYER1, 0.5f}, {"no speed asked", PedTypeEnum::TOWNPERSON, 0.0f}};
    for (const Case& c : cases) {
        CPed* ped = NewPed(CVector(2.7f, 3.5f, 0.5f), c.type);
        int held = 0;
        // Both slots count, whichever door they hold, since these peds must hold none at all.
        WalkThrough(ped, c.speed, [&](CPropAnim* a, CPropAnim* b, float) { held += (a != nullptr) + (b != nullptr); });
        EXPECT_EQ(held, 0) << c.what;
    }
}

}  // namespace
