#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/actiontree/GlobalName.h"

TEST(GlobalName, KeysAreZeroUntilInitThenHashTheirTexts) {
    // Nothing has set the names in a fresh process: the check runs in one,
    // as other tests of this program may have set them already.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(GlobalName::HELD.m_Value == 0u && GlobalName::Attacks.m_Value == 0u ? 0 : 1),
                testing::ExitedWithCode(0), "");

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
