// The inventory screen: the collectible types listed only once one is
// found, an empty category that cannot be entered, the strip following the
// chosen icon with its arrows, and the layout block's values and faults.
#include <gtest/gtest.h>

#include <string>

#include "base/Hash.h"
#include "base/Timer.h"
#include "formats/FrontEndLayout.h"
#include "game/frontend/FEInventory.h"
#include "game/frontend/FELayoutFile.h"
#include "game/frontend/FrontEnd.h"
#include "game/progress/CollectiblesMgr.h"

namespace {

class FEInventoryScreen : public testing::Test {
protected:
    void SetUp() override {
        FrontEnd::ResetInputState();
        CTimer::m_snTimeInMillisecondsPauseMode = 1000;
        g_CollectiblesMgr.InitialiseFromText("", 0, "test");
    }
    void TearDown() override {
        g_CollectiblesMgr.InitialiseFromText("", 0, "test");
        FrontEnd::ResetInputState();
    }
    // One of the type found, and (when `found` is false) one left to find.
    static void Collect(int type, const char* name, bool found = true) {
        g_CollectiblesMgr.AddCollectible(type, name);
        g_CollectiblesMgr.SetCollected(g_CollectiblesMgr.GetCollectibleIndex(HashUCstring(name)), found);
    }
    void Frame(bool left, bool right, bool a = false, bool b = false) {
        CTimer::m_snTimeInMillisecondsPauseMode += 1000;
        FrontEnd::ms_bIsLeftDown = left;
        FrontEnd::ms_bIsRightDown = right;
        screen.Input(a, b);
    }
    FEInventory screen;
};

TEST_F(FEInventoryScreen, CollectiblesListOnlyTypesFoundInTheirOrder) {
    Collect(CollectibleTypeEnum::Tombstone, "stone_a");
    Collect(CollectibleTypeEnum::Radio, "radio_a", false);  // exists, none found: not listed
    Collect(CollectibleTypeEnum::Gnome, "gnome_a");
    Collect(CollectibleTypeEnum::Gnome, "gnome_b");
    FEInventory::Entry entries[FEInventory::kMaxEntries];
    const int n = FEInventory::ListEntries(FEInventory::COLLECTIBLES, entries, FEInventory::kMaxEntries);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(entries[0].key, CollectibleTypeEnum::Gnome);
    EXPECT_EQ(entries[1].key, CollectibleTypeEnum::Tombstone);
    EXPECT_EQ(entries[1].model, CCollectiblesMgr::GetTextureModelIndex(CollectibleTypeEnum::Tombstone));
    EXPECT_EQ(FEInventory::ListEntries(FEInventory::COLLECTIBLES, entries, 1), 1);  // bounded by the caller's room
}

TEST_F(FEInventoryScreen, AnEmptyCategoryShowsNoneAndCannotBeEntered) {
    Collect(CollectibleTypeEnum::Pumpkin, "pumpkin_a");
    screen.OnEnter();
    // No player here: no weapons.
    EXPECT_EQ(screen.CurrentCategory(), FEInventory::WEAPONS);
    EXPECT_EQ(screen.ItemCount(), 0);
    EXPECT_STREQ(FEInventory::NoItemsKey(screen.CurrentCategory()), "FEI_NO_WEAPONS");
    Frame(false, false, true);
    EXPECT_EQ(screen.CurrentMode(), FEInventory::CHOOSING);
    Frame(true, false);  // left from weapons wraps to the collectibles
    EXPECT_EQ(screen.CurrentCategory(), FEInventory::COLLECTIBLES);
    EXPECT_EQ(screen.ItemCount(), 1);
    Frame(false, false, true);
    EXPECT_EQ(screen.CurrentMode(), FEInventory::BROWSING);
    Frame(false, false, false, true);  // B: back to the categories, still on the screen
    EXPECT_EQ(screen.CurrentMode(), FEInventory::CHOOSING);
    FrontEnd::m_bIsInSubMenu = true;
    Frame(false, false, false, true);  // B again leaves
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
}

TEST_F(FEInventoryScreen, TheStripFollowsTheChosenIconAndStopsAtItsEnds) {
    formats::LayoutArchive::ms_bPrintFaults = false;
    const std::string text = "Inventory\nBEGIN\n\tDescription \"FE_INVENTORY\"\n\tScreen Type \"StartMenu\"\n"
                             "\tDisplay Per Row 2\nEND\n";
    FrontEndScreen* screens[FrontEndScreenEnum::COUNT] = {};
    screens[FrontEndScreenEnum::INVENTORY] = &screen;
    FELoadFrontEndText(text.data(), text.size(), "Frontend.HDT", nullptr, screens, FrontEndScreenEnum::COUNT);
    formats::LayoutArchive::ms_bPrintFaults = true;
    ASSERT_EQ(screen.IconsPerRow(), 2);
    Collect(CollectibleTypeEnum::Gnome, "gnome_a");
    Collect(CollectibleTypeEnum::RubberBand, "band_a");
    Collect(CollectibleTypeEnum::Tombstone, "stone_a");
    screen.OnEnter();
    Frame(true, false);
    Frame(false, false, true);
    ASSERT_EQ(screen.ItemCount(), 3);
    struct Step {
        bool left, right;
        int selected, first;
        bool leftLit, rightLit, acted;
    };
    const Step steps[] = {
        {true, false, 0, 0, false, true, false},  // left on the first icon: nothing
        {false, true, 1, 0, false, true, true},
        {false, true, 2, 1, true, false, true},   // the strip moves by one
        {false, true, 2, 1, true, false, false},  // right on the last icon: nothing
        {true, false, 1, 1, true, false, true},
        {true, false, 0, 0, false, true, true},
    };
    for (const Step& s : steps) {
        FrontEnd::ms_bActionPerformed = false;
        Frame(s.left, s.right);
        EXPECT_EQ(screen.SelectedItem(), s.selected);
        EXPECT_EQ(screen.FirstVisible(), s.first);
        EXPECT_EQ(screen.LeftArrowLit(), s.leftLit);
        EXPECT_EQ(screen.RightArrowLit(), s.rightLit);
        EXPECT_EQ(FrontEnd::ms_bActionPerformed, s.acted);
    }
    Frame(false, false, false, true);
    Frame(false, true);  // another category starts again at its first icon
    EXPECT_EQ(screen.CurrentCategory(), FEInventory::WEAPONS);
    EXPECT_EQ(screen.SelectedItem(), 0);
    EXPECT_EQ(screen.FirstVisible(), 0);
}

TEST(FEInventoryLayout, AMissingBlockKeepsTheDefaultsAndAStripOfNoneIsRefused) {
    formats::LayoutArchive::ms_bPrintFaults = false;
    FEInventory screen;
    FrontEndScreen* screens[FrontEndScreenEnum::COUNT] = {};
    screens[FrontEndScreenEnum::INVENTORY] = &screen;
    // Every block but this one's missing: each is a fault.
    const std::string bare = "Inventory\nBEGIN\n\tDescription \"FE_INVENTORY\"\n\tScreen Type \"StartMenu\"\nEND\n";
    const int missing =
        FELoadFrontEndText(bare.data(), bare.size(), "Frontend.HDT", nullptr, screens, FrontEndScreenEnum::COUNT);
    // Its own missing as well is one more, and the defaults stay.
    EXPECT_EQ(FELoadFrontEndText("", 0, "Frontend.HDT", nullptr, screens, FrontEndScreenEnum::COUNT), missing + 1);
    EXPECT_EQ(screen.IconsPerRow(), 5);
    const std::string zero = "Inventory\nBEGIN\n\tDescription \"FE_INVENTORY\"\n\tScreen Type \"StartMenu\"\n"
                             "\tDisplay Per Row 0\n\tGroupHeadingPosInfo \"NOWHERE 1 2\"\nEND\n";
    const int faults =
        FELoadFrontEndText(zero.data(), zero.size(), "Frontend.HDT", nullptr, screens, FrontEndScreenEnum::COUNT);
    formats::LayoutArchive::ms_bPrintFaults = true;
    EXPECT_EQ(faults, missing + 2);
    EXPECT_EQ(screen.IconsPerRow(), 5);
}

}  // namespace
