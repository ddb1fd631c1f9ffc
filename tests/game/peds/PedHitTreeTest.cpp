// What a hit starts in the ped's action tree: the hit tree's node (the one
// loaded at the time of the hit), none for a driver at the wheel, and a blow
// handed on to the grapple partner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"
#include "support/VehicleClasses.h"

namespace {

class PedHitTree : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        EnsureRegistries();
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText("track keep Print s32 8 1\nbank Knocks {\n leaf Reel play keep\n}\n", &image,
                                         &error))
            << error;
        tree_.reset(CompressedActionTree::decompress(image.data(), image.size(), "Knocks.cat", &error));
        ASSERT_TRUE(tree_) << error;
        root_.root()->AddChildActionNode(tree_.get());
        tree_->SetParent(root_.root());
        reel_ = ActionNode::Find("/Global/Knocks/Reel", nullptr);
        ASSERT_NE(reel_, nullptr);
        savedHitTree_ = ActionContext::m_HitTree;
        ActionContext::m_HitTree = reel_;
        CTimer::m_snTimeInMilliseconds = 50000;
    }
    void TearDown() override {
        ActionContext::m_HitTree = savedHitTree_;
        for (CPed* p : peds_) delete p;
        peds_.clear();
        for (CVehicle* v : vehicles_) delete v;
        vehicles_.clear();
    }
    CPed* Ped(int pedType = PedTypeEnum::NERD) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        peds_.push_back(ped);
        ped->m_nPedType = pedType;
        return ped;
    }
    static bool Knock(CPed* victim, CPed* by, int weapon = -1) {
        return victim->PlayHitReaction(4.0f, 0.0f, by, weapon, nullptr, nullptr, nullptr, false, nullptr, false, 0.0f,
                                       0.0f, false, true, false, -1, 0.0f, COLLISION_TYPE_NONE);
    }

    RootScope root_;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
    ActionNode* reel_ = nullptr;
    ActionNode* savedHitTree_ = nullptr;
    std::vector<CPed*> peds_;
    std::vector<CVehicle*> vehicles_;
};

// A driver at the wheel of a car takes the hit without a reaction node; a
// mower's or a kart's driver, or one whose entity has left the driven state,
// reels as anyone.
TEST_F(PedHitTree, TheDriverAtTheWheelPlaysNoReaction) {
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    struct Case {
        const char* what;
        int vehicleClass, status;
        bool driver, reels;
    } cases[] = {
        {"on foot", -1, 0, false, true},
        {"driving a car", 0, 0, true, false},
        {"a passenger", 0, 0, false, true},
        {"driving a mower", 6, 0, true, true},
        {"driving a kart", 7, 0, true, true},
        {"a driver out of the driven state", 0, 1, true, true},
    };
    for (const Case& c : cases) {
        CPed* victim = Ped();
        ASSERT_NE(victim->GetActionController(), nullptr);
        if (c.vehicleClass >= 0) {
            auto* car = new CAutomobile;
            vehicles_.push_back(car);
            testvehicles::SetVehicleClass(*car, c.vehicleClass);
            victim->SetVehicle(car);
            if (c.driver) car->m_seatList.SetDriver(victim);
        }
        victim->SetStatus(c.status);
        EXPECT_TRUE(Knock(victim, thug)) << c.what;
        EXPECT_EQ(victim->GetActionController()->GetCurrentNode() == reel_, c.reels) << c.what;
        if (c.vehicleClass >= 0) {
            victim->m_pMyVehicle->m_seatList.RemoveDriver();
            victim->SetVehicle(nullptr);
        }
    }
}

// A ped held in a grapple passes the blow to its partner as its own,
// harmless blow, unless the partner gave it.
TEST_F(PedHitTree, AGrappledPedPassesTheBlowToItsPartner) {
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    CPed* holder = Ped(PedTypeEnum::JOCK);
    CPed* held = Ped();
    holder->SetGrappleTarget(held);
    held->SetGrappleTarget(holder);
    ASSERT_EQ(held->GetGrappleTarget(), holder);
    ASSERT_EQ(holder->GetGrappleTarget(), held);

    EXPECT_TRUE(Knock(held, thug));
    const HitRecord* partners = holder->GetHitRecord();
    EXPECT_TRUE(partners->m_bHit);
    EXPECT_EQ(partners->m_Hitter.Get(), held);
    EXPECT_FLOAT_EQ(partners->m_fDamagePending, 0.0f);
    EXPECT_EQ(held->GetHitRecord()->m_Hitter.Get(), thug);

    // The partner's own blow comes back to nobody.
    CPed* other = Ped();
    CPed* gripper = Ped(PedTypeEnum::JOCK);
    gripper->SetGrappleTarget(other);
    other->SetGrappleTarget(gripper);
    ASSERT_FALSE(gripper->GetHitRecord()->m_bHit);
    EXPECT_TRUE(Knock(other, gripper));
    EXPECT_FALSE(gripper->GetHitRecord()->m_bHit);

    // A partner who may not be disturbed is left alone.
    CPed* calm = Ped();
    CPed* grabbed = Ped();
    calm->SetGrappleTarget(grabbed);
    grabbed->SetGrappleTarget(calm);
    calm->m_PedFlags.Set(kPedFlagInteractionsDisabled, true);
    EXPECT_TRUE(Knock(grabbed, thug));
    EXPECT_FALSE(calm->GetHitRecord()->m_bHit);

    // A banana slips both: handed on once, never back again.
    const int savedBanana = MI_WEAPON_BANANA;
    MI_WEAPON_BANANA = 9201;
    CPed* left = Ped();
    CPed* right = Ped();
    left->SetGrappleTarget(right);
    right->SetGrappleTarget(left);
    EXPECT_TRUE(Knock(left, thug, MI_WEAPON_BANANA));
    EXPECT_EQ(right->GetHitRecord()->m_Hitter.Get(), left);
    EXPECT_EQ(right->GetHitRecord()->m_DamageType, 9201);
    EXPECT_EQ(left->GetHitRecord()->m_Hitter.Get(), thug);
    MI_WEAPON_BANANA = savedBanana;
    for (CPed* p : {holder, held, other, gripper, calm, grabbed, left, right}) p->SetGrappleTarget(nullptr);
}

// The hit tree a ped reacts with is the one loaded when the blow lands, not
// the one there was when its trees started.
TEST_F(PedHitTree, AHitReactsWithTheHitTreeLoadedNow) {
    CPed* thug = Ped(PedTypeEnum::DROPOUT);
    const struct {
        const char* what;
        bool heldAtStart, loadedNow;
    } cases[] = {{"loaded after the ped started", false, true},
                 {"dropped since the ped started", true, false},
                 {"there all along", true, true}};
    for (const auto& c : cases) {
        CPed* victim = Ped();
        ASSERT_NE(victim->m_pPedActionTree, nullptr);
        victim->m_pPedActionTree->m_pHitReactionNode = c.heldAtStart ? reel_ : nullptr;
        ActionContext::m_HitTree = c.loadedNow ? reel_ : nullptr;
        EXPECT_TRUE(Knock(victim, thug)) << c.what;
        EXPECT_EQ(victim->m_pPedActionTree->m_pHitReactionNode, c.loadedNow ? reel_ : nullptr) << c.what;
        EXPECT_EQ(victim->GetActionController()->GetCurrentNode() == reel_, c.loadedNow) << c.what;
    }
}

}  // namespace
