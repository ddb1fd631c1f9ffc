// The clothing catalogue read from its text: lists, slot words, flags,
// capacities, look-ups by key and the collection counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "formats/ClothFiles.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "host/Disc.h"
#include "writers/formats/ClothWriter.h"

namespace {

// Each test starts with an initialised wardrobe but no catalogue; Load installs one when the test
// wants it. TearDown unloads whatever is installed, so the global g_ClothingManagerImpl does not
// carry over.
class ClothingCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        // What Init prints is captured and dropped. GoogleTest allows one stderr capture at a
        // time, so this one must be ended before Load begins its own.
        testing::internal::CaptureStderr();
        CClothingManager::Init();
        testing::internal::GetCapturedStderr();
    }
    void TearDown() override { CClothingManager::UnloadClothingOverlay(); }

    // Installs a catalogue read from text; returns what it said.
    static std::string Load(const std::string& text) {
        // The new catalogue is handed to CClothingManager before it is filled, and Find then
        // reaches it through g_ClothingManagerImpl. The tests do not delete it; the unload in
        // TearDown takes it out again.
        auto* impl = new ClothingManagerImpl();
        CClothingManager::SetImpl(impl);
        testing::internal::CaptureStderr();
        impl->LoadAllClothing(text.data(), text.size(), "Cloths.dat");
        return testing::internal::GetCapturedStderr();
    }
    // Looks up by name and slot together. The item comes back by value, and a key that matches
    // nothing gives an item whose nameHash is 0.
    static CClothingItem Find(const char* name, ClothingEnum::Enum slot) {
        CClothingItemKey key;
        key.Init(name, slot);
        return g_ClothingManagerImpl->GetClothingItemFromKey(key);
    }
};

TEST_F(ClothingCatalogue, ItemsGoToTheirSlotsAndHairIsCaseSensitive) {
    // Slot words must match in case, while flag words need not: "initialclothing" and
    // "SpecialKiss" both count. Of the three hair lines only Bun, written with HAIR, is taken, and
    // Lost_Sock is dropped for its "head".
    const std::string said = Load(
        "Reed_Hat  HEAD  NERD  2  initialclothing  SpecialKiss\n"
        "Moss_Coat TORSO GREASER 4 LONGSLEEVE BAREARM\n"
        "Twig_Band LEFT_WRIST JOCK 0 UNGIVEABLE\n"
        "Bun HAIR CASUAL 0\n"
        "Curl hair CASUAL 0\n"
        "Wave Hair CASUAL 0\n"
        "Lost_Sock head CASUAL 0\n"
        "Odd_Boot FEET Fancy 1 SHINY\n");
    EXPECT_EQ(g_ClothingManagerImpl->GetItemCount(ClothingEnum::HEAD), 1);
    EXPECT_EQ(g_ClothingManagerImpl->GetItemCount(ClothingEnum::TORSO), 1);
    EXPECT_EQ(g_ClothingManagerImpl->GetItemCount(ClothingManagerImpl::kHairList), 1);
    EXPECT_EQ(g_ClothingManagerImpl->GetItemCount(ClothingEnum::FEET), 1);
    // "hair", "Hair" and "head" name no slot: skipped and named.
    for (const char* word : {"\"hair\"", "\"Hair\"", "\"head\""}) EXPECT_NE(said.find(word), std::string::npos) << said;

    // Found although the catalogue spells it Reed_Hat, because names are compared by a hash that
    // ignores case.
    const CClothingItem hat = Find("REED_HAT", ClothingEnum::HEAD);
    EXPECT_EQ(hat.nameHash, HashUCstring("reed_hat"));
    // The variant's hash is that of the item's name with "CS_" in front.
    EXPECT_EQ(hat.variantNameHash, HashUCstring("CS_Reed_Hat"));
    EXPECT_EQ(hat.styleType, ClothingStyleTypeEnum::NERD);
    EXPECT_EQ(hat.warmth, 2);
    EXPECT_EQ(hat.flags, kClothInitialClothing | kClothSpecialKiss);
    EXPECT_EQ(Find("Moss_Coat", ClothingEnum::TORSO).flags, kClothLongSleeve | kClothBareArm);
    const CClothingItem boot = Find("Odd_Boot", ClothingEnum::FEET);
    // An unknown style word does not cost the item its place: it is kept with style -1, and the
    // unknown flag word adds no bit.
    EXPECT_EQ(boot.styleType, -1);
    EXPECT_EQ(boot.flags, 0);

    const CClothingItem bun = g_ClothingManagerImpl->GetHairFromHash(HashUCstring("bun"));
    // Hair has a list of its own, but its items carry the HEAD slot, since that is where they are
    // worn.
    EXPECT_EQ(bun.slot, ClothingEnum::HEAD);
    // Curl was skipped for its lower-case slot word, so the look-up gives the empty item.
    EXPECT_EQ(g_ClothingManagerImpl->GetHairFromHash(HashUCstring("Curl")).nameHash, 0u);

    // Giveable: the hat, the coat and the boot (not the ungiveable band nor
    // the hair); initial: the hat.
    EXPECT_EQ(CClothingManager::getInstance()->catalogueGiveableCount, 3);
    EXPECT_EQ(CClothingManager::getInstance()->catalogueInitialCount, 1);
}

TEST_F(ClothingCatalogue, KeysWithoutAnEntry) {
    Load("Reed_Hat HEAD NERD 2\n");
    // "none" has no line in the catalogue. The look-up makes an item up for the slot that was
    // asked, without a style and counted as initial clothing.
    const CClothingItem none = Find("none", ClothingEnum::LEFT_WRIST);
    EXPECT_EQ(none.nameHash, CClothingItem::ms_iNoneHash);
    EXPECT_EQ(none.variantNameHash, CClothingItem::ms_iNoneHash);
    EXPECT_EQ(none.slot, ClothingEnum::LEFT_WRIST);
    EXPECT_EQ(none.styleType, -1);
    EXPECT_EQ(none.warmth, 0);
    EXPECT_EQ(none.flags, kClothInitialClothing);
    // "Hair" is answered in the same way for the head.
    EXPECT_EQ(Find("Hair", ClothingEnum::HEAD).nameHash, CClothingItem::ms_iHairHash);

    struct Case {
        const char* name;
        int slot;
    };
    // These give the empty item: an unknown name, a known name in another slot, and slots out of
    // range. Slot 6 is the index of the hair list, yet it is not a valid slot for a key. The last
    // two show that even the special names need a valid slot.
    for (const Case& c : {Case{"Nobody_Hat", ClothingEnum::HEAD}, Case{"Reed_Hat", ClothingEnum::TORSO},
                          Case{"Reed_Hat", 6}, Case{"none", -1}, Case{"hair", 7}}) {
        SCOPED_TRACE(c.name);
        CClothingItemKey key;
        // The fields are set by hand because the slots tried here include values that ClothingEnum
        // does not have.
        key.nameHash = HashUCstring(c.name);
        key.slot = static_cast<int8_t>(c.slot);
        const CClothingItem item = g_ClothingManagerImpl->GetClothingItemFromKey(key);
        EXPECT_EQ(item.nameHash, 0u);
        // Slot -1 tells this empty item from the "none" item, which keeps the slot it was asked
        // for.
        EXPECT_EQ(item.slot, -1);
        EXPECT_EQ(item.styleType, -1);
    }
    EXPECT_STREQ(TattooArmEnum::GetName(1), "CLT_R_ARM");
    // Arms 0 and 1 have names; a value on either side of them gives "INVALID" and reads no name.
    EXPECT_STREQ(TattooArmEnum::GetName(2), "INVALID");
    EXPECT_STREQ(TattooArmEnum::GetName(-1), "INVALID");
}

TEST_F(ClothingCatalogue, EveryListRefusesWhatExceedsIt) {
    // The order must be that of the list indices, because the loops below use the same number for
    // the word, the capacity and the count.
    const char* words[ClothingManagerImpl::kListCount] = {"HEAD", "TORSO", "LEFT_WRIST", "RIGHT_WRIST",
                                                          "LEGS", "FEET",  "HAIR"};
    std::vector<formats::ClothCatalogueLine> items;
    for (int list = 0; list < ClothingManagerImpl::kListCount; ++list) {
        // The <= is intended: it makes capacity + 1 items, one more than the list takes.
        for (int i = 0; i <= ClothingManagerImpl::kListCapacity[list]; ++i) {
            items.push_back({std::string(words[list]) + "_" + std::to_string(i), words[list], "JOCK", 1, {}, 0});
        }
    }
    const std::string said = Load(formats::WriteClothingCatalogue(items));
    for (int list = 0; list < ClothingManagerImpl::kListCount; ++list) {
        SCOPED_TRACE(words[list]);
        const int capacity = ClothingManagerImpl::kListCapacity[list];
        EXPECT_EQ(g_ClothingManagerImpl->GetItemCount(list), capacity);
        EXPECT_NE(said.find(std::string("the ") + words[list] + " list holds " + std::to_string(capacity)),
                  std::string::npos);
        // The last item held is number capacity - 1, so the newcomer was refused and no earlier
        // item was replaced.
        const CClothingItem* last = g_ClothingManagerImpl->GetItem(list, capacity - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->nameHash, HashUCstring((std::string(words[list]) + "_" + std::to_string(capacity - 1)).c_str()));
        // An index just past the items gives null.
        EXPECT_EQ(g_ClothingManagerImpl->GetItem(list, capacity), nullptr);
    }
}

TEST_F(ClothingCatalogue, GivingAllClothingSkipsTheUngiveable) {
    Load("Reed_Hat HEAD NERD 2\nMoss_Coat TORSO GREASER 4 UNGIVEABLE\nBun HAIR CASUAL 0\nFen_Boot FEET JOCK 1\n");
    CClothingManager* wardrobe = CClothingManager::getInstance();
    // Called twice to show that a second grant adds no duplicates. The count stays at the defaults
    // plus two, the hat and the boot; the coat is ungiveable and hair is not given as clothing.
    g_ClothingManagerImpl->GivePlayerAllClothing();
    g_ClothingManagerImpl->GivePlayerAllClothing();
    EXPECT_EQ(wardrobe->ownedCount, CClothingManager::kDefaultItems + 2);
    EXPECT_TRUE(wardrobe->IsOwned(Find("reed_hat", ClothingEnum::HEAD).Key()));
    EXPECT_FALSE(wardrobe->IsOwned(Find("Moss_Coat", ClothingEnum::TORSO).Key()));
    for (const COutfit& outfit : wardrobe->outfits) EXPECT_TRUE(outfit.Has(COutfit::kAvailable));
}

// A requested rebuild is answered by the next update while the catalogue is
// loaded (at once without a player), and waits while it is not.
TEST_F(ClothingCatalogue, ARequestedRebuildWaitsForTheCatalogue) {
    CClothingManager* wardrobe = CClothingManager::getInstance();
    wardrobe->rebuildRequested = 1;
    // No catalogue has been loaded yet, so this update must leave the request standing.
    CClothingManager::Update();
    EXPECT_EQ(wardrobe->rebuildRequested, 1);
    // An empty text is enough: the catalogue then counts as loaded even though it holds no items.
    Load("");
    CClothingManager::Update();
    EXPECT_EQ(wardrobe->rebuildRequested, 0);
}

// Damaged catalogues load what they can without a fault.
TEST_F(ClothingCatalogue, DamagedTextsLoadSafely) {
    // The first text is built with its length so that the leading NULs are kept; the last has more
    // words than a catalogue line uses.
    for (const std::string& text : {std::string("\0\0\0HEAD", 7), std::string(5000, '\xff'),
                                    std::string("A HEAD B 1 C D E F G H I J K\n")}) {
        Load(text);
        for (int list = 0; list < ClothingManagerImpl::kListCount; ++list) {
            // Only the bounds are checked, as what can be rescued depends on the damage.
            EXPECT_LE(g_ClothingManagerImpl->GetItemCount(list), ClothingManagerImpl::kListCapacity[list]);
        }
    }
}

// The sample disc's tables read without a word; the overlay comes and goes.
TEST_F(ClothingCatalogue, SampleDiscTablesLoadThroughTheOverlay) {
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    testing::internal::CaptureStderr();
    // SetUp has already run Init, but before the disc was mounted; it runs again here so that it
    // can read the disc's tables.
    CClothingManager::Init();
    CClothingManager::LoadClothingOverlay();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "");
    ASSERT_NE(CClothingManager::GetImpl(), nullptr);
    for (int list = 0; list < ClothingManagerImpl::kListCount; ++list) {
        EXPECT_GE(g_ClothingManagerImpl->GetItemCount(list), 2) << list;
    }
    const CClothingManager* wardrobe = CClothingManager::getInstance();
    EXPECT_GT(wardrobe->catalogueInitialCount, 0);
    // The table is indexed by ped type first and clothing style second.
    EXPECT_EQ(wardrobe->opinions[PedTypeEnum::GREASER][ClothingStyleTypeEnum::PREP], ClothingOpinionTypeEnum::DISLIKE);
    // TearDown will unload once more, so unloading with nothing installed has to be harmless.
    CClothingManager::UnloadClothingOverlay();
    EXPECT_EQ(CClothingManager::GetImpl(), nullptr);
}

}  // namespace
