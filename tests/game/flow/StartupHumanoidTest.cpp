// Start-up registers the sample disc's humanoid: the ped model list names its
// model, the model its hierarchy, and the hierarchy's first group is loaded
// and pinned; a model instance of it plays its cycles, and what it wears
// follows the socket it hangs on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "base/BufferedStream.h"
#include "base/Hash.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/IKEffector.h"
#include "game/anim/JointConstraint.h"
#include "game/anim/MotionController.h"
#include "game/anim/FloorMotionDriver.h"
#include "game/anim/ReachDriver.h"
#include "game/camera/controllers/CameraLink.h"
#include "game/peds/Ped.h"
#include "game/streaming/PedModelInfo.h"
#include "game/world/EntityMotionBlur.h"
#include "engine/render/scenegraph/ClumpMotionBlur.h"
#include "game/core/Pools.h"
#include "game/streaming/AccessoryModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/peds/Accessory.h"
#include "game/peds/AccessoryManager.h"
#include "support/SkeletonHost.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleMotionControl.h"

namespace {

using M = RV_AnimationManager;

// A clump whose skeleton is the humanoid's joint list.
CClump* HumanoidClump() {
    CClump* clump = new CClump;
    CFrame* root = new CFrame;
    clump->SetFrame(root);
    CFrame* body = new CFrame;
    root->AddChild(body);
    CAnimHierarchy* skeleton = CAnimHierarchy::Create(formats::kHumanoidJoints);
    for (int j = 0; j < formats::kHumanoidJoints; ++j) skeleton->GetNodeInfo()[j].m_nFlags = formats::HumanoidNodeFlag(j);
    body->SetAnimHierarchy(skeleton);
    skeleton->Attach(body);
    return clump;
}

class StartupHumanoid : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareSkeletonHost();
        CPools::Initialise();  // the accessories' and vehicles' slots
        ASSERT_TRUE(M::gAnimationManager.FindModel(0, formats::kHumanoidModel, &m_model))
                << "the ped model list registers it";
        ASSERT_NE(m_model->m_pHierarchy, nullptr);
        m_hierarchy = const_cast<AM_Hierarchy*>(m_model->m_pHierarchy);
    }
    AM_Model* m_model = nullptr;
    AM_Hierarchy* m_hierarchy = nullptr;
};

TEST_F(StartupHumanoid, TheModelListsNameTheHumanoidWithItsSocketsChainsAndCycles) {
    AM_Hierarchy* mainPed = nullptr;
    ASSERT_TRUE(M::gAnimationManager.FindHierarchy(0, formats::kHumanoidHierarchy, &mainPed));
    EXPECT_EQ(mainPed, m_hierarchy);
    EXPECT_EQ(m_hierarchy->m_numJoints, formats::kHumanoidJoints);
    // What people look up by name.
    for (const char* socket : {"RightHand", "LeftHand", "RightFoot", "LeftFoot", "Pelvis", "dummy"}) {
        EXPECT_NE(m_model->GetSocket(HashUCstring(socket)), nullptr) << socket;
    }
    unsigned int index = 0;
    EXPECT_NE(m_hierarchy->GetJoint(HashUCstring("Head"), &index), nullptr);
    EXPECT_EQ(index, static_cast<unsigned int>(formats::kHjHead));
    for (const char* chain : {"RightLeg", "LeftLeg", "Right", "LeftArm"}) {
        EXPECT_NE(m_hierarchy->GetIKChain(chain, &index), nullptr) << chain;
    }
    // The first group holds the four cycles, loaded and pinned at start-up.
    int group = -1;
    const AM_AnimGroup* g = m_hierarchy->GetAnimGroup(formats::kHumanoidGroup, &group);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(group, 0);
    EXPECT_NE(g->m_nFlags & AM_AnimGroup::kLoaded, 0u);
    EXPECT_NE(g->m_nFlags & AM_AnimGroup::kResident, 0u);
    for (int c = 0; c < formats::kHumanoidCycles; ++c) {
        const AM_Animation* a = m_hierarchy->GetAnimation(HashUCstring(formats::HumanoidCycleName(c)), nullptr, nullptr);
        ASSERT_NE(a, nullptr) << formats::HumanoidCycleName(c);
        EXPECT_TRUE(a->IsLoaded());
        EXPECT_EQ(a->m_nIndex, c);
    }
}

TEST_F(StartupHumanoid, AnInstanceWalksItsLegsInTurnAndTravels) {
    CClump* clump = HumanoidClump();
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, clump), 0);
    AM_RenObj obj;
    ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&obj, formats::kHumanoidWalk, m_model, true, true), 0);
    for (int j = 1; j < formats::kHumanoidJoints; ++j) {
        EXPECT_EQ(obj.m_aParents[j], formats::HumanoidJointAt(j).parent) << formats::HumanoidJointAt(j).name;
    }
    CVector motion;
    obj.m_pRootMotionOut = &motion;
    // How far ahead of the pelvis each foot is, a quarter cycle in (the
    // left leg forward) and three quarters in (the right).
    auto feetAhead = [&](float dt, float* left, float* right, float* travelled) {
        M::gAnimationManager.Update(&obj, dt, 1, nullptr);
        M::gAnimationManager.EndOfFrameUpdate();
        const CMatrix* pelvis = obj.GetJointMatrix(formats::kHjPelvis);
        *left = obj.GetJointMatrix(formats::kHjLeftFoot)->pos.y - pelvis->pos.y;
        *right = obj.GetJointMatrix(formats::kHjRightFoot)->pos.y - pelvis->pos.y;
        *travelled = motion.y;
    };
    float left = 0, right = 0, travelled = 0;
    feetAhead(0.0f, &left, &right, &travelled);  // the first update holds the start
    feetAhead(0.25f, &left, &right, &travelled);
    EXPECT_GT(left, 0.1f);
    EXPECT_LT(right, -0.1f);
    EXPECT_GT(travelled, 0.2f) << "the pelvis's travel comes out as motion";
    feetAhead(0.5f, &left, &right, &travelled);
    EXPECT_LT(left, -0.1f);
    EXPECT_GT(right, 0.1f);

    // The idle cycle moves the head, and nothing travels.
    ASSERT_EQ(M::gAnimationManager.PlayAnimExclusive(&obj, formats::kHumanoidIdle, nullptr, 1, 1.0f, 0.0f), 0);
    float heading[2] = {};
    for (float& h : heading) {
        M::gAnimationManager.Update(&obj, 0.75f, 1, nullptr);
        M::gAnimationManager.EndOfFrameUpdate();
        const CMatrix* head = obj.GetJointMatrix(formats::kHjHead);
        h = std::atan2(head->up.x, head->up.y);
    }
    EXPECT_GT(std::fabs(heading[1] - heading[0]), 0.1f);
    ASSERT_EQ(M::gAnimationManager.DestroyModelInstance(&obj, true), 0);
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, nullptr), 0);
    CClump::Destroy(clump);
}

// On the saddle he sits (the pelvis a hand above the figure's root, the
// saddle's top) with his hands forward on the bars. Pedalling, his ankles
// go round the cranks' axle half a turn apart: their middle stays at the
// axle and they stay a crank's two lengths apart, each going up and down
// by as much; coasting, they hold still with the cranks level. Neither
// travels.
TEST_F(StartupHumanoid, OnTheSaddleHisFeetGoRoundThePedalsOrHoldStill) {
    CClump* clump = HumanoidClump();
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, clump), 0);
    AM_RenObj obj;
    ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&obj, formats::kHumanoidRideBike, m_model, true, true), 0);
    CVector motion;
    obj.m_pRootMotionOut = &motion;
    struct Sample {
        CVector left, right, pelvis, hand;
    };
    auto step = [&](float dt) {
        M::gAnimationManager.Update(&obj, dt, 1, nullptr);
        M::gAnimationManager.EndOfFrameUpdate();
        return Sample{obj.GetJointMatrix(formats::kHjLeftFoot)->pos, obj.GetJointMatrix(formats::kHjRightFoot)->pos,
                      obj.GetJointMatrix(formats::kHjPelvis)->pos, obj.GetJointMatrix(formats::kHjRightGrip)->pos};
    };
    step(0.0f);
    const float axleY = formats::kHumanoidCrankAxle[0];
    const float axleZ = formats::kHumanoidCrankAxle[1] + formats::kHumanoidAnkleOverPedal;
    float lowest = 10.0f, highest = -10.0f;
    for (int k = 0; k < 12; ++k) {
        const Sample at = step(0.8f / 12.0f + 0.001f);
        const float midY = 0.5f * (at.left.y + at.right.y), midZ = 0.5f * (at.left.z + at.right.z);
        EXPECT_NEAR(midY, axleY, 0.03f) << k;
        EXPECT_NEAR(midZ, axleZ, 0.03f) << k;
        const float apart = std::hypot(at.left.y - at.right.y, at.left.z - at.right.z);
        EXPECT_NEAR(apart, 2.0f * formats::kHumanoidCrankLength, 0.03f) << k;
        lowest = std::min(lowest, at.right.z);
        highest = std::max(highest, at.right.z);
        EXPECT_NEAR(at.pelvis.z, 0.15f, 0.01f) << "seated";
        EXPECT_GT(at.hand.y, 0.55f) << "on the bars";
        EXPECT_LT(at.hand.z, 0.3f);
    }
    EXPECT_GT(highest - lowest, 1.8f * formats::kHumanoidCrankLength) << "the right foot goes round";
    EXPECT_NEAR(motion.Magnitude(), 0.0f, 1e-4f);

    ASSERT_EQ(M::gAnimationManager.PlayAnimExclusive(&obj, formats::kHumanoidCoastBike, nullptr, 1, 1.0f, 0.0f), 0);
    const Sample first = step(0.3f);
    const Sample later = step(0.7f);
    EXPECT_NEAR((later.right - first.right).Magnitude(), 0.0f, 0.01f);
    EXPECT_NEAR((later.left - first.left).Magnitude(), 0.0f, 0.01f);
    EXPECT_NEAR(first.right.y - first.left.y, 2.0f * formats::kHumanoidCrankLength, 0.03f) << "the cranks level";
    EXPECT_NEAR(first.right.z, first.left.z, 0.03f);
    ASSERT_EQ(M::gAnimationManager.DestroyModelInstance(&obj, true), 0);
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, nullptr), 0);
    CClump::Destroy(clump);
}

// The model of a charm with its own "Loop" socket a little above its
// middle, registered once per program as start-up registers its lists.
AM_Model* LoopedCharmModel() {
    formats::MxdModel m;
    m.name = "MODELS/ACCS/LOOPED_CHARM";
    formats::MxdSocket loop;
    loop.name = "Loop";
    loop.offset[2] = 0.1f;
    m.sockets.push_back(loop);
    AM_Model* model = nullptr;
    if (M::gAnimationManager.FindModel(0, m.name.c_str(), &model)) return model;
    const std::vector<uint8_t> mxd = formats::WriteMxd(m);
    BufferedStream* stream = BufferedStream::OpenFromMemory(mxd.data(), static_cast<int32_t>(mxd.size()));
    const int error = M::gAnimationManager.RegisterModel(m.name.c_str(), &model, stream);
    stream->Close();
    return error == 0 ? model : nullptr;
}

// The head's look times come from its "HeadDir" socket: a head at rest
// looks straight ahead (the middle of both ranges); turned, the yaw time
// moves through the tuning's -102.5 to 102.5 degrees and stays at its end
// beyond them; bowed, the pitch time drops through -40 to 40 degrees.
TEST_F(StartupHumanoid, TheHeadsLookTimesFollowItsHeadDirSocket) {
    CClump* clump = HumanoidClump();
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, clump), 0);
    AM_RenObj obj;
    ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&obj, formats::kHumanoidIdle, m_model, true, true), 0);
    ASSERT_NE(m_model->GetSocket(HashUCstring("HeadDir")), nullptr);
    auto ped = std::make_unique<CPed>();
    ped->m_pAnimInstance = &obj;
    constexpr float kDeg = 3.14159265f / 180.0f;
    struct Case {
        float yawDeg, pitchDeg, yawTime, pitchTime;
    } cases[] = {
        {0, 0, 0.5f, 0.5f},       {51.25f, 0, 0.75f, 0.5f}, {-102.5f, 0, 0.0f, 0.5f},
        {-130, 0, 0.0f, 0.5f},    {130, 0, 1.0f, 0.5f},     {0, -20, 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        CMatrix turn, bow;
        turn.SetRotateZ(c.yawDeg * kDeg);
        bow.SetRotateX(c.pitchDeg * kDeg);
        CMatrix head;
        CMatrix::Multiply(head, bow, turn);
        head.pos = obj.GetJointMatrix(formats::kHjHead)->pos;
        *obj.EditJointMatrix(formats::kHjHead) = head;
        ped->CalcHeadParametricTimes();
        EXPECT_NEAR(ped->m_afHeadTrackParametric[0], c.yawTime, 1e-3f) << c.yawDeg << " " << c.pitchDeg;
        EXPECT_NEAR(ped->m_afHeadTrackParametric[1], c.pitchTime, 1e-3f) << c.yawDeg << " " << c.pitchDeg;
    }
    ped->m_pAnimInstance = nullptr;
    ASSERT_EQ(M::gAnimationManager.DestroyModelInstance(&obj, true), 0);
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, nullptr), 0);
    CClump::Destroy(clump);
}

// The conversation camera frames a ped by its head joint. A figure not yet
// posed this frame is posed where its ped stands now: one just made, or
// just moved by a script, is framed there and not where it was last drawn.
TEST_F(StartupHumanoid, TheHeadIsFoundWhereThePedStandsNow) {
    CClump* clump = HumanoidClump();
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, clump), 0);
    AM_RenObj obj;
    ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&obj, formats::kHumanoidIdle, m_model, true, true), 0);
    auto ped = std::make_unique<CPed>();
    ped->m_pAnimInstance = &obj;
    ped->m_pQvlObject = obj.m_pClump;
    for (const CVector& at : {CVector(-91.0f, -395.0f, 0.2f), CVector(-92.0f, -391.5f, 0.2f)}) {
        ped->SetPosition(at);
        CVector head;
        ASSERT_TRUE(camlink::NamedJointPosition(*ped, "Head", &head));
        EXPECT_LT(std::hypot(head.x - at.x, head.y - at.y), 0.3f) << at.x << " " << at.y;
        EXPECT_GT(head.z - at.z, 1.0f) << at.x << " " << at.y;
        M::gAnimationManager.EndOfFrameUpdate();
    }
    ped->m_pAnimInstance = nullptr;
    ped->m_pQvlObject = nullptr;
    ASSERT_EQ(M::gAnimationManager.DestroyModelInstance(&obj, true), 0);
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, nullptr), 0);
    CClump::Destroy(clump);
}

TEST_F(StartupHumanoid, AnAccessoryInItsHandSwingsWithTheWalk) {
    // A charm made for the test, lent a model index nothing else uses: hung
    // by its frame, or by its own socket (which then meets the hand's).
    int index = 0;
    for (index = 11990; index > 0 && CModelInfo::GetModelInfo(index) != nullptr; --index) {
    }
    ASSERT_GT(index, 0);
    AM_Model* looped = LoopedCharmModel();
    ASSERT_NE(looped, nullptr);
    const int loopName = g_AccessoryStringDictionary.AddEntry("Loop");
    ASSERT_GE(loopName, 0);

    CClump* clump = HumanoidClump();
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, clump), 0);
    unsigned int hand = 0;
    const AM_Socket* socket = m_model->GetSocket(HashUCstring("RightHand"), &hand);
    ASSERT_NE(socket, nullptr);

    for (const bool ownSocket : {false, true}) {
        SCOPED_TRACE(ownSocket ? "by its own socket" : "by its frame");
        CAccessoryModelInfo charm;
        charm.SetModelName("handcharm");
        CModelInfo::ms_modelInfoPtrs[index] = &charm;
        CClump* charmClump = new CClump;
        charmClump->SetFrame(new CFrame);
        charm.SetClump(charmClump, true);
        if (ownSocket) {
            charm.m_pAnimModel = looped;
            ASSERT_EQ(M::gAnimationManager.SetDFF(looped, charmClump), 0);
        }
        // Where the charm's socket lands: its own one, a tenth up from its
        // middle, or its middle.
        CMatrix charmSocket;
        if (ownSocket) charmSocket.pos = CVector(0.0f, 0.0f, 0.1f);

        AM_RenObj body;
        ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&body, formats::kHumanoidWalk, m_model, true, true), 0);
        auto* worn = new CAccessory;
        ASSERT_NE(worn, nullptr);
        worn->Initialise(index, ownSocket ? loopName : -1, &body, static_cast<int>(hand), nullptr);
        ASSERT_TRUE(worn->IsAttached());
        // Where the hand socket is after a step of the walk, and where the
        // charm's socket is (from its own matrix, which its drawn clump takes).
        auto step = [&](float dt, CVector* socketAt, CVector* charmAt) {
            M::gAnimationManager.Update(&body, dt, 1, nullptr);
            M::gAnimationManager.EndOfFrameUpdate();
            CMatrix offset;
            offset.SetRotate(socket->GetRotation());
            offset.pos = socket->GetTranslation();
            *socketAt = (*body.GetJointMatrix(socket->m_joint) * offset).pos;
            CVector held;
            ASSERT_TRUE(worn->GetAccessoryPositionWorkAroundAM(&held));
            const CMatrix* placed = worn->GetMatrix();
            ASSERT_NE(placed, nullptr);
            EXPECT_NEAR((placed->pos - held).Magnitude(), 0.0f, 1e-4f);
            *charmAt = (*placed * charmSocket).pos;
        };
        CVector socketAt, first, later;
        step(0.0f, &socketAt, &first);
        EXPECT_NEAR((first - socketAt).Magnitude(), 0.0f, 1e-4f) << "worn on the hand from the start";
        float furthest = 0.0f;
        for (int frame = 0; frame < 12; ++frame) {
            step(0.1f, &socketAt, &later);
            EXPECT_NEAR((later - socketAt).Magnitude(), 0.0f, 1e-4f) << "frame " << frame;
            furthest = std::max(furthest, (later - first).Magnitude());
        }
        EXPECT_GT(furthest, 0.1f) << "the hand swings, and the charm with it";

        delete worn;
        EXPECT_EQ(body.m_Attachments.Count(), 0);
        ASSERT_EQ(M::gAnimationManager.DestroyModelInstance(&body, true), 0);
        if (ownSocket) {
            ASSERT_EQ(M::gAnimationManager.SetDFF(looped, nullptr), 0);
            charm.m_pAnimModel = nullptr;
        }
        charm.DeleteQvlObject();
        CModelInfo::ms_modelInfoPtrs[index] = nullptr;
    }
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, nullptr), 0);
    CClump::Destroy(clump);
}

TEST_F(StartupHumanoid, ABodyLeftBehindStartsItsBaseAnimationAgain) {
    CClump* clump = HumanoidClump();
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, clump), 0);
    AM_RenObj body;
    ASSERT_EQ(M::gAnimationManager.CreateModelInstance(&body, formats::kHumanoidWalk, m_model, true, true), 0);
    for (int frame = 0; frame < 3; ++frame) {
        M::gAnimationManager.Update(&body, 0.2f, 1, nullptr);
        M::gAnimationManager.EndOfFrameUpdate();
    }
    AM_AnimTrack* base = body.GetAnimTrack(0);
    ASSERT_NE(base, nullptr);
    EXPECT_GT(base->m_aTrackers[0].m_fTime, 0.3f);

    auto* vehicle = new CAutomobile;
    ASSERT_NE(vehicle, nullptr);
    vehicle->m_pAnimInstance = &body;
    vehicle->RestartBaseAnimation();
    AM_AnimTrack* restarted = body.GetAnimTrack(0);
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(restarted->GetAnimIndex(0), formats::kHumanoidWalk);
    EXPECT_FLOAT_EQ(restarted->m_aTrackers[0].m_fTime, 0.0f);
    // Without a body there is nothing to restart.
    vehicle->m_pAnimInstance = nullptr;
    vehicle->RestartBaseAnimation();
    delete vehicle;

    ASSERT_EQ(M::gAnimationManager.DestroyModelInstance(&body, true), 0);
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, nullptr), 0);
    CClump::Destroy(clump);
}

// A ped of a model the ped list names takes an instance of the humanoid:
// its limbs' effectors by chain name, the arms' handed to its reach
// drivers, its motion controller on the instance, and motion blur keeping
// its joints under their skeleton's parents. Its end gives the instance
// back.
TEST_F(StartupHumanoid, APedOfTheHumanoidTakesItsLimbsAndController) {
    CClump* clump = HumanoidClump();
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, clump), 0);
    // The descriptions' stores, when no level made them here.
    if (CModelInfo::ms_pedModelStore == nullptr) CModelInfo::Initialise();
    int index = 1;
    while (index < 1000 && CModelInfo::GetModelInfo(index) != nullptr) ++index;
    CPedModelInfo* info = CModelInfo::AddPedModel(index, "TOWN_FOLK", false);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->m_pAnimModel, m_model);
    const int instances = M::gAnimationManager.RenderObjectCount();

    auto* ped = new CPed(index);
    ASSERT_NE(ped, nullptr);
    AM_RenObj* body = ped->m_pAnimInstance;
    ASSERT_NE(body, nullptr);
    ASSERT_NE(ped->m_pQvlObject, nullptr);
    EXPECT_EQ(body->m_pPostAnimCallback, &CPed::AnimProcControlCB);
    EXPECT_EQ(body->m_pUserData, ped);
    // The motion the animation extracts is what the ped walks by.
    EXPECT_EQ(body->m_pRootMotionOut, &ped->m_vecRootTranslation);
    EXPECT_EQ(body->m_pRootTurnOut, &ped->m_qRootRotation);
    const char* chains[] = {"RightLeg", "LeftLeg", "Right", "LeftArm"};
    for (int slot = 0; slot < CPed::kNumEffectors; ++slot) {
        ASSERT_NE(ped->m_apEffectors[slot], nullptr) << chains[slot];
        EXPECT_STREQ(ped->m_apEffectors[slot]->m_pChain->m_szName, chains[slot]);
        EXPECT_EQ((ped->m_apEffectors[slot]->m_nFlags >> 29) & 1u, slot >= 2 ? 1u : 0u) << chains[slot];
    }
    // The feet's IK works the two leg chains.
    EXPECT_EQ(ped->m_apLegEffectors[0], ped->m_apEffectors[0]);
    EXPECT_EQ(ped->m_apLegEffectors[1], ped->m_apEffectors[1]);
    for (int arm : {MotionPed::kRightArm, MotionPed::kLeftArm}) {
        ASSERT_NE(ped->m_apReachDrivers[arm], nullptr);
        EXPECT_EQ(ped->m_apReachDrivers[arm]->GetPed(), ped);
        EXPECT_EQ(ped->m_apReachDrivers[arm]->GetEffector(), ped->GetArmEffector(arm));
    }
    ASSERT_NE(ped->m_pMotionController, nullptr);
    EXPECT_EQ(ped->m_pMotionController->GetObject(), body);
    EXPECT_EQ(ped->m_pMotionController->GetIKGroupA().GetEffector(), ped->GetArmEffector(MotionPed::kRightArm));
    EXPECT_EQ(ped->m_pMotionController->GetIKGroupB().GetEffector(), ped->GetArmEffector(MotionPed::kLeftArm));
    EXPECT_EQ(ped->m_pFloorMotionDriver->GetPed(), ped);

    MotionBlurPose pose;
    ASSERT_TRUE(EntityMotionBlurPose(ped, pose));
    ASSERT_EQ(pose.numParents, formats::kHumanoidJoints);
    for (int j = 1; j < formats::kHumanoidJoints; ++j) {
        EXPECT_EQ(pose.parents[j], formats::HumanoidJointAt(j).parent) << formats::HumanoidJointAt(j).name;
    }

    // Riding a vehicle at speed 1, the neck wobbles by up to 20 %, the body
    // by up to 10 %; the root keeps its size.
    auto* vehicle = new CAutomobile;
    ASSERT_NE(vehicle, nullptr);
    vehicle->m_vecMoveSpeed = vehicle->GetForwardVector();
    ped->SetVehicle(vehicle);
    float neck = 0.0f;
    for (int frame = 0; frame < 4; ++frame) {
        for (int j = 0; j < formats::kHumanoidJoints; ++j) body->EditJointMatrix(j)->SetUnity();
        ped->PreRender();
        const float x = body->GetJointMatrix(formats::kHjNeck)->right.Magnitude();
        const float spine = body->GetJointMatrix(formats::kHjSpine)->forward.Magnitude();
        EXPECT_GE(x, 0.8f - 1e-5f);
        EXPECT_LE(x, 1.2f + 1e-5f);
        EXPECT_GE(spine, 0.9f - 1e-5f);
        EXPECT_LE(spine, 1.1f + 1e-5f);
        EXPECT_FLOAT_EQ(body->GetJointMatrix(formats::kHjRoot)->up.Magnitude(), 1.0f);
        neck += std::fabs(x - 1.0f);
    }
    EXPECT_GT(neck, 0.0f) << "it wobbles";
    ped->SetVehicle(nullptr);
    delete vehicle;

    delete ped;
    EXPECT_EQ(M::gAnimationManager.RenderObjectCount(), instances) << "the instance went with the ped";
    CModelInfo::SetModelInfo(index, nullptr);
    ASSERT_EQ(M::gAnimationManager.SetDFF(m_model, nullptr), 0);
    CClump::Destroy(clump);
}

}  // namespace

namespace {

TEST(StartupMotionControl, RegistersTheJointConstraintsDriverModel) {
    PrepareSkeletonHost();
    AM_Model* model = nullptr;
    ASSERT_TRUE(M::gAnimationManager.FindModel(0, formats::kMotionControlModel, &model));
    ASSERT_NE(model->m_pHierarchy, nullptr);
    EXPECT_EQ(model->m_pHierarchy->m_numJoints, 2u);
    EXPECT_NE(model->m_pHierarchy->m_nFlags & AM_Hierarchy::kLoaded, 0u) << "cached at start-up";
    EXPECT_NE(model->m_nFlags & AM_Model::kClumpLoaded, 0u) << "its clump read from the disc";
    ASSERT_NE(model->m_pClump, nullptr);
}

// A joint constraint drives its joint from an instance of that model: the
// held pose puts the driver one metre above the placement.
TEST(StartupMotionControl, AConstraintFollowsItsDriverObject) {
    PrepareSkeletonHost();
    CPools::Initialise();
    auto* constraint = new JointConstraint;
    ASSERT_NE(constraint, nullptr);
    constraint->AddRef();
    ASSERT_EQ(constraint->GetInitResult(), 0);
    ASSERT_NE(constraint->GetDriverObject(), nullptr);
    CMatrix placement;
    placement.pos = CVector(3.0f, -2.0f, 0.5f);
    constraint->SetMatrix(placement);
    constraint->Update(0.05f);
    constraint->Update(0.05f);  // half way through its blend in
    const CVector at = constraint->GetPosition();
    EXPECT_NEAR(at.x, 3.0f, 1e-4f);
    EXPECT_NEAR(at.y, -2.0f, 1e-4f);
    EXPECT_NEAR(at.z, 0.5f + formats::kMotionControlHeight, 1e-4f);
    EXPECT_FLOAT_EQ(constraint->GetWeight(), 0.5f) << "its object has a pose";
    constraint->Release();
}

}  // namespace
