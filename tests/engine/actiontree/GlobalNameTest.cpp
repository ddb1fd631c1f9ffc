#include <gtest/gtest.h>

#include "engine/actiontree/GlobalName.h"

TEST(GlobalName, KeysAreZeroUntilInitThenHashTheirTexts) {
    // The suite runs this first: nothing has set the names yet.
    EXPECT_EQ(GlobalName::HELD.m_Value, 0u);
    EXPECT_EQ(GlobalName::Attacks.m_Value, 0u);

    GlobalNameInit();
    EXPECT_EQ(GlobalName::Attacks, ActionTreeName("Attacks"));
    EXPECT_EQ(GlobalName::HELD, ActionTreeName("Held"));
    EXPECT_EQ(GlobalName::HELD, ActionTreeName("HELD"));
    EXPECT_EQ(GlobalName::Jump2, GlobalName::JumpActions);
    EXPECT_EQ(GlobalName::SpecialAttacks, ActionTreeName("Specials"));
    EXPECT_EQ(GlobalName::NewKidMissionCompletion, ActionTreeName("1_07"));
    EXPECT_EQ(GlobalName::_default, GlobalName::Default);
    EXPECT_EQ(GlobalName::Door_Cameras, ActionTreeName("Door_Cameras"));
    EXPECT_EQ(GlobalName::kCount, 193);
}
