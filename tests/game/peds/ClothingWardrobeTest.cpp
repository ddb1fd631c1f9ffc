// The player's wardrobe: a fresh state, ownership, outfits, derived values,
// the average style, opinions, backups and the save record.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/peds/clothing/ClothingSaveData.h"
#include "support/DamagedText.h"
#include "writers/formats/ClothWriter.h"

namespace {

using NSaveDataStructures::SClothingSaveData;
using Style = ClothingStyleTypeEnum;

// Each line gives name, slot, style, warmth and flags. The tests rely on these values: the warmths
// are summed, the sleeves hide tattoos, Fen_Cap is the gimmick item, Eel_Mask may not be given,
// and Bun is the one hair style.
constexpr const char* kWardrobeCatalogue =
    "Reed_Hat    HEAD        NERD     2  INITIALCLOTHING\n"
    "Fen_Cap     HEAD        GIMMICK  1\n"
    "Moss_Coat   TORSO       GREASER  4  LONGSLEEVE\n"
    "Pond_Tee    TORSO       JOCK     1  SHORTSLEEVE\n"
    "Twig_Band   LEFT_WRIST  JOCK     0\n"
    "Mud_Slacks  LEGS        PREP     2\n"
    "Fen_Boot    FEET        DROPOUT  1\n"
    "Eel_Mask    HEAD        MASCOT   3  UNGIVEABLE\n"
    "Bun         HAIR        CASUAL   0\n";

// Each test gets the wardrobe as Init leaves it, together with the small catalogue above. The
// wardrobe is a single shared object, so Init is what parts one test from the next.
class ClothingWardrobe : public ::testing::Test {
protected:
    void SetUp() override {
        // Ended before any test captures for itself, as GoogleTest does not nest stderr captures.
        testing::internal::CaptureStderr();
        CClothingManager::Init();
        testing::internal::GetCapturedStderr();
        w = CClothingManager::getInstance();
        auto* impl = new ClothingManagerImpl();
        CClothingManager::SetImpl(impl);
        impl->LoadAllClothing(kWardrobeCatalogue, std::strlen(kWardrobeCatalogue), "Cloths.dat");
    }
    void TearDown() override { CClothingManager::UnloadClothingOverlay(); }

    // A key is only a name hash and a slot, so one can be made for an item that the catalogue does
    // not hold.
    static CClothingItemKey Key(const char* name, ClothingEnum::Enum slot) {
        CClothingItemKey key;
        key.Init(name, slot);
        return key;
    }
    // Wearing goes through the catalogue look-up but does not ask for ownership; several tests
    // wear things they were not given.
    void Wear(const char* name, ClothingEnum::Enum slot) { w->SetCurrentClothingItem(Key(name, slot)); }
    // Makes an item directly, without the catalogue. The cast lets the average style test pass
    // styles that the enum does not have.
    static CClothingItem Styled(int style) {
        CClothingItem item;
        item.Init("Any", ClothingEnum::HEAD, static_cast<Style::Value>(style), 0, 0);
        return item;
    }

    // Points at the singleton and is not owned here. It stays usable when a test calls Init again,
    // which resets the same object.
    CClothingManager* w = nullptr;
};

TEST_F(ClothingWardrobe, AFreshWardrobe) {
    // The three defaults are "hair" for the head and "none" for each wrist, checked one by one
    // below.
    ASSERT_EQ(w->ownedCount, 3);
    EXPECT_EQ(w->defaultItemCount, 3);
    EXPECT_TRUE(w->IsOwned(Key("hair", ClothingEnum::HEAD)));
    EXPECT_TRUE(w->IsOwned(Key("NONE", ClothingEnum::LEFT_WRIST)));
    EXPECT_TRUE(w->IsOwned(Key("none", ClothingEnum::RIGHT_WRIST)));
    // Ownership is for name and slot together, so holding "hair" for the head says nothing about a
    // wrist.
    EXPECT_FALSE(w->IsOwned(Key("hair", ClothingEnum::LEFT_WRIST)));
    EXPECT_EQ(w->selectedOutfit, -1);
    EXPECT_EQ(w->GetCurrentOutfit(), nullptr);
    EXPECT_EQ(w->exitAllowed, 1);
    EXPECT_EQ(w->savedMaxHealth, -1.0f);

    int index = -1;
    // The position is kept in the wardrobe itself, so a walk starts by setting it to 0. Each call
    // returns the next defined outfit and its index; at the end it returns null and sets the
    // position to -1.
    w->outfitIterator = 0;
    const COutfit* custom = w->OutfitIteratorNext(&index);
    ASSERT_NE(custom, nullptr);
    // Undefined outfits are passed over, so on a fresh wardrobe the first result is already the
    // custom one.
    EXPECT_EQ(index, CClothingManager::kCustomOutfit);
    EXPECT_EQ(custom->nameHash, HashUCstring("Custom Outfit"));
    EXPECT_EQ(custom->labelKeyHash, HashUCstring("CLT_CUS_OFIT"));
    // The mask leaves out the low three bits, which the save record does not keep either.
    EXPECT_EQ(custom->flags & 0xF8, COutfit::kDefined | COutfit::kCustom | COutfit::kAvailable);
    EXPECT_EQ(w->OutfitIteratorNext(&index), nullptr);
    EXPECT_EQ(w->outfitIterator, -1);
}

TEST_F(ClothingWardrobe, GivingAndRemovingKeepTheOrder) {
    const CClothingItemKey hat = Key("Reed_Hat", ClothingEnum::HEAD);
    // The second grant of the same key is ignored: three defaults, the hat and the boot make five.
    w->GiveClothing(hat, true);
    w->GiveClothing(hat, true);
    w->GiveClothing(Key("Fen_Boot", ClothingEnum::FEET), false);
    EXPECT_EQ(w->ownedCount, 5);
    // The boot is owned for FEET, so a key with its name but another slot removes nothing.
    w->RemoveClothing(Key("Fen_Boot", ClothingEnum::HEAD));
    EXPECT_EQ(w->ownedCount, 5);
    // Removing an entry from the middle closes the gap without reordering. What remains is hair,
    // the right wrist's "none", the hat and the boot.
    w->RemoveClothing(Key("none", ClothingEnum::LEFT_WRIST));
    std::vector<uint32_t> order;
    w->ownedIterator = 0;
    while (const CClothingItemKey* key = w->OwnedClothingItemIteratorNext(nullptr)) order.push_back(key->nameHash);
    EXPECT_EQ(order, (std::vector<uint32_t>{CClothingItem::ms_iHairHash, CClothingItem::ms_iNoneHash,
                                            hat.nameHash, HashUCstring("Fen_Boot")}));
    // The slot's own iteration.
    w->ownedIterator = 0;
    int index = -1;
    // This form skips the other slots, yet the index it reports is the place in the whole list:
    // hair 0, none 1, hat 2, boot 3.
    EXPECT_EQ(w->OwnedClothingItemIteratorNext(ClothingEnum::FEET, &index)->nameHash, HashUCstring("Fen_Boot"));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(w->OwnedClothingItemIteratorNext(ClothingEnum::FEET, &index), nullptr);

    testing::internal::CaptureStderr();
    // Four items are held, so of these 380 gifts the first 371 fit and the other nine are refused.
    // The names are not in the catalogue, so giving works on the key alone.
    for (int i = 0; i < CClothingManager::kOwnedCapacity + 5; ++i) {
        w->GiveClothing(Key(("Gift_" + std::to_string(i)).c_str(), ClothingEnum::TORSO), false);
    }
    EXPECT_EQ(w->ownedCount, CClothingManager::kOwnedCapacity);
    CTattoo tattoo;
    tattoo.Init("Heron", TattooArmEnum::CLT_L_ARM, 1);
    // The same tattoo is given each time, which shows that duplicates are accepted: 40 of the 43
    // are stored and three refused.
    for (int i = 0; i < CClothingManager::kTattooCapacity + 3; ++i) w->GiveTattoo(tattoo);
    EXPECT_EQ(w->tattooCount, CClothingManager::kTattooCapacity);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("owns 375 items already"), std::string::npos) << said;
    EXPECT_NE(said.find("has 40 tattoos already"), std::string::npos) << said;
}

TEST_F(ClothingWardrobe, SleevesHideTattoosAndWarmthSums) {
    EXPECT_FALSE(w->AreTattoosVisible()) << "none held";
    CTattoo tattoo;
    tattoo.Init("Heron", TattooArmEnum::CLT_L_ARM, 1);
    w->GiveTattoo(tattoo);
    // The location decides which sleeves cover a tattoo. This one disappears under a short sleeve
    // as well as a long one, while the first needs a long sleeve.
    tattoo.Init("Fern", TattooArmEnum::CLT_R_ARM, TattooLocationEnum::kShortSleeveCovered);
    w->GiveTattoo(tattoo);
    // The visible count is derived, so it is rebuilt after the gifts and before it is read. With
    // nothing on the torso, both show.
    w->RebuildDerivedData();
    EXPECT_EQ(w->visibleTattooCount, 2);
    EXPECT_TRUE(w->AreTattoosVisible());
    // One line of eleven words, and it is read back as the prefects' row, so theirs is the first
    // line of the table.
    const std::string opinions = "DISLIKE,LIKE,LIKE,LIKE,LIKE,LIKE,LIKE,LIKE,LIKE,LIKE,DISLIKE\n";
    w->LoadClothingOpinionData(opinions.data(), opinions.size(), "clthopin.dat");
    EXPECT_EQ(w->GetTattooOpinionByPedType(PedTypeEnum::PREFECT), ClothingOpinionTypeEnum::DISLIKE);

    // Changing clothes updates the derived values by itself; no rebuild is called here. The short
    // sleeve hides Fern and leaves Heron.
    Wear("Pond_Tee", ClothingEnum::TORSO);
    EXPECT_EQ(w->visibleTattooCount, 1);
    EXPECT_TRUE(w->AreTattoosVisible()) << "the short sleeve leaves one";
    Wear("Reed_Hat", ClothingEnum::HEAD);
    Wear("none", ClothingEnum::LEFT_WRIST);
    // Takes the place of the tee in the same slot, so the long sleeve now applies.
    Wear("Moss_Coat", ClothingEnum::TORSO);
    Wear("Fen_Boot", ClothingEnum::FEET);
    EXPECT_EQ(w->visibleTattooCount, 0);
    EXPECT_FALSE(w->AreTattoosVisible()) << "the long sleeve covers both";
    // Hat 2, coat 4 and boot 1 make 7. The tee's 1 has gone with the tee, and "none" adds nothing.
    EXPECT_EQ(w->totalWarmth, 2 + 4 + 1);
    // The table still says DISLIKE, but with no tattoo visible there is nothing to have an opinion
    // on.
    EXPECT_EQ(w->GetTattooOpinionByPedType(PedTypeEnum::PREFECT), ClothingOpinionTypeEnum::NEUTRAL);
    // No catalogue: wearing asks for nothing.
    CClothingManager::UnloadClothingOverlay();
    Wear("Pond_Tee", ClothingEnum::TORSO);
    // Without a catalogue the key cannot be turned into an item, so the coat stays on.
    EXPECT_EQ(w->currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("Moss_Coat"));
}

TEST_F(ClothingWardrobe, TheHeadShowsAHaircutOnlyWithoutAHat) {
    // "hair" and "none" are different things to wear on the head: the first shows the haircut, the
    // second does not.
    Wear("hair", ClothingEnum::HEAD);
    EXPECT_TRUE(w->IsWearingHaircut());
    Wear("Reed_Hat", ClothingEnum::HEAD);
    EXPECT_FALSE(w->IsWearingHaircut());
    Wear("none", ClothingEnum::HEAD);
    EXPECT_FALSE(w->IsWearingHaircut()) << "an empty head slot shows no hair style";

    // The haircut's opinion is its style's, CASUAL here.
    const std::string opinions = "DISLIKE,LIKE,LIKE,LIKE,LIKE,LIKE,LIKE,LIKE,LIKE,LIKE,LIKE\n";
    w->LoadClothingOpinionData(opinions.data(), opinions.size(), "clthopin.dat");
    // The table is loaded but no hair has been set, so there is no style to look up and the answer
    // is neutral.
    EXPECT_EQ(w->GetHairOpinionByPedType(PedTypeEnum::PREFECT), ClothingOpinionTypeEnum::NEUTRAL) << "no style yet";
    w->SetHair(HashUCstring("Bun"));
    // Bun is CASUAL, the first column. That is the one DISLIKE on the line, so the answer can only
    // have come from there.
    EXPECT_EQ(w->GetHairOpinionByPedType(PedTypeEnum::PREFECT), ClothingOpinionTypeEnum::DISLIKE);
    // A ped type outside the table is answered as neutral and looks nothing up.
    EXPECT_EQ(w->GetHairOpinionByPedType(-1), ClothingOpinionTypeEnum::NEUTRAL);
}

TEST_F(ClothingWardrobe, TheAverageStyle) {
    struct Case {
        const char* what;
        std::array<int, 6> styles;  // by slot
        int expected;
    };
    // Each worn item outside the wrists adds one to its style, and the highest count wins. STREET,
    // GIMMICK, MASCOT and UNIFORM count as CASUAL: in the fifth case that makes 3 against 1 for
    // PREP. In the second, CASUAL and NERD tie at 2 and the later, NERD, wins. Style 11 is one
    // past the last, so it is ignored like 40 and -7.
    const std::vector<Case> cases = {
        {"ties go to the later style", {Style::GREASER, Style::GREASER, -1, -1, Style::JOCK, Style::JOCK}, Style::JOCK},
        {"street folds into casual", {Style::STREET, Style::NERD, -1, -1, Style::STREET, Style::NERD}, Style::NERD},
        {"nothing counted", {-1, -1, -1, -1, -1, -1}, Style::DROPOUT},
        {"wrists are not counted", {Style::PREP, -1, Style::JOCK, Style::JOCK, -1, -1}, Style::PREP},
        {"casual family wins", {Style::GIMMICK, Style::MASCOT, -1, -1, Style::UNIFORM, Style::PREP}, Style::CASUAL},
        {"styles out of range count nowhere", {40, -7, -1, -1, 11, Style::PREP}, Style::PREP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the worn items straight into the slots, so no catalogue look-up can replace the
        // odd styles with valid ones.
        for (int slot = 0; slot < ClothingEnum::kCount; ++slot) w->currentItems[slot] = Styled(c.styles[slot]);
        EXPECT_EQ(w->GetAverageClothingStyleType(), c.expected);
    }
}

TEST_F(ClothingWardrobe, OpinionsByStyleAndTheirTable) {
    std::array<std::string, formats::kClothOpinionWords> row;
    row.fill("like");
    // Sixteen rows for a table that holds fifteen: the extra ones must be reported and dropped,
    // not written past the end.
    std::vector<std::array<std::string, formats::kClothOpinionWords>> rows(16, row);
    // Opinion words are read without regard to case: "like" above and "Dislike" here both count.
    rows[PedTypeEnum::JOCK][Style::NERD] = "Dislike";
    // No known opinion. The cell becomes -1, which is kept apart from neutral.
    rows[PedTypeEnum::COP][Style::NERD] = "frown";
    std::string text = formats::WriteClothingOpinions(rows);
    text += "LIKE LIKE\n";  // a seventeenth, short line
    testing::internal::CaptureStderr();
    w->LoadClothingOpinionData(text.data(), text.size(), "clthopin.dat");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the table holds 15"), std::string::npos) << said;

    Wear("Reed_Hat", ClothingEnum::HEAD);
    EXPECT_EQ(w->GetClothingOpinionByPedType(ClothingEnum::HEAD, PedTypeEnum::JOCK), ClothingOpinionTypeEnum::DISLIKE);
    EXPECT_EQ(w->GetClothingOpinionByPedType(ClothingEnum::HEAD, PedTypeEnum::NERD), ClothingOpinionTypeEnum::LIKE);
    EXPECT_EQ(w->GetClothingOpinionByPedType(ClothingEnum::HEAD, PedTypeEnum::COP), -1);
    EXPECT_EQ(w->GetClothingOpinionByPedType(ClothingEnum::HEAD, -1), ClothingOpinionTypeEnum::NEUTRAL);
    // "none" has no style.
    Wear("none", ClothingEnum::LEFT_WRIST);
    // With style -1 there is no column to read, so each ped type is neutral, whatever its row
    // says.
    for (int type = 0; type < PedTypeEnum::kCount; ++type) {
        EXPECT_EQ(w->GetClothingOpinionByPedType(ClothingEnum::LEFT_WRIST, type), ClothingOpinionTypeEnum::NEUTRAL);
    }

    // A short line's missing cells and rows not given are neutral.
    const std::string shortText = "DISLIKE DISLIKE\n";
    testing::internal::CaptureStderr();
    // A load replaces the whole table. The cells this text does not give go back to neutral and do
    // not keep the "like" of the load before.
    w->LoadClothingOpinionData(shortText.data(), shortText.size(), "clthopin.dat");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(w->opinions[0][1], ClothingOpinionTypeEnum::DISLIKE);
    EXPECT_EQ(w->opinions[0][2], ClothingOpinionTypeEnum::NEUTRAL);
    // Row 14 is the last of the fifteen, so the reset is seen to reach the end of the table.
    EXPECT_EQ(w->opinions[14][10], ClothingOpinionTypeEnum::NEUTRAL);

    for (const DamagedText& damaged : DamagedVersions(text)) {
        SCOPED_TRACE(damaged.damage);
        testing::internal::CaptureStderr();
        w->LoadClothingOpinionData(damaged.text.data(), damaged.text.size(), "clthopin.dat");
        testing::internal::GetCapturedStderr();
        for (const auto& opinionRow : w->opinions) {
            // The range runs from -1, an unknown word, up to 2. What a damaged text yields is left
            // open, but no cell may hold anything else.
            for (int32_t cell : opinionRow) EXPECT_TRUE(cell >= -1 && cell <= 2);
        }
    }
}

TEST_F(ClothingWardrobe, OutfitsAndBackups) {
    // The six item names are given in slot order: head, torso, left wrist, right wrist, legs,
    // feet.
    w->SetupOutfit("Marsh_Kit", "CLT_MARSH", "Fen_Cap", "Moss_Coat", "none", "none", "Mud_Slacks", "Fen_Boot",
                   false, false);
    // The last argument makes this one a costume, and null leaves a slot without an item.
    w->SetupOutfit("Eel_Suit", "CLT_EEL", "Eel_Mask", "Pond_Tee", nullptr, nullptr, nullptr, nullptr, false, true);
    COutfit* kit = w->GetOutfit(HashUCstring("marsh_kit"));
    ASSERT_NE(kit, nullptr);
    // Outfits take places in the order they are set up, so this one has index 0. The look-up
    // ignores case, as with items.
    EXPECT_EQ(kit, &w->outfits[0]);
    // The items are resolved against the catalogue when the outfit is set up, so they already
    // carry their style.
    EXPECT_EQ(kit->items[ClothingEnum::LEGS].styleType, Style::PREP);
    // The HEAD item is not needed; the rest are.
    w->GiveClothing(Key("Moss_Coat", ClothingEnum::TORSO), false);
    w->GiveClothing(Key("Mud_Slacks", ClothingEnum::LEGS), false);
    // The boot is still missing. Once it is given the answer turns true, although Fen_Cap was
    // never owned; the wrists' "none" are among the defaults.
    EXPECT_FALSE(w->HasAllOutfitComponents(*kit));
    w->GiveClothing(Key("Fen_Boot", ClothingEnum::FEET), false);
    EXPECT_TRUE(w->HasAllOutfitComponents(*kit));
    // A costume grant gives only its head, and not an ungiveable one.
    const int owned = w->ownedCount;
    // The second outfit's head is the ungiveable Eel_Mask, and its Pond_Tee is left out because
    // this is a costume, so the count does not move.
    w->GiveOutfitComponents(w->outfits[1], false);
    EXPECT_EQ(w->ownedCount, owned);

    // With true the items are put on but the outfit is not recorded as the selected one; the call
    // with false below does record it.
    w->SetCurrentOutfit(kit->nameHash, true);
    EXPECT_EQ(w->GetCurrentOutfit(), nullptr);
    EXPECT_EQ(w->currentItems[ClothingEnum::HEAD].nameHash, HashUCstring("Fen_Cap"));
    EXPECT_TRUE(w->IsWearingGimmickClothing());
    w->SetCurrentOutfit(kit->nameHash, false);
    EXPECT_TRUE(w->IsWearingOutfit(kit->nameHash));
    w->SetCurrentOutfit(HashUCstring("Nobody_Kit"), false);
    // An unknown outfit hash changes nothing: the selection stays at the kit.
    EXPECT_EQ(w->selectedOutfit, 0);

    CBackupClothingData backup;
    // The backup holds both the selected outfit and the worn items. Both are changed before the
    // restore, so each has to come back from it.
    w->BackupClothing(backup);
    Wear("Reed_Hat", ClothingEnum::HEAD);
    w->selectedOutfit = -1;
    w->RestoreClothing(backup);
    EXPECT_EQ(w->selectedOutfit, 0);
    EXPECT_EQ(w->currentItems[ClothingEnum::HEAD].nameHash, HashUCstring("Fen_Cap"));
    // The custom outfit does not apply its items on restore.
    backup.SetSelectedOutfitIndex(CClothingManager::kCustomOutfit);
    Wear("Reed_Hat", ClothingEnum::HEAD);
    w->RestoreClothing(backup);
    EXPECT_EQ(w->currentItems[ClothingEnum::HEAD].nameHash, HashUCstring("Reed_Hat"));
}

// A wardrobe with something in every part of the record.
void FillWardrobe(CClothingManager* w) {
    CClothingItemKey key;
    key.Init("Reed_Hat", ClothingEnum::HEAD);
    w->GiveClothing(key, false);
    w->SetCurrentClothingItem(key);
    key.Init("Pond_Tee", ClothingEnum::TORSO);
    w->SetCurrentClothingItem(key);
    w->SetHair(HashUCstring("Bun"));
    w->SetupOutfit("Marsh_Kit", "CLT_MARSH", "Fen_Cap", "Moss_Coat", "none", "none", "Mud_Slacks", "Fen_Boot",
                   false, true);
    w->outfits[0].flags |= 0x05;  // low bits are not saved
    w->SetCurrentOutfit(HashUCstring("Marsh_Kit"), false);
    CTattoo tattoo;
    tattoo.Init("Heron", TattooArmEnum::CLT_R_ARM, 2);
    w->GiveTattoo(tattoo);
    // Brings the warmth and the visible tattoo count up to date, so that the round trip can
    // compare them with the values after loading.
    w->RebuildDerivedData();
}

TEST_F(ClothingWardrobe, TheSaveRecordRoundTrips) {
    // The record has a fixed size, which is also stored inside it and checked on loading; a change
    // of layout stops the build here.
    static_assert(sizeof(SClothingSaveData) == 7564);
    FillWardrobe(w);
    auto data = std::make_unique<SClothingSaveData>();
    w->SaveToMemoryCard(*data);
    // Words are stored with the highest byte first, so the version, 2, is in the last byte of the
    // first word.
    EXPECT_EQ(data->bytes[3], 2);
    // The second word is the record's size. 7564 is 0x1D8C, so the byte at offset 6 is 0x1D.
    EXPECT_EQ(data->bytes[4 + 2], 7564 >> 8);
    // An outfit starts with 8 bytes of hashes, followed by six items of 12 bytes, which puts its
    // flags at 8 + 72 = 80. The 0x05 set by FillWardrobe must not appear.
    EXPECT_EQ(data->bytes[SClothingSaveData::kOutfits + 80], COutfit::kDefined | COutfit::kCostume |
                                                                 COutfit::kAppliesItems);
    // A copy of the whole wardrobe, needed because the Init below resets the object that w points
    // to.
    const auto saved = std::make_unique<CClothingManager>(*w);

    CClothingManager::Init();
    // Low bits that differ from the 0x05 at saving time. After the load they must still be 0x03:
    // loading replaces the upper flags and leaves these as they were.
    w->outfits[0].flags = 0x03;
    ASSERT_TRUE(w->LoadFromMemoryCard(*data));
    EXPECT_EQ(w->ownedCount, saved->ownedCount);
    // Compares the whole array, including the entries beyond the owned count.
    EXPECT_EQ(std::memcmp(w->ownedItems, saved->ownedItems, sizeof w->ownedItems), 0);
    for (int slot = 0; slot < ClothingEnum::kCount; ++slot) {
        EXPECT_EQ(w->currentItems[slot].nameHash, saved->currentItems[slot].nameHash);
        EXPECT_EQ(w->currentItems[slot].styleType, saved->currentItems[slot].styleType);
        EXPECT_EQ(w->currentItems[slot].flags, saved->currentItems[slot].flags);
    }
    EXPECT_EQ(w->hair.nameHash, HashUCstring("bun"));
    EXPECT_EQ(w->outfits[0].nameHash, HashUCstring("Marsh_Kit"));
    EXPECT_EQ(w->outfits[0].items[ClothingEnum::FEET].nameHash, HashUCstring("Fen_Boot"));
    EXPECT_EQ(w->outfits[0].flags, COutfit::kDefined | COutfit::kCostume | COutfit::kAppliesItems | 0x03);
    // The custom outfit must still be in its own place after the load.
    EXPECT_EQ(w->outfits[CClothingManager::kCustomOutfit].nameHash, HashUCstring("Custom Outfit"));
    EXPECT_EQ(w->selectedOutfit, 0);
    EXPECT_EQ(w->tattooCount, 1);
    EXPECT_EQ(w->tattoos[0].arm, TattooArmEnum::CLT_R_ARM);
    EXPECT_EQ(w->tattoos[0].location, 2);
    EXPECT_EQ(w->totalWarmth, saved->totalWarmth);
    EXPECT_EQ(w->visibleTattooCount, saved->visibleTattooCount);
}

TEST_F(ClothingWardrobe, ADamagedSaveRecordChangesNothing) {
    FillWardrobe(w);
    auto good = std::make_unique<SClothingSaveData>();
    w->SaveToMemoryCard(*good);
    CClothingManager::Init();
    // The state that each refused load must leave untouched. It differs from the good record, so
    // even a partial load would show.
    const auto fresh = std::make_unique<CClothingManager>(*w);

    // Writes a word as the record stores it, highest byte first: 376, or 0x178, becomes 00 00 01
    // 78.
    auto putWord = [](SClothingSaveData& d, size_t at, uint32_t v) {
        d.bytes[at] = uint8_t(v >> 24);
        d.bytes[at + 1] = uint8_t(v >> 16);
        d.bytes[at + 2] = uint8_t(v >> 8);
        d.bytes[at + 3] = uint8_t(v);
    };
    struct Case {
        const char* what;
        size_t at;
        uint32_t word;  // written as a word, or as a byte when byte is set
        bool byte;
    };
    // Each case spoils one field of a good record. The first six change header words, the next the
    // last word of the padding, then come counts just past their limits. A selected outfit of -1
    // means none, so -2 is the first invalid negative. The owned key changed is number 100, far
    // beyond the four in use, so unused entries are checked too. The last offset goes to the
    // fourth outfit, past 8 bytes of hashes, to its sixth item and the style at byte 9; 0xFB is
    // -5.
    const std::vector<Case> cases = {
        {"version 1", 0, 1, false},
        {"another size", 4, 7560, false},
        {"seven worn items", 8, 7, false},
        {"another key capacity", 12, 376, false},
        {"another outfit count", 16, 34, false},
        {"another tattoo capacity", 20, 41, false},
        {"a padding word", SClothingSaveData::kPadding + 255 * 4, 1, false},
        {"376 owned keys", SClothingSaveData::kOwnedCount, 376, false},
        {"a negative owned count", SClothingSaveData::kOwnedCount, 0xFFFFFFFF, false},
        {"41 tattoos", SClothingSaveData::kTattooCount, 41, false},
        {"outfit 35 worn", SClothingSaveData::kSelectedOutfit, 35, false},
        {"outfit -2 worn", SClothingSaveData::kSelectedOutfit, 0xFFFFFFFE, false},
        {"a worn item in slot 6", SClothingSaveData::kWornItems + 8, 6, true},
        {"a hair of style 11", SClothingSaveData::kHair + 9, 11, true},
        {"an owned key in slot -2", SClothingSaveData::kOwnedKeys + 8 * 100 + 4, 0xFE, true},
        {"an outfit item of style -5", SClothingSaveData::kOutfits + 84 * 3 + 8 + 12 * 5 + 9, 0xFB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy of the good record for each case, so that damage does not add up and each
        // refusal has a single cause.
        auto data = std::make_unique<SClothingSaveData>(*good);
        if (c.byte) {
            data->bytes[c.at] = static_cast<uint8_t>(c.word);
        } else {
            putWord(*data, c.at, c.word);
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(w->LoadFromMemoryCard(*data));
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("clothing save record"), std::string::npos);
        // Compared with the fresh wardrobe after each refusal: the record has to be checked in
        // full before any of it is applied. One bad style late in the outfits must not leave the
        // owned items already replaced.
        EXPECT_EQ(std::memcmp(w->ownedItems, fresh->ownedItems, sizeof w->ownedItems), 0);
        EXPECT_EQ(w->ownedCount, 3);
        EXPECT_EQ(w->selectedOutfit, -1);
        EXPECT_EQ(w->tattooCount, 0);
        // The record holds Marsh_Kit in this place, so a hash of 0 shows that the outfits were not
        // copied either.
        EXPECT_EQ(w->outfits[0].nameHash, 0u);
    }
    auto noise = std::make_unique<SClothingSaveData>();
    // Exactly as many bytes as the record holds, so the copy fills it and no more.
    const std::string bytes = NoiseBytes(SClothingSaveData::kSize);
    std::memcpy(noise->bytes, bytes.data(), bytes.size());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(w->LoadFromMemoryCard(*noise));
    testing::internal::GetCapturedStderr();
    // Still the three defaults, as after each of the single-field cases.
    EXPECT_EQ(w->ownedCount, 3);
}

}  // namespace
