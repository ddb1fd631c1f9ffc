/*
 * Checks the tables that pair script names with numbers: names are found only by exact spelling, a
 * failed name lookup gives -1, and an index outside the table gives "INVALID".
 */
#include <gtest/gtest.h>

#include "game/script/EnumNameTables.h"

namespace {

TEST(EnumNameTables, NamesAndValuesBothWays) {
    EXPECT_EQ(ButtonsEnum.GetType("DPadR"), 13);
    EXPECT_EQ(ButtonsEnum.GetType("dpadr"), -1) << "letter case counts";
    EXPECT_EQ(UpgradesEnum.GetValue("UP_REMVOED012"), 22);
    EXPECT_EQ(UpgradesEnum.GetValue("UP_REMOVED011"), 21);
    EXPECT_EQ(UpgradesEnum.GetValue("UP_ENGLISH5"), 71);
    EXPECT_STREQ(UpgradesEnum.GetName(27), "UP_CHEM1");
    for (const EnumNameTable* t : {&TextDisplayStyleEnum, &RadarMapEnum, &PickupClassEnum, &ClassMusicActionEnum}) {
        EXPECT_STREQ(t->GetName(-1), "INVALID");
        EXPECT_STREQ(t->GetName(t->m_nCount), "INVALID");
        EXPECT_STREQ(t->m_pNames[t->m_nCount], "") << "ends with an empty name";
        // Looking the last name up again must give its own index, which fails if an earlier entry
        // has the same name.
        EXPECT_EQ(t->GetType(t->GetName(t->m_nCount - 1)), t->m_nCount - 1);
    }
    EXPECT_EQ(HorizontalEnum.GetType("Center"), 1);
    EXPECT_EQ(VerticalEnum.GetType(nullptr), -1);
    EXPECT_EQ(CollectibleTypeEnum.m_nCount, 6);
    EXPECT_STREQ(UpgradeHeadingsEnum.GetName(10), "UH_ENGLISH");
}

}  // namespace
