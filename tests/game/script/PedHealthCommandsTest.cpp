// A ped's health, its bounds, damage multipliers and the last hit, as
// scripts read and write them.
#include <gtest/gtest.h>

#include "game/peds/CivilianPed.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/PedHealthCommands.h"
#include "game/world/HitRecord.h"
#include "support/CommandCall.h"
#include "support/WorldTestSupport.h"

namespace {

// Calls the health commands directly, without a script, and compares what they return with the
// fields of a real ped. Each test gets a new ped from SetUp and loses it in TearDown, so a raised
// maximum, a floor or a multiplier does not leak into the next test. The pools and the world are
// started once for the suite, because the ped and its handle depend on them.
class PedHealthRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        ped_ = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
        handle_ = GetPedID(ped_);
    }
    void TearDown() override { delete ped_; }
    CPed* ped_ = nullptr;
    unsigned handle_ = 0;
    CommandCall call_;
};

TEST_F(PedHealthRows, HealthAboveTheMaximumRaisesTheMaximum) {
    // The maximum is pinned at 100 so that 250 is sure to lie above it.
    ped_->m_fMaxHealth = 100.0f;
    call_(cmdPedSetHealth, {handle_, 250.0});
    EXPECT_EQ(ped_->m_fHealth, 250.0f);
    EXPECT_EQ(ped_->m_fMaxHealth, 250.0f);
    call_(cmdPedSetHealth, {handle_, 40.0});
    EXPECT_EQ(ped_->m_fHealth, 40.0f);
    EXPECT_EQ(ped_->m_fMaxHealth, 250.0f) << "a lower value leaves the maximum";
    // Health is 40 when the floor becomes 30, so the request for 10 is what gets held at 30.
    call_(cmdPedSetMinHealth, {handle_, 30.0});
    call_(cmdPedSetHealth, {handle_, 10.0});
    EXPECT_EQ(ped_->m_fHealth, 30.0f) << "the floor holds";
}

TEST_F(PedHealthRows, GettersOfAHandleNamingNothingGiveTheirRowsFallbacks) {
    struct Case {
        int (*command)(lua_State*);
        const char* name;
        int results;
        double value;  // of the first result, when there is one
    } cases[] = {{cmdPedGetHealth, "PedGetHealth", 1, -100.0},
                 {cmdPedGetMaxHealth, "PedGetMaxHealth", 1, -100.0},
                 {cmdPedGetSpecial, "PedGetSpecial", 0, 0.0},
                 {cmdPedGetHitRecordDamage, "PedGetHitRecordDamage", 0, 0.0},
                 {cmdPedGetWhoHitMeLast, "PedGetWhoHitMeLast", 0, 0.0},
                 {cmdPedGetVehicleWhoHitMeLast, "PedGetVehicleWhoHitMeLast", 0, 0.0},
                 {cmdPedGetImmortalFlag, "PedGetImmortalFlag", 1, 0.0}};
    for (const Case& c : cases) {
        ASSERT_EQ(call_(c.command, {4242}), c.results) << c.name;
        // Rows with value 0 are checked for their result count alone: PedGetImmortalFlag must give
        // one result, but what it holds is not read.
        if (c.results > 0 && c.value != 0.0) {
            EXPECT_EQ(call_.Number(0), c.value) << c.name;
        }
    }
    // Anything that names no ped counts as dead, be it a number, nil or a word. The live ped below
    // shows that the answer is not simply a constant true.
    for (CommandArg dead : {CommandArg(-1), CommandArg::Nil(), CommandArg(4242), CommandArg("word")}) {
        ASSERT_EQ(call_(cmdPedIsDead, {dead}), 1);
        EXPECT_TRUE(call_.Bool(0));
    }
    ASSERT_EQ(call_(cmdPedIsDead, {handle_}), 1);
    EXPECT_FALSE(call_.Bool(0));
}

TEST_F(PedHealthRows, MultiplierIndexesOutsideTheTableNameNothing) {
    // Index 9 is accepted and 10 refused, which puts the end of the table between them.
    call_(cmdPedSetDamageTakenMultiplier, {handle_, 9, 0.5});
    ASSERT_EQ(call_(cmdPedGetDamageTakenMultiplier, {handle_, 9}), 1);
    EXPECT_EQ(call_.Number(0), 0.5);
    for (int index : {-1, 10, 70000}) {
        call_(cmdPedSetDamageTakenMultiplier, {handle_, index, 7.0});
        call_(cmdPedSetDamageGivenMultiplier, {handle_, index, 7.0});
        EXPECT_EQ(call_(cmdPedGetDamageGivenMultiplier, {handle_, index}), 0) << index;
    }
    // The 0.5 sent through index 9 shows in the field, and none of the 7.0 writes got through to
    // either field.
    EXPECT_EQ(ped_->m_fDamageTakenMultiplier, 0.5f);
    EXPECT_EQ(ped_->m_fDamageGivenMultiplier, 1.0f);
}

TEST_F(PedHealthRows, TheHitWindowIsSixteenBitsOfMilliseconds) {
    HitRecord* hit = ped_->GetHitRecord();
    ASSERT_NE(hit, nullptr);
    hit->m_fTimeSinceHit = 4.0f;
    // The hit is 4,000 ms old and counts when the window is at least that long. Windows wrap at
    // 65,536: 70000 becomes 4,464 and still covers it, while 65536 + 3000 becomes 3,000 and does
    // not.
    struct Case {
        int ms;
        bool hit;
    } cases[] = {{4000, true}, {3999, false}, {70000, true} /* 4,464 ms */, {65536 + 3000, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(call_(cmdPedIsHit, {handle_, 0, c.ms}), 1);
        EXPECT_EQ(call_.Bool(0), c.hit) << c.ms;
    }
}

}  // namespace
