// A ped's update of the frame: the grabbed ped's deferral, the freeze of a
// script ped over missing collision, the player's fall-through guard, the
// per-frame counters and flags, and holding hands.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "engine/input/Pad.h"
#include "engine/input/Pads.h"
#include "game/actiontree/Catalogues.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/ReachDriver.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/Building.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"
#include "support/VehicleClasses.h"

namespace {

constexpr int kYardSlab = 5201;
constexpr int kGuardedPlayerType = 13;
constexpr int kIndoorArea = 2;

class PedControl : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        SetCameraService(nullptr);
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_snTimeInMilliseconds = 0;
        CTimer::m_FrameCounter = 1;
        CGameState::currArea = 0;
        CPed::gPlayerFallenThroughCounter = 0;
    }
    void TearDown() override {
        CameraService().SetScreenFade(0.0f, 0);
        for (CPed* p : peds_) {
            if (ActionController* c = p->GetActionController()) c->m_pCurrentNode = nullptr;
            delete p;
        }
        peds_.clear();
        for (CEntity* e : others_) delete e;
        others_.clear();
        CPed::gPlayerFallenThroughCounter = 0;
        CPed::gPlayerIsSwimming = false;
        CGameState::currArea = 0;
        CTimer::m_snPreviousTimeInMilliseconds = 0;
        QueryWorld::TearDown();
    }
    CPed* Ped(const CVector& at, uint8_t createdBy = 1) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), createdBy);
        peds_.push_back(ped);
        ped->SetPosition(at);
        ped->m_vecPreviousPosition = at;
        return ped;
    }
    CPed* Player(const CVector& at) {
        CPed* ped = Ped(at);
        ped->m_nPedType = kGuardedPlayerType;
        g_Controller0Ped = ped;
        return ped;
    }
    // A bank under the root with one leaf playing one track.
    static std::unique_ptr<ActionNodeBankWithCompressedData> OneLeafTree(RootScope& root, const std::string& bank,
                                                                         const std::string& leaf) {
        // The leaf's track is played only when its kind is registered; the
        // program's other tests may or may not have done so first.
        if (Track::m_TrackRegistry.GetFactory(ActionTreeName("Print")) == nullptr) {
            InstallActionTreeCatalogues();
            Track::Init();
        }
        std::vector<uint8_t> image;
        std::string error;
        std::string text = "track keep Print s32 8 1\nbank ";
        text += bank;
        text += " {\n leaf ";
        text += leaf;
        text += " play keep\n}\n";
        EXPECT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
        std::unique_ptr<ActionNodeBankWithCompressedData> tree(
            CompressedActionTree::decompress(image.data(), image.size(), "Leaf.cat", &error));
        EXPECT_TRUE(tree) << error;
        if (tree == nullptr) return tree;
        root.root()->AddChildActionNode(tree.get());
        tree->SetParent(root.root());
        return tree;
    }
    std::vector<CPed*> peds_;
    std::vector<CEntity*> others_;
};

// A grabbed ped's update waits for the world's second pass: the first call
// only asks for it and does none of the rest (its dive count and flag 31
// stay), the second runs in full.
TEST_F(PedControl, AGrabbedPedDefersItsUpdateToTheSecondPass) {
    CPed* ped = Ped({0.0f, 0.0f, 0.0f});
    ped->m_bGrappleRCV = true;
    ped->m_nDiveState = 2;
    ped->m_PedFlags.Set(kPedFlagRefreshAvoidance, true);
    ped->ProcessControl();
    EXPECT_TRUE(ped->GetFlag(CPhysical::kEfControlled9));
    EXPECT_EQ(ped->m_nDiveState, 2);
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagRefreshAvoidance));

    ped->ProcessControl();
    EXPECT_FALSE(ped->GetFlag(CPhysical::kEfControlled9)) << "the physical step clears the request";
    EXPECT_EQ(ped->m_nDiveState, 1);
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagRefreshAvoidance));
}

// A script ped over collision that is not loaded, far from the player,
// freezes where it stands until ground is found under it.
TEST_F(PedControl, AScriptPedWaitsFrozenUntilItsGroundIsThere) {
    Player({0.0f, 0.0f, 0.0f});
    CPed* ped = Ped({150.0f, 150.0f, 3.0f}, 2);
    ped->m_nDiveState = 2;
    ped->ProcessControl();
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagAsleep));
    EXPECT_EQ(ped->m_nGravityFlags & 2, 0);
    EXPECT_EQ(ped->m_vecGatherPosition, CVector(1000.0f, 1000.0f, 1000.0f));
    EXPECT_EQ(ped->m_nDiveState, 2) << "the update ends at the freeze";
    // Frozen, it does not fall.
    ped->ApplyMoveSpeed();
    EXPECT_EQ(ped->GetPosition(), CVector(150.0f, 150.0f, 3.0f));

    AddModel(kYardSlab, MODELINFO_SIMPLE, query_fixture::BoxModel({-4.0f, -4.0f, -1.0f}, {4.0f, 4.0f, 0.0f}));
    Place<CBuilding>(kYardSlab, {150.0f, 150.0f, 1.0f});
    ped->ProcessControl();
    EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagAsleep));
    EXPECT_EQ(ped->m_nGravityFlags & 2, 2);
    EXPECT_EQ(ped->m_nDiveState, 1);
    ped->ApplyMoveSpeed();
    EXPECT_LT(ped->GetPosition().z, 3.0f) << "released, it falls again";
}

// A frozen script ped in a vehicle holds the vehicle still instead, and
// lets it go with the ped.
TEST_F(PedControl, AFrozenDriverHoldsItsVehicle) {
    auto* car = new CAutomobile;
    others_.push_back(car);
    CPed* driver = Ped({-150.0f, 150.0f, 3.0f}, 2);
    driver->SetVehicle(car);
    driver->ProcessControl();
    EXPECT_TRUE(car->GetFlag(EF_STATIC));
    EXPECT_TRUE(driver->m_PedFlags.Get(kPedFlagAsleep));
    // Once frozen, later frames leave the vehicle as it is.
    car->SetIsStatic(false);
    driver->ProcessControl();
    EXPECT_FALSE(car->GetFlag(EF_STATIC));

    AddModel(kYardSlab, MODELINFO_SIMPLE, query_fixture::BoxModel({-4.0f, -4.0f, -1.0f}, {4.0f, 4.0f, 0.0f}));
    Place<CBuilding>(kYardSlab, {-150.0f, 150.0f, 1.0f});
    Player({0.0f, 0.0f, 0.0f});
    car->SetIsStatic(true);
    driver->ProcessControl();
    EXPECT_FALSE(car->GetFlag(EF_STATIC));
    EXPECT_FALSE(driver->m_PedFlags.Get(kPedFlagAsleep));
    driver->SetVehicle(nullptr);
    driver->m_pLastVehicle = nullptr;
}

// Only script peds that stand on nothing freeze.
TEST_F(PedControl, OtherPedsDoNotFreeze) {
    CBuilding* ground = nullptr;
    AddModel(kYardSlab, MODELINFO_SIMPLE, query_fixture::BoxModel({-4.0f, -4.0f, -1.0f}, {4.0f, 4.0f, 0.0f}));
    ground = Place<CBuilding>(kYardSlab, {-150.0f, -150.0f, -50.0f});
    CPed* ambient = Ped({150.0f, 150.0f, 3.0f}, 1);
    CPed* standing = Ped({150.0f, 150.0f, 3.0f}, 2);
    standing->m_pStandingOnEntity = ground;
    for (CPed* ped : {ambient, standing}) {
        ped->ProcessControl();
        EXPECT_FALSE(ped->m_PedFlags.Get(kPedFlagAsleep));
        EXPECT_EQ(ped->m_nGravityFlags, 3);
    }
}

// Indoors, the player standing below z = -9 dies on the 11th frame in a
// row, not the 10th; a fade, a dead player or coming back up resets the
// count.
TEST_F(PedControl, ThePlayerFallenThroughTheGroundDies) {
    CGameState::currArea = kIndoorArea;
    CPed* player = Player({0.0f, 0.0f, -9.0f});
    player->m_nGravityFlags = 0;
    CWorld::Player.m_nFellThrough = 0;
    trace::Clear();
    trace::Enable(true);
    for (int frame = 0; frame < 10; ++frame) player->ProcessControl();
    EXPECT_FALSE(player->m_bIsDead);
    EXPECT_EQ(CPed::gPlayerFallenThroughCounter, 10);
    EXPECT_EQ(CWorld::Player.m_nFellThrough, 0);
    player->ProcessControl();
    EXPECT_TRUE(player->m_bIsDead);
    EXPECT_EQ(CPed::gPlayerFallenThroughCounter, 0);
    EXPECT_EQ(CWorld::Player.m_nFellThrough, 1) << "the player record keeps the fall";
    CWorld::Player.m_nFellThrough = 0;
    const std::vector<std::string> entries = trace::Take();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), std::string("CPed::PlayerFellThrough(-1)")), 1);
    trace::Enable(false);

    struct Case {
        const char* name;
        float z;
        int fade;
        bool dead;
    } cases[] = {{"above -9", -8.9f, 0, false}, {"fading", -20.0f, 2, false}, {"dead", -20.0f, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->m_bIsDead = c.dead;
        player->SetPosition(0.0f, 0.0f, c.z);
        CameraService().SetScreenFade(0.0f, c.fade);
        CPed::gPlayerFallenThroughCounter = 5;
        for (int frame = 0; frame < 20; ++frame) player->ProcessControl();
        EXPECT_EQ(CPed::gPlayerFallenThroughCounter, 0);
        EXPECT_EQ(player->m_bIsDead, c.dead);
    }
}

// Outdoors below the sea's surface: a player deep enough to swim with no
// water under him has fallen through the sea floor and is counted; one
// wading in the shallows is not.
TEST_F(PedControl, ThePlayerUnderTheSeaIsCountedOnlyWhileSwimming) {
    CPed* player = Player({0.0f, 0.0f, -5.0f});
    player->m_nGravityFlags = 0;
    for (int frame = 0; frame < 3; ++frame) player->ProcessControl();
    EXPECT_TRUE(player->IsInLiquid());
    EXPECT_TRUE(CPed::gPlayerIsSwimming);
    EXPECT_EQ(CPed::gPlayerFallenThroughCounter, 3);
    player->SetPosition(0.0f, 0.0f, -0.5f);
    player->ProcessControl();
    EXPECT_TRUE(player->IsInLiquid());
    EXPECT_FALSE(CPed::gPlayerIsSwimming);
    EXPECT_EQ(CPed::gPlayerFallenThroughCounter, 0);
    player->SetPosition(0.0f, 0.0f, 2.0f);
    player->ProcessControl();
    EXPECT_FALSE(player->IsInLiquid());
    EXPECT_FALSE(player->m_bIsDead);
}

// Outdoors the sea lies below z = 0: the player is tested every frame, a
// civilian every 16th; in liquid a ped cannot be at 0 health and loses its
// drift. Indoors no ped is ever in liquid.
TEST_F(PedControl, TheLiquidTestFindsTheSeaOutdoorsOnly) {
    CPed* player = Player({0.0f, 0.0f, -1.0f});
    player->m_fHealth = -5.0f;
    player->m_fVerticalDrift = 3.0f;
    player->checkPedInliquid();
    EXPECT_TRUE(player->IsInLiquid());
    EXPECT_EQ(player->m_fLiquidSurfaceHeight, 0.0f);
    EXPECT_EQ(player->m_fHealth, 1.0f);
    EXPECT_EQ(player->m_fVerticalDrift, 0.0f);
    CGameState::currArea = kIndoorArea;
    player->checkPedInliquid();
    EXPECT_FALSE(player->IsInLiquid());
    CGameState::currArea = 0;

    CPed* civilian = Ped({5.0f, 0.0f, -1.0f});
    civilian->m_nRandomSeed = 0;
    CTimer::m_FrameCounter = 1;
    civilian->checkPedInliquid();
    EXPECT_FALSE(civilian->IsInLiquid()) << "not its frame";
    CTimer::m_FrameCounter = 15;
    civilian->checkPedInliquid();
    EXPECT_TRUE(civilian->IsInLiquid());
    civilian->SetPosition(5.0f, 0.0f, 2.0f);
    CTimer::m_FrameCounter = 16;
    civilian->checkPedInliquid();
    EXPECT_TRUE(civilian->IsInLiquid()) << "kept until its next test";
    CTimer::m_FrameCounter = 31;
    civilian->checkPedInliquid();
    EXPECT_FALSE(civilian->IsInLiquid());
}

// In the water a ped other than the player lets its tether go and its task
// controller takes up what the AI's swimming tree offers; the player keeps
// to his own tree.
TEST_F(PedControl, AnAISwimmerSequencesTheWaterTreeAndLetsItsTetherGo) {
    RootScope root;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree = OneLeafTree(root, "WaterAI", "Paddle");
    ASSERT_TRUE(tree);
    ActionNode* const saved = ActionContext::m_WaterSwimmingAITree;
    ActionContext::m_WaterSwimmingAITree = ActionNode::Find("/Global/WaterAI", nullptr);
    ASSERT_NE(ActionContext::m_WaterSwimmingAITree, nullptr);

    CPed* player = Player({0.0f, 0.0f, -1.0f});
    player->checkPedInliquid();
    ASSERT_TRUE(player->IsInLiquid());
    EXPECT_EQ(player->GetTaskController()->m_pPendingNode, nullptr) << "not the player";

    CPed* swimmer = Ped({5.0f, 0.0f, -1.0f});
    swimmer->m_PedTether.SetTetherToCoords(CVector(5.0f, 0.0f, 0.0f), 3.0f);
    swimmer->m_nRandomSeed = 0;
    CTimer::m_FrameCounter = 15;  // its frame for the liquid test
    swimmer->checkPedInliquid();
    ASSERT_TRUE(swimmer->IsInLiquid());
    EXPECT_NE(swimmer->GetTaskController()->m_pPendingNode, nullptr);
    EXPECT_FALSE(swimmer->m_PedTether.IsTethered());
    swimmer->GetTaskController()->m_pPendingNode = nullptr;
    ActionContext::m_WaterSwimmingAITree = saved;
}

// The player's pad rumbles on stairs while he moves, and on dock planks when
// the clock crosses a 256 ms tick; a civilian's steps shake nothing.
TEST_F(PedControl, StairsAndDockPlanksShakeThePlayersPad) {
    struct Case {
        const char* name;
        bool player;
        uint8_t surface;
        float speed;
        uint32_t before, now;
        short rumble;
    } cases[] = {
        {"stairs", true, 35, 0.2f, 0, 10, 75},
        {"stairs, standing", true, 35, 0.05f, 0, 10, 0},
        {"dock, tick crossed", true, 59, 0.3f, 250, 260, 90},
        {"dock, no tick", true, 59, 0.3f, 260, 270, 0},
        {"grass", true, 12, 0.3f, 250, 260, 0},
        {"civilian on stairs", false, 35, 0.2f, 0, 10, 0},
    };
    Pad* pad = CPads::GetPad(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pad->StopVibration();
        CPed* ped = c.player ? Player({0.0f, 0.0f, 0.0f}) : Ped({0.0f, 0.0f, 0.0f});
        ped->m_nSurfaceTypeStandingOn = c.surface;
        ped->m_vecMoveSpeed = CVector(c.speed, 0.0f, 0.0f);
        CTimer::m_snPreviousTimeInMilliseconds = c.before;
        CTimer::m_snTimeInMilliseconds = c.now;
        ped->DoControlPadRumble();
        EXPECT_EQ(pad->GetVibrationTimeLeft(), c.rumble);
    }
    pad->StopVibration();
}

// A civilian below -9 is no concern of the guard.
TEST_F(PedControl, OnlyThePlayerIsGuarded) {
    CPed* ped = Ped({0.0f, 0.0f, -20.0f});
    ped->m_nGravityFlags = 0;
    for (int frame = 0; frame < 20; ++frame) ped->ProcessControl();
    EXPECT_FALSE(ped->m_bIsDead);
    EXPECT_EQ(CPed::gPlayerFallenThroughCounter, 0);
}

// The dive count steps towards 0 from either side; the blend value moves by
// its rate and stops at 0 or 1.
TEST_F(PedControl, DiveCountAndBlendValueMoveEachFrame) {
    struct Case {
        int8_t dive, diveAfter;
        float value, rate, valueAfter, rateAfter;
    } cases[] = {
        {2, 1, 0.2f, 0.1f, 0.3f, 0.1f},
        {-30, -29, 0.9f, 0.5f, 1.0f, 0.0f},
        {0, 0, 0.2f, -0.5f, 0.0f, 0.0f},
        {1, 0, 0.5f, 0.0f, 0.5f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dive);
        CPed* ped = Ped({0.0f, 0.0f, 0.0f});
        ped->m_nDiveState = c.dive;
        ped->m_fBlendValue = c.value;
        ped->m_fBlendRate = c.rate;
        CTimer::ms_fTimeStep = 50.0f;
        ped->ProcessControl();
        EXPECT_EQ(ped->m_nDiveState, c.diveAfter);
        EXPECT_NEAR(ped->m_fBlendValue, c.valueAfter, 1e-6f);
        EXPECT_EQ(ped->m_fBlendRate, c.rateAfter);
    }
}

// Flags 126 and 127 clear every 512 frames; 14 and 16 once the 30-second
// stamp has passed, which then moves on 30 s.
// Each frame frees the spot the ped reserved (it is where the ped stands
// until reserved again); the position history takes an entry on every
// fourth frame.
TEST_F(PedControl, EachFrameFreesTheReservedSpotAndEveryFourthRecordsThePosition) {
    CPed* ped = Ped({1.0f, 2.0f, 0.0f});
    ped->SetReserveSpot({5.0f, 5.0f, 0.0f});
    for (uint32_t frame = 1; frame <= 8; ++frame) {
        CTimer::m_FrameCounter = frame;
        ped->ProcessControl();
        EXPECT_FALSE(ped->m_bReserveSpotSet) << frame;
        EXPECT_EQ(ped->m_vecReserveSpot, ped->GetPosition()) << frame;
    }
    EXPECT_EQ(ped->m_nPositionHistoryCount, 2) << "frames 3 and 7";
}

TEST_F(PedControl, PeriodicFlagsClearOnTheirSchedule) {
    CPed* ped = Ped({0.0f, 0.0f, 0.0f});
    auto setAll = [ped] {
        for (int f : {14, 16, 126, 127}) ped->m_PedFlags.Set(f, true);
    };
    auto isSet = [ped](int f) { return ped->m_PedFlags.Get(f); };
    setAll();
    CTimer::m_FrameCounter = 513;
    ped->ProcessControl();
    EXPECT_TRUE(isSet(126) && isSet(127) && isSet(14) && isSet(16)) << "frame 513, stamp not passed";
    CTimer::m_FrameCounter = 1024;
    CTimer::m_snTimeInMilliseconds = 5;
    ped->ProcessControl();
    EXPECT_FALSE(isSet(126) || isSet(127) || isSet(14) || isSet(16));
    EXPECT_EQ(ped->m_nFlagStamp, 30005u);
    setAll();
    CTimer::m_snTimeInMilliseconds = 30005;
    ped->ProcessControl();
    EXPECT_TRUE(isSet(14) && isSet(16));
    CTimer::m_snTimeInMilliseconds = 30006;
    ped->ProcessControl();
    EXPECT_FALSE(isSet(14) || isSet(16));
}

// A non-player at rest on the ground skips the physical step (no rest
// count); in the air, or as the player, it runs it.
TEST_F(PedControl, APedAtRestOnTheGroundSkipsThePhysicalStep) {
    CPed* resting = Ped({0.0f, 0.0f, 0.0f});
    resting->m_PedFlags.Set(kPedFlagOnGround, true);
    CPed* airborne = Ped({5.0f, 0.0f, 0.0f});
    airborne->m_PedFlags.Set(kPedFlagOnGround, true);
    airborne->m_PedFlags.Set(kPedFlagInAir, true);
    CPed* walking = Ped({10.0f, 0.0f, 0.0f});
    walking->m_PedFlags.Set(kPedFlagOnGround, true);
    walking->m_vecRootTranslation = CVector(0.0f, 0.1f, 0.0f);
    for (CPed* ped : {resting, airborne, walking}) {
        ped->m_nGravityFlags = 0;
        ped->SetFlag(CPhysical::kEfControlled9, true);
        for (int frame = 0; frame < 3; ++frame) ped->ProcessControl();
        EXPECT_FALSE(ped->GetFlag(CPhysical::kEfControlled9));
    }
    EXPECT_EQ(resting->m_nStaticFrames, 0);
    EXPECT_EQ(airborne->m_nStaticFrames, 3);
    EXPECT_EQ(walking->m_nStaticFrames, 3);
}

// The last grounded position starts unset and is taken on the ground, or
// once at the first update when still unset.
TEST_F(PedControl, LastGroundedPositionFollowsTheGround) {
    CPed* ped = Ped({1.0f, 2.0f, 8.0f});
    ped->m_nGravityFlags = 0;
    ped->m_PedFlags.Set(kPedFlagInAir, true);
    ped->ProcessControl();
    EXPECT_EQ(ped->m_vecLastGroundedPosition, CVector(1.0f, 2.0f, 8.0f)) << "taken while still unset";
    EXPECT_EQ(ped->m_fLastGroundHeight, 0.0f);
    ped->SetPosition(3.0f, 2.0f, 4.0f);
    ped->ProcessControl();
    EXPECT_EQ(ped->m_vecLastGroundedPosition, CVector(1.0f, 2.0f, 8.0f)) << "kept in the air";
    ped->m_PedFlags.Set(kPedFlagInAir, false);
    ped->ProcessControl();
    EXPECT_EQ(ped->m_vecLastGroundedPosition, CVector(3.0f, 2.0f, 4.0f));
    EXPECT_EQ(ped->m_fLastGroundHeight, 4.0f);
}

// A ped dropping well below its last ground, and still high above the
// ground under it, plays the falling tree; a rising, dead, hanging or
// swimming ped, a short drop, a low height or no ground play nothing.
TEST_F(PedControl, ADeepDropPlaysTheFallingTree) {
    RootScope root;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree = OneLeafTree(root, "Falling", "Drop");
    ASSERT_TRUE(tree);
    ActionNode* const saved = ActionContext::m_FallingTree;
    ActionContext::m_FallingTree = ActionNode::Find("/Global/Falling/Drop", nullptr);
    ASSERT_NE(ActionContext::m_FallingTree, nullptr);
    AddModel(kYardSlab, MODELINFO_SIMPLE, query_fixture::BoxModel({-4.0f, -4.0f, -1.0f}, {4.0f, 4.0f, 0.0f}));
    Place<CBuilding>(kYardSlab, {0.0f, 0.0f, 0.0f});

    struct Case {
        const char* name;
        float x, z, lastGround, speedZ;
        bool dead, hanging, plays;
    };
    const Case cases[] = {
        {"deep drop over ground", 0.0f, 7.0f, 10.0f, -0.2f, false, false, true},
        {"rising", 0.0f, 7.0f, 10.0f, 0.2f, false, false, false},
        {"short drop", 0.0f, 8.5f, 10.0f, -0.2f, false, false, false},
        {"low above the ground", 0.0f, 0.3f, 3.0f, -0.2f, false, false, false},
        {"no ground below", 40.0f, 7.0f, 10.0f, -0.2f, false, false, false},
        {"dead", 0.0f, 7.0f, 10.0f, -0.2f, true, false, false},
        {"hanging", 0.0f, 7.0f, 10.0f, -0.2f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPed* ped = Ped({c.x, 0.0f, c.z});
        ped->m_fLastGroundHeight = c.lastGround;
        ped->m_vecMoveSpeed = CVector(0.0f, 0.0f, c.speedZ);
        ped->m_bIsDead = c.dead;
        ped->m_PedFlags.Set(kPedFlagHanging, c.hanging);
        ActionController* controller = ped->GetActionController();
        ASSERT_NE(controller, nullptr);
        ped->UpdateInTheAir();
        EXPECT_EQ(controller->m_SequencedTracks.GetCount() > 0, c.plays);
        controller->Kill();
    }
    ActionContext::m_FallingTree = saved;
}

// A ped riding a vehicle gets the ride node of its kind and class.
TEST_F(PedControl, ARiderGetsTheRideNodeOfItsVehicle) {
    struct Case {
        int kind, cls;
        const char* node;
    } cases[] = {
        {1, 3, "/Global/Vehicles/Motorcycle/Vehicles_Ride"},
        {1, 8, "/Global/Vehicles/Scooter/Vehicles_Ride"},
        {1, 2, "/Global/Vehicles/Bikes/Vehicles_Ride"},
        {0, 2, "/Global/Vehicles/Cars/Vehicles_CarRide"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        auto* vehicle = new CAutomobile;
        others_.push_back(vehicle);
        vehicle->m_vehicleType = static_cast<VehicleType>(c.kind);
        testvehicles::SetVehicleClass(*vehicle, c.cls);
        CPed* ped = Ped({0.0f, 0.0f, 5.0f});  // above the sea, whatever frame its liquid test takes
        ped->SetVehicle(vehicle);
        trace::Clear();
        trace::Enable(true);
        ped->ProcessControl();
        const std::vector<std::string> entries = trace::Take();
        trace::Enable(false);
        const std::string expected = std::string("CPed::SetActionNode(") + c.node + ", Act/Vehicles.act)";
        EXPECT_EQ(std::count(entries.begin(), entries.end(), expected), 1);
        ped->SetVehicle(nullptr);
    }
}

// A door prop that lost its animation is let go, with flag 137.
TEST_F(PedControl, APropWithoutItsAnimationIsLetGo) {
    AM_RenObj animation;
    auto* door = new CEntity;
    others_.push_back(door);
    door->SetType(ENTITY_TYPE_PROPANIM);
    door->m_pAnimInstance = &animation;
    CPed* ped = Ped({0.0f, 0.0f, 0.0f});
    ped->m_pTargetProp = door;
    ped->ProcessControl();
    EXPECT_EQ(ped->m_pTargetProp, door);
    door->m_pAnimInstance = nullptr;
    ped->ProcessControl();
    EXPECT_EQ(ped->m_pTargetProp, nullptr);
    EXPECT_TRUE(ped->m_PedFlags.Get(137));
}

// Holding hands: a pair not yet holding joins below 1.1 apart (once both
// have waited out the reach latency), a holding pair keeps holding up to
// 1.6; a recent attack, a crouch or a busy ped breaks it.
class PedHands : public PedControl {
protected:
    void SetUp() override {
        PedControl::SetUp();
        atDefault_.m_Name = ActionTreeName("Default_KEY");
        busy_.m_Name = ActionTreeName("Sprint_KEY");
        CTimer::m_snTimeInMilliseconds = 10000;
    }
    void Pair(CPed*& leader, CPed*& follower, float apart) {
        leader = Ped({0.0f, 0.0f, 0.0f});
        follower = Ped({apart, 0.0f, 0.0f});
        for (CPed* p : {leader, follower}) {
            p->m_PedFlags.Set(kPedFlagWalksHandInHand, true);
            p->GetActionController()->m_pCurrentNode = &atDefault_;
        }
        leader->m_PedAlly.m_pAllyFollower = follower;
        follower->m_PedAlly.m_pAllyLeader = leader;
    }
    static void Hold(CPed* a, CPed* b) {
        for (CPed* p : {a, b}) p->m_PedFlags.Set(kPedFlagHoldingHands, true);
    }
    ActionNodePlayable atDefault_;
    ActionNodePlayable busy_;
};

TEST_F(PedHands, APairJoinsWithinReachAndKeepsHoldingALittleFurther) {
    struct Case {
        float apart;
        bool holding, expected;
    } cases[] = {
        {1.0f, false, true}, {1.15f, false, false}, {1.5f, true, true}, {1.7f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.apart);
        CPed *leader, *follower;
        Pair(leader, follower, c.apart);
        if (c.holding) Hold(leader, follower);
        SetHandHolding(leader, follower);
        EXPECT_EQ(leader->m_PedFlags.Get(kPedFlagHoldingHands), c.expected);
        EXPECT_EQ(follower->m_PedFlags.Get(kPedFlagHoldingHands), c.expected);
    }
}

TEST_F(PedHands, ABreakOrABusyPedLetsGo) {
    struct Case {
        const char* name;
        void (*spoil)(CPed* leader, CPed* follower, ActionNode* busy);
    } cases[] = {
        {"attacked", [](CPed*, CPed* f, ActionNode*) { f->m_PedMemory.RecordAttackTime(1500); }},
        {"crouching", [](CPed* l, CPed*, ActionNode*) { l->m_PedFlags.Set(kPedFlagCrouching, true); }},
        {"busy", [](CPed*, CPed* f, ActionNode* busy) { f->GetActionController()->m_pCurrentNode = busy; }},
        {"hand let go", [](CPed*, CPed* f, ActionNode*) { f->m_PedFlags.Set(kPedFlagWalksHandInHand, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPed *leader, *follower;
        Pair(leader, follower, 1.0f);
        Hold(leader, follower);
        c.spoil(leader, follower, &busy_);
        SetHandHolding(leader, follower);
        EXPECT_FALSE(leader->m_PedFlags.Get(kPedFlagHoldingHands));
        EXPECT_FALSE(follower->m_PedFlags.Get(kPedFlagHoldingHands));
    }
    // An attack 2 s or longer ago no longer counts.
    CPed *leader, *follower;
    Pair(leader, follower, 1.0f);
    Hold(leader, follower);
    follower->m_PedMemory.RecordAttackTime(2000);
    SetHandHolding(leader, follower);
    EXPECT_TRUE(follower->m_PedFlags.Get(kPedFlagHoldingHands));
}

// A pair that just let go reaches again only after the latency, and the
// side each takes follows where the follower stands.
TEST_F(PedHands, ReachingAgainWaitsOutTheLatency) {
    CPed *leader, *follower;
    Pair(leader, follower, 1.0f);
    Hold(leader, follower);
    SetHandHolding(leader, follower);
    EXPECT_FLOAT_EQ(leader->m_fReachStartTime, 10.0f);
    // The drivers let go: no longer holding, and the reach was just now.
    for (CPed* p : {leader, follower}) {
        for (ReachDriver* d : p->m_apReachDrivers) {
            if (d != nullptr) d->SetRunningState(IBlendDriver::kOff);
        }
    }
    CTimer::m_snTimeInMilliseconds = 10500;
    SetHandHolding(leader, follower);
    EXPECT_FALSE(leader->m_PedFlags.Get(kPedFlagHoldingHands));
    EXPECT_TRUE(leader->m_PedFlags.Get(kPedFlagHandHoldingSide)) << "the follower stands to the right";
    CTimer::m_snTimeInMilliseconds = 11001;
    SetHandHolding(leader, follower);
    EXPECT_TRUE(leader->m_PedFlags.Get(kPedFlagHoldingHands));
}

// Through the update: a ped with flag 118 and no partner lets go of both
// flags; without 118 only the holding flag clears.
TEST_F(PedHands, TheUpdateLetsALonePedGo) {
    CPed* alone = Ped({0.0f, 0.0f, 0.0f});
    alone->m_PedFlags.Set(kPedFlagWalksHandInHand, true);
    alone->m_PedFlags.Set(kPedFlagHoldingHands, true);
    alone->ProcessControl();
    EXPECT_FALSE(alone->m_PedFlags.Get(kPedFlagWalksHandInHand));
    EXPECT_FALSE(alone->m_PedFlags.Get(kPedFlagHoldingHands));

    // The leader's update hands the pair over: a follower that no longer
    // walks hand in hand makes both let go.
    CPed *leader, *follower;
    Pair(leader, follower, 1.0f);
    Hold(leader, follower);
    follower->m_PedFlags.Set(kPedFlagWalksHandInHand, false);
    leader->ProcessControl();
    EXPECT_FALSE(leader->m_PedFlags.Get(kPedFlagWalksHandInHand));
    EXPECT_FALSE(leader->m_PedFlags.Get(kPedFlagHoldingHands));
    EXPECT_FALSE(follower->m_PedFlags.Get(kPedFlagHoldingHands));
}

}  // namespace
