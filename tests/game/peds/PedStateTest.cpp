// The small state of a ped: stats and the weapons they grant, how it was
// made, the grapple, the state queries the trees' conditions read, the
// position history, pointer validity, gravity, teleporting and geometry.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/Maths.h"
#include "base/Random.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/SimpleObjectives.h"
#include "game/anim/AnimRenObj.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/GameState.h"
#include "game/core/Progress.h"
#include "game/peds/AttitudeSet.h"
#include "game/peds/Attitudes.h"
#include "game/ai/Stimulus.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/Population.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Weapon.h"
#include "game/world/TempColModels.h"
#include "support/ModelInfoTestSupport.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"
#include "support/VehicleClasses.h"
#include "game/visuals/ProjectedShadows.h"

namespace {

// Fixture that owns the peds, vehicles and action trees a test makes. Tests get raw pointers from
// Ped() and Ride() and leave deletion to TearDown, while Hang() puts compiled trees under a scoped
// root so that node paths can be found. The pools and the world are started once for the whole
// suite, so a test that changes global state (progress, area, a model index, the trace) has to put
// it back itself.
class PedState : public ::testing::Test {
protected:
    // The shared ped collision models are set up here too, because the sphere, width and posture
    // tests compare against CTempColModels directly.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CTempColModels::Initialise();
    }
    void SetUp() override { EnsureRegistries(); }
    // Each ped is taken out of the world before it is deleted, since some tests add theirs. Peds
    // go before vehicles because some still point at their ride through m_pMyVehicle when the test
    // ends.
    void TearDown() override {
        for (CPed* p : peds_) {
            CWorld::Remove(p);
            delete p;
        }
        peds_.clear();
        for (CVehicle* v : rides_) delete v;
        rides_.clear();
    }
    // The new ped is in the pool but not in the world; a test that needs it there calls
    // CWorld::Add. The fixture keeps ownership, so a test must not delete the ped itself.
    CPed* Ped() {
        peds_.push_back(new CPed);
        return peds_.back();
    }
    // The object is a CAutomobile whatever the kind; only its type field is overwritten. Ride(1,
    // 0) therefore answers as kind 1 to code that reads m_vehicleType, but must not be cast to
    // another vehicle class.
    CVehicle* Ride(int kind, int vehicleClass) {
        rides_.push_back(new CAutomobile());
        rides_.back()->m_vehicleType = static_cast<VehicleType>(kind);
        testvehicles::SetVehicleClass(*rides_.back(), vehicleClass);
        return rides_.back();
    }
    // Compiles the text to a binary image, unpacks that into a bank and links the bank and the
    // root both ways. A failed ASSERT leaves only this helper, so the calling test carries on
    // without the tree.
    void Hang(const std::string& text) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
        trees_.emplace_back(CompressedActionTree::decompress(image.data(), image.size(), "State.cat", &error));
        ASSERT_TRUE(trees_.back()) << error;
        root_.root()->AddChildActionNode(trees_.back().get());
        trees_.back()->SetParent(root_.root());
    }

    // Members are destroyed in reverse order, so the banks go before the root they hang from. The
    // peds playing their nodes are gone by then, as TearDown runs before either.
    RootScope root_;
    std::vector<std::unique_ptr<ActionNodeBankWithCompressedData>> trees_;
    std::vector<CPed*> peds_;
    std::vector<CVehicle*> rides_;
};

// SetStat does two jobs: it stores the value in the stat table that GetStat reads, and for some
// stats it also updates the live field derived from it.
TEST_F(PedState, StatsDriveTheirMetersAndSenses) {
    CPed* ped = Ped();
    ped->m_fHealth = 100.0f;
    ped->m_bIsDead = true;
    // Stat 4 is the health maximum. Lowering it to 80 pulls the current 100 down with it, brings
    // the previous health to the same value and takes back the dead flag set above.
    ped->SetStat(4, 80);
    EXPECT_FLOAT_EQ(ped->m_fMaxHealth, 80.0f);
    EXPECT_FLOAT_EQ(ped->m_fHealth, 80.0f);
    EXPECT_FLOAT_EQ(ped->m_fPrevHealth, 80.0f);
    EXPECT_FALSE(ped->m_bIsDead);
    ped->SetStat(4, 120);
    EXPECT_FLOAT_EQ(ped->m_fHealth, 80.0f) << "raising the maximum does not heal";

    struct Case {
        int stat;
        int value;
        float CPed::*field;
        float expected;
    };
    // Stat 2 is given in degrees and kept in radians, so 90 becomes half pi. The other four reach
    // their fields unchanged.
    const Case cases[] = {
        {2, 90, &CPed::m_fVisionAngle, CMaths::HALF_PI}, {3, 25, &CPed::m_fVisionRange, 25.0f},
        {5, 3, &CPed::m_fHealthRegenRate, 3.0f},        {16, 150, &CPed::m_fSprint, 150.0f},
        {22, 7, &CPed::m_fSpecialCharge, 7.0f},
    };
    for (const Case& c : cases) {
        ped->SetStat(c.stat, c.value);
        EXPECT_NEAR(ped->*c.field, c.expected, 1e-5f) << c.stat;
        EXPECT_EQ(ped->GetStat(c.stat), c.value);
    }
    // This one feeds an integer field, so it cannot join the table of float member pointers above.
    ped->SetStat(23, 5);
    EXPECT_EQ(ped->m_nSpecialPoints, 5);
    ped->SetStat(64, 1);  // outside the table: nothing written
    EXPECT_EQ(ped->GetStat(64), 0);
    EXPECT_EQ(ped->GetStat(-1), 0);

    // Stat 6 reads 0 while a slingshot is out.
    const int saved = MI_WEAPON_SLINGSHOT;
    // The slingshot's model index is a global shared with the other tests, so it is saved first
    // and put back at the end. The checks between are EXPECTs, which do not leave the test early.
    MI_WEAPON_SLINGSHOT = 321;
    ped->SetStat(6, 40);
    EXPECT_FALSE(ped->HasWeaponEquiped());
    ped->m_pWeapon->SetModelIndex(321);
    EXPECT_TRUE(ped->HasWeaponEquiped());
    EXPECT_EQ(ped->GetStat(6), 0);
    // With another weapon out the stored 40 is back: the slingshot hides the stat when it is read
    // and does not overwrite it.
    ped->m_pWeapon->SetModelIndex(322);
    EXPECT_EQ(ped->GetStat(6), 40);
    MI_WEAPON_SLINGSHOT = saved;
}

// A town's progress: mission 12 is done, a mission may be running, and
// three gift requirements (types 0, 5 and 23) count their peds.
class TownProgress : public NoProgress {
public:
    int TopMissionKind() const override { return missionKind; }
    bool MissionCompleted(int mission) const override { return mission == 12; }
    // An index outside the three entries answers -1, which is distinct from type 0, an entry that
    // exists but asks for no gift.
    int GiftRequirementType(int i) const override { return i >= 0 && i < 3 ? types[i] : -1; }
    // Writes without a range check, so a ped has to rule out an index past the table before it
    // counts.
    void CountGiftRequirement(int i) override { ++counts[i]; }
    int ActiveGiftRequirementForPed(const CPed*) const override { return 1; }

    // The gifts test sets this before each case. A value of 3 shuts out gift type 23 while type 5
    // still goes through.
    int missionKind = -1;
    int types[3] = {0, 5, 23};
    int counts[3] = {};
};

TEST_F(PedState, StatWeaponsArePackedGatedAndChosenByWeight) {
    CPed* ped = Ped();
    // Four groups of (model, value, weight, gate) from stat 45.
    const int groups[4][4] = {{-1, 1, 5, -1}, {501, 2, 0, -1}, {502, 3, 10, 12}, {503, 4, 10, 13}};
    // Group g starts at stat 45 + 4 * g, so the groups begin at 45, 49, 53 and 57.
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 4; ++k) ped->m_aStats[45 + g * 4 + k] = groups[g][k];
    TownProgress progress;
    // The global keeps the address of a local object, so it must be set back to null before this
    // test returns.
    SetProgress(&progress);
    CPed::PedWeapon weapons[CPed::kMaxStatWeapons];
    // Two of four survive. Model -1 is an empty group, 501 has no gate, 502 waits for mission 12,
    // which is done, and 503 waits for 13, which is not. The survivors are packed to the front, so
    // 501 moves from group 1 to entry 0.
    ASSERT_EQ(ped->GetPedStatWeapons(weapons), 2);
    EXPECT_EQ(weapons[0].model, 501);
    EXPECT_EQ(weapons[1].model, 502);
    EXPECT_EQ(weapons[1].value, 3);
    EXPECT_TRUE(ped->IsWeaponUnlocked(502));
    EXPECT_FALSE(ped->IsWeaponUnlocked(503)) << "its mission is not done";

    // A draw of 0 takes the first entry though its weight is 0.
    int model = 0, value = 0;
    base::sRandomSeed = 1;  // the next draw is 16807: r = 0
    ASSERT_TRUE(ped->GetRandomWeaponFromStats(model, value));
    EXPECT_EQ(model, 501);
    EXPECT_EQ(value, 2);
    // The weights add up to 0 + 10, so r runs from 0 to 9. 127773 * 16807 = 2147480811 lies just
    // below 2^31, which puts r at the top of that span, inside the 10 that belong to 502.
    base::sRandomSeed = 127773;                               // next: 2147480811, r = 9
    ASSERT_TRUE(ped->GetRandomWeaponFromStats(model, value));
    EXPECT_EQ(model, 502);
    SetProgress(nullptr);
    // A null array asks for the count alone. Without a progress object no mission counts as done,
    // so the gated 502 drops out and only the ungated 501 is left.
    EXPECT_EQ(ped->GetPedStatWeapons(nullptr), 1);
    // Slot 49 holds the model of group 1, so 49 + 2 is its weight. With a total weight of 0 the
    // draw reports failure, although one weapon is still listed.
    ped->m_aStats[49 + 2] = 0;  // the one left weighs nothing
    EXPECT_FALSE(ped->GetRandomWeaponFromStats(model, value));
}

// In the school's halls a weapon that is punished on sight is passed over
// for the next one; the last one passed over leaves nothing.
TEST_F(PedState, TheHallsPassOverWeaponsPunishedOnSight) {
    constexpr int kPea = 7711, kRuler = 7712;
    // The model infos made below point at these two stack objects and outlive the test, which is
    // why both links are set to null at the end.
    ObjectButes punished, plain;
    punished.Reset();
    // Only this factor separates the two weapons; the ruler keeps the value that Reset gives.
    punished.m_fShowPunishmentFactor = 1.5f;
    plain.Reset();
    CModelInfo::Initialise();  // other suites of this program may have filled the simple models
    AddTestModel(kPea, "fen_peashooter", MODELINFO_SIMPLE)->m_pButes = &punished;
    AddTestModel(kRuler, "fen_ruler", MODELINFO_SIMPLE)->m_pButes = &plain;
    CPed* ped = Ped();
    const int groups[2][4] = {{kPea, 6, 10, -1}, {kRuler, 2, 10, -1}};
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < 4; ++k) ped->m_aStats[45 + g * 4 + k] = groups[g][k];
    // The remaining groups are emptied so that they cannot add weapons or weight. That leaves two
    // entries of weight 10 and a total of 20.
    for (int g = 2; g < CPed::kMaxStatWeapons; ++g) ped->m_aStats[45 + g * 4] = -1;

    struct Case {
        int area;
        int32_t seed;  // the draw after it picks the first weapon
        bool given;
        int model;
    };
    // The seed is the same in each case and gives r = 0, which falls to the peashooter. Any
    // difference in the result therefore comes from the area alone.
    const Case cases[] = {
        {0, 1, true, kPea},    // outdoors the draw stands
        {2, 1, true, kRuler},  // in the halls the next one is taken
        {3, 1, true, kPea},    // another interior: the draw stands
    };
    for (const Case& c : cases) {
        CGameState::currArea = c.area;
        // Drawing moves the generator on, so it is seeded again for every case.
        base::sRandomSeed = c.seed;
        int model = -1, value = 0;
        EXPECT_EQ(ped->GetRandomWeaponFromStats(model, value), c.given) << c.area;
        EXPECT_EQ(model, c.model) << c.area;
    }
    // Only the punished one left to take: the halls give nothing.
    CGameState::currArea = 2;
    // Slot 49 opens the second group, whose weight of 10 stays as it was. Both groups now hold the
    // peashooter, so whichever is drawn, there is no unpunished weapon to fall back on.
    ped->m_aStats[49] = kPea;
    ped->m_aStats[49 + 1] = 6;
    base::sRandomSeed = 127773;  // r near the top: the second entry
    int model = -1, value = 0;
    EXPECT_FALSE(ped->GetRandomWeaponFromStats(model, value));
    CGameState::currArea = 0;
    CModelInfo::GetModelInfo(kPea)->m_pButes = nullptr;
    CModelInfo::GetModelInfo(kRuler)->m_pButes = nullptr;
}

TEST_F(PedState, WhoMayDeleteAPed) {
    struct Case {
        uint8_t createdBy;
        bool inVehicle;
        bool canBeDeleted;
        bool evenInVehicle;
    };
    // Values 0 and 1 may be deleted, but while riding only through the second query. Value 4
    // passes the first query and fails the second even on foot, and 2 and 3 pass neither.
    const Case cases[] = {
        {1, false, true, true},  {2, false, false, false}, {3, false, false, false},
        {4, false, true, false}, {1, true, false, true},   {0, false, true, true},
    };
    for (const Case& c : cases) {
        CPed* ped = Ped();
        ped->m_nCreatedBy = c.createdBy;
        if (c.inVehicle) { ped->m_pMyVehicle = Ride(1, 0); ped->m_bInVehicle = true; }
        EXPECT_EQ(ped->CanBeDeleted(), c.canBeDeleted) << int(c.createdBy) << c.inVehicle;
        EXPECT_EQ(ped->CanBeDeletedEvenInVehicle(), c.evenInVehicle) << int(c.createdBy) << c.inVehicle;
    }
    // Created by 1 and on foot, an ordinary ped passes both queries, as the first case shows. The
    // refusal here comes from ped type 13 alone.
    CPed* player = Ped();
    player->m_nPedType = 13;
    player->m_nCreatedBy = 1;
    EXPECT_FALSE(player->CanBeDeleted());
    EXPECT_FALSE(player->CanBeDeletedEvenInVehicle());
}

TEST_F(PedState, AScriptPedMadeAmbientCountsOnce) {
    CPed* ped = Ped();
    ped->m_nCreatedBy = 2;
    // The counter is static and other peds may already be in it, so the test checks differences
    // and not absolute values.
    const int before = CPopulation::ms_nAmbientPeds;
    ped->SetCharCreatedBy(1, false, false);
    EXPECT_EQ(CPopulation::ms_nAmbientPeds, before + 1);
    EXPECT_EQ(ped->m_nCreatedBy, 1);
    // Asking for the value the ped already has must not count it again; going back to 2 then takes
    // away exactly the one that was added.
    ped->SetCharCreatedBy(1, false, false);
    EXPECT_EQ(CPopulation::ms_nAmbientPeds, before + 1);
    ped->SetCharCreatedBy(2, false, false);
    EXPECT_EQ(CPopulation::ms_nAmbientPeds, before);
    // A player is only ever handed to a script.
    ped->m_nPedType = 13;
    ped->SetCharCreatedBy(1, false, false);
    EXPECT_EQ(ped->m_nCreatedBy, 2);
}

TEST_F(PedState, GrapplesRefuseClosedCarsAndOneSideReceives) {
    struct Case {
        int kind;
        int vehicleClass;
        bool held;
    };
    // Type 0 refuses a grapple with its rider unless the vehicle class is 6 or 7, while type 1
    // allows it even with class 0. Each case is tried from both sides, because the rider is
    // refused a hold just as the ped outside is.
    for (const Case& c : {Case{0, 0, false}, Case{0, 6, true}, Case{0, 7, true}, Case{1, 0, true}}) {
        CPed* a = Ped();
        CPed* b = Ped();
        b->m_pMyVehicle = Ride(c.kind, c.vehicleClass);
        b->m_bInVehicle = true;
        a->SetGrappleTarget(b);
        EXPECT_EQ(a->GetGrappleTarget() == b, c.held) << c.kind << " " << c.vehicleClass;
        b->SetGrappleTarget(a);
        EXPECT_EQ(b->GetGrappleTarget() == a, c.held) << "the rider's own hold, " << c.vehicleClass;
    }
    CPed* a = Ped();
    CPed* b = Ped();
    a->SetGrappleTarget(b);
    b->SetGrappleTarget(a);
    // Both sides ask to receive in turn. The later call wins: it sets the flag on b and clears it
    // on a, the partner found through the grapple target.
    a->SetGrappleRCV(true, false);
    b->SetGrappleRCV(true, false);
    EXPECT_TRUE(b->IsGrappleRCV());
    EXPECT_FALSE(a->IsGrappleRCV()) << "the partner gives up receiving";
    // Letting go clears one side only. The partner keeps its own target until it releases too, so
    // code that follows the link must not assume it is mutual.
    b->ReleaseGrappleTarget();
    EXPECT_EQ(b->GetGrappleTarget(), nullptr);
    EXPECT_EQ(b->GetTargetByType(CPed::kTargetGrapple, nullptr), nullptr);
    EXPECT_EQ(a->GetTargetByType(CPed::kTargetGrapple, nullptr), b);
}

TEST_F(PedState, TargetKindsNameTheMemorysTheObjectivesAndTheAlliesPeds) {
    CPed* ped = Ped();
    CPed* focus = Ped();
    CPed* evaluated = Ped();
    CPed* victim = Ped();
    CPed* leader = Ped();
    CPed* follower = Ped();
    // Before anything is set, each kind must answer null. The plain numbers, 99 among them, check
    // that a kind without a target gives null as well.
    const int kinds[] = {CPed::kTargetFocusPed, CPed::kTargetPickup, CPed::kTargetEvaluated, CPed::kTargetOfObjective,
                         CPed::kTargetAllyPartner, 5, 11, 14, 99};
    for (int kind : kinds)
        EXPECT_EQ(ped->GetTargetByType(kind, nullptr), nullptr) << kind;
    ped->m_PedMemory.m_pFocusPed = focus;
    ped->m_PedMemory.m_pEvaluatedPed = evaluated;
    ped->m_ObjectiveQueue.AddObjective(new AttackPedObjective(ped, victim, 0));
    EXPECT_EQ(ped->GetTargetByType(CPed::kTargetFocusPed, nullptr), focus);
    EXPECT_EQ(ped->GetTargetByType(CPed::kTargetEvaluated, nullptr), evaluated);
    EXPECT_EQ(ped->GetTargetByType(CPed::kTargetOfObjective, nullptr), victim);

    // The pickup a pickup objective sends the ped for, while it is there.
    struct PickupProgress final : NoProgress {
        // Only handle 7 names an entity, and that one is null until the test sets it, as it would
        // be for a pickup no longer there.
        CEntity* PresentPickupEntity(int handle) const override { return handle == 7 ? lying : nullptr; }
        CEntity* lying = nullptr;
    } progress;
    // A ped stands in for the pickup's entity, since the test compares nothing but the pointer.
    progress.lying = focus;
    SetProgress(&progress);
    // JumpQueue puts the pickup ahead of the attack. Both target kinds read the head of the queue,
    // so the victim is hidden until the pickup is removed.
    ped->m_ObjectiveQueue.JumpQueue(new PickupObjective(ped, 7));
    EXPECT_EQ(ped->GetTargetByType(CPed::kTargetPickup, nullptr), focus);
    EXPECT_EQ(ped->GetTargetByType(CPed::kTargetOfObjective, nullptr), nullptr) << "a pickup is no objective target";
    ped->m_ObjectiveQueue.RemoveCurrentObjective();
    EXPECT_EQ(ped->GetTargetByType(CPed::kTargetPickup, nullptr), nullptr) << "an attack heads the queue";
    SetProgress(nullptr);

    // The ally partner: the follower of a leader, else the leader followed.
    ped->m_PedAlly.m_pAllyLeader = leader;
    EXPECT_EQ(ped->GetTargetByType(CPed::kTargetAllyPartner, nullptr), leader);
    ped->m_PedAlly.m_pAllyFollower = follower;
    EXPECT_EQ(ped->GetTargetByType(CPed::kTargetAllyPartner, nullptr), follower);
    // The ally links were set on this ped alone, so they are dropped here, before TearDown deletes
    // the peds they point to.
    ped->m_PedAlly.m_pAllyLeader = nullptr;
    ped->m_PedAlly.m_pAllyFollower = nullptr;
    ped->m_ObjectiveQueue.ClearObjectives();
}

TEST_F(PedState, AnOffScreenPedAnimatesForAPropOrAGrappleButNotForItsShadow) {
    CPed* ped = Ped();
    CPed* partner = Ped();
    ped->SetFlag(EF_OFF_SCREEN, true);
    ped->SetFlag(EF_VISIBLE, true);
    ped->SetPosition(0.0f, 500.0f, 0.0f);
    EXPECT_FALSE(ped->ShouldUpdateAnim());
    // Its shadow in view does not keep it animating: the full step would
    // move and turn it otherwise than the off-screen one.
    ped->SetPosition(0.0f, 5.0f, 0.0f);
    ShadowCaster shadow;
    shadow.position = ped->GetPosition();
    shadow.radius = 1.0f;
    // Asserting that the shadow really is in view gives the next check its meaning: the ped stays
    // unanimated because shadows do not count, not because this one was out of sight.
    ASSERT_TRUE(CProjectedShadows::isShadowVisible(ped, shadow));
    EXPECT_FALSE(ped->ShouldUpdateAnim());
    auto* prop = new CPropAnim;
    ASSERT_NE(prop, nullptr);
    ped->m_PedMemory.m_pUsedProp = prop;
    EXPECT_TRUE(ped->ShouldUpdateAnim());
    delete prop;
    EXPECT_FALSE(ped->ShouldUpdateAnim()) << "a deleted prop is no longer used";
    // The used prop no longer counts at this point, so the grapple on its own must be enough to
    // keep the ped animating.
    ped->SetGrappleTarget(partner);
    EXPECT_TRUE(ped->ShouldUpdateAnim());
}

TEST_F(PedState, QueriesReadTheNodesPlaying) {
    Hang(R"(bank Poses {
  leaf RCV
  leaf HELD
  bank Grapples {
    leaf Squeeze
  }
  leaf StuffGrap
  leaf BellyUp
  leaf BellyDown
  leaf SitOnWall
  leaf FallDown
  leaf StrafeMove
  leaf CombatStrafe
  leaf CombatIdle
  leaf Combat
  leaf Jump
  leaf Jump2
  leaf WallClimb
  leaf Stroll
}
)");
    // A full path's first name stands for the root: the prop interaction
    // and pickup tasks are trees of their own.
    Hang("bank PropInteract {\n leaf Reach\n}\n");
    Hang("bank Pickup {\n leaf Stoop\n}\n");
    Hang("bank GrapplesMoves {\n leaf Shove\n}\n");
    // One expected answer per query. Running has no column because it follows from the others.
    struct Case {
        const char* node;
        bool hold, grapple, locker, ground, strafing, jumping;
    };
    const Case cases[] = {
        {"RCV", true, false, false, false, false, false},        {"HELD", true, false, false, false, false, false},
        {"Grapples/Squeeze", false, true, false, false, false, false},
        {"StuffGrap", false, false, true, false, false, false},  {"BellyUp", false, false, false, true, false, false},
        {"BellyDown", false, false, false, true, false, false},  {"SitOnWall", false, false, false, true, false, false},
        {"FallDown", false, false, false, true, false, false},   {"StrafeMove", false, false, false, false, true, false},
        {"CombatStrafe", false, false, false, false, true, false},
        {"CombatIdle", false, false, false, false, true, false}, {"Combat", false, false, false, false, true, false},
        {"Jump", false, false, false, false, false, true},       {"Jump2", false, false, false, false, false, true},
        {"WallClimb", false, false, false, false, false, true},  {"Stroll", false, false, false, false, false, false},
    };
    CPed* ped = Ped();
    // The speed stays at 0.5 for all cases, which is enough to run. IsRunning can then fail only
    // through the node, and it does so on the ground and when strafing; a hold, a grapple or a
    // jump does not stop it.
    ped->SetMotionSpeed(0.5f);
    for (const Case& c : cases) {
        const std::string path = std::string("/Global/Poses/") + c.node;
        // An ASSERT is used because after a failed change the queries would read the node of the
        // case before and report misleading results.
        ASSERT_TRUE(ped->SetActionNode(path.c_str(), nullptr)) << path;
        EXPECT_EQ(ped->IsInHold(), c.hold) << c.node;
        EXPECT_EQ(ped->IsInGrapple(), c.grapple) << c.node;
        EXPECT_EQ(ped->IsInLocker(), c.locker) << c.node;
        EXPECT_EQ(ped->IsOnGround(), c.ground) << c.node;
        EXPECT_EQ(ped->IsStrafing(), c.strafing) << c.node;
        EXPECT_EQ(ped->IsJumping(), c.jumping) << c.node;
        EXPECT_EQ(ped->IsRunning(), !c.ground && !c.strafing) << c.node;
    }

    // A held prop keeps the ped from jumping; a strafe flag strafes.
    ped->SetActionNode("/Global/Poses/Jump", nullptr);
    // Any entity will do as the held prop, so another ped is used. The pointer is cleared again
    // before the next queries.
    CPed* prop = Ped();
    ped->m_pHeldAnimProp = prop;
    EXPECT_FALSE(ped->IsJumping());
    ped->m_pHeldAnimProp = nullptr;
    ped->SetActionNode("/Global/Poses/Stroll", nullptr);
    ped->m_bStrafeOverride = true;
    EXPECT_TRUE(ped->IsStrafing());
    EXPECT_FALSE(ped->IsRunning());
    ped->m_bStrafeOverride = false;
    // Stroll ran at no other hindrance than speed: 0.5 is fast enough and 0.44 is not, so the
    // limit lies between the two.
    ped->SetMotionSpeed(0.44f);
    EXPECT_FALSE(ped->IsRunning());

    // A grapple whose task is a prop interaction is not a grapple; combat
    // is read on the task controller.
    ped->SetActionNode("/Global/Poses/Grapples/Squeeze", nullptr);
    for (const char* task : {"/Global/PropInteract/Reach", "/Global/Pickup/Stoop"}) {
        // The action node stays on Squeeze through all of these steps; only the task node changes,
        // and it alone decides the answer.
        ped->SetTaskNode(task, nullptr);
        EXPECT_FALSE(ped->IsInGrapple()) << task;
    }
    ped->SetTaskNode("/Global/GrapplesMoves/Shove", nullptr);
    EXPECT_TRUE(ped->IsInGrapple());
    EXPECT_FALSE(ped->IsInCombat());
    ped->SetTaskNode("/Global/Poses/Combat", nullptr);
    EXPECT_TRUE(ped->IsInCombat());

    // The in-air flag by itself takes control from the ped, with the nodes left as they are.
    ped->m_PedFlags.Set(kPedFlagInAir, true);
    EXPECT_FALSE(ped->IsPedInControl());
    ped->m_PedFlags.Set(kPedFlagInAir, false);
    EXPECT_TRUE(ped->IsPedInControl());
}

TEST_F(PedState, PositionHistoryRingsAndShowsAPedHungUp) {
    CPed* ped = Ped();
    EXPECT_FALSE(ped->IsHungUp());
    const CVector spots[] = {{0, 0, 0}, {0.05f, 0, 0}, {0.1f, 0, 0}, {0.1f, 0.1f, 5}};
    for (const CVector& at : spots) {
        // The index stays at -1 through the first three updates and becomes 0 with the fourth.
        // Until then the history is too short to judge whether the ped is stuck.
        EXPECT_EQ(ped->m_nPositionHistoryIndex, -1);
        ped->SetPosition(at);
        ped->UpdatePositionHistory();
    }
    EXPECT_EQ(ped->m_nPositionHistoryIndex, 0);
    EXPECT_FALSE(ped->IsHungUp()) << "index 0";
    for (int i = 0; i < 3; ++i) ped->UpdatePositionHistory();  // entries 0..2 at (0.1, 0.1)
    EXPECT_EQ(ped->m_nPositionHistoryIndex, 3);
    EXPECT_TRUE(ped->IsHungUp()) << "the height does not count";
    ped->SetPosition(CVector(3, 0, 0));
    // The ring has four places: four updates from index 3 step through 0, 1 and 2 and come back to
    // 3.
    for (int i = 0; i < 4; ++i) ped->UpdatePositionHistory();
    EXPECT_EQ(ped->m_nPositionHistoryIndex, 3);
    // The updates above filled the ring with one spot, (3, 0, 0). Moving a single entry back to
    // the origin gives a spread of 3, which is enough to count as moving.
    ped->m_aPositionHistory[0] = CVector(0, 0, 0);
    EXPECT_FALSE(ped->IsHungUp()) << "moved 3";
    ped->ResetPositionHistory();
    EXPECT_EQ(ped->m_nPositionHistoryIndex, -1);
    EXPECT_FALSE(ped->IsHungUp());
}

TEST_F(PedState, PointersAreValidInThePoolAndTheWorld) {
    CPed* ped = Ped();
    // Two levels of validity: the first asks only for a slot in the ped pool, the second for a
    // place in the world as well.
    EXPECT_TRUE(CPed::IsPedPointerValid_NotInWorld(ped));
    EXPECT_FALSE(CPed::IsPedPointerValid(ped)) << "not in the world";
    EXPECT_FALSE(ped->IsPointerValid());
    CWorld::Add(ped);
    EXPECT_TRUE(CPed::IsPedPointerValid(ped));
    EXPECT_TRUE(ped->IsPointerValid());
    EXPECT_FALSE(CPed::IsPedPointerValid(nullptr));
    // In a vehicle the vehicle's slot decides, in the world or not.
    CWorld::Remove(ped);
    ped->m_pMyVehicle = Ride(0, 0);
    ped->m_bInVehicle = true;
    EXPECT_TRUE(CPed::IsPedPointerValid(ped));
    // A vehicle on the stack has no slot in the vehicle pool, so its rider is invalid although the
    // ped's own slot is good.
    CAutomobile outsideVehicle;
    ped->m_pMyVehicle = &outsideVehicle;
    ped->m_bInVehicle = true;
    EXPECT_FALSE(CPed::IsPedPointerValid(ped));
    // The stack vehicle is gone before TearDown deletes the ped, so the link must not outlast the
    // test body.
    ped->m_pMyVehicle = nullptr;
    // A ped outside the pool (a slot past its end) is never valid.
    alignas(CPed) static unsigned char outside[sizeof(CPed)];
    // No ped was ever constructed in these bytes, so the check has to decide from the address
    // without reading any member.
    EXPECT_FALSE(CPed::IsPedPointerValid_NotInWorld(reinterpret_cast<CPed*>(outside)));
}

TEST_F(PedState, TeleportAndGravitySwitches) {
    CPed* ped = Ped();
    CWorld::Add(ped);
    ped->m_vecMoveSpeed = CVector(1, 2, 3);
    ped->m_vecPushTarget = CVector(3, 3, 0);  // a push under way
    ped->Teleport(CVector(40, 50, 6));
    EXPECT_EQ(ped->GetPosition(), CVector(40, 50, 6));
    EXPECT_EQ(ped->m_vecTeleportPosition, CVector(40, 50, 6));
    EXPECT_EQ(ped->m_vecPushTarget, CVector(40, 50, 6)) << "the push no longer pulls it back";
    EXPECT_EQ(ped->m_vecMoveSpeed, CVector(0, 0, 0));
    EXPECT_EQ(ped->m_vecGatherPosition, CVector(1000, 1000, 1000));
    EXPECT_TRUE(ped->IsPointerValid()) << "back in the world";

    // The teleport left the far-off marker here. It is cleared so that the steps below show which
    // switch writes it.
    ped->m_vecGatherPosition = CVector();
    EXPECT_TRUE(ped->IsEffectedByGravity());
    // The second argument picks the bit: true works on bit 1 and false on bit 2. Either one set is
    // a reason for gravity to be off.
    ped->SetEffectedByGravity(false, true);
    EXPECT_EQ(ped->m_nGravityFlags, 1);
    EXPECT_FALSE(ped->IsEffectedByGravity());
    EXPECT_EQ(ped->m_vecGatherPosition, CVector()) << "bit 1 leaves the gather alone";
    ped->SetEffectedByGravity(true, true);
    // Switching gravity off through bit 2 also throws away the gather position by setting it to
    // the same (1000, 1000, 1000) that a teleport writes.
    ped->SetEffectedByGravity(false, false);
    EXPECT_EQ(ped->m_nGravityFlags, 2);
    EXPECT_EQ(ped->m_vecGatherPosition, CVector(1000, 1000, 1000));
}

TEST_F(PedState, SpheresFromTheSkeletonOrTheSharedModel) {
    CPed* ped = Ped();
    ped->SetPosition(CVector(10, 20, 0));
    // Without a skeleton: the shared ped model's spheres.
    const CColData* shared = CTempColModels::ms_colModelPed1.m_pColData;
    ASSERT_NE(shared, nullptr);
    ASSERT_GE(shared->m_numSpheres, 3);
    for (int i = 0; i < 3; ++i) {
        const CVector& c = shared->m_pSpheres[i].m_center;
        EXPECT_EQ(ped->GetCollisionSpherePos(i), CVector(10 + c.x, 20 + c.y, c.z)) << i;
    }
    // Past the three spheres the answer is the ped's position raised by one sphere radius.
    EXPECT_EQ(ped->GetCollisionSpherePos(3), CVector(10, 20, CTempColModels::ms_PedSphereRadius));
    // Attack spheres 1, 2 and 4 are the shared model's 1, 2 and 0; the
    // others do not exist. Rats and indices past 5 answer the position.
    struct AttackCase {
        int index;
        bool exists;
        int shared;  // -1: the ped's position
    };
    for (const AttackCase& c : {AttackCase{0, false, 0}, AttackCase{1, true, 1}, AttackCase{2, true, 2},
                                AttackCase{3, false, 0}, AttackCase{4, true, 0}, AttackCase{5, false, 0},
                                AttackCase{6, true, -1}, AttackCase{-1, false, 0}}) {
        // Both outputs start at -1, a value no case expects, so a call that reports success
        // without filling them is caught.
        CVector centre(-1, -1, -1);
        float radius = -1.0f;
        EXPECT_EQ(ped->GetAttackSphere(c.index, &centre, &radius), c.exists) << c.index;
        if (!c.exists) continue;
        const CVector offset = c.shared < 0 ? CVector() : CVector(shared->m_pSpheres[c.shared].m_center.x,
                                                                 shared->m_pSpheres[c.shared].m_center.y,
                                                                 shared->m_pSpheres[c.shared].m_center.z);
        EXPECT_EQ(centre, CVector(10, 20, 0) + offset) << c.index;
        EXPECT_FLOAT_EQ(radius, CTempColModels::ms_PedSphereRadius) << c.index;
    }
    ped->m_bIsRat = true;
    CVector ratCentre;
    // Index 3 did not exist for an ordinary ped above; for a rat it gives the position. The radius
    // pointer may be null when only the centre is wanted.
    EXPECT_TRUE(ped->GetAttackSphere(3, &ratCentre, nullptr));
    EXPECT_EQ(ratCentre, CVector(10, 20, 0));
    ped->m_bIsRat = false;

    // With one: the bones' positions.
    CMatrix joints[3];
    joints[0].SetPos(CVector(10, 20, 0.4f));
    joints[1].SetPos(CVector(10, 20, 1.0f));
    joints[2].SetPos(CVector(10, 20, 1.5f));
    AM_RenObj body;
    standins::SetJoints(body, joints, 3);
    // The skeleton lives on the stack, so the pointer is cleared below, before TearDown deletes
    // the ped.
    ped->m_pAnimInstance = &body;
    for (int i = 0; i < 3; ++i) ped->m_aCollisionBones[i] = i;
    ped->m_aCollisionRadii[2] = 0.25f;
    EXPECT_EQ(ped->GetCollisionSpherePos(1), CVector(10, 20, 1.0f));
    CVector centre;
    float radius = 0.0f;
    ped->m_aCollisionBones[5] = 0;
    ped->m_aCollisionRadii[5] = 0.2f;
    EXPECT_TRUE(ped->GetAttackSphere(5, &centre, &radius)) << "a bone makes the sphere";
    EXPECT_EQ(centre, CVector(10, 20, 0.4f));
    EXPECT_FLOAT_EQ(radius, 0.2f);
    // The height is the top of the head sphere: bone 2 at 1.5 plus its radius of 0.25 gives 1.75.
    EXPECT_FLOAT_EQ(ped->GetHeight(), 1.75f);
    // Measured to the surface of the nearest sphere: 3.5 - 1.5 - 0.25 = 1.75.
    EXPECT_FLOAT_EQ(ped->GetDistanceFromPoint(CVector(10, 20, 3.5f)), 1.75f) << "the head is nearest";
    ped->m_aCollisionBones[1] = 7;  // past the skeleton: the shared model's
    EXPECT_EQ(ped->GetCollisionSpherePos(1).x, 10 + shared->m_pSpheres[1].m_center.x);
    ped->m_pAnimInstance = nullptr;

    EXPECT_FLOAT_EQ(ped->GetWidth(), 2 * CTempColModels::ms_PedSphereRadius);
    EXPECT_FLOAT_EQ(ped->GetAvoidRadius(), CTempColModels::ms_PedSphereRadius);
}

TEST_F(PedState, PointsOfInterestAndReserveSpot) {
    CPed* ped = Ped();
    int first = 0, second = 0;
    ped->SetPOI(&first);
    // Passing through null must not wipe the history: null is never stored as the previous point,
    // so after first, null, second the previous one is still first.
    ped->SetPOI(nullptr);
    ped->SetPOI(&second);
    EXPECT_EQ(ped->m_pCurrentPOI, &second);
    EXPECT_EQ(ped->m_pPreviousPOI, &first);
    // The result tells whether there was a point to clear, hence true once and then false.
    EXPECT_TRUE(ped->ClearPOI());
    EXPECT_FALSE(ped->ClearPOI());
    CStimulus heard, seen;
    ped->m_pCurrentStimulus = &heard;
    // A stimulus is cleared only if it is the current one, so a late call for another leaves the
    // ped's reaction alone.
    ped->ClearStimulus(&seen);
    EXPECT_EQ(ped->m_pCurrentStimulus, &heard);
    ped->ClearStimulus(&heard);
    EXPECT_EQ(ped->m_pCurrentStimulus, nullptr);
    ped->SetReserveSpot(CVector(1, 2, 3));
    EXPECT_TRUE(ped->m_bReserveSpotSet);
    EXPECT_EQ(ped->m_vecReserveSpot, CVector(1, 2, 3));
}

TEST_F(PedState, AMarkedPedGivesUpOnlyItsOwnSeat) {
    CPed* driver = Ped();
    CPed* passenger = Ped();
    CVehicle* car = Ride(0, 0);
    car->m_seatList.SetDriver(driver);
    driver->m_pMyVehicle = car;
    driver->m_bInVehicle = true;
    passenger->m_pMyVehicle = car;
    passenger->m_bInVehicle = true;
    // The passenger was never put in the seat list, so marking it must leave seat 0 to the driver
    // even though both point at the same car.
    passenger->FlagToDestroyWhenNextProcessed();
    EXPECT_EQ(car->m_seatList.GetOccupant(0), driver);
    driver->FlagToDestroyWhenNextProcessed();
    EXPECT_EQ(car->m_seatList.GetOccupant(0), nullptr);
    driver->m_pMyVehicle = nullptr;
    passenger->m_pMyVehicle = nullptr;
}

TEST_F(PedState, AttitudesAndPostureModels) {
    CPed* ped = Ped();
    EXPECT_EQ(ped->GetAttitudeTo(4), CAttitudes::kDispassionate);
    // The set is only detached for one check and then put back, so the ped has its own set again
    // when it is deleted.
    CAttitudeSet* set = ped->m_pAttitudeSet;
    ped->m_pAttitudeSet = nullptr;
    EXPECT_EQ(ped->GetAttitudeTo(ped), CAttitudes::kDispassionate) << "without a set";
    ped->m_pAttitudeSet = set;

    ped->m_PedFlags.Set(kPedFlagCrawling, true);
    EXPECT_EQ(ped->GetPostureColModel(), &CTempColModels::ms_colModelPed1_crawling);
    ped->m_PedFlags.Set(kPedFlagCrouching, true);
    EXPECT_EQ(ped->GetPostureColModel(), &CTempColModels::ms_colModelPed1_crouching) << "crouching first";
    ped->m_PedFlags.Set(kPedFlagCrouching, false);
    ped->m_PedFlags.Set(kPedFlagCrawling, false);
    EXPECT_EQ(ped->GetPostureColModel(), &CTempColModels::ms_colModelPed1);
}

TEST_F(PedState, OverheadIconsPlaceTheirMarkers) {
    CPed* ped = Ped();
    ped->SetPosition(CVector(1, 2, 0));
    const CVector head = ped->GetCollisionSpherePos(2);
    struct Case {
        int icon;
        int type;  // 0: no marker
        float size;
    };
    // Icons 1 to 5 map to marker types 2, 3, 10, 11 and 12. Icons 0, 6 and 7 place nothing.
    const Case cases[] = {{0, 0, 0}, {1, 2, 0.5f}, {2, 3, 0.5f}, {3, 10, 5.5f}, {4, 11, 5.5f},
                          {5, 12, 5.5f}, {6, 0, 0}, {7, 0, 0}};
    trace::Enable(true);
    for (const Case& c : cases) {
        // The trace is emptied for each icon, so the comparison below demands exactly one marker
        // call and no others.
        trace::Clear();
        ped->SetOverheadMarker(c.icon);
        const std::vector<std::string> calls = trace::Take();
        EXPECT_EQ(ped->m_bOverheadMarkerPlaced, c.type != 0) << c.icon;
        if (c.type == 0) {
            EXPECT_TRUE(calls.empty()) << c.icon;
            continue;
        }
        char expected[160];
        std::snprintf(expected, sizeof expected, "C3dMarkers::PlaceMarker(%d, %f, %f, %f, %f, 5)", c.type, head.x,
                      head.y, head.z, c.size);
        EXPECT_EQ(calls, std::vector<std::string>{expected}) << c.icon;
    }
    trace::Enable(false);
    // Icon 7 places no marker but is still remembered, unlike 6, which resets the icon to 0.
    EXPECT_EQ(ped->m_nOverheadIcon, 7);
    ped->SetOverheadMarker(6);
    EXPECT_EQ(ped->m_nOverheadIcon, 0) << "6 clears the icon";
}

TEST_F(PedState, GiftsFollowTheRequirementAndMissions) {
    TownProgress progress;
    SetProgress(&progress);
    CPed* ped = Ped();
    ped->m_nCreatedBy = 1;
    EXPECT_FALSE(ped->WillAcceptGift()) << "no requirement";
    EXPECT_EQ(ped->GetAcceptableGiftType(), 0);

    // An entry without a gift type counts the ped the first time only.
    ped->SetGiftRequirementIndex(0);
    // Entry 0 has gift type 0, so it is counted as soon as it is assigned. Assigning it again must
    // leave the count at 1.
    ped->SetGiftRequirementIndex(0);
    EXPECT_EQ(progress.counts[0], 1);
    EXPECT_TRUE(ped->IsNoGiftRequired());
    EXPECT_FALSE(ped->WillAcceptGift());

    struct Case {
        int requirement;
        int missionKind;
        int createdBy;
        bool scenario;
        int acceptable;
        bool will;
    };
    // Index 1 asks for type 5 and index 2 for type 23, which mission kind 3 blocks. A ped created
    // by 2, a scenario ped and index 7, past the table, accept nothing, which reads as 0.
    const Case cases[] = {
        {1, -1, 1, false, 5, true},   {1, 3, 1, false, 5, true},    {2, -1, 1, false, 23, true},
        {2, 3, 1, false, 0, false},   {1, -1, 2, false, 0, false},  {1, -1, 1, true, 0, false},
        {7, -1, 1, false, 0, false},
    };
    for (const Case& c : cases) {
        CPed* p = Ped();
        // The field is written directly, as SetGiftRequirementIndex may count the ped and so
        // disturb the totals.
        p->m_nGiftRequirementIndex = c.requirement;
        p->m_nCreatedBy = static_cast<uint8_t>(c.createdBy);
        p->m_bScenarioPed = c.scenario;
        progress.missionKind = c.missionKind;
        EXPECT_EQ(p->GetAcceptableGiftType(), c.acceptable) << c.requirement << " " << c.missionKind;
        EXPECT_EQ(p->WillAcceptGift(), c.will) << c.requirement << " " << c.missionKind;
        EXPECT_FALSE(p->IsNoGiftRequired());
        // A gift type set on the ped is taken whatever the requirement.
        p->SetAcceptableGiftType(9);
        EXPECT_EQ(p->GetAcceptableGiftType(), 9);
        EXPECT_TRUE(p->WillAcceptGift());
        p->SetAcceptedGift(true);  // the index past the table counts nothing
        EXPECT_FALSE(p->WillAcceptGift()) << "once is enough";
    }
    progress.missionKind = -1;

    // Accepting counts against the requirement; a script ped turned
    // ambient may take the active requirement.
    const int before = progress.counts[1];
    CPed* giver = Ped();
    giver->m_nCreatedBy = 2;
    // The last argument lets the ped take over the active requirement, which TownProgress gives as
    // entry 1. The earlier tests pass false and get none of this.
    giver->SetCharCreatedBy(1, false, true);
    EXPECT_EQ(giver->m_nGiftRequirementIndex, 1);
    EXPECT_EQ(progress.counts[1], before) << "an entry with a gift type counts on acceptance";
    giver->SetAcceptedGift(true);
    EXPECT_EQ(progress.counts[1], before + 1);
    SetProgress(nullptr);
}

TEST_F(PedState, LocalDirectionNamesTheQuarterOfAnOffset) {
    CPed* ped = Ped();
    struct Case {
        float heading;
        CVector2D offset;
        int quarter;  // 0 ahead, 1 left, 2 behind, 3 right
    };
    // The quarters meet on the diagonals: x = 0.9 against y = 1 is about 42 degrees off and still
    // ahead, while 1.1 is about 48 and counts as right. A heading of half pi faces -x, so (0, 1)
    // is then on the right. A zero offset answers ahead.
    const Case cases[] = {
        {0, {0, 1}, 0},  {0, {-1, 0}, 1}, {0, {0, -1}, 2}, {0, {1, 0}, 3}, {0, {0.9f, 1}, 0}, {0, {1.1f, 1}, 3},
        {CMaths::HALF_PI, {-1, 0}, 0},    {CMaths::HALF_PI, {0, 1}, 3},    {CMaths::PI, {0, 1}, 2},
        {0, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        ped->SetHeading(c.heading);
        EXPECT_EQ(ped->GetLocalDirection(c.offset), c.quarter) << c.heading << " " << c.offset.x << "," << c.offset.y;
    }
}

}  // namespace
