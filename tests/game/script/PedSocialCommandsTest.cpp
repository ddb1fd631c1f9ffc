// Factions, social tables indexed by script numbers, and broadcast stimuli
// as scripts set them.
#include <gtest/gtest.h>

#include "game/ai/BroadcastStimulusManager.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/PedEnums.h"
#include "game/script/ScriptEntities.h"
#include "game/script/commands/PedSocialCommands.h"
#include "support/CommandCall.h"
#include "support/WorldTestSupport.h"

namespace {

// Drives the social commands directly and checks the ped's type, its social tables and the list of
// broadcast stimuli. The ped is new for each test, but the stimulus manager is shared by the whole
// program, so it is emptied both before and after a test to keep the counts exact.
class PedSocialRows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        ped_ = new CCivilianPed(static_cast<unsigned int>(-1), 2, false);
        handle_ = GetPedID(ped_);
        CBroadcastStimulusManager::Clear();
    }
    void TearDown() override {
        CBroadcastStimulusManager::Clear();
        delete ped_;
    }
    CPed* ped_ = nullptr;
    unsigned handle_ = 0;
    CommandCall call_;
};

TEST_F(PedSocialRows, AFactionMayBeTheSecondPlayerButNeverTheFirst) {
    // A known starting type makes the refused change to PLAYER1 visible as no change at all.
    ped_->m_nPedType = PedTypeEnum::TOWNPERSON;
    call_(cmdPedSetFaction, {handle_, static_cast<int>(PedTypeEnum::PLAYER1)});
    EXPECT_EQ(ped_->GetPedType(), PedTypeEnum::TOWNPERSON);
    call_(cmdPedSetFaction, {handle_, static_cast<int>(PedTypeEnum::PLAYER2)});
    EXPECT_EQ(ped_->GetPedType(), PedTypeEnum::PLAYER2);
    // With no ped to ask, both getters still return one number: -1 for the faction and 2 for the
    // attitude.
    ASSERT_EQ(call_(cmdPedGetFaction, {4242}), 1);
    EXPECT_EQ(call_.Number(0), -1.0);
    ASSERT_EQ(call_(cmdPedGetPedToTypeAttitude, {4242, 3}), 1);
    EXPECT_EQ(call_.Number(0), 2.0) << "dispassionate";
}

TEST_F(PedSocialRows, ActionAndStimulusNumbersOutsideTheTablesChangeNothing) {
    CPedSocial& social = ped_->m_PedSocial;
    // The switch may be left out and then counts as true; the second call passes false to clear
    // the same entry.
    call_(cmdPedUseSocialOverride, {handle_, 25});
    EXPECT_EQ(social.m_aSocialOverrides[25], 1);
    call_(cmdPedUseSocialOverride, {handle_, 25, false});
    EXPECT_EQ(social.m_aSocialOverrides[25], 0);
    // The response comes before the stimulus: 9 is the value stored and 0 the slot it goes into.
    // In the loop below, 7 is therefore the value and the bad index the slot.
    call_(cmdPedOverrideSocialResponseToStimulus, {handle_, 9, 0});
    EXPECT_EQ(social.m_aResponseStimuli[0], 9);
    for (int index : {-1, 26, 4000}) {
        call_(cmdPedUseSocialOverride, {handle_, index});
        call_(cmdPedOverrideSocialResponseToStimulus, {handle_, 7, index});
        call_(cmdPedRegisterSocialCallback, {handle_, index, CommandArg::Nil()});
        call_(cmdPedSocialOverrideLoad, {index, "Act/Crier.act"});
        call_(cmdPedSetWantsToSocializeWithPed, {handle_, handle_, true, index});
    }
    EXPECT_EQ(social.m_aResponseStimuli[0], 9);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(social.m_aSocialOverrides[i], 0) << i;
}

TEST_F(PedSocialRows, ABroadcastStimulusIsTimedOnlyWhenExactlyTwoArgumentsArePassed) {
    // This is a reference to the live list, so it follows the additions and the removal without
    // being fetched again.
    const auto& kinds = CBroadcastStimulusManager::m_sBroadcastStimulusManager.m_Stimuli;
    call_(cmdPedAddBroadcastStimulus, {12});
    call_(cmdPedAddBroadcastStimulus, {13, 5.0});
    call_(cmdPedAddBroadcastStimulus, {14, 5.0, 1.0});
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_FALSE(kinds[0].m_bTimed);
    EXPECT_TRUE(kinds[1].m_bTimed);
    EXPECT_EQ(kinds[1].m_fTimeLeft, 5.0f);
    EXPECT_FALSE(kinds[2].m_bTimed) << "three arguments: duration 0";
    call_(cmdPedRemoveBroadcastStimulus, {13});
    EXPECT_EQ(kinds.size(), 2u);
}

}  // namespace
