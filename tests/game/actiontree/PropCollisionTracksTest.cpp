// A prop's sweeping part striking what it passes through (its window, one
// hit per victim, the push along or against its facing) and a proxy prop
// turned towards its user or, for the player, clear of the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "base/General.h"
#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "game/peds/PedEnums.h"
#include "game/actiontree/tracks/PropCollisionTracks.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimRenObj.h"
#include "game/camera/CameraManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Building.h"
#include "game/world/TempColModels.h"
#include "game/world/WorldQueryFixture.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::SphereModel;

constexpr int kSweepKid = 9541, kSweepGate = 9542, kSweepBin = 9543, kSweepWall = 9544;

// A gate at the origin facing +y whose "Tip" socket the test moves (the
// model has no skeleton, so the socket's offset is where it is); its own
// context, with its controller's node time set by the test.
class PropSweeps : public query_fixture::QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        CTempColModels::Initialise();
        EnsureRegistries();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kSweepKid, MODELINFO_PED, SphereModel({0, 0, 0}, 0.5f));
        AddTestModel(kSweepGate, "sweep_gate", MODELINFO_PANIM);
        tip.m_hash = HashUCstring("Tip");
        model.m_pSockets = &tip;
        model.m_numSockets = 1;
        object.m_pModel = &model;
        gate = Place<CPropAnim>(kSweepGate, {0, 0, 0});
        gate->m_pAnimInstance = &object;
        context.m_PropAnim = gate;
        context.m_pController = &gate->m_ActionController;
    }
    void TearDown() override {
        gate->m_pAnimInstance = nullptr;
        model.m_pSockets = nullptr;
        model.m_numSockets = 0;
        QueryWorld::TearDown();
    }
    CPed* Victim(const CVector& at) {
        CPed* ped = Place<standins::HitRecordingPed>(kSweepKid, at);
        standins::SetAllAttackSphereOffsets(*ped, CVector());
        standins::SetTakesHits(*ped, true);
        return ped;
    }
    // The tip moved to at, the node at time t, one update of a tenth.
    bool Step(PropCollisionTrack& track, float t, const CVector& at) {
        tip.m_offset = at;
        gate->m_ActionController.m_fNodeTime = t;
        return track.Update(0.1f);
    }

    AM_SocketOffSet tip;
    AM_Model model;
    AM_RenObj object;
    CPropAnim* gate = nullptr;
    ActionContext context;
};

TEST(PropCollisionLayouts, StoredSizesAndDefaults) {
    EnsureRegistries();
    for (const auto& row : {std::pair<const char*, uint32_t>{"PropCollision", 616}, {"PropRotateProxy", 36}}) {
        const TrackFactoryNew* factory = Track::m_TrackRegistry.GetFactory(ActionTreeName(row.first));
        ASSERT_NE(factory, nullptr) << row.first;
        EXPECT_EQ(factory->m_pRow->m_pLayout->m_StoredSize, row.second) << row.first;
    }
    PropCollisionTrack sweep;
    sweep.Reset();
    EXPECT_EQ(sweep.m_fRadius, 0.5f);
    EXPECT_EQ(sweep.m_bKeepNodeAlive, 0u);
}

// Before the window the sweep only follows the tip; inside it the kid it
// passes through is struck once, however often the tip passes again while
// his record lasts or another is struck; after it nothing is struck and
// the node lives on.
TEST_F(PropSweeps, TheWindowAndOneHitPerVictim) {
    CPed* kid = Victim({0, 2, 0});
    PropCollisionTrack sweep;
    sweep.Reset();
    sweep.m_Socket = ActionTreeName("Tip");
    sweep.m_fWindowStart = 0.2f;
    sweep.m_fWindowEnd = 0.45f;
    sweep.m_fDamage = 7.0f;
    tip.m_offset = CVector(-2, 2, 0);
    sweep.Begin(&context);
    EXPECT_TRUE(gate->GetFlag(EF_ALWAYS_ANIMATE));
    EXPECT_TRUE(Step(sweep, 0.1f, {2, 2, 0})) << "across the kid before the window";
    EXPECT_TRUE(Step(sweep, 0.2f, {2, 2, 0}));
    EXPECT_EQ(standins::HitsTaken(*kid), 0);
    EXPECT_TRUE(Step(sweep, 0.3f, {-2, 2, 0}));
    EXPECT_EQ(standins::HitsTaken(*kid), 1);
    EXPECT_FLOAT_EQ(standins::LastHit(*kid).damage, 7.0f);
    EXPECT_EQ(standins::LastHit(*kid).by, nullptr) << "a prop strikes with no attacker";
    EXPECT_TRUE(Step(sweep, 0.4f, {2, 2, 0}));
    EXPECT_TRUE(Step(sweep, 0.42f, {-2, 2, 0}));
    EXPECT_EQ(standins::HitsTaken(*kid), 1) << "once while his record lasts";
    // A second kid struck later leaves the first one's record alone.
    CPed* other = Victim({0, 4, 0});
    EXPECT_TRUE(Step(sweep, 0.43f, {-2, 4, 0}));
    EXPECT_TRUE(Step(sweep, 0.44f, {2, 4, 0}));
    EXPECT_EQ(standins::HitsTaken(*other), 1);
    EXPECT_EQ(standins::HitsTaken(*kid), 1) << "not struck again by the other's hit";
    EXPECT_TRUE(Step(sweep, 0.5f, {2, 2, 0}));
    EXPECT_EQ(standins::HitsTaken(*kid), 1) << "after the window";
    sweep.End();
    EXPECT_FALSE(gate->GetFlag(EF_ALWAYS_ANIMATE));

    // A socket the gate lacks ends the track.
    PropCollisionTrack lost;
    lost.Reset();
    lost.m_Socket = ActionTreeName("Hinge");
    lost.Begin(&context);
    EXPECT_FALSE(lost.Update(0.1f));
}

// The push follows the sweep, or with the flag the gate's facing: forward
// for a kid in front, backward for one behind or exactly beside it.
TEST_F(PropSweeps, ThePushDirection) {
    struct Case {
        const char* what;
        bool alongFacing;
        float tipY;
        CVector push;
    };
    const Case cases[] = {
        {"along the sweep", false, 2.0f, {-4, 0, 0}},
        {"in front of the gate", true, 1.8f, {0, 1, 0}},
        {"exactly beside it", true, 2.0f, {0, -1, 0}},
        {"behind it", true, 2.2f, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        CPed* kid = Victim({0, 2, 0});
        PropCollisionTrack sweep;
        sweep.Reset();
        sweep.m_Socket = ActionTreeName("Tip");
        sweep.m_bPushAlongFacing = c.alongFacing ? 1 : 0;
        tip.m_offset = CVector(2, c.tipY, 0);
        sweep.Begin(&context);
        Step(sweep, 0.1f, {-2, c.tipY, 0});
        ASSERT_EQ(standins::HitsTaken(*kid), 1) << c.what;
        const CVector push = standins::LastHit(*kid).vector;
        EXPECT_NEAR(push.x, c.push.x, 1e-4f) << c.what;
        EXPECT_NEAR(push.y, c.push.y, 1e-4f) << c.what;
        kid->SetPosition(CVector(50, 50, 0));
    }
}

// A proxy bin ("px_") with a small box; a kid to turn it towards.
class PropProxies : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        EnsureRegistries();
        AddModel(kSweepKid, MODELINFO_PED, SphereModel({0, 0, 0}, 0.5f));
        CColModel* small = BoxModel({-0.2f, -0.2f, 0}, {0.2f, 0.2f, 0.8f});
        models_.push_back(small);
        AddTestModel(kSweepBin, "px_sweepbin", MODELINFO_PANIM)->SetColModel(*small, false);
        AddModel(kSweepWall, MODELINFO_SIMPLE, BoxModel({-0.3f, -0.3f, -0.5f}, {0.3f, 0.3f, 0.5f}));
        bin = Place<CPropAnim>(kSweepBin, {0, 0, 0});
        kid = Place<CPed>(kSweepKid, {0, 3, 0});
        kid->GetContext()->m_Ped = kid;
        kid->m_PedMemory.m_pUsedProp = bin;
        savedCameraPosition = g_CameraManager.m_vecPosition;
        savedCameraForward = g_CameraManager.m_cameraMatrix.forward;
        savedCameraHeading = g_CameraManager.m_fHeading;
    }
    void TearDown() override {
        kid->m_PedMemory.m_pUsedProp = nullptr;
        g_CameraManager.m_vecPosition = savedCameraPosition;
        g_CameraManager.m_cameraMatrix.forward = savedCameraForward;
        g_CameraManager.m_fHeading = savedCameraHeading;
        QueryWorld::TearDown();
    }
    float Rotate(int cameraAware, float offset = 3.1415927f) {
        PropRotateProxyTrack turn;
        turn.Reset();
        turn.m_bCameraAware = cameraAware;
        turn.m_fHeadingOffset = offset;
        EXPECT_TRUE(turn.Begin(kid->GetContext()));
        return bin->GetHeading();
    }

    CPropAnim* bin = nullptr;
    CPed* kid = nullptr;
    CVector savedCameraPosition, savedCameraForward;
    float savedCameraHeading = 0.0f;
};

// Turned towards its user with its back (the offset of a half turn) or its
// front (none); turned twice it keeps the heading it had before the first.
TEST_F(PropProxies, TurnedTowardsItsUserTwice) {
    bin->SetHeading(0.3f);
    Rotate(0);
    CVector forward = bin->GetForwardVector();
    EXPECT_NEAR(forward.y, -1.0f, 1e-4f) << "its back to the kid";
    kid->SetPosition(CVector(3, 0, 0));
    Rotate(0, 0.0f);
    forward = bin->GetForwardVector();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f) << "facing the kid";
    EXPECT_FLOAT_EQ(bin->m_fInitialHeading, 0.3f);
}

// For the player with room everywhere the bin turns to the camera's
// heading; with the camera standing on the bin its forward vector is the
// view, and a wall that way (none beside the bin) leaves its heading.
TEST_F(PropProxies, ThePlayersCameraDecides) {
    kid->m_nPedType = PedTypeEnum::PLAYER1;
    bin->SetHeading(0.0f);
    g_CameraManager.m_vecPosition = CVector(0, -5, 1.5f);
    g_CameraManager.m_cameraMatrix.forward = CVector(0, 1, 0);
    g_CameraManager.m_fHeading = 0.4f;
    EXPECT_NEAR(Rotate(1), CGeneral::LimitRadianAngle(3.1415927f - 0.4f), 1e-4f);

    bin->SetHeading(0.2f);
    g_CameraManager.m_vecPosition = CVector(0.01f, 0.01f, 1.5f);
    g_CameraManager.m_cameraMatrix.forward = CVector(1, 0, 0);
    Place<CBuilding>(kSweepWall, {0.85f, 0, 1.2f});
    EXPECT_NEAR(Rotate(1), 0.2f, 1e-4f) << "no room where the camera looks: the bin keeps its own heading";

    // Not the player: turned nowhere.
    kid->m_nPedType = PedTypeEnum::TOWNPERSON;
    bin->SetHeading(0.25f);
    EXPECT_FLOAT_EQ(Rotate(1), 0.25f);
}

}  // namespace
