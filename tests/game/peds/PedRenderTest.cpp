// The ped's render and animation hooks: the animation groups it keeps
// resident, the held weapon's alpha, who is drawn from a vehicle, motion
// blur that plays out, the flashlight's beam and the collision after the
// animation.
#include <gtest/gtest.h>

#include <cstring>

#include "base/Hash.h"
#include "base/Timer.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/ClumpMotionBlur.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/core/CameraService.h"
#include "game/core/HudService.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/FlashLights.h"
#include "game/world/EntityMotionBlur.h"
#include "support/StandIns.h"
#include "support/WorldTestSupport.h"

namespace {

// Gives a ped a hand-built animation chain: body points to model, model to hierarchy, hierarchy to
// six groups. All of these are members of the fixture, not of the ped, so a test can read the
// reference counts directly and the ped must be unhooked from them before it is deleted.
class PedRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        CTimer::ms_fTimeStep = 50.0f;  // one second a frame
        hierarchy.m_numGroups = 6;
        hierarchy.m_pGroups = groups;
        model.m_pHierarchy = &hierarchy;
        body.m_pModel = &model;
        ped = new CPed;
        ped->m_pAnimInstance = &body;
        ped->m_nModelIndex = 1;  // an index no model (the stop sign among them) holds
    }
    // The order matters. The ped lets go of the fixture's body first, and is deleted while any
    // vehicle it still points to is alive. The time step and the blur hooks are global, so they
    // are put back for the tests that follow.
    void TearDown() override {
        ped->m_pAnimInstance = nullptr;
        ped->DetachFromQvlObject();
        delete ped;
        for (CVehicle* v : vehicles) delete v;
        hierarchy.m_pGroups = nullptr;
        hierarchy.m_numGroups = 0;
        model.m_pHierarchy = nullptr;
        CTimer::ms_fTimeStep = 1.0f;
        SetClumpMotionBlurHooks({});
    }
    int Refs(int group) const { return groups[group].m_nRefCount; }
    // Looks at the ped's own entries, where Refs looks at the group's count. The tests check both,
    // since an entry and its reference have to come and go together.
    bool Holds(int group) const {
        for (const CPed::AnimGroupRef& ref : ped->m_aAnimGroupRefs)
            if (ref.group == group) return true;
        return false;
    }

    AM_AnimGroup groups[6];
    AM_Hierarchy hierarchy;
    AM_Model model;
    AM_RenObj body;
    CPed* ped = nullptr;
    std::vector<CVehicle*> vehicles;
};

TEST_F(PedRender, FourGroupsAreHeldAtMostAndAHeldOneKeepsItsTime) {
    for (int g = 0; g < 5; ++g) ped->AddAnimGroupReference(g);
    for (int g = 0; g < 4; ++g) EXPECT_EQ(Refs(g), 1) << g;
    EXPECT_EQ(Refs(4), 0) << "a fifth group is not held";
    EXPECT_FALSE(Holds(4));

    ped->UpdateAnimGroupReferences();  // 19 seconds left
    ped->AddAnimGroupReference(2);
    EXPECT_EQ(Refs(2), 1) << "no second reference";
    // Groups 0 to 3 were added in order to an empty table, so group 2 sits in entry 2. Its time is
    // still 20 - 1 = 19 after the second add.
    EXPECT_FLOAT_EQ(ped->m_aAnimGroupRefs[2].secondsLeft, 19.0f) << "and no fresh 20 seconds";

    ped->RemoveAnimGroupReference(1);
    EXPECT_EQ(Refs(1), 0);
    ped->AddAnimGroupReference(4);
    EXPECT_EQ(Refs(4), 1) << "the freed entry takes it";
    EXPECT_TRUE(Holds(4));

    // Groups the hierarchy lacks, and none at all, take no entry.
    ped->RemoveAnimGroupReference(4);
    // The hierarchy has six groups, so 9 is out of range. By now groups 0, 2 and 3 are held and
    // one entry is free, which is why the count below must come to 1.
    ped->AddAnimGroupReference(9);
    ped->AddAnimGroupReference(-1);
    EXPECT_FALSE(Holds(9));
    int free = 0;
    for (const CPed::AnimGroupRef& ref : ped->m_aAnimGroupRefs) free += ref.group == -1 ? 1 : 0;
    EXPECT_EQ(free, 1) << "-1 stays the mark of a free entry";
}

TEST_F(PedRender, ReferencesRunOutAfterTwentySecondsOnce) {
    groups[0].m_nRefCount = 1;  // someone else holds group 0 as well
    ped->AddAnimGroupReference(0);
    ped->AddAnimGroupReference(3);
    // Each update takes one second off at this time step, so 19 calls leave both references
    // standing and the twentieth drops them. Group 0 goes from 2 back to the 1 it started with.
    for (int s = 0; s < 19; ++s) ped->UpdateAnimGroupReferences();
    EXPECT_EQ(Refs(0), 2);
    EXPECT_EQ(Refs(3), 1);
    ped->UpdateAnimGroupReferences();
    EXPECT_EQ(Refs(0), 1) << "the other holder keeps its reference";
    EXPECT_EQ(Refs(3), 0);
    EXPECT_FALSE(Holds(0));

    // Dropped by a hit reaction, a reference is not dropped again by the
    // count-down.
    ped->AddAnimGroupReference(0);
    ped->UpdateAnimGroupReferences();
    ped->RemoveAnimReferences();
    EXPECT_EQ(Refs(0), 1);
    // 25 more seconds run well past the 20 the entry was given. A second drop would take the other
    // holder's reference and bring the count to 0.
    for (int s = 0; s < 25; ++s) ped->UpdateAnimGroupReferences();
    EXPECT_EQ(Refs(0), 1);
}

TEST_F(PedRender, ClearLetsGoOfTheGroups) {
    ped->AddAnimGroupReference(5);
    ped->Clear();
    EXPECT_EQ(Refs(5), 0);
    EXPECT_FALSE(Holds(5));
}

// The rows fit the ped's alpha less a quarter of what it lacks to 255, and never below 0. At 200
// it lacks 55, 55 / 4 = 13, leaving 187; at 127 it lacks 128, leaving 95; at 40 the cut of 53 is
// more than there is, so the weapon is gone while the ped still shows.
TEST(PedRenderWeapon, TheWeaponFadesFasterThanThePed) {
    const struct {
        int ped, weapon;
    } cases[] = {{255, 255}, {127, 95}, {200, 187}, {40, 0}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(CPed::WeaponAlphaFor(c.ped), c.weapon) << c.ped;
}

// A vehicle that says whether it is a bike.
class PedRenderVehicle : public CAutomobile {
public:
    explicit PedRenderVehicle(bool bike) : m_bBike(bike) {}
    bool IsBike() const override { return m_bBike; }
    bool m_bBike;
};

TEST_F(PedRender, PassengersFarFromTheCameraAreNotDrawnUnlessOnABike) {
    CClump clump;
    ped->AttachToQvlObject(&clump);
    const CVector camera = CameraService().Position();
    struct Case {
        bool inVehicle, bike, player;
        float distance;
        bool drawn;
    } cases[] = {
        {true, false, false, 30.0f, false}, {true, true, false, 30.0f, true}, {true, false, true, 30.0f, true},
        {true, false, false, 24.0f, true},  {false, false, false, 30.0f, true},
    };
    // Only the first row is skipped: in a vehicle, not a bike, not a player, and 30 away. Each
    // other row changes one of those conditions and is drawn, with the distance limit somewhere
    // between 24 and 30.
    for (const Case& c : cases) {
        PedRenderVehicle* vehicle = nullptr;
        if (c.inVehicle) vehicles.push_back(vehicle = new PedRenderVehicle(c.bike));
        ped->SetVehicle(vehicle);
        // Rows share one ped, so the vehicle of the row before is cleared by hand to make this one
        // truly on foot.
        if (!c.inVehicle) ped->m_pMyVehicle = nullptr;
        ped->m_nPedType = c.player ? 13 : 1;
        ped->SetPosition(camera + CVector(0.0f, c.distance, 0.0f));
        // The counter is a running total, so only its change across the one Render call tells
        // whether the ped was drawn.
        const int before = CEntity::numEntitiesRendered;
        ped->Render();
        EXPECT_EQ(CEntity::numEntitiesRendered - before, c.drawn ? 1 : 0)
            << c.inVehicle << c.bike << c.player << " at " << c.distance;
    }
}

TEST_F(PedRender, TurningBlurOffLetsTheTrailPlayOut) {
    SetClumpMotionBlurHooks({&EntityMotionBlurPose, &EntityMotionBlurRender});
    CClump clump;
    ped->AttachToQvlObject(&clump);
    ped->AllocateMotionBlurMemory(3);
    ASSERT_NE(ped->m_pBodyBlur, nullptr);
    ped->SetMotionBlur(0.1f, 0.0f, 3, 80.0f, 20.0f, 0, nullptr);
    ped->SetUseMotionBlur(true);
    // Four draws against room for three frames: the trail fills and then stays at 3.
    for (int f = 0; f < 4; ++f) ped->Render();
    EXPECT_EQ(ped->m_pBodyBlur->GetFramesInUse(), 3);

    ped->SetUseMotionBlur(false);
    // Switching off does not clear the flag at once. It stays set while ghosts remain and falls on
    // the draw that uses up the last, 3 to 2 to 1 to 0. The bound of 10 ends the loop should the
    // flag never fall.
    EXPECT_TRUE(ped->m_bUseMotionBlur);
    int draws = 0;
    while (ped->m_bUseMotionBlur && draws < 10) {
        ped->Render();
        ++draws;
    }
    EXPECT_FALSE(ped->m_bUseMotionBlur);
    EXPECT_EQ(draws, 3) << "one ghost fewer each draw";

    // Without its memory nothing is blurred: the ped is drawn plainly.
    ped->DeleteMotionBlurs();
    ped->SetUseMotionBlur(true);
    ped->Render();
    EXPECT_FALSE(ped->m_bUseMotionBlur);
}

TEST_F(PedRender, TheFlashlightShinesFromItsSocket) {
    // Without a skeleton the socket's offset is where it is.
    AM_SocketOffSet socket;
    // The socket is found by the hash of its name, so this must be the name UpdateFlashLight looks
    // for.
    socket.m_hash = HashUCstring("FxNode");
    socket.m_offset = CVector(4.0f, 5.0f, 1.5f);
    model.m_pSockets = &socket;
    model.m_numSockets = 1;
    // The list of lights is global, so it is emptied before each update to make the count that
    // call's alone.
    g_FlashLights.Clear();
    ped->UpdateFlashLight();
    ASSERT_EQ(g_FlashLights.GetNumLights(), 1);
    const flLight& light = g_FlashLights.GetLight(0);
    EXPECT_EQ(light.position, CVector(4.0f, 5.0f, 1.5f));
    EXPECT_EQ(light.direction, CVector(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(light.lengthScale, 1.0f) << "nothing in the way";
    EXPECT_FLOAT_EQ(light.halo.green, 17.0f / 255.0f);
    EXPECT_FLOAT_EQ(light.corona.alpha, 220.0f / 255.0f);
    EXPECT_FLOAT_EQ(light.length, 6.0f);

    model.m_numSockets = 0;
    g_FlashLights.Clear();
    ped->UpdateFlashLight();
    EXPECT_EQ(g_FlashLights.GetNumLights(), 0) << "no socket, no beam";
    model.m_pSockets = nullptr;
}

// A HUD whose conversation holds one ped.
class PedRenderConversation : public NoHudService {
public:
    // The null test is needed because talking starts out null, and a null ped would otherwise
    // match it.
    bool IsPedInConversation(const CPed* ped) const override { return ped != nullptr && ped == talking; }
    const CPed* talking = nullptr;
};

TEST_F(PedRender, APedInAConversationCountsAsOnScreen) {
    SetCameraService(&TheCameraService());
    g_CameraManager.m_vecPosition = CVector(0, 0, 0);
    standins::SetViewRange(100.0f);
    PedRenderConversation hud;
    SetHudService(&hud);
    CClump clump;
    ped->AttachToQvlObject(&clump);
    // At 500 from the camera the ped is far beyond the view range of 100, so only the conversation
    // can make it count as on screen.
    ped->SetPosition(500.0f, 0.0f, 0.0f);
    EXPECT_FALSE(ped->GetIsOnScreen());
    ped->UpdateAnim();
    EXPECT_TRUE(ped->GetFlag(EF_OFF_SCREEN));

    hud.talking = ped;
    EXPECT_TRUE(ped->GetIsOnScreen());
    // Cleared by hand because the earlier update set it; what is checked is that UpdateAnim does
    // not set it again.
    ped->SetFlag(EF_OFF_SCREEN, false);
    ped->UpdateAnim();
    EXPECT_FALSE(ped->GetFlag(EF_OFF_SCREEN)) << "it keeps animating while it talks";
    // The HUD is a local of this test, so the global service must stop pointing to it before it
    // goes out of scope.
    SetHudService(nullptr);
    SetCameraService(nullptr);
    standins::SetViewRange(0.0f);
}

TEST_F(PedRender, DrivenLocomotionTurnsTheMotionIntentionOnlyWhileAJointGroupMovesIt) {
    ASSERT_NE(ped->m_pPedActionTree, nullptr);
    // Both are references into the action tree, so they show what the update writes without being
    // fetched again.
    CVector& intention = ped->m_pPedActionTree->m_IntentionVectors[0];
    float& speed = ped->m_pPedActionTree->m_CycleInfo.m_fCycleValue4;
    ped->SetPosition(3.0f, 4.0f, 1.0f);
    ped->m_vecPushTarget = CVector(0.0f, 0.0f, 7.0f);  // height is not a way to go
    const CVector before = intention;
    const struct {
        bool adjusting, driven;
        CVector target;
        bool turns;
    } cases[] = {
        {true, true, CVector(0.0f, 0.0f, 7.0f), true},
        {false, true, CVector(0.0f, 0.0f, 7.0f), false},
        {true, false, CVector(0.0f, 0.0f, 7.0f), false},
        {true, true, CVector(3.01f, 4.0f, 0.0f), false},  // within 0.02: there already
    };
    for (const auto& c : cases) {
        intention = before;
        // The value -1 is a mark no update is expected to leave in the driven rows: finding 0
        // proves the cycle was stopped rather than merely untouched.
        speed = -1.0f;
        ped->m_bMotionControllerAdjusting = c.adjusting;
        ped->m_bDrivenLocomotion = c.driven;
        ped->m_vecPushTarget = c.target;
        ped->UpdateAnimPreRender();
        if (c.turns) {
            // Ped (3, 4) less target (0, 0) is 5 long, so the unit vector is (0.6, 0.8), with
            // height left out. The speed covers that distance in one frame: 5 * 50 / 50 = 5.
            EXPECT_NEAR(intention.x, 0.6f, 1e-5f);
            EXPECT_NEAR(intention.y, 0.8f, 1e-5f);
            EXPECT_EQ(intention.z, 0.0f);
            EXPECT_NEAR(speed, 5.0f * 50.0f / CTimer::ms_fTimeStep, 1e-3f) << "the cycle walks it there";
        } else {
            EXPECT_EQ(intention, before) << c.adjusting << c.driven;
            if (c.adjusting && c.driven) {
                EXPECT_EQ(speed, 0.0f) << "there already: the cycle stops";
            }
        }
    }
}

TEST_F(PedRender, AnchoredPedsCollideAfterTheirAnimation) {
    EXPECT_FALSE(ped->CollidePostAnimUpdate());
    ped->m_PedFlags.Set(kPedFlagAnchoredToVehicle, true);
    EXPECT_TRUE(ped->CollidePostAnimUpdate());
}

}  // namespace
