// The targeting's questions about the player are answered from the player
// ped's own fields: a bystander never fires by auto-target nor aims better,
// and hiding bars the lock unless a restart or class minigame says it may
// stay.
#include <gtest/gtest.h>

#include "game/flow/TargetingPedAnswers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/weapons/TargetingPeds.h"

namespace {

TEST(TargetingPedAnswers, ThePlayersAutoFireAimBonusAndHidingComeFromHisOwnFields) {
    ITargetingPeds& answers = GameTargetingPeds();
    CPed player;
    player.m_nPedType = PedTypeEnum::PLAYER1;
    CPed bystander;
    for (CPed* ped : {&player, &bystander}) {
        ped->m_bAutoTargetFire = true;
        ped->m_fAimBonus = 0.25f;
    }
    EXPECT_TRUE(answers.AutoTargetFire(&player));
    EXPECT_FLOAT_EQ(answers.AimBonus(&player), 0.25f);
    EXPECT_FALSE(answers.AutoTargetFire(&bystander));
    EXPECT_FLOAT_EQ(answers.AimBonus(&bystander), 0.0f);

    EXPECT_FALSE(answers.LockBarred(&player)) << "not hiding";
    player.m_bInStealthProp = true;
    EXPECT_TRUE(answers.LockBarred(&player));
    player.m_nLockKeptWhileHidden = 1;
    EXPECT_FALSE(answers.LockBarred(&player)) << "a minigame keeps the lock";
}

}  // namespace
