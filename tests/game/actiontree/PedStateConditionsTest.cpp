// The conditions that test the ped owning the tree: the shared damage mark,
// flags by number, speeds, meters, and a ped-less context.
#include <gtest/gtest.h>

#include <memory>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "game/actiontree/conditions/PedStateConditions.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "support/ModelInfoTestSupport.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// Runs action tree conditions against a ped built anew for each test. The suite sets up the pools,
// the world and the registries once; SetUp then makes the ped, points its own tree's context back
// at it and keeps that context for Match. A test writes fields straight onto the ped, its vehicle
// or its model and checks the answer, so the conditions read live state with no game loop running.
// Some conditions are built directly and some are made by name through the condition registry,
// which is why the registries must be ready first. The last test swaps in a context that has no
// ped.
class PedState : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    void SetUp() override {
        ped = new CPed;
        ped->m_pPedActionTree->m_ActionContext.m_Ped = ped;
        context = ped->GetContext();
    }
    void TearDown() override { delete ped; }
    CPed* ped = nullptr;
    ActionContext* context = nullptr;
};

TEST_F(PedState, DamageFiresOncePerLossBeyondItsAmountAndSharesTheMark) {
    ConditionDamage ten, five;
    ten.m_fAmount = 10.0f;
    five.m_fAmount = 5.0f;
    // Health and mark start level, so the loss a condition sees is the mark less the health, here
    // 0.
    ped->m_fHealth = ped->m_fDamageMark = 100.0f;
    struct Step {
        float health;
        bool fires;
        float mark;
    };
    // The rows build on each other through the mark. 95 is a loss of 5 from 100, short of ten, and
    // leaves the mark alone; 88 is a loss of 12, which fires and pulls the mark down to 88; 80 is
    // then only 8 below the new mark and stays quiet, though it is 20 below the start.
    const Step steps[] = {{95.0f, false, 100.0f}, {88.0f, true, 88.0f}, {80.0f, false, 88.0f}};
    for (const Step& s : steps) {
        ped->m_fHealth = s.health;
        EXPECT_EQ(ten.Match(context), s.fires) << s.health;
        EXPECT_EQ(ped->m_fDamageMark, s.mark) << s.health;
    }
    // The smaller amount sees the same mark: 88 -> 80 is 8.
    EXPECT_TRUE(five.Match(context));
    // The match of the smaller amount has just moved the shared mark to 80, so the loss left for
    // this one is 0.
    EXPECT_FALSE(ten.Match(context));
    EXPECT_EQ(ped->m_fDamageMark, 80.0f);
}

TEST_F(PedState, FlagsByNumberAndStrayNumbersAnswerFalse) {
    ConditionSetPedFlags set;
    ConditionPedFlags test;
    set.Reset();
    // 143 is the upper edge: it is accepted here, while 144 is refused in the loop below. The
    // value to store is not assigned, so this first match relies on Reset leaving it on.
    set.m_Flag = test.m_Value = 143;
    EXPECT_TRUE(set.Match(context));
    EXPECT_TRUE(test.Match(context));
    set.m_bValue = 0;  // clears, and still lets the list go on
    EXPECT_TRUE(set.Match(context));
    EXPECT_FALSE(test.Match(context));
    // Just below the range, just past it and far outside. Clearing a valid flag answered true
    // above, so a false from the setter means the number was refused and says nothing about the
    // flag's value.
    for (int stray : {-1, 144, 1 << 20}) {
        set.m_Flag = test.m_Value = stray;
        set.m_bValue = 1;
        EXPECT_FALSE(set.Match(context)) << stray;
        EXPECT_FALSE(test.Match(context)) << stray;
    }
}

TEST_F(PedState, VelocityMeasuresSpeedForwardOrNothing) {
    PedVelocityCond speed;
    speed.Reset();
    ped->SetHeading(0.0f);
    // Chosen for round lengths: on the flat, the root of 0.09 + 0.16 is 0.5; with the height, the
    // root of 0.25 + 1.44 is 1.3.
    ped->m_vecMoveSpeed = CVector(0.3f, 0.4f, 1.2f);
    struct Case {
        int measure, threeD, forward;
        float expected;
    };
    const CVector ahead = ped->GetForwardVector();
    // The columns are measure, 3D, forward and the expected speed. The third row shows that with
    // measuring off the result is 0 even with both other fields on; the fourth expects only the
    // part of the velocity that lies along the ped's heading.
    const Case cases[] = {
        {1, 0, 0, 0.5f}, {1, 1, 0, 1.3f}, {0, 1, 1, 0.0f}, {1, 0, 1, DotProduct(ahead, ped->m_vecMoveSpeed)}};
    speed.m_Operator = Conditional::Equal;
    for (const Case& c : cases) {
        speed.m_bMeasure = c.measure;
        speed.m_bThreeD = c.threeD;
        speed.m_bForward = c.forward;
        speed.m_fValue = c.expected;
        EXPECT_TRUE(speed.Match(context)) << c.measure << c.threeD << c.forward;
    }

    // A bike rolling backwards measures negative unless the forward part is
    // asked for.
    CVehicle* bike = new CAutomobile();
    bike->SetHeading(0.0f);
    bike->m_vecMoveSpeed = bike->GetForwardVector() * -2.0f;
    ped->m_pMyVehicle = bike;
    speed.m_bMeasure = 1;
    speed.m_bThreeD = speed.m_bForward = 0;
    // The ped still has its own flat speed of 0.5, so a match on -2 can only come from the vehicle
    // it rides.
    speed.m_fValue = -2.0f;
    EXPECT_TRUE(speed.Match(context));
    speed.m_bForward = 1;
    EXPECT_TRUE(speed.Match(context));  // ped and bike face the same way
    // The ped is taken off the bike before the bike is deleted, or TearDown would delete a ped
    // that still points at a dead vehicle.
    ped->m_pMyVehicle = nullptr;
    delete bike;
}

TEST_F(PedState, MetersAsFractions) {
    ConditionPercentageSpecial special;
    special.Reset();
    special.m_Operator = Conditional::Equal;
    ped->m_nSpecialPoints = 0;
    // A plain comparison of 0 with 0 would match, so the false below shows that a ped without a
    // meter is turned away before any comparing.
    special.m_Value = 0.0f;
    EXPECT_FALSE(special.Match(context));  // no meter: no fraction of one
    ped->SetStat(22, 200);                  // one meter's capacity
    ped->m_fSpecialCharge = 100.0f;
    // A charge of 100 out of 200 is half a meter, and the fraction is taken over six meters: 0.5 /
    // 6, about 0.083.
    special.m_Value = 0.5f / 6.0f;
    EXPECT_TRUE(special.Match(context));
    ped->m_nSpecialPoints = 2;
    // Two full points plus the same half meter make 2.5 of six, about 0.417.
    special.m_Value = 2.5f / 6.0f;
    EXPECT_TRUE(special.Match(context));
    ConditionPercentageHealth health;
    health.Reset();
    health.m_Operator = Conditional::Equal;
    ped->m_fHealth = 25.0f;
    ped->m_fMaxHealth = 100.0f;
    health.m_Value = 0.25f;
    EXPECT_TRUE(health.Match(context));
    ped->m_fMaxHealth = 0.0f;  // no fraction of nothing
    EXPECT_FALSE(health.Match(context));
    ped->m_fMaxHealth = 100.0f;
}

TEST_F(PedState, AvoidingAsksTheChosenBits) {
    ConditionIsAvoiding avoiding;
    avoiding.Reset();  // peds and a picked side
    ped->m_PathFollower.GetAvoidance().m_nFlags = NPathFinding::CAvoidanceManager::kAvoidingVehicle;
    EXPECT_FALSE(avoiding.Match(context));
    ped->m_PathFollower.GetAvoidance().m_nFlags = NPathFinding::CAvoidanceManager::kNoWayThrough;
    EXPECT_TRUE(avoiding.Match(context));
    // The ped's flags have not changed since the match above, so it was this field that let
    // kNoWayThrough count.
    avoiding.m_bSidePicked = 0;
    EXPECT_FALSE(avoiding.Match(context));
}

// The gender the trees see is the model's one loaded gender byte, the same
// byte the population and the dormitories read.
TEST_F(PedState, FemaleIsTheModelsLoadedGenderByte) {
    constexpr int kFemaleTestModel = 2651;
    CModelInfo::Initialise();  // empty stores, whatever ran before
    CPedModelInfo* info = CModelInfo::AddPedModel(kFemaleTestModel, "femaleflagkid", false);
    ASSERT_NE(info, nullptr);
    ped->m_nModelIndex = kFemaleTestModel;
    // The registry hands back the common base of tracks and conditions. The unique_ptr owns the
    // object, and the cast below only borrows it to reach Match.
    std::unique_ptr<TrackOrCondition> made(Condition::m_ConditionRegistry.Create(ActionTreeName("IsFemale")));
    auto* female = dynamic_cast<Condition*>(made.get());
    ASSERT_NE(female, nullptr);
    // The byte is changed on the model and never on the ped. The same condition object answers
    // differently after the second write, so it must look the model up at each match.
    info->m_areaFlag = 1;
    EXPECT_TRUE(female->Match(context));
    info->m_areaFlag = 0;
    EXPECT_FALSE(female->Match(context));
    // The ped lets go of the model number before the stores are emptied, since it lives on until
    // TearDown.
    ped->m_nModelIndex = -1;
    CModelInfo::Initialise();
}

// The weapon a hit came with is the one the hit reaction notes in the
// record, and the condition reads that.
TEST_F(PedState, WeaponLastHitByIsTheWeaponTheHitNoted) {
    constexpr int kHitWeaponModel = 2652;
    CModelInfo::Initialise();  // empty stores, whatever ran before
    ASSERT_NE(AddTestModel(kHitWeaponModel, "lasthitplank", MODELINFO_WEAPON), nullptr);
    // The plank's model number goes in as the fourth argument. Nothing else in the test ties the
    // ped to the plank, so the match below rests on what this call records.
    ped->PlayHitReaction(5.0f, 0.0f, nullptr, kHitWeaponModel, nullptr, nullptr, nullptr, false, nullptr, false, 0.0f,
                         0.0f, true, true, true, -1, 0.0f, COLLISION_TYPE_NONE);
    ConditionWeaponLastHitBy last;
    last.m_Weapon = ActionTreeName("lasthitplank");
    EXPECT_TRUE(last.Match(context));
    last.m_Weapon = ActionTreeName("nosuchplankmodel");
    EXPECT_FALSE(last.Match(context)) << "no model: -1 against the plank";
    CModelInfo::Initialise();
}

TEST_F(PedState, EveryClassIsFalseWithoutAPed) {
    const char* names[] = {
        "IsUsingDoor", "IsRegisteredAsGirlfriend", "IsElderly", "HasRangedWeapon", "IsStrafing", "IsHungUp",
        "IsStationary", "IsPatrolPed", "IsPlayer", "IsFemale", "IsAuthority", "IsAvoiding", "NumWeapons",
        "PedVelocity", "PedGroundDist", "BalanceMeterPosition", "WeaponLastHitBy", "IsKissCount", "DistToGround",
        "PedModelID", "CharacterSize", "PedType", "SpecialPoints", "Sprint", "Special", "DamagePending", "Damage",
        "PercentageSpecial", "PercentageHealth", "Health", "PedFightingSystem", "SetPedFlags", "PedFlags",
        "AIConditionGroup", "PedConditionGroup", "FocusConditionGroup", "TargetConditionGroup",
        "AttackerConditionGroup", "AllyFollowerConditionGroup", "AllyLeaderConditionGroup", "Random",
    };
    // A context as constructed, with no ped assigned: each condition has to check for that before
    // it reads anything from the owner.
    ActionContext bare;
    for (const char* name : names) {
        // Making each one by name also tests its registration: an unknown name stops the test at
        // the assert below, which prints it.
        std::unique_ptr<TrackOrCondition> made(Condition::m_ConditionRegistry.Create(ActionTreeName(name)));
        auto* condition = dynamic_cast<Condition*>(made.get());
        ASSERT_NE(condition, nullptr) << name;
        EXPECT_FALSE(condition->Match(&bare)) << name;
    }
}

}  // namespace
