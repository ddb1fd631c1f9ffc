// The weapon's swing: its window, who and what it strikes, the damage by
// the owner's strength, the spray can's rules and the 16 hit records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/actiontree/tracks/WeaponCollisionTrack.h"
#include "game/core/ModelIndices.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Weapon.h"
#include "game/world/TempColModels.h"
#include "game/world/WorldQueryFixture.h"
#include "game/vehicles/Automobile.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"
#include "support/VehicleClasses.h"
#include "writers/actiontree/CatText.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kSwingKid = 9411, kSwingCrate = 9412, kSwingWall = 9414, kSwingBat = 9415, kSwingCan = 9416;

// An owner swinging a bat whose sockets are not found, so the sweep follows
// the owner's own position: the test moves the owner before each update.
class Swings : public QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        CTempColModels::Initialise();
        EnsureRegistries();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kSwingKid, MODELINFO_PED, SphereModel({0, 0, 0}, 0.5f));
        AddModel(kSwingCrate, MODELINFO_SIMPLE, BoxModel({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}));
        AddModel(kSwingWall, MODELINFO_SIMPLE, BoxModel({-3, -0.1f, -3}, {3, 0.1f, 3}));
        owner = Place<CPed>(kSwingKid, {0, -3, 0});
        standins::SetUniqueId(*owner, 1);
        owner->GetContext()->m_Ped = owner;
        owner->m_pWeapon->SetModelIndex(kSwingBat);
        owner->SetStat(31, 100);
        savedSprayCan = MI_SPRAYCAN;
        MI_SPRAYCAN = kSwingCan;
        CTimer::m_snTimeInMilliseconds = 1000;
    }
    void TearDown() override {
        owner->GetActionController()->Kill();
        owner->m_pWeapon->SetModelIndex(-1);
        MI_SPRAYCAN = savedSprayCan;
        tree.reset();
        QueryWorld::TearDown();
    }

    void Load(const std::string& text) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText("track keep Print s32 8 1\n" + text, &image, &error)) << error;
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Swings.cat", &error));
        ASSERT_TRUE(tree) << error;
        owner->GetActionController()->Play(ActionNode::Find("./Start", tree.get()));
    }
    // The usual swing: damage 10, the window from 0.1 s.
    void LoadSwing(const std::string& extra = "") {
        Load("track hit WeaponCollision f32 24 0.1 f32 52 10 " + extra + "\nbank Root {\n leaf Start play keep hit\n}\n");
    }
    WeaponCollisionTrack* Track() {
        for (int i = 0; ::Track* t = owner->GetActionController()->GetRunningTrack(i); ++i)
            if (auto* c = dynamic_cast<WeaponCollisionTrack*>(t)) return c;
        return nullptr;
    }
    void Step(const CVector& at) {
        owner->SetPosition(at);
        owner->GetActionController()->Update(0.1f);
    }
    // From y -3 across the square to y +3 along x = 0.
    void SwingAcross() {
        Step({0, -3, 0});
        Step({0, -3, 0});
        Step({0, 3, 0});
    }
    CPed* Victim(const CVector& at, uint32_t id) {
        CPed* ped = Place<standins::HitRecordingPed>(kSwingKid, at);
        standins::SetAllAttackSphereOffsets(*ped, CVector());
        standins::SetUniqueId(*ped, id);
        standins::SetTakesHits(*ped, true);
        PedMemory& memory = owner->m_PedMemory;
        memory.m_apKnownPeds[memory.m_nKnownPeds++] = ped;
        return ped;
    }

    CPed* owner = nullptr;
    int32_t savedSprayCan = -1;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
};

// The window opens at 0.2 s; before it the previous position follows the
// owner, so a move made then strikes nobody. The phase runs 1, 2, 3 and 0.
TEST_F(Swings, TheWindowAndThePhase) {
    CPed* kid = Victim({0, 0, 0}, 2);
    Load("track hit WeaponCollision f32 24 0.2 f32 28 0.45 f32 52 10\nbank Root {\n leaf Start play keep hit\n}\n");
    Step({0, -3, 0});  // 0.0
    EXPECT_EQ(owner->m_AttackPhase, 1);
    EXPECT_EQ(owner->m_nAttackPhaseEndTime, 1200u);
    Step({0, 3, 0});  // 0.1: across the kid, before the window
    Step({0, 3, 0});  // 0.2: the window's edge, from where the owner now is
    EXPECT_EQ(standins::HitsTaken(*kid), 0);
    Step({0, -3, 0});  // 0.3: through the kid
    EXPECT_EQ(owner->m_AttackPhase, 2);
    EXPECT_EQ(standins::HitsTaken(*kid), 1);
    Step({0, 3, 0});  // 0.4: the kid's record keeps it from a second hit
    EXPECT_EQ(standins::HitsTaken(*kid), 1);
    Step({0, 3, 0});  // 0.5: past the end
    EXPECT_EQ(owner->m_AttackPhase, 3);
    EXPECT_EQ(owner->m_pWeapon->m_hitCount, 1u);
    owner->GetActionController()->Stop();
    EXPECT_EQ(owner->m_AttackPhase, 0);
}

// Damage to peds scales with strength (stat 31) as a fraction; props keep
// their fixed damage, even from the weakest. The victim learns the weapon
// that struck it.
TEST_F(Swings, DamageByStrength) {
    struct Case {
        int strength;
        float damage;
    };
    CPropAnim* crate = Place<CPropAnim>(kSwingCrate, {0.5f, 0, 0});
    crate->SetPropFlag(PropFlag::kDamageable, true);
    for (const Case& c : {Case{0, 0.0f}, Case{50, 5.0f}, Case{100, 10.0f}, Case{150, 15.0f}}) {
        CPed* kid = Victim({0, 0, 0}, 2);
        owner->SetStat(31, c.strength);
        LoadSwing();
        SwingAcross();
        EXPECT_EQ(standins::HitsTaken(*kid), 1) << c.strength;
        EXPECT_FLOAT_EQ(standins::LastHit(*kid).damage, c.damage) << c.strength;
        EXPECT_EQ(standins::LastHit(*kid).weapon, kSwingBat);
        if (c.strength == 0) {
            EXPECT_EQ(standins::HitsTaken(*crate), 1);
            EXPECT_FLOAT_EQ(standins::LastHitDamage(*crate), 20.0f);
        }
        owner->GetActionController()->Kill();
        owner->m_PedMemory.m_nKnownPeds = 0;
    }
}

// Two victims in one sweep count one hit on the weapon.
TEST_F(Swings, OneHitOnTheWeaponPerSwing) {
    CPed* a = Victim({0, -1, 0}, 2);
    CPed* b = Victim({0, 1, 0}, 3);
    LoadSwing();
    SwingAcross();
    EXPECT_EQ(standins::HitsTaken(*a), 1);
    EXPECT_EQ(standins::HitsTaken(*b), 1);
    EXPECT_EQ(owner->m_pWeapon->m_hitCount, 1u);
}

// The spray can spares objects and cars, but peds and props still react
// to it.
TEST_F(Swings, TheSprayCanStillStrikesPedsAndProps) {
    owner->m_pWeapon->SetModelIndex(kSwingCan);
    CPed* kid = Victim({0, 0, 0}, 2);
    CPropAnim* crate = Place<CPropAnim>(kSwingCrate, {0.5f, 0, 0});
    crate->SetPropFlag(PropFlag::kDamageable, true);
    LoadSwing();
    SwingAcross();
    EXPECT_EQ(standins::HitsTaken(*kid), 1);
    EXPECT_EQ(standins::HitsTaken(*crate), 1);
    EXPECT_EQ(standins::LastHit(*kid).weapon, kSwingCan);
}

// A ped inside a car is immune unless the car is a mower or a kart.
TEST_F(Swings, APedInACar) {
    struct Case {
        int kind;
        int vehicleClass;
        bool struck;
    };
    std::vector<std::unique_ptr<CAutomobile>> rides;
    for (const Case& c : {Case{-1, 0, true}, Case{0, 0, false}, Case{0, 6, true}, Case{0, 7, true}, Case{1, 0, true}}) {
        CPed* kid = Victim({0, 0, 0}, 2);
        if (c.kind >= 0) {
            rides.push_back(std::make_unique<CAutomobile>());
            CAutomobile* ride = rides.back().get();
            ride->m_vehicleType = static_cast<VehicleType>(c.kind);
            testvehicles::SetVehicleClass(*ride, c.vehicleClass);
            kid->m_pMyVehicle = ride;
            kid->m_bInVehicle = true;
        }
        LoadSwing();
        SwingAcross();
        EXPECT_EQ(standins::HitsTaken(*kid), c.struck ? 1 : 0) << c.kind << " " << c.vehicleClass;
        owner->GetActionController()->Kill();
        owner->m_PedMemory.m_nKnownPeds = 0;
        kid->m_pMyVehicle = nullptr;
        kid->m_bInVehicle = false;
    }
}

TEST_F(Swings, AWallBetweenStopsTheSwing) {
    // The owner swings sideways at y = 0.5, the wall stands between it and
    // the far kid, whose sphere the sweep still reaches.
    CPed* far = Victim({0, 0.9f, 0}, 2);
    standins::SetAllAttackSphereOffsets(*far, CVector(0, -0.4f, 0));
    CPed* near = Victim({3, 0.5f, 0}, 3);
    Place<CBuilding>(kSwingWall, {0, 0.7f, 0});
    LoadSwing();
    Step({-3, 0.5f, 0});
    Step({-3, 0.5f, 0});
    Step({3, 0.5f, 0});
    EXPECT_EQ(standins::HitsTaken(*far), 0);
    EXPECT_EQ(standins::HitsTaken(*near), 1);
}

// Sixteen records: with sixteen peds struck, a crate in the same sweep
// finds no record and takes nothing.
TEST_F(Swings, ASeventeenthVictimFindsNoRecord) {
    std::vector<CPed*> crowd;
    for (int i = 0; i < 16; ++i) crowd.push_back(Victim({0, -2.0f + 0.25f * static_cast<float>(i), 0}, 2 + i));
    CPropAnim* crate = Place<CPropAnim>(kSwingCrate, {0.5f, 2.5f, 0});
    crate->SetPropFlag(PropFlag::kDamageable, true);
    LoadSwing();
    SwingAcross();
    int struck = 0;
    for (CPed* p : crowd) struck += standins::HitsTaken(*p);
    EXPECT_EQ(struck, 16);
    EXPECT_EQ(standins::HitsTaken(*crate), 0);
}

}  // namespace
