// The progress, gift, stat and clothing conditions: the ped statistic as a
// threshold and as a chance, punishment points, item maxima without a
// tuning record, gifts asked of a target, and the player's clothing by
// slot, by style and by outfit.
#include <gtest/gtest.h>

#include <memory>

#include "engine/actiontree/ActionContext.h"
#include "game/actiontree/conditions/ProgressConditions.h"
#include "game/core/Pools.h"
#include "game/core/Progress.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/world/World.h"
#include "support/TestSupport.h"

namespace {

class ProgressConditions : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureRegistries();
        CPools::Initialise();
        ped = std::make_unique<CPed>();
        ped->InitActionTree();
        context.m_Ped = ped.get();
    }
    void TearDown() override {
        ped->DeInitActionTree();
        ped.reset();
    }
    std::unique_ptr<CPed> ped;
    ActionContext context;
};

TEST_F(ProgressConditions, StatIsAThresholdOrAPercentageChance) {
    ConditionStat stat;
    stat.Reset();
    stat.m_Stat = 3;
    ped->SetStat(3, 40);
    stat.m_fThreshold = 40.0f;
    EXPECT_TRUE(stat.Match(&context));
    stat.m_fThreshold = 40.5f;
    EXPECT_FALSE(stat.Match(&context));

    // The chance read from a slot at 0.25: true exactly above 25.
    stat.m_bChance = 1;
    stat.m_bUseSlot = 1;
    stat.m_nSlot = 2;
    context.m_RandomSlots[2] = 0.25f;
    struct Case {
        int value;
        bool holds;
    };
    for (const Case& c : {Case{25, false}, Case{26, true}, Case{0, false}, Case{100, true}}) {
        ped->SetStat(3, c.value);
        EXPECT_EQ(stat.Match(&context), c.holds) << c.value;
    }
    stat.m_nSlot = 3;  // no such slot
    EXPECT_FALSE(stat.Match(&context));
    // A fresh draw: a statistic of 0 never holds, one of 100 always.
    stat.m_bUseSlot = 0;
    for (int i = 0; i < 50; ++i) {
        ped->SetStat(3, 0);
        ASSERT_FALSE(stat.Match(&context));
        ped->SetStat(3, 100);
        ASSERT_TRUE(stat.Match(&context));
    }
    ActionContext none;
    EXPECT_FALSE(stat.Match(&none));
}

TEST_F(ProgressConditions, PunishmentItemsAndGifts) {
    CPed* savedPlayer = CWorld::Player.m_pPed;
    auto player = std::make_unique<CPlayerPed>();
    CWorld::Player.m_pPed = player.get();
    ConditionPlayerHasPunishmentPoints points;
    points.Reset();
    player->m_nPunishmentPoints = 0;
    EXPECT_FALSE(points.Match(nullptr));  // >= 1 by default
    player->m_nPunishmentPoints = 1;
    EXPECT_TRUE(points.Match(nullptr));

    // No tuning record for the maximum: held, even with no items.
    ConditionHasPlayerMaxItems most;
    most.m_Item = ActionTreeName("NoSuchItem");
    most.m_MaxModel = ActionTreeName("NoSuchModel");
    EXPECT_TRUE(most.Match(nullptr));
    ConditionPlayerHasItemCount count;
    count.Reset();
    count.m_Item = ActionTreeName("NoSuchItem");
    EXPECT_TRUE(count.Match(nullptr));  // 0 >= 0
    count.m_nCount = 1;
    EXPECT_FALSE(count.Match(nullptr));

    // Asked about the target: a player without a best target has none.
    player->InitActionTree();
    ActionContext playerContext;
    playerContext.m_Ped = player.get();
    ConditionPlayerHasRequiredGift gift;
    gift.Reset();
    gift.m_bAskTarget = 1;
    EXPECT_FALSE(gift.Match(&playerContext));

    ConditionTestRequiredGiftType required;
    required.Reset();
    required.m_nGiftType = ped->GetAcceptableGiftType();
    EXPECT_TRUE(required.Match(&context));
    required.m_nGiftType += 1;
    EXPECT_FALSE(required.Match(&context));
    player->DeInitActionTree();
    CWorld::Player.m_pPed = savedPlayer;
}

// The future gift asks the search of entries still waiting for a mission,
// not the one that applies now (which rolls and may rewrite its entry).
TEST_F(ProgressConditions, TheFutureGiftTypeComesFromTheFutureSearch) {
    struct GiftTable : NoProgress {
        int GiftRequirementType(int i) const override { return i == 0 ? 6 : i == 1 ? 9 : -1; }
        int ActiveGiftRequirementForPed(const CPed*) const override { return 0; }
        int FutureGiftRequirementForPed(const CPed*) const override { return future; }
        int future = 1;
    } table;
    SetProgress(&table);
    ConditionTestFutureGiftType gift;
    gift.Reset();
    struct Case {
        int future, type;
        bool holds;
    };
    for (const Case& c : {Case{1, 9, true}, Case{1, 6, false}, Case{-1, 9, false}, Case{-1, -1, false}}) {
        table.future = c.future;
        gift.m_nGiftType = c.type;
        EXPECT_EQ(gift.Match(&context), c.holds) << c.future << " " << c.type;
    }
    SetProgress(nullptr);
}

TEST_F(ProgressConditions, ClothingBySlotStyleAndOutfit) {
    CClothingManager* clothing = CClothingManager::getInstance();
    const CClothingItem saved[ClothingEnum::kCount] = {clothing->currentItems[0], clothing->currentItems[1],
                                                       clothing->currentItems[2], clothing->currentItems[3],
                                                       clothing->currentItems[4], clothing->currentItems[5]};
    const int32_t savedWarmth = clothing->totalWarmth;
    for (CClothingItem& item : clothing->currentItems) item.styleType = 0, item.flags = 0;
    clothing->currentItems[ClothingEnum::FEET].styleType = 4;
    clothing->currentItems[ClothingEnum::TORSO].nameHash = ActionTreeName("Knit_Vest").m_Value;

    ConditionClothingStyle style;
    style.Reset();
    style.m_nStyle = 4;
    style.m_nSlot = ClothingEnum::HEAD;
    EXPECT_TRUE(style.Match(nullptr));  // any slot: the slot is ignored
    style.m_bAnySlot = 0;
    EXPECT_FALSE(style.Match(nullptr));
    style.m_nSlot = ClothingEnum::FEET;
    EXPECT_TRUE(style.Match(nullptr));
    style.m_nSlot = 6;
    EXPECT_FALSE(style.Match(nullptr));

    ConditionClothing worn;
    worn.Reset();
    worn.m_Item = ActionTreeName("Knit_Vest");
    EXPECT_TRUE(worn.Match(nullptr));  // slot 1, the torso
    worn.m_Outfit = ActionTreeName("NoSuchOutfit");
    EXPECT_FALSE(worn.Match(nullptr));  // an outfit named: slot and item ignored

    ConditionClothingSpecialKiss kiss;
    EXPECT_FALSE(kiss.Match(nullptr));
    clothing->currentItems[ClothingEnum::HEAD].flags = kClothSpecialKiss;
    EXPECT_TRUE(kiss.Match(nullptr));

    ConditionClothingWarmthFactor warmth;
    warmth.Reset();
    clothing->totalWarmth = 3;
    warmth.m_nValue = 3;
    EXPECT_TRUE(warmth.Match(nullptr));
    warmth.m_Op = 3;  // >
    EXPECT_FALSE(warmth.Match(nullptr));
    for (int i = 0; i < ClothingEnum::kCount; ++i) clothing->currentItems[i] = saved[i];
    clothing->totalWarmth = savedWarmth;
}

}  // namespace
