// Arming peds from scripts: the ammunition a weapon counts, the count a
// script gives, the money rows, and the kind a weapon's record gives.
#include <gtest/gtest.h>

#include "game/peds/CivilianPed.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/PedCreationCommands.h"
#include "game/script/commands/PedWeaponCommands.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/WeaponInventory.h"
#include "support/CommandCall.h"
#include "support/ModelInfoTestSupport.h"
#include "support/WorldTestSupport.h"

namespace {

// A sling that fires pebbles, a cudgel that is its own ammunition, and the
// pebbles.
constexpr int kSling = 3471, kCudgel = 3472, kPebble = 3473;

// Fixture for the ped weapon commands: one civilian ped and three weapon models, each with a
// tuning record the test can change. Tests send commands through call_ with the ped's handle, then
// read the result from the ped's inventory with Count or from the command's own answers.
class PedWeaponRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        CModelInfo::Initialise();
        const int models[] = {kSling, kCudgel, kPebble};
        const char* names[] = {"fen_sling", "fen_cudgel", "fen_pebble"};
        for (int i = 0; i < 3; ++i) {
            butes_[i].Reset();
            butes_[i].m_nInventoryCategory = 1;
            butes_[i].m_nMaxCarried = 9999;
            butes_[i].m_nWeaponModel = -1;
            butes_[i].m_bProjectileDerived = true;
            // The model keeps a pointer to the fixture's record, not a copy, so a test that edits
            // butes_ later changes what the commands read.
            AddTestModel(models[i], names[i], MODELINFO_WEAPON)->m_pButes = &butes_[i];
        }
        // The sling alone names another model as ammunition. The cudgel keeps -1 and so counts
        // itself.
        butes_[0].m_nWeaponModel = kPebble;
        ped_ = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
        handle_ = GetPedID(ped_);
    }
    void TearDown() override {
        delete ped_;
        // The model entries point into butes_, which dies with the fixture, so the table is
        // initialised again before that happens.
        CModelInfo::Initialise();
    }
    int Count(int model) const { return ped_->m_pWeaponInventory->FindGetCount(model); }

    ObjectButes butes_[3];
    CPed* ped_ = nullptr;
    unsigned handle_ = 0;
    CommandCall call_;
};

TEST_F(PedWeaponRows, AWeaponWithAnAmmunitionModelGetsOneWeaponAndExactlyTheScriptsCount) {
    // Seven pebbles are held beforehand to tell replacing from adding: adding 20 would give 27.
    ped_->m_pWeaponInventory->Add(kPebble, 7, false, false);
    call_(cmdPedSetWeapon, {handle_, kSling, 20});
    EXPECT_EQ(Count(kSling), 1);
    EXPECT_EQ(Count(kPebble), 20) << "the count replaces the seven held";
    call_(cmdPedSetWeapon, {handle_, kSling, 3});
    EXPECT_EQ(Count(kSling), 1) << "no second sling";
    EXPECT_EQ(Count(kPebble), 3);
    EXPECT_EQ(ped_->GetActionIntention()->m_DesiredWeapon, kSling);
}

TEST_F(PedWeaponRows, AWeaponWithoutOneIsItsOwnAmmunitionAndTheCountIsSixteenBits) {
    // Only the low sixteen bits of the count survive: 70000 - 65536 = 4464.
    call_(cmdPedSetWeapon, {handle_, kCudgel, 70000});
    EXPECT_EQ(Count(kCudgel), 4464);
    call_(cmdPedSetWeapon, {handle_, kCudgel, 2});
    EXPECT_EQ(Count(kCudgel), 2);
    call_(cmdPedSetWeapon, {handle_, 3999, 5});  // no model there: nothing
    EXPECT_EQ(Count(3999), 0);
    EXPECT_EQ(ped_->GetActionIntention()->m_DesiredWeapon, kCudgel);
    // Model -1 asks for empty hands: it changes the desired weapon but takes nothing out of the
    // inventory.
    call_(cmdPedSetWeapon, {handle_, -1, 0});
    EXPECT_EQ(ped_->GetActionIntention()->m_DesiredWeapon, -1);
    EXPECT_EQ(Count(kCudgel), 2) << "putting the weapon away keeps it";
}

TEST_F(PedWeaponRows, TheSnapshotBringsTheInventoryBackAndMoneyStaysNonNegative) {
    call_(cmdPedSetWeapon, {handle_, kCudgel, 4});
    call_(cmdPedSaveWeaponInventorySnapshot, {handle_});
    call_(cmdPedClearAllWeapons, {handle_});
    EXPECT_EQ(Count(kCudgel), 0);
    call_(cmdPedRestoreWeaponInventorySnapshot, {handle_});
    EXPECT_EQ(Count(kCudgel), 4);
    call_(cmdPedSetMoney, {handle_, 250});
    // The negative amount is ignored rather than clamped to zero, so the 250 set before it is
    // still there.
    call_(cmdPedSetMoney, {handle_, -5});
    ASSERT_EQ(call_(cmdPedGetMoney, {handle_}), 1);
    EXPECT_EQ(call_.Number(0), 250.0);
    // No ped answers to 4242, yet each getter still returns one value: -1 for the weapon and 0 for
    // the count.
    ASSERT_EQ(call_(cmdPedGetWeapon, {4242}), 1);
    EXPECT_EQ(call_.Number(0), -1.0);
    ASSERT_EQ(call_(cmdPedGetAmmoCount, {4242, kCudgel}), 1);
    EXPECT_EQ(call_.Number(0), 0.0);
}

// The kind reads the record's thrown and at-a-distance flags; a model
// with no record of its own reads the default record (at a distance only).
TEST_F(PedWeaponRows, TheWeaponKindComesFromTheThrownAndDistanceFlags) {
    struct Case {
        int thrown, distance, kind;
    };
    // Thrown matters only together with distance: 1,1 gives kind 1 and 0,1 gives kind 2, while
    // both rows without distance give 0.
    for (const Case& c : {Case{1, 1, 1}, Case{0, 1, 2}, Case{1, 0, 0}, Case{0, 0, 0}}) {
        butes_[1].m_nThrowable = c.thrown;
        butes_[1].m_nIsDistance = c.distance;
        ASSERT_EQ(call_(cmdWeaponGetType, {kCudgel}), 1);
        EXPECT_EQ(call_.Number(0), c.kind) << c.thrown << "," << c.distance;
    }
    // The default record is a global pointer, so it is saved here and put back at the end for
    // later tests.
    ObjectButes* fallback = ObjectButes::s_pObjectButes;
    ObjectButes defaults;
    defaults.Reset();
    ObjectButes::s_pObjectButes = &defaults;
    ASSERT_EQ(call_(cmdWeaponGetType, {3999}), 1);
    EXPECT_EQ(call_.Number(0), 2.0);
    ObjectButes::s_pObjectButes = nullptr;
    ASSERT_EQ(call_(cmdWeaponGetType, {-7}), 1);
    EXPECT_EQ(call_.Number(0), 0.0) << "no record at all";
    ObjectButes::s_pObjectButes = fallback;
}

}  // namespace
