// The punishment points under the AI tuning record: its decay, decay
// multiplier, warning limit, warning-free offence size and warning-clear
// threshold take the place of the built-in values.
#include <gtest/gtest.h>

#include "base/Timer.h"
#include "game/core/GameState.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/tuning/PedButes.h"
#include "game/world/WorldQueryFixture.h"

namespace {

class PunishmentTuning : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        CTimer::m_snTimeInMilliseconds = 1000;
        CGameState::currArea = 0;
        CPed::ms_PunishmentTuning = PedPunishmentTuning{};
        butes_.Reset();
        butes_.m_nPunishmentDecay = 7;
        butes_.m_nPunishmentDecayMultiplier = 2;
        butes_.m_nWarningLimit = 1;
        butes_.m_nWarningFreeOffence = 20;
        butes_.m_nWarningClearThreshold = 40;
        saved_ = AIButes::s_pAIButes;
        AIButes::s_pAIButes = &butes_;
        ped_ = new CPed(static_cast<unsigned int>(-1), 1);
        ped_->m_nPedType = PedTypeEnum::NERD;
    }
    void TearDown() override {
        delete ped_;
        AIButes::s_pAIButes = saved_;
        QueryWorld::TearDown();
    }
    AIButes butes_;
    AIButes* saved_ = nullptr;
    CPed* ped_ = nullptr;
};

TEST_F(PunishmentTuning, TheRecordSetsTheDecayAndTheWarningStage) {
    ped_->SetPunishmentPoints(100);
    CTimer::m_snTimeInMilliseconds += 6000;
    ped_->UpdatePunishmentPoints();
    EXPECT_EQ(ped_->m_nPunishmentPoints, 93);

    // Past the record's limit of one warning the stage ends.
    ped_->m_PedFlags.Set(kPedFlagWarned, true);
    ped_->IncPunishmentPoints(5);
    EXPECT_TRUE(ped_->m_PedFlags.Get(kPedFlagWarned));
    ped_->IncPunishmentPoints(5);
    EXPECT_FALSE(ped_->m_PedFlags.Get(kPedFlagWarned));

    // An offence of the warning-free size ends it at once.
    ped_->m_PedFlags.Set(kPedFlagWarned, true);
    ped_->IncPunishmentPoints(20);
    EXPECT_FALSE(ped_->m_PedFlags.Get(kPedFlagWarned));

    // Falling to the clear threshold ends it too.
    ped_->SetPunishmentPoints(45);
    ped_->m_PedFlags.Set(kPedFlagWarned, true);
    CTimer::m_snTimeInMilliseconds += 6000;
    ped_->UpdatePunishmentPoints();
    EXPECT_EQ(ped_->m_nPunishmentPoints, 38);
    EXPECT_FALSE(ped_->m_PedFlags.Get(kPedFlagWarned));
}

TEST_F(PunishmentTuning, HidingMultipliesTheRecordsDecay) {
    auto* player = new CPlayerPed();
    player->m_nPedType = PedTypeEnum::PLAYER1;
    player->SetPunishmentPoints(100);
    player->m_bInStealthProp = true;
    player->UpdatePunishmentPoints();
    EXPECT_EQ(player->m_nPunishmentPoints, 86);
    delete player;
}

}  // namespace
