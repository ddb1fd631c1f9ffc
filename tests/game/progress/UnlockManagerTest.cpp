// Upgrades by name: the slots they set, the player's health, the
// girlfriend and yearbook bits, and the table read once from the disc.
#include <gtest/gtest.h>

#include <string>

#include "formats/ProgressTables.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/UnlockManager.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "support/TempDir.h"
#include "writers/formats/ProgressTablesWriter.h"

namespace {

// Gives each test a world with a real player ped, an empty player record and a maximum health of
// 100, so that the sum of the upgrades applied can be read straight from the health. The table is
// loaded by the tests themselves.
class UnlockManagerTest : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        CWorld::Player.Clear();
        m_player = SetupPlayerPed();
        ASSERT_NE(m_player, nullptr);
        m_player->m_fMaxHealth = 100.0f;
    }
    void TearDown() override {
        UnlockManager::Destroy();
        // The ped stays null when SetUp stops early. Otherwise it must leave the world before it
        // is deleted, or the world would keep a pointer to freed memory.
        if (m_player != nullptr) {
            CWorld::Remove(m_player);
            delete m_player;
        }
        CWorld::Player.Clear();
        PhysicalWorld::TearDown();
    }
    // Loads a table from text in place of the disc file. Messages about bad lines are captured and
    // thrown away to keep the test output readable.
    static void Table(const std::string& text) {
        testing::internal::CaptureStderr();
        UnlockManager::CreateFromText(text.data(), text.size(), "up.dat");
        testing::internal::GetCapturedStderr();
    }
    static int Slot(int slot) { return CWorld::Player.GetUnlockPlayerUpgrade(slot); }

    CPlayerPed* m_player = nullptr;
};

TEST_F(UnlockManagerTest, AHealthUpgradeSetsItsSlotAndRaisesHealthEachTime) {
    Table(formats::WriteUnlocks({{"UpgradeHealth", 25}, {"UpgradeCamera", 3}}));
    EXPECT_FALSE(UnlockManager::HasUnlockedUpgrade("UpgradeHealth"));
    UnlockManager::UnlockUpgrade("UpgradeHealth");
    // The name leads to slot 18, and the number on its line is added to the health: 100 + 25 =
    // 125. A second unlock adds it again for 150, though the slot is already set.
    EXPECT_EQ(Slot(18), 1);
    EXPECT_FLOAT_EQ(m_player->m_fMaxHealth, 125.0f);
    EXPECT_TRUE(UnlockManager::HasUnlockedUpgrade("UpgradeHealth"));
    UnlockManager::UnlockUpgrade("UpgradeHealth");
    EXPECT_FLOAT_EQ(m_player->m_fMaxHealth, 150.0f);
    // Names are matched exactly; other slots change nothing more.
    UnlockManager::UnlockUpgrade("upgradehealth");
    // Neither a different letter case nor a shortened name matches, and a null name is ignored.
    UnlockManager::UnlockUpgrade("UpgradeHealt");
    UnlockManager::UnlockUpgrade(nullptr);
    EXPECT_FLOAT_EQ(m_player->m_fMaxHealth, 150.0f);
    UnlockManager::UnlockUpgrade("UpgradeCamera");
    // The slot is set to 1, not to the 3 given in the table.
    EXPECT_EQ(Slot(19), 1);
    EXPECT_FLOAT_EQ(m_player->m_fMaxHealth, 150.0f);
}

TEST_F(UnlockManagerTest, EveryLineOfANameIsAppliedAndATabSplitLineGivesNothing) {
    Table("UpgradeHealth 25\nUpgradeHealth 5\n");
    UnlockManager::UnlockUpgrade("UpgradeHealth");
    // Both lines apply in a single unlock: 100 + 25 + 5 = 130.
    EXPECT_FLOAT_EQ(m_player->m_fMaxHealth, 130.0f);

    Table("UpgradeHealth\t40\n");
    UnlockManager::UnlockUpgrade("UpgradeHealth");
    EXPECT_FLOAT_EQ(m_player->m_fMaxHealth, 130.0f);
    // Slot 18 is still set from the first table, because loading another one does not touch the
    // player's slots.
    EXPECT_EQ(Slot(18), 1);

    // A name that is no slot sets nothing; a name absent from the table
    // is not unlocked even when its slot is set.
    Table("Moonflower 9\n");
    UnlockManager::UnlockUpgrade("Moonflower");
    EXPECT_FALSE(UnlockManager::HasUnlockedUpgrade("Moonflower"));
    // The slot is set, but the current table has no such name, and both are needed.
    EXPECT_FALSE(UnlockManager::HasUnlockedUpgrade("UpgradeHealth"));
    // Slot numbers 29 and -1 must leave the health as it was, whatever amount comes with them.
    UnlockManager::UpgradePlayer(29, 50);
    UnlockManager::UpgradePlayer(-1, 50);
    EXPECT_FLOAT_EQ(m_player->m_fMaxHealth, 130.0f);
}

TEST_F(UnlockManagerTest, GirlfriendAndYearbookBits) {
    // An empty mask unlocks nothing and is reported as false.
    EXPECT_FALSE(UnlockManager::UnlockGirlfriend(0));
    EXPECT_TRUE(UnlockManager::UnlockGirlfriend(0x3));
    EXPECT_TRUE(UnlockManager::UnlockGirlfriend(0x8));
    // New bits are joined to those already held: 0x3 | 0x8 = 0xB.
    EXPECT_EQ(Slot(27), 0xB);

    struct Case {
        int a, b, c;
        bool result;
        int slots[3];  // 20, 21, 22 afterwards
    };
    // The rows build on each other, so their order matters. The first argument that is not zero is
    // applied and the rest are ignored: {0, 4, 8} sets slot 21 and leaves 22 alone. Bits add up
    // within a slot, as in 4 | 8 = 12 in the last row.
    const Case cases[] = {
        {0, 4, 8, true, {0, 4, 0}},
        {0, 0, 0, false, {0, 4, 0}},
        {1, 2, 2, true, {1, 4, 0}},
        {0, 0, 16, true, {1, 4, 16}},
        {0, 8, 0, true, {1, 12, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
        EXPECT_EQ(UnlockManager::UnlockYearBookUpgrade(c.a, c.b, c.c), c.result);
        EXPECT_EQ(Slot(20), c.slots[0]);
        EXPECT_EQ(Slot(21), c.slots[1]);
        EXPECT_EQ(Slot(22), c.slots[2]);
    }
}

TEST_F(UnlockManagerTest, TheTableIsReadOncePerRunAndAMissingOneIsNamed) {
    // The mounted disc is global, so its root is kept here and mounted again at the end.
    const std::string root = platform::DiscRoot();
    TempDir disc;
    ASSERT_TRUE(platform::DiscMount(disc.Path().string()));
    testing::internal::CaptureStderr();
    UnlockManager::Initialise();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(formats::kUnlockFile), std::string::npos) << said;
    // A missing file still leaves an instance, with no entries, so later unlocks find no name and
    // change nothing.
    ASSERT_NE(UnlockManager::GetInstance(), nullptr);
    EXPECT_EQ(UnlockManager::GetInstance()->GetNumEntries(), 0);
    UnlockManager::UnlockUpgrade("UpgradeHealth");
    EXPECT_EQ(Slot(18), 0);

    // Without this the next Initialise would keep the empty table from the first attempt.
    UnlockManager::Destroy();
    disc.Write(formats::kUnlockFile, formats::WriteUnlocks({{"UpgradeHealth", 10}, {"ChemistrySet", 1}}));
    UnlockManager::Initialise();
    ASSERT_EQ(UnlockManager::GetInstance()->GetNumEntries(), 2);
    EXPECT_STREQ(UnlockManager::GetInstance()->GetEntry(1)->name, "ChemistrySet");
    EXPECT_EQ(UnlockManager::GetInstance()->GetEntry(2), nullptr);
    // The file now lists nothing. A second read would drop the count to 0, so the 2 expected below
    // proves that neither call went back to the disc.
    disc.Write(formats::kUnlockFile, formats::WriteUnlocks({}));
    UnlockManager::ReInitialise();
    UnlockManager::Initialise();
    EXPECT_EQ(UnlockManager::GetInstance()->GetNumEntries(), 2) << "read once per run";
    platform::DiscMount(root);
}

}  // namespace
