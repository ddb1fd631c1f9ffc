// The clothing store, wardrobe, barber and tattoo screens: browsing, the
// preview that waits for the last press, purchases and their refusals, and
// what each leaves on the player when it closes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/core/GameState.h"
#include "game/core/Progress.h"
#include "game/core/StoreServices.h"
#include "game/hud/HUDStoreHosts.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/clothing/ClothingManagerImpl.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "support/WorldTestSupport.h"

namespace {

// The front end and shop as the screens see them: directions and controls
// the test holds, refusals counted.
class HeldInput final : public IStoreServices {
public:
    bool IsLeftDown() const override { return left; }
    bool IsRightDown() const override { return right; }
    bool IsUpDown() const override { return up; }
    bool IsDownDown() const override { return down; }
    bool IsInputReady() const override { return ready; }
    bool IsControlPressed(int control) const override { return pressed.count(control) != 0; }
    void NegativeAction(int type) override { refusals.push_back(type); }
    void ResetNegativeAction() override { ++negativeResets; }

    // Directions start released and input starts ready. A test that sets ready to false gets a
    // direction that is held but does not act.
    bool left = false, right = false, up = false, down = false, ready = true;
    std::set<int> pressed;
    std::vector<int> refusals;
    int negativeResets = 0;
};

// One item per line, its name first and its slot second. The tests lean on these names: Fern_Cap,
// Reed_Tee, Mud_Jeans and Toad_Boots are worn from the start, Moss_Hood, Frog_Suit and Frog_Legs
// make up the costume, and the HAIR lines supply the barber. A renamed or moved item has to be
// followed in the tests.
const char kStoreCatalogue[] =
    "Fern_Cap    HEAD  JOCK    1 INITIALCLOTHING\n"
    "Moss_Hood   HEAD  NERD    1\n"
    "Reed_Tee    TORSO CASUAL  1 SHORTSLEEVE INITIALCLOTHING\n"
    "Bark_Coat   TORSO NERD    3 LONGSLEEVE\n"
    "Pond_Shirt  TORSO PREP    1 SHORTSLEEVE\n"
    "Frog_Suit   TORSO MASCOT  3 UNGIVEABLE\n"
    "Mud_Jeans   LEGS  CASUAL  2 INITIALCLOTHING\n"
    "Frog_Legs   LEGS  MASCOT  1 UNGIVEABLE\n"
    "Silt_Shorts LEGS  JOCK    0\n"
    "Toad_Boots  FEET  CASUAL  1 INITIALCLOTHING\n"
    "Heron_Cut   HAIR  CASUAL  0\n"
    "Otter_Cut   HAIR  JOCK    0\n"
    "Vole_Cut    HAIR  NERD    0\n";

CClothingItemKey ClothKey(const char* name, ClothingEnum::Enum slot) {
    CClothingItemKey key;
    key.Init(name, slot);
    return key;
}

class StoreScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
    }

    // Gives every test the same start: a catalogue, four worn items, a haircut, a player with 1000
    // cents and a fixed clock. The catalogue goes in before any item is given or worn, so that the
    // keys name items it holds.
    void SetUp() override {
        SetStoreServices(&input);
        SetScriptEvents(&scripts);
        testing::internal::CaptureStderr();
        CClothingManager::Init();
        testing::internal::GetCapturedStderr();
        auto* impl = new ClothingManagerImpl();
        CClothingManager::SetImpl(impl);
        // The size leaves out the zero that ends the string, so the loader is handed the text
        // alone.
        impl->LoadAllClothing(kStoreCatalogue, sizeof kStoreCatalogue - 1, "Cloths.dat");
        CClothingManager* wardrobe = CClothingManager::getInstance();
        for (const auto& [name, slot] : {std::pair{"Fern_Cap", ClothingEnum::HEAD}, {"Reed_Tee", ClothingEnum::TORSO},
                                         {"Mud_Jeans", ClothingEnum::LEGS}, {"Toad_Boots", ClothingEnum::FEET}}) {
            wardrobe->GiveClothing(ClothKey(name, slot), false);
            wardrobe->SetCurrentClothingItem(ClothKey(name, slot));
        }
        wardrobe->SetHair(HashUCstring("Heron_Cut"));
        // TearDown deletes the ped without clearing this pointer itself, so it is cleared before a
        // new player is set up.
        CWorld::Player.m_pPed = nullptr;
        player = SetupPlayerPed();
        player->SetMoneyCarriedInCents(1000);
        // The screens' delays are measured on the pause-mode clock, which Frame moves on from this
        // value.
        CTimer::m_snTimeInMillisecondsPauseMode = 5000;
        // Area 34 makes the clothing screen open in store mode; the wardrobe test sets 0 and the
        // barber test 39.
        CGameState::currArea = 34;
    }

    // The player leaves the world before being deleted. The script events and store services are
    // members of the fixture, so the globals let go of them before the fixture is destroyed.
    void TearDown() override {
        if (CWorld::Player.m_pPed != nullptr) {
            CPed* ped = CWorld::Player.m_pPed;
            CWorld::Remove(ped);
            delete ped;
        }
        CClothingManager::UnloadClothingOverlay();
        SetScriptEvents(nullptr);
        SetStoreServices(nullptr);
        CGameState::currArea = 0;
    }

    template <typename Screen>
    void Listen(Screen& screen) {
        screen.SetFeedbackCallback(scripts.Make());
    }

    // One drawn frame with a direction held (or nothing), at the clock's
    // time plus ms.
    template <typename Screen>
    void Frame(Screen& screen, bool HeldInput::*held = nullptr, uint32_t ms = 20) {
        // The clock moves before the draw, so the screen sees the new time in the same frame.
        CTimer::m_snTimeInMillisecondsPauseMode += ms;
        // The direction is named by a pointer to member and let go after the draw, so the next
        // Frame starts with it released unless it is asked for again.
        if (held != nullptr) input.*held = true;
        screen.Draw();
        if (held != nullptr) input.*held = false;
    }
    template <typename Screen>
    void Press(Screen& screen, int control) {
        input.pressed = {control};
        Frame(screen);
        input.pressed.clear();
    }
    // Lets a queued preview show.
    template <typename Screen>
    void Settle(Screen& screen) {
        // The whole delay passes in a single frame with no direction held, so a waiting preview is
        // due however recently it was queued.
        Frame(screen, nullptr, HUDStoreScreen::kPreviewDelayMs);
    }
    // The last report as an event and its value, for example SELECTION_CHANGED with the item's
    // name hash. With no call yet, or one without exactly two arguments, it answers -1 and 0.
    std::pair<int, int> LastFeedback() const {
        if (scripts.calls_.empty()) return {-1, 0};
        const std::vector<int>& args = scripts.calls_.back().args;
        return args.size() == 2 ? std::pair{args[0], args[1]} : std::pair{-1, 0};
    }
    static const CClothingManager& Wardrobe() { return *CClothingManager::getInstance(); }
    // Dresses the player in a costume, with an underwear outfit to fall
    // back on.
    static void WearFrogCostume() {
        CClothingManager* wardrobe = CClothingManager::getInstance();
        wardrobe->SetupOutfit("underwear", "CLT_UNDIES", "hair", "none", "none", "none", "none", "Toad_Boots", false,
                              false);
        // Moss_Hood, Frog_Suit and Frog_Legs are the costume's parts. The tests look for the hood
        // after a haircut, and for the suit and legs being gone after a shirt is bought.
        wardrobe->SetupOutfit("frogsuit", "CLT_FROG", "Moss_Hood", "Frog_Suit", "none", "none", "Frog_Legs",
                              "Toad_Boots", false, true);
        wardrobe->SetCurrentOutfit(HashUCstring("frogsuit"), false);
        ASSERT_TRUE(wardrobe->GetCurrentOutfit()->Has(COutfit::kCostume));
    }

    HeldInput input;
    // The script function the screens report to: every call kept.
    objective_test::RecordingScripts scripts;
    // Deleted by TearDown through CWorld::Player, not through this pointer.
    CPlayerPed* player = nullptr;
};

// The store with the torso row stocked and highlighted.
class ClothingStore : public StoreScreens {
protected:
    // The base SetUp has to come first, because the store opens on the wardrobe and services it
    // prepares. After the first frame the highlight is on the torso, whose list is the worn tee at
    // 0, the coat at 1 and the shirt at 2; the tests count their presses from there.
    void SetUp() override {
        StoreScreens::SetUp();
        Listen(store);
        store.Open();
        ASSERT_TRUE(store.storeMode);
        store.AddClothingToStore(ClothKey("Bark_Coat", ClothingEnum::TORSO), 600);
        store.AddClothingToStore(ClothKey("Pond_Shirt", ClothingEnum::TORSO), 400);
        store.AddClothingToStore(ClothKey("Reed_Tee", ClothingEnum::TORSO), 100);  // owned: left out
        Frame(store);
        ASSERT_EQ(store.currentRow, ClothingEnum::TORSO);
    }
    HUDClothingImpl store;
};

TEST_F(ClothingStore, OnlyRowsWithAChoiceCanBeHighlighted) {
    EXPECT_EQ(store.selectableItems[ClothingEnum::TORSO].size(), 3u);
    EXPECT_FALSE(store.CanPlayerSelect(ClothingEnum::HEAD));
    EXPECT_TRUE(store.CanPlayerSelect(HUDClothingImpl::kOutfitRow));
    // Down passes over the wrists, legs and feet, and the next one wraps from the outfit row past
    // the head to the torso.
    Frame(store, &HeldInput::down);
    EXPECT_EQ(store.currentRow, HUDClothingImpl::kOutfitRow);
    Frame(store, &HeldInput::down);
    EXPECT_EQ(store.currentRow, ClothingEnum::TORSO);
    CClothingManager::getInstance()->storeLocks[ClothingEnum::TORSO] = 1;
    EXPECT_FALSE(store.CanPlayerSelect(ClothingEnum::TORSO));
}

TEST_F(ClothingStore, ThePreviewShowsOnlyTheLastChoice1200msAfterTheLastPress) {
    const uint32_t coat = HashUCstring("Bark_Coat");
    const uint32_t shirt = HashUCstring("Pond_Shirt");
    // Two presses 20 ms apart go past the coat to the shirt. The choice is reported at once, while
    // the tee is still worn.
    Frame(store, &HeldInput::right);
    Frame(store, &HeldInput::right);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::SELECTION_CHANGED), int(shirt)}));
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("Reed_Tee"));

    // A little before its time nothing shows; at its time, not while a
    // direction is held (here one that does not act).
    Frame(store, nullptr, HUDStoreScreen::kPreviewDelayMs - 100);
    EXPECT_EQ(store.changeQueued, 1);
    // Not ready means the direction makes no new choice, so the queued one stays the shirt.
    input.ready = false;
    input.left = true;
    Frame(store, nullptr, 200);
    input.left = false;
    input.ready = true;
    EXPECT_EQ(store.changeQueued, 1);
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("Reed_Tee"));
    Frame(store);
    EXPECT_EQ(store.changeQueued, 0);
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, shirt);
    EXPECT_NE(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, coat);
    EXPECT_EQ(Wardrobe().rebuildRequested, 1);
}

TEST_F(ClothingStore, PurchasesAreRefusedForLackOfMoneyAndASecondTime) {
    player->SetMoneyCarriedInCents(500);
    Frame(store, &HeldInput::right);  // the coat, 600
    Press(store, HUDStoreScreen::kBuyControl);  // nothing while the preview waits
    EXPECT_EQ(LastFeedback().first, int(StoreFeedbackEnum::SELECTION_CHANGED));
    Settle(store);
    Press(store, HUDStoreScreen::kBuyControl);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::NOT_ENOUGH_MONEY), 600}));
    EXPECT_EQ(input.refusals, std::vector<int>{HUDStoreScreen::kRefuseNoMoney});
    EXPECT_EQ(player->m_nMoneyCents, 500u);
    EXPECT_EQ(store.purchasedKeys.size(), 6u);

    Frame(store, &HeldInput::right);  // the shirt, 400
    Settle(store);
    Press(store, HUDStoreScreen::kBuyControl);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::BOUGHT), int(HashUCstring("Pond_Shirt"))}));
    EXPECT_EQ(player->m_nMoneyCents, 100u);
    // He has 100 cents left and the shirt costs 400, yet the answer is ALREADY_OWNED and not
    // NOT_ENOUGH_MONEY: ownership is looked at before money.
    Press(store, HUDStoreScreen::kBuyControl);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::ALREADY_OWNED), 1}));
    EXPECT_EQ(player->m_nMoneyCents, 100u);
    EXPECT_EQ(store.purchasedKeys.size(), 7u);
}

TEST_F(ClothingStore, AnOutfitBillAboveTheMoneyBuysNothing) {
    player->SetMoneyCarriedInCents(500);
    Frame(store, &HeldInput::right);  // the coat, 600
    Settle(store);
    Frame(store, &HeldInput::down);
    ASSERT_EQ(store.currentRow, HUDClothingImpl::kOutfitRow);
    // On the outfit row the bill covers what is worn and not yet owned, here the coat alone: 600
    // against 500.
    Press(store, HUDStoreScreen::kBuyControl);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::NOT_ENOUGH_MONEY), 600}));
    EXPECT_EQ(store.purchasedKeys.size(), 6u);
}

TEST_F(ClothingStore, LeavingKeepsWhatWasBoughtAndUndoesTheRest) {
    // Stocked so that the legs row has a choice and Down stops there rather than at the outfit
    // row.
    store.AddClothingToStore(ClothKey("Silt_Shorts", ClothingEnum::LEGS), 100);
    Frame(store, &HeldInput::right);  // the coat, bought
    Settle(store);
    Press(store, HUDStoreScreen::kBuyControl);
    Frame(store, &HeldInput::down);  // the wrists have no choice
    ASSERT_EQ(store.currentRow, ClothingEnum::LEGS);
    Frame(store, &HeldInput::right);  // the shorts, previewed only
    Settle(store);
    ASSERT_EQ(Wardrobe().currentItems[ClothingEnum::LEGS].nameHash, HashUCstring("Silt_Shorts"));
    // Close keeps the coat, which is owned, and puts the jeans back in place of the shorts, which
    // were tried on but not paid for.
    store.Close();
    EXPECT_TRUE(Wardrobe().IsOwned(ClothKey("Bark_Coat", ClothingEnum::TORSO)));
    EXPECT_FALSE(Wardrobe().IsOwned(ClothKey("Silt_Shorts", ClothingEnum::LEGS)));
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("Bark_Coat"));
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::LEGS].nameHash, HashUCstring("Mud_Jeans"));
    EXPECT_EQ(Wardrobe().rebuildRequested, 1);
}

TEST_F(StoreScreens, BuyingOutOfACostumeFallsBackOnUnderwear) {
    WearFrogCostume();
    HUDClothingImpl store;
    store.Open();
    // In a costume the torso list starts with the none entry, not with Frog_Suit, so one press
    // right reaches the shirt.
    EXPECT_EQ(store.selectableItems[ClothingEnum::TORSO][0].nameHash, CClothingItem::ms_iNoneHash);
    store.AddClothingToStore(ClothKey("Pond_Shirt", ClothingEnum::TORSO), 400);
    Frame(store);
    Frame(store, &HeldInput::right);
    Settle(store);
    Press(store, HUDStoreScreen::kBuyControl);
    ASSERT_EQ(player->m_nMoneyCents, 600u);
    store.Close();
    // The costume is off: the shirt bought, the underwear's legs where no
    // leg item was bought.
    EXPECT_EQ(Wardrobe().selectedOutfit, -1);
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("Pond_Shirt"));
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::LEGS].nameHash, CClothingItem::ms_iNoneHash);
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::FEET].nameHash, HashUCstring("Toad_Boots"));
}

// The feet list already holds the worn boots, so of 160 attempts one fewer than the capacity
// succeeds: 149 when the list holds 150.
TEST_F(ClothingStore, StockingPastAListsCapacityIsRefused) {
    testing::internal::CaptureStderr();
    int added = 0;
    for (int i = 0; i < 160; ++i) {
        CClothingItemKey key;
        // The key is made from a number in place of a name, different on each pass, so none is
        // turned down as a repeat.
        key.Init(static_cast<unsigned int>(0x5000 + i), ClothingEnum::FEET);
        added += store.AddClothingToStore(key, 25) ? 1 : 0;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(added, int(HUDClothingImpl::kListCapacity) - 1);
    EXPECT_NE(said.find("holds 150 items"), std::string::npos) << said;
}

TEST_F(StoreScreens, TheWardrobeSavesTheCustomOutfitAndWearsItWhenChosen) {
    // Area 0 opens the same screen as a wardrobe, where he chooses among things he owns. The shirt
    // is given before Open so that the torso has a second item to choose.
    CGameState::currArea = 0;
    CClothingManager::getInstance()->GiveClothing(ClothKey("Pond_Shirt", ClothingEnum::TORSO), false);
    HUDClothingImpl wardrobeScreen;
    Listen(wardrobeScreen);
    wardrobeScreen.Open();
    ASSERT_FALSE(wardrobeScreen.storeMode);
    Frame(wardrobeScreen);
    EXPECT_EQ(wardrobeScreen.currentRow, ClothingEnum::HEAD);  // the cap or the bare hair
    Frame(wardrobeScreen, &HeldInput::down);
    EXPECT_EQ(wardrobeScreen.currentRow, ClothingEnum::TORSO);
    EXPECT_EQ(wardrobeScreen.selectedIndex[ClothingEnum::TORSO], 0);  // the tee, owned first
    Frame(wardrobeScreen, &HeldInput::right);
    Settle(wardrobeScreen);
    ASSERT_EQ(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("Pond_Shirt"));
    // The save stores what is worn at this moment, shirt included, in the custom outfit.
    Press(wardrobeScreen, HUDStoreScreen::kSaveControl);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::OUTFIT_SAVED), -1}));
    const COutfit& custom = Wardrobe().outfits[CClothingManager::kCustomOutfit];
    EXPECT_TRUE(custom.Has(COutfit::kAppliesItems));
    EXPECT_EQ(custom.items[ClothingEnum::TORSO].nameHash, HashUCstring("Pond_Shirt"));
    // Back in the tee, then the saved outfit chosen on the outfit row.
    Frame(wardrobeScreen, &HeldInput::left);
    Settle(wardrobeScreen);
    ASSERT_EQ(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("Reed_Tee"));
    Frame(wardrobeScreen, &HeldInput::down);  // no other row has a choice
    ASSERT_EQ(wardrobeScreen.currentRow, HUDClothingImpl::kOutfitRow);
    // Choosing on the outfit row reports the outfit's hash at once but wears it after the delay,
    // just as a single item does.
    Frame(wardrobeScreen, &HeldInput::right);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::SELECTION_CHANGED), int(custom.nameHash)}));
    Settle(wardrobeScreen);
    EXPECT_EQ(Wardrobe().selectedOutfit, CClothingManager::kCustomOutfit);
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("Pond_Shirt"));
    // In the wardrobe the buy control accepts the choice, with -1 in the report where a purchase
    // gives the item, and Close then keeps it.
    Press(wardrobeScreen, HUDStoreScreen::kBuyControl);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::ACCEPTED), -1}));
    wardrobeScreen.Close();
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::TORSO].nameHash, HashUCstring("Pond_Shirt"));
}

TEST_F(StoreScreens, TheBarberPassesOverAnEmptyGroupAndRefusesTheHairWornIn) {
    CGameState::currArea = 39;
    HUDBarberImpl barber;
    Listen(barber);
    barber.Open();
    // The group count follows the highest group number used: filling 0 and 2 gives 3, with 1 left
    // empty.
    barber.AddHairCutToStore(0, HashUCstring("Otter_Cut"), 300);
    barber.AddHairCutToStore(0, HashUCstring("Heron_Cut"), 300);
    barber.AddHairCutToStore(2, HashUCstring("Vole_Cut"), 300);  // group 1 stays empty
    EXPECT_EQ(barber.groupCount, 3);
    Frame(barber);  // the first haircut shows at once
    EXPECT_EQ(Wardrobe().hair.nameHash, HashUCstring("Otter_Cut"));

    // Down goes from 0 past the empty group to 2, and Up comes back the same way.
    Frame(barber, &HeldInput::down);
    EXPECT_EQ(barber.currentGroup, 2);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::GROUP_HIGHLIGHTED), 2}));
    Frame(barber, &HeldInput::up);
    EXPECT_EQ(barber.currentGroup, 0);
    Frame(barber, &HeldInput::right);  // the hair he came in with
    Settle(barber);
    Press(barber, HUDStoreScreen::kBuyControl);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::ALREADY_OWNED), 1}));

    // Up from group 0 wraps round to group 2, which holds Vole_Cut.
    Frame(barber, &HeldInput::up);
    Settle(barber);
    Press(barber, HUDStoreScreen::kBuyControl);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::BOUGHT), int(HashUCstring("Vole_Cut"))}));
    EXPECT_EQ(player->m_nMoneyCents, 700u);
    barber.Close();
    EXPECT_EQ(Wardrobe().hair.nameHash, HashUCstring("Vole_Cut"));
    // The cap he came in with comes off for good.
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::HEAD].nameHash, CClothingItem::ms_iHairHash);
}

// The opposite of the plain cap, which comes off after a haircut: the hood belongs to the costume
// and stays on.
TEST_F(StoreScreens, ACostumeKeepsItsHeadAfterAHaircut) {
    WearFrogCostume();
    HUDBarberImpl barber;
    barber.Open();
    barber.AddHairCutToStore(0, HashUCstring("Otter_Cut"), 300);
    Settle(barber);
    Press(barber, HUDStoreScreen::kBuyControl);
    ASSERT_EQ(player->m_nMoneyCents, 700u);
    barber.Close();
    EXPECT_EQ(Wardrobe().hair.nameHash, HashUCstring("Otter_Cut"));
    EXPECT_EQ(Wardrobe().currentItems[ClothingEnum::HEAD].nameHash, HashUCstring("Moss_Hood"));
}

TEST_F(StoreScreens, TheBarberRefusesGroupsAndHaircutsPastItsCapacity) {
    HUDBarberImpl barber;
    barber.Open();
    testing::internal::CaptureStderr();
    // Group numbers on either side of the range are refused, and SetGroupNameHash refuses 10 just
    // as adding a haircut does.
    EXPECT_FALSE(barber.AddHairCutToStore(10, 1, 100));
    EXPECT_FALSE(barber.AddHairCutToStore(-1, 1, 100));
    EXPECT_FALSE(barber.SetGroupNameHash(10, 1));
    // Repeats of one hash are accepted and each takes a place, so the fifth is refused for want of
    // room.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(barber.AddHairCutToStore(3, 1, 100));
    EXPECT_FALSE(barber.AddHairCutToStore(3, 1, 100));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("holds 4 haircuts"), std::string::npos) << said;
    barber.Close();
}

TEST_F(StoreScreens, TheParlourPassesOverAnArmWithNoStockAndRebuildsOnClosing) {
    // Held on the right arm but sold below on the left: ownership goes by the name, whichever arm
    // it is on.
    CTattoo held;
    held.Init("TT_Cattail", TattooArmEnum::CLT_R_ARM, 1);
    CClothingManager::getInstance()->GiveTattoo(held);
    HUDTattooImpl parlour;
    Listen(parlour);
    parlour.Open();
    Frame(parlour, &HeldInput::right);  // nothing stocked: no input, nothing drawn
    EXPECT_TRUE(scripts.calls_.empty());

    parlour.AddTattooToStore(TattooArmEnum::CLT_L_ARM, 0, "TT_Reedmark", 200, 41);
    parlour.AddTattooToStore(TattooArmEnum::CLT_L_ARM, 0, "TT_Cattail", 200, 42);
    // The first tattoo stocked is previewed as it is added and reported by its last argument, 41.
    // Adding the second reports nothing.
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::TATTOO_PREVIEWED), 41}));
    Frame(parlour);
    EXPECT_EQ(Wardrobe().tattooCount, 2);  // the held one and the preview
    Frame(parlour, &HeldInput::down);      // the right arm has no stock
    EXPECT_EQ(parlour.currentArm, int(TattooArmEnum::CLT_L_ARM));

    Frame(parlour, &HeldInput::right);  // TT_Cattail, held already (other arm)
    Settle(parlour);
    Press(parlour, HUDStoreScreen::kBuyControl);
    EXPECT_EQ(LastFeedback(), (std::pair{int(StoreFeedbackEnum::ALREADY_OWNED), 1}));
    Frame(parlour, &HeldInput::left);  // TT_Reedmark, previewed but not bought
    Settle(parlour);
    // The held Cattail and the Reedmark preview; closing takes the preview off and leaves one.
    ASSERT_EQ(Wardrobe().tattooCount, 2);
    // Cleared so that the 1 below can come only from Close.
    CClothingManager::getInstance()->rebuildRequested = 0;
    parlour.Close();
    EXPECT_EQ(Wardrobe().tattooCount, 1);
    EXPECT_EQ(Wardrobe().tattoos[0].nameHash, HashUCstring("TT_Cattail"));
    EXPECT_EQ(Wardrobe().rebuildRequested, 1);
}

// The mission manager as the hosts reach it: every hold and release kept.
class PauseRecorder final : public NoProgress {
public:
    // true holds the missions and false resumes them, so one opening and one closing leave true,
    // false in that order.
    void PauseMissions(bool on) override { pauses.push_back(on); }
    std::vector<bool> pauses;
};

// A store open holds the missions; the clothing store alone also hides
// every ped but the player and puts the AI to sleep until it closes.
TEST_F(StoreScreens, AnOpenStoreHoldsTheMissionsAndTheClothingStoreClearsThePeds) {
    PauseRecorder progress;
    // The recorder is a local, so the global has to let go of it before the test returns.
    SetProgress(&progress);
    auto* other = new CPed(static_cast<unsigned int>(-1), 1);
    // Both peds start visible, so that a hidden one afterwards is the store's work and the
    // player's staying visible means something.
    other->SetFlag(EF_VISIBLE, true);
    player->SetFlag(EF_VISIBLE, true);

    HUDBarber::Get().OnOpen();
    EXPECT_TRUE(other->GetFlag(EF_VISIBLE));
    EXPECT_FALSE(CPed::gGlobalAISleep);
    HUDBarber::Get().OnClose();
    EXPECT_EQ(progress.pauses, (std::vector<bool>{true, false}));

    progress.pauses.clear();
    HUDClothing::Get().OnOpen();
    EXPECT_EQ(progress.pauses, std::vector<bool>{true});
    EXPECT_TRUE(CPed::gGlobalAISleep);
    EXPECT_FALSE(other->GetFlag(EF_VISIBLE));
    EXPECT_TRUE(other->GetFlag(EF_NOT_DRAWN));
    EXPECT_TRUE(player->GetFlag(EF_VISIBLE));
    EXPECT_FALSE(player->GetFlag(EF_NOT_DRAWN));
    HUDClothing::Get().OnClose();
    EXPECT_EQ(progress.pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(CPed::gGlobalAISleep);
    EXPECT_TRUE(other->GetFlag(EF_VISIBLE));
    EXPECT_FALSE(other->GetFlag(EF_NOT_DRAWN));

    delete other;
    SetProgress(nullptr);
}

// The tattoo parlour's host holds the missions and clears the shop's last
// refusal on opening; closing resumes the missions even with no screen made.
TEST_F(StoreScreens, TheTattooHostResumesTheMissionsOnClosing) {
    PauseRecorder progress;
    SetProgress(&progress);
    HUDTattoo& host = HUDTattoo::Get();
    host.OnOpen();
    EXPECT_EQ(progress.pauses, std::vector<bool>{true});
    EXPECT_EQ(input.negativeResets, 1);
    host.OnClose();
    EXPECT_EQ(progress.pauses, (std::vector<bool>{true, false}));
    // With the screen taken away, each hold must still be followed by a release, or the missions
    // would stay paused after the parlour closes.
    host.SetHUDTattooImpl(nullptr);
    host.OnOpen();
    host.OnClose();
    EXPECT_EQ(progress.pauses, (std::vector<bool>{true, false, true, false}));
    SetProgress(nullptr);
}

// The store opened through its HUD host on the sample disc: browse to a
// torso item, see it worn, buy it and leave.
TEST_F(StoreScreens, TheSampleDiscStoreSellsATorsoItemThroughItsHost) {
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    // The host gets its screen from this factory, so it is set before OnOpen.
    SetStoreScreenFactory(&TheStoreScreenFactory());
    // Drops the small catalogue from SetUp, so that what is loaded next comes from the disc.
    CClothingManager::UnloadClothingOverlay();
    testing::internal::CaptureStderr();
    CClothingManager::Init();
    testing::internal::GetCapturedStderr();
    CClothingManager* wardrobe = CClothingManager::getInstance();
    // Loaded for as long as it takes to give and wear the tee, then let go; the catalogue is there
    // again once the host has opened.
    CClothingManager::LoadClothingOverlay();
    wardrobe->GiveClothing(ClothKey("MF_Tee_Plain", ClothingEnum::TORSO), false);
    wardrobe->SetCurrentClothingItem(ClothKey("MF_Tee_Plain", ClothingEnum::TORSO));
    CClothingManager::UnloadClothingOverlay();
    player->SetMoneyCarriedInCents(2000);

    HUDClothing& host = HUDClothing::Get();
    host.OnOpen();
    HUDClothingImpl* store = host.GetHUDClothingImpl();
    ASSERT_NE(store, nullptr);
    ASSERT_NE(CClothingManager::GetImpl(), nullptr);
    ASSERT_TRUE(store->storeMode);
    const CClothingItemKey sweater = ClothKey("MF_Sweater_Knit", ClothingEnum::TORSO);
    ASSERT_TRUE(store->AddClothingToStore(sweater, 1500));
    // Someone else done with the catalogue does not take the open screen.
    CClothingManager::UnloadClothingOverlay();
    EXPECT_EQ(host.GetHUDClothingImpl(), store);
    CClothingManager::LoadClothingOverlay();
    Frame(host);
    ASSERT_EQ(store->currentRow, ClothingEnum::TORSO);
    Frame(host, &HeldInput::right);
    wardrobe->rebuildRequested = 0;
    Settle(host);
    EXPECT_EQ(wardrobe->rebuildRequested, 1);
    EXPECT_EQ(wardrobe->currentItems[ClothingEnum::TORSO].nameHash, sweater.nameHash);
    EXPECT_EQ(wardrobe->currentItems[ClothingEnum::TORSO].warmth, 3);
    Press(host, HUDStoreScreen::kBuyControl);
    EXPECT_EQ(player->m_nMoneyCents, 500u);
    host.OnClose();
    EXPECT_TRUE(wardrobe->IsOwned(sweater));
    EXPECT_EQ(wardrobe->currentItems[ClothingEnum::TORSO].nameHash, sweater.nameHash);
    // Closing lets go of both the catalogue and the screen, so the store pointer must not be used
    // past OnClose.
    EXPECT_EQ(CClothingManager::GetImpl(), nullptr);
    EXPECT_EQ(host.GetHUDClothingImpl(), nullptr);
    SetStoreScreenFactory(nullptr);
}

}  // namespace
