/*
 * Runs the clothing screen in one of two modes, set by the player's area when it opens: a store
 * that sells items, or a wardrobe that swaps owned ones. Open backs up the worn clothes and fills
 * a list for each slot; AddClothingToStore can then add stock. Draw takes input, draws the rows
 * and, after a delay, puts the queued choice on the player. Choices gather in previewBackup, while
 * entryBackup keeps what was worn on entry. Close settles a store visit by giving what was bought
 * and taking back what was only tried on.
 */
#include "game/hud/HUDClothingImpl.h"

#include <cstdio>

#include "engine/render/Sprite2d.h"
#include "game/core/StatsSink.h"
#include "game/core/GameState.h"
#include "game/core/StoreServices.h"
#include "game/hud/Font.h"
#include "game/hud/TextManager.h"
#include "game/peds/clothing/ClothingManagerImpl.h"

namespace {

namespace HUDCLOTHING_CONSTS {
// DrawRows indexes this by row, so the order must follow the slot numbers, with the outfit's label
// at kOutfitRow.
const char* const STRING_KEYS[HUDClothingImpl::kRowCount] = {"CLT_HEAD", "CLT_UPPER", "CLT_LEFT", "CLT_RIGHT",
                                                              "CLT_LEGS", "CLT_FEET",  "CLT_OUTFIT"};
const char* const KEY_BUY_OUTFIT = "CLT_BUYOFIT";
// The outfit bill's line labels by slot.
const char* const OUTFIT_BUY_KEYS[HUDClothingImpl::kSlotRows] = {"CLT_OFITITEM_H", "CLT_OFITITEM_UB", "CLT_OFITITEM_LA",
                                                                 "CLT_OFITITEM_RA", "CLT_OFITITEM_L",  "CLT_OFITITEM_F"};
const char* const KEY_MANAGER_TITLE = "CLT_MANAGER_TITLE";
}  // namespace HUDCLOTHING_CONSTS

// The bill's text, and its total when the player cannot pay it.
constexpr CRGBA kBillColour{215, 215, 215, 255};
constexpr CRGBA kMoneyLostColour{115, 32, 32, 255};

void BillText(float x, float y, const char16_t* text, JustificationEnum::Enum justification, const CRGBA& colour) {
    CFont::Reset();
    CFont::SetScale(TextSizeEnum::MEDIUM);
    CFont::SetJustification(justification);
    // The bill is 220 units wide, 110 either side of its centre, so a right-aligned price wraps at
    // the bill's left edge.
    if (justification == JustificationEnum::RIGHT) CFont::SetRightJustifyWrap(x - 220.0f);
    CFont::SetColor(colour);
    CFont::SetDropShadow(2, CRGBA{0, 0, 0, 255});
    CFont::PrintString(x, y, text);
}

// The purchase statistics: items bought and money spent on them.
constexpr int kStatClothesBought = 66;
constexpr int kStatClothesSpent = 60;

// Covers the same four areas as IsInClothingStore. An area added there needs a title here too, or
// its store is drawn with a null title.
const char* ClothingStoreTitle(int area) {
    switch (area) {
        case 33: return "CLT_RICHCLOTH_TITLE";
        case 34: return "CLT_POORCLOTH_TITLE";
        case 56: return "CLT_POORBARB_TITLE";
        case 2: return "CLT_SCHOOLS_TITLE";
        default: return nullptr;
    }
}

CClothingManager& Wardrobe() { return *CClothingManager::getInstance(); }

// The key of what a slot holds (a reset item carries no slot of its own).
CClothingItemKey SlotKey(const CClothingItem& item, int slot) {
    CClothingItemKey key;
    key.nameHash = item.nameHash;
    key.slot = static_cast<int8_t>(slot);
    return key;
}

}  // namespace

CClothingItemKey HUDClothingImpl::SSelectableClothingItemInfo::Key() const {
    CClothingItemKey key;
    key.nameHash = nameHash;
    key.slot = static_cast<int8_t>(slot);
    return key;
}

bool HUDClothingImpl::IsInClothingStore() {
    const int area = CGameState::currArea;
    return area == 33 || area == 34 || area == 2 || area == 56;
}

// Takes any index: -1, used when the clothes are loose items and not a stored outfit, is simply
// not a costume. Callers index outfits[] after a true result and rely on this range check.
bool HUDClothingImpl::IsCostumeOutfit(int index) {
    return index >= 0 && index < CClothingManager::kOutfitCount &&
           Wardrobe().outfits[index].Has(COutfit::kCostume);
}

namespace {

// Right when up, right held, left when up, left held.
constexpr const char* kArrowNames[] = {"buttonclothdown", "buttonclothnormal", "lbuttonclothdown",
                                       "lbuttonclothnormal"};

}  // namespace

void HUDClothingImpl::Open() {
    SetGameInputEnabled(false);
    LoadArrows("HudCloth", kArrowNames, 4);
    // Decided once and kept until Close, so that input, drawing and the final settlement agree on
    // the mode even if the area changes in between.
    storeMode = IsInClothingStore();
    if (storeMode) {
        SetupClothingStore();
    } else {
        SetupClothingManager();
    }
    changeQueued = 0;
    // The starting row is picked in the first Draw and not here: a store list holds a single entry
    // until AddClothingToStore stocks it, and CanPlayerSelect refuses a slot with fewer than two.
    justOpened = 1;
    selectedOutfit = Wardrobe().selectedOutfit;
    NotifyScriptOfFeedback(StoreFeedbackEnum::ROW_HIGHLIGHTED, currentRow);
}

// Starts each slot's list with what the player came in wearing, so entry 0 is the way back to it.
// For a costume the underwear's items are listed in place of the costume's. The lists are cleared
// here, so stock has to be added after Open.
void HUDClothingImpl::SetupClothingStore() {
    CClothingManager& wardrobe = Wardrobe();
    purchasedKeys.Clear();
    wardrobe.BackupClothing(entryBackup);
    wardrobe.BackupClothing(previewBackup);
    const COutfit* underwear = wardrobe.GetOutfit(COutfit::ms_iUnderwearHash);
    const bool costume = IsCostumeOutfit(wardrobe.selectedOutfit) && underwear != nullptr;
    for (int slot = 0; slot < kSlotRows; ++slot) {
        const CClothingItem& shown = costume ? underwear->items[slot] : wardrobe.currentItems[slot];
        SSelectableClothingItemInfo entry;
        entry.nameHash = shown.nameHash;
        entry.slot = slot;
        selectableItems[slot].Clear();
        selectableItems[slot].PushBack(entry);
        // The worn items become the first kSlotRows keys, so WasPurchased counts them as paid for
        // and they are not billed. CloseClothingStore removes that many keys from the front, and
        // PurchaseClothingItem takes a size of exactly kSlotRows to mean that nothing has been
        // bought yet.
        purchasedKeys.PushBack(entry.Key());
        selectedIndex[slot] = 0;
    }
}

void HUDClothingImpl::SetupClothingManager() {
    CClothingManager& wardrobe = Wardrobe();
    wardrobe.BackupClothing(entryBackup);
    wardrobe.BackupClothing(previewBackup);
    for (int slot = 0; slot < kSlotRows; ++slot) {
        selectableItems[slot].Clear();
        int index = 0;
        // The walk's position lives in the shared wardrobe object, so it must be rewound before
        // each slot or the walk would carry on from where the last one ended.
        wardrobe.ownedIterator = 0;
        while (const CClothingItemKey* key =
                   wardrobe.OwnedClothingItemIteratorNext(static_cast<ClothingEnum::Enum>(slot), &index)) {
            SSelectableClothingItemInfo entry;
            entry.nameHash = key->nameHash;
            entry.slot = slot;
            if (!selectableItems[slot].PushBack(entry)) {
                std::fprintf(stderr, "wardrobe: the %s list shows %u items; the rest are left out\n",
                             ClothingEnum::ClothingStrings[slot], kListCapacity);
                break;
            }
        }
    }
    SyncSelectableItemIndiciesWithCurrentOutfit();
}

// Points each row at the item now worn, matched by name hash. A worn item missing from its list
// leaves the row at entry 0, and if a list holds the same item twice the later one is chosen.
void HUDClothingImpl::SyncSelectableItemIndiciesWithCurrentOutfit() {
    const CClothingManager& wardrobe = Wardrobe();
    for (int slot = 0; slot < kSlotRows; ++slot) {
        selectedIndex[slot] = 0;
        for (uint32_t i = 0; i < selectableItems[slot].size(); ++i) {
            if (selectableItems[slot][i].nameHash == wardrobe.currentItems[slot].nameHash) {
                selectedIndex[slot] = static_cast<int>(i);
            }
        }
    }
}

// Returns false when the item is not stocked: its slot is out of range, the player is in a store
// and already owns it, or the slot's list is full.
bool HUDClothingImpl::AddClothingToStore(const CClothingItemKey& key, int price) {
    if (key.slot < 0 || key.slot >= kSlotRows) {
        std::fprintf(stderr, "clothing store: item %08x names no slot; not stocked\n", key.nameHash);
        return false;
    }
    if (IsInClothingStore() && Wardrobe().IsOwned(key)) return false;
    SSelectableClothingItemInfo entry;
    entry.nameHash = key.nameHash;
    entry.slot = key.slot;
    entry.price = price;
    if (!selectableItems[key.slot].PushBack(entry)) {
        std::fprintf(stderr, "clothing store: the %s list holds %u items; item %08x is not stocked\n",
                     ClothingEnum::ClothingStrings[key.slot], kListCapacity, key.nameHash);
        return false;
    }
    return true;
}

// Stops at the second item, since the count only has to pass one. It rewinds the shared
// ownedIterator, so it must not be called in the middle of another walk over the owned items.
bool HUDClothingImpl::MoreThanOneAvailable(ClothingEnum::Enum slot) {
    int index = 0;
    int count = 0;
    CClothingManager& wardrobe = Wardrobe();
    wardrobe.ownedIterator = 0;
    while (count < 2 && wardrobe.OwnedClothingItemIteratorNext(slot, &index) != nullptr) ++count;
    return count > 1;
}

// A slot's row can be selected only if it offers a choice. In a store the first entry is what the
// player came in with, so there must be a second; in the wardrobe two owned items are needed. The
// outfit row needs no count, but a lock closes any row, and each mode has its own set of locks.
bool HUDClothingImpl::CanPlayerSelect(int row) const {
    if (row < 0 || row >= kRowCount) return false;
    bool possible = row == kOutfitRow;
    if (!possible) {
        possible = storeMode ? selectableItems[row].size() > 1
                             : MoreThanOneAvailable(static_cast<ClothingEnum::Enum>(row));
    }
    const CClothingManager& wardrobe = Wardrobe();
    const uint8_t locked = storeMode ? wardrobe.storeLocks[row] : wardrobe.wardrobeLocks[row];
    return possible && locked == 0;
}

// Compares name hashes alone, not slots. During a visit the clothes worn on entry count as bought
// too, and alsoOwned widens the answer to the whole wardrobe.
bool HUDClothingImpl::WasPurchased(const CClothingItemKey& key, bool alsoOwned) const {
    for (const CClothingItemKey& bought : purchasedKeys) {
        if (bought.nameHash == key.nameHash) return true;
    }
    return alsoOwned && Wardrobe().IsOwned(key);
}

// Searches from the newest key back, so if A and then B were bought for a slot, B is returned. The
// key is left untouched when nothing matches.
bool HUDClothingImpl::HasPurchasedAnything(ClothingEnum::Enum slot, CClothingItemKey& key) const {
    for (uint32_t i = purchasedKeys.size(); i-- > 0;) {
        if (purchasedKeys[i].slot == slot) {
            key = purchasedKeys[i];
            return true;
        }
    }
    return false;
}

// Null for the outfit row, an empty list or an index past its end, so callers must test the
// result. The pointer leads into the list itself and should not be kept across Open, which refills
// it.
const HUDClothingImpl::SSelectableClothingItemInfo* HUDClothingImpl::SelectedEntry(int row) const {
    if (row < 0 || row >= kSlotRows) return nullptr;
    const ItemList& list = selectableItems[row];
    const int index = selectedIndex[row];
    return index >= 0 && static_cast<uint32_t>(index) < list.size() ? &list[static_cast<uint32_t>(index)] : nullptr;
}

// Without an underwear outfit the backup stays as it is. The outfit index becomes -1 because the
// copied items now stand on their own.
void HUDClothingImpl::SetClothingBackupToUnderwear(CBackupClothingData& backup) {
    const COutfit* underwear = Wardrobe().GetOutfit(COutfit::ms_iUnderwearHash);
    if (underwear == nullptr) return;
    for (int slot = 0; slot < kSlotRows; ++slot) backup.items[slot] = underwear->items[slot];
    backup.selectedOutfit = -1;
}

// Puts one item into the pending look without touching the player; Draw applies it later. Over a
// costume the look is first reset to underwear, so the item is not mixed with the costume's parts,
// and this test must come before selectedOutfit is cleared. Both outfit indices become -1, since
// one changed piece means the look is no longer a stored outfit.
void HUDClothingImpl::QueueSelectableClothingChange(const SSelectableClothingItemInfo& entry) {
    changeQueued = 1;
    if (IsCostumeOutfit(selectedOutfit)) SetClothingBackupToUnderwear(previewBackup);
    selectedOutfit = -1;
    previewBackup.selectedOutfit = -1;
    if (entry.slot >= 0 && entry.slot < kSlotRows && g_ClothingManagerImpl != nullptr) {
        previewBackup.items[entry.slot] = g_ClothingManagerImpl->GetClothingItemFromKey(entry.Key());
    }
    // Each step sets the deadline afresh, so running quickly through a list ends in one change of
    // clothes. Steps at 0 and 100 ms leave a deadline of 100 + kPreviewDelayMs.
    changeTime = NowMs() + kPreviewDelayMs;
}

void HUDClothingImpl::QueueSelectableOutfitChange(int index) {
    changeQueued = 1;
    previewBackup.SetSelectedOutfitIndex(index);
    changeTime = NowMs() + kPreviewDelayMs;
}

void HUDClothingImpl::StepSelection(int direction) {
    if (currentRow < 0 || currentRow >= kSlotRows) return;
    const int count = static_cast<int>(selectableItems[currentRow].size());
    if (count == 0) return;
    int& index = selectedIndex[currentRow];
    // Wraps both ways. The added count is needed because % keeps the sign of a negative number:
    // from entry 0 of 3, a step of -1 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last entry.
    index = ((index + direction) % count + count) % count;
    const SSelectableClothingItemInfo& entry = selectableItems[currentRow][static_cast<uint32_t>(index)];
    QueueSelectableClothingChange(entry);
    NotifyScriptOfFeedback(StoreFeedbackEnum::SELECTION_CHANGED, static_cast<int>(entry.nameHash));
    StoreServices().SetActionPerformedRepeatable(0);
}

// Tries the other rows in turn, wrapping at the ends, and stops at the first that can be selected,
// so locked rows are jumped over. If no other row qualifies the current one stays, and the script
// is still told of it.
void HUDClothingImpl::StepRow(int direction) {
    for (int step = 1; step < kRowCount; ++step) {
        const int row = ((currentRow + direction * step) % kRowCount + kRowCount) % kRowCount;
        if (CanPlayerSelect(row)) {
            currentRow = row;
            break;
        }
    }
    NotifyScriptOfFeedback(StoreFeedbackEnum::ROW_HIGHLIGHTED, currentRow);
    StoreServices().SetActionPerformedRepeatable(0);
}

// The caller must already have compared the price with the player's money, as that is not done
// here. The test for a full list comes before the payment, so a refused purchase costs nothing.
bool HUDClothingImpl::PurchaseClothingItem(const SSelectableClothingItemInfo& entry) {
    if (purchasedKeys.IsFull()) {
        std::fprintf(stderr, "clothing store: %u items bought on this visit; no more can be bought\n",
                     kPurchasedCapacity - kSlotRows);
        return false;
    }
    // The first purchase of a visit that began in a costume. From here on the clothes to fall back
    // on are the underwear's; otherwise CloseClothingStore would put costume pieces beside the
    // bought item.
    if (IsCostumeOutfit(entryBackup.selectedOutfit) && purchasedKeys.size() == static_cast<uint32_t>(kSlotRows)) {
        SetClothingBackupToUnderwear(entryBackup);
    }
    TakePlayerMoney(static_cast<uint32_t>(entry.price));
    purchasedKeys.PushBack(entry.Key());
    StatsSink().AddToStat(kStatClothesBought, 1);
    StatsSink().AddToStat(kStatClothesSpent, entry.price);
    NotifyScriptOfFeedback(StoreFeedbackEnum::BOUGHT, static_cast<int>(entry.nameHash));
    return true;
}

// Collects the selected items still to be paid for, at most one for each slot, so lines needs room
// for kSlotRows entries. With selected prices of 500, 300 and 200, and the 300 item already owned,
// count is 2 and the total 700.
int HUDClothingImpl::OutfitBill(SSelectableClothingItemInfo* lines, int& count) const {
    int total = 0;
    count = 0;
    for (int slot = 0; slot < kSlotRows; ++slot) {
        const SSelectableClothingItemInfo* entry = SelectedEntry(slot);
        if (entry == nullptr || WasPurchased(entry->Key(), true)) continue;
        lines[count++] = *entry;
        total += entry->price;
    }
    return total;
}

void HUDClothingImpl::PurchaseOutfit() {
    SSelectableClothingItemInfo lines[kSlotRows];
    int count = 0;
    const int total = OutfitBill(lines, count);
    if (count == 0) return;
    IStoreServices& services = StoreServices();
    // The bill is compared as a whole, because items can be affordable singly but not together:
    // with 500 in hand, items at 300 and 400 each pass, but their total of 700 does not. Having
    // exactly the total is enough.
    if (static_cast<uint32_t>(total) > PlayerMoney()) {
        services.NegativeAction(kRefuseNoMoney);
        NotifyScriptOfFeedback(StoreFeedbackEnum::NOT_ENOUGH_MONEY, total);
        return;
    }
    // All of the outfit or none of it.
    if (purchasedKeys.size() + static_cast<uint32_t>(count) > kPurchasedCapacity) {
        std::fprintf(stderr, "clothing store: %u items bought on this visit; the outfit cannot be bought\n",
                     kPurchasedCapacity - kSlotRows);
        return;
    }
    services.SetActionPerformed(kPurchaseAction);
    for (int i = 0; i < count; ++i) PurchaseClothingItem(lines[i]);
}

void HUDClothingImpl::TryPurchaseSelected() {
    if (currentRow == kOutfitRow) {
        PurchaseOutfit();
        return;
    }
    const SSelectableClothingItemInfo* entry = SelectedEntry(currentRow);
    if (entry == nullptr) return;
    IStoreServices& services = StoreServices();
    // Ownership is tested before money, so an item the player already has is refused as owned even
    // when its price is out of reach.
    if (WasPurchased(entry->Key(), true)) {
        services.NegativeAction(kRefuseOwned);
        NotifyScriptOfFeedback(StoreFeedbackEnum::ALREADY_OWNED, 1);
    } else if (static_cast<uint32_t>(entry->price) > PlayerMoney()) {
        services.NegativeAction(kRefuseNoMoney);
        NotifyScriptOfFeedback(StoreFeedbackEnum::NOT_ENOUGH_MONEY, entry->price);
    } else {
        services.SetActionPerformed(kPurchaseAction);
        PurchaseClothingItem(*entry);
    }
}

void HUDClothingImpl::HandleStoreUserInput() {
    if (ScreenFading()) return;
    IStoreServices& input = StoreServices();
    // Only the direction controls wait for the input to be ready; buy and info do not. The chain
    // allows one action per call, and an earlier branch wins when several controls are down.
    const bool ready = input.IsInputReady();
    if (ready && input.IsRightDown()) {
        StepSelection(1);
    } else if (ready && input.IsLeftDown()) {
        StepSelection(-1);
    } else if (ready && input.IsDownDown()) {
        StepRow(1);
    } else if (ready && input.IsUpDown()) {
        StepRow(-1);
    } else if (input.IsControlPressed(kBuyControl)) {
        // Nothing is sold while a preview is still queued, so the player's clothes have caught up
        // with the selection before money is taken.
        if (changeQueued == 0) TryPurchaseSelected();
    } else if (input.IsControlPressed(kInfoControl) && currentRow < kSlotRows) {
        input.SetActionPerformed(0);
    }
    input.PlayFeedbackSound();
}

// Looks forward from the selected outfit, or from outfit 0 when none is selected. The search
// covers every index and comes to the current one last, so a lone available outfit is returned
// again; -1 means that none is available.
int HUDClothingImpl::ClothingManagerGetNextOutfit() const {
    const CClothingManager& wardrobe = Wardrobe();
    const int start = selectedOutfit < 0 ? 0 : selectedOutfit + 1;
    for (int step = 0; step < CClothingManager::kOutfitCount; ++step) {
        const int index = (start + step) % CClothingManager::kOutfitCount;
        if (wardrobe.outfits[index].Has(COutfit::kAvailable)) return index;
    }
    return -1;
}

int HUDClothingImpl::ClothingManagerGetPrevOutfit() const {
    const CClothingManager& wardrobe = Wardrobe();
    const int last = CClothingManager::kOutfitCount - 1;
    const int start = selectedOutfit < 0 ? last : selectedOutfit - 1;
    for (int step = 0; step < CClothingManager::kOutfitCount; ++step) {
        // start - step can be negative, down to -kOutfitCount, hence the addition before the
        // second %. With outfit 0 selected, start is -1 and the first index tried is kOutfitCount
        // - 1, the last outfit.
        const int index = ((start - step) % CClothingManager::kOutfitCount + CClothingManager::kOutfitCount) %
                          CClothingManager::kOutfitCount;
        if (wardrobe.outfits[index].Has(COutfit::kAvailable)) return index;
    }
    return -1;
}

void HUDClothingImpl::HandleClothingManagerUserInput() {
    if (ScreenFading()) return;
    IStoreServices& input = StoreServices();
    CClothingManager& wardrobe = Wardrobe();
    const bool ready = input.IsInputReady();
    const bool right = ready && input.IsRightDown();
    const bool left = !right && ready && input.IsLeftDown();
    const bool down = !right && !left && ready && input.IsDownDown();
    const bool up = !right && !left && !down && ready && input.IsUpDown();
    if ((right || left) && currentRow == kOutfitRow) {
        const int index = right ? ClothingManagerGetNextOutfit() : ClothingManagerGetPrevOutfit();
        if (index >= 0) {
            selectedOutfit = index;
            QueueSelectableOutfitChange(index);
            NotifyScriptOfFeedback(StoreFeedbackEnum::SELECTION_CHANGED,
                                   static_cast<int>(wardrobe.outfits[index].nameHash));
        }
        input.SetActionPerformedRepeatable(0);
    } else if (right || left) {
        StepSelection(right ? 1 : -1);
    } else if (down || up) {
        // Leaving the outfit row in a costume changes the player to underwear at once, without the
        // queue, so the item rows start from separate pieces. previewBackup is then taken again,
        // or it would still hold the costume.
        if (currentRow == kOutfitRow && IsCostumeOutfit(wardrobe.selectedOutfit)) {
            wardrobe.SetCurrentOutfit(COutfit::ms_iUnderwearHash, false);
            wardrobe.BackupClothing(previewBackup);
        }
        StepRow(down ? 1 : -1);
        // selectedOutfit outlives a trip through the item rows unless an item was changed there,
        // so coming back to the outfit row queues that outfit again.
        if (currentRow == kOutfitRow && selectedOutfit >= 0) QueueSelectableOutfitChange(selectedOutfit);
    } else if (input.IsControlPressed(kBuyControl)) {
        if (changeQueued == 0) NotifyScriptOfFeedback(StoreFeedbackEnum::ACCEPTED, -1);
    } else if (input.IsControlPressed(kSaveControl)) {
        // Saving copies the clothes being worn, so it waits until no change is queued; otherwise
        // it would store the look from before the latest choice. Each save replaces the last
        // custom outfit.
        if (changeQueued == 0) {
            COutfit& custom = wardrobe.outfits[CClothingManager::kCustomOutfit];
            wardrobe.SaveCurrentClothingItemsToOutfit(CClothingManager::kCustomOutfit);
            custom.Set(COutfit::kAppliesItems, true);
            NotifyScriptOfFeedback(StoreFeedbackEnum::OUTFIT_SAVED, -1);
            input.SetActionPerformed(0);
        }
    } else if (input.IsControlPressed(kInfoControl) && currentRow < kSlotRows) {
        input.SetActionPerformed(0);
    }
    input.PlayFeedbackSound();
}

void HUDClothingImpl::Draw() {
    if (justOpened != 0) {
        currentRow = 0;
        for (int row = 0; row < kRowCount; ++row) {
            if (CanPlayerSelect(row)) {
                currentRow = row;
                break;
            }
        }
        justOpened = 0;
    }
    StoreServices().DrawClothingBorder();
    if (storeMode) {
        HandleStoreUserInput();
        RenderStoreHUD();
    } else {
        HandleClothingManagerUserInput();
        RenderClothingManagerHUD();
    }
    DrawRows();
    DrawHelpLine(currentRow == kOutfitRow ? "STO_ROTATE2" : "STO_ROTATE", STORE_CONSTS::kfClothingHelpLine2YPos,
                 false);
    // A held direction keeps the change waiting even past its delay. Applying it clears
    // changeQueued, which lets buying, accepting and saving work again. The rows are matched
    // afresh because the restored clothes can differ from the selected entries, as they do after a
    // whole outfit is chosen.
    if (changeQueued != 0 && PreviewDue(changeTime) && !AnyDirectionHeld()) {
        CClothingManager& wardrobe = Wardrobe();
        wardrobe.RestoreClothing(previewBackup);
        SyncSelectableItemIndiciesWithCurrentOutfit();
        wardrobe.rebuildRequested = 1;
        changeQueued = 0;
    }
}

void HUDClothingImpl::DrawRows() {
    const float y0 = FirstRowY(kRowCount, 0.0f);
    for (int row = 0; row < kRowCount; ++row) {
        const char* key = storeMode && row == kOutfitRow ? HUDCLOTHING_CONSTS::KEY_BUY_OUTFIT
                                                         : HUDCLOTHING_CONSTS::STRING_KEYS[row];
        const float y = y0 + static_cast<float>(row) * RowHeight();
        const char16_t* label = TextManager::Get(key);
        DrawRowLabel(label, y, row == currentRow, CanPlayerSelect(row));
        // The store's outfit row has nothing to step through sideways, so it gets no arrows.
        if (row == currentRow && !(storeMode && row == kOutfitRow))
            DrawArrows(y, label, Arrow(LeftHeld() ? 3 : 2), Arrow(RightHeld() ? 1 : 0), false);
    }
}

int HUDClothingImpl::DrawOutfitDetailsWithBox() {
    SSelectableClothingItemInfo lines[kSlotRows];
    int count = 0;
    const int total = OutfitBill(lines, count);
    IStoreServices& services = StoreServices();
    const float centre = services.RightColumnCentreX(), left = centre - 110.0f, right = centre + 110.0f;
    const float spacing = STORE_CONSTS::fDetailsVSpacing;
    // Centres count + 1 lines on the screen's height, the extra one being for the total. Three
    // items make four lines, so the first starts two spacings above the middle.
    const float top = 0.5f * float(SCREEN_HEIGHT) - 0.5f * float(count + 1) * spacing;
    services.DrawDetailsBox(left - 10.0f, top - 10.0f, right + 10.0f, top + float(count + 1) * spacing + 10.0f);
    char16_t price[64];
    auto line = [&](int row, const char16_t* label, int cents, const CRGBA& colour) {
        const float y = top + float(row) * spacing;
        BillText(left, y, label, JustificationEnum::LEFT, colour);
        // A negative amount marks a line with no price, as the empty bill below uses; zero is
        // still printed.
        if (cents < 0) return;
        CFont::AddFormatParamNum(float(cents));
        CFont::FormatText(price, TextManager::Get("STO_MONEY"), 64);
        BillText(right, y, price, JustificationEnum::RIGHT, colour);
    };
    for (int i = 0; i < count; ++i) {
        // The slot indexes the label table, so a value outside it falls back to the first label.
        const int slot = lines[i].slot >= 0 && lines[i].slot < kSlotRows ? lines[i].slot : 0;
        line(i, TextManager::Get(HUDCLOTHING_CONSTS::OUTFIT_BUY_KEYS[slot]), lines[i].price, kBillColour);
    }
    if (count == 0) {
        line(0, TextManager::Get("CLT_NOITEMS"), -1, kBillColour);
    } else {
        const bool short_ = static_cast<uint32_t>(total) > PlayerMoney();
        line(count, TextManager::Get("CLT_TOTCOST"), total, short_ ? kMoneyLostColour : kBillColour);
    }
    return total;
}

void HUDClothingImpl::RenderStoreHUD() {
    IStoreServices& services = StoreServices();
    DrawTitle(ClothingStoreTitle(CGameState::currArea), STORE_CONSTS::kfClothingTitleYPos);
    services.DrawClothingMoney();
    bool canBuy = false;
    int total = 0;
    if (currentRow == kOutfitRow) {
        total = DrawOutfitDetailsWithBox();
        canBuy = total > 0 && changeQueued == 0;
    } else if (const SSelectableClothingItemInfo* entry = SelectedEntry(currentRow); entry != nullptr) {
        const bool purchased = WasPurchased(entry->Key(), true);
        uint32_t name = entry->nameHash;
        int price = entry->price;
        const CClothingManager& wardrobe = Wardrobe();
        // A visit begun in a costume lists underwear items, so the entry's name would not match
        // what the player has on. The costume's own label is shown until a single item replaces
        // it.
        if (IsCostumeOutfit(wardrobe.selectedOutfit)) {
            name = wardrobe.outfits[wardrobe.selectedOutfit].labelKeyHash;
            price = -1;
        } else if (name == CClothingItem::ms_iHairHash || name == CClothingItem::ms_iNoneHash) {
            name = 0;  // "STO_NONE"
            price = -1;
        }
        services.DrawItemInfo(name, price, purchased);
        canBuy = !purchased && changeQueued == 0;
    }
    const bool affordable = static_cast<uint32_t>(total) <= PlayerMoney();
    DrawHelpLine(canBuy && affordable ? "STO_BUYEXIT" : "STO_EXIT", STORE_CONSTS::kfClothingHelpLine3YPos,
                 Wardrobe().exitAllowed == 0);
}

void HUDClothingImpl::RenderClothingManagerHUD() {
    IStoreServices& services = StoreServices();
    const CClothingManager& wardrobe = Wardrobe();
    DrawTitle(HUDCLOTHING_CONSTS::KEY_MANAGER_TITLE, STORE_CONSTS::kfClothingTitleYPos);
    uint32_t name = 0;  // "STO_NONE"
    if (currentRow == kOutfitRow) {
        if (selectedOutfit >= 0 && selectedOutfit < CClothingManager::kOutfitCount) {
            name = wardrobe.outfits[selectedOutfit].labelKeyHash;
        }
    } else if (IsCostumeOutfit(selectedOutfit)) {
        name = wardrobe.outfits[selectedOutfit].labelKeyHash;
    } else if (const SSelectableClothingItemInfo* entry = SelectedEntry(currentRow); entry != nullptr) {
        if (entry->nameHash != CClothingItem::ms_iHairHash && entry->nameHash != CClothingItem::ms_iNoneHash) {
            name = entry->nameHash;
        }
    }
    services.DrawItemInfo(name, -1, false);
    DrawHelpLine(changeQueued != 0 ? "STO_EXIT" : "STO_ACCEPTEXIT", STORE_CONSTS::kfClothingHelpLine3YPos,
                 wardrobe.exitAllowed == 0);
    // Shown under the same condition that allows saving in HandleClothingManagerUserInput, so the
    // prompt is absent while the control would do nothing.
    if (changeQueued == 0) DrawHelpLine("STO_SAVE_OFIT", STORE_CONSTS::kfClothingHelpLine1YPos, false);
}

// Only a store visit needs settling: wardrobe changes already applied stay on the player. A choice
// still queued in previewBackup is not applied in either mode.
void HUDClothingImpl::Close() {
    feedbackCallback.Release();
    SetGameInputEnabled(true);
    ReleaseArrows();
    if (storeMode) CloseClothingStore();
}

void HUDClothingImpl::CloseClothingStore() {
    CClothingManager& wardrobe = Wardrobe();
    // Drops the keys of the clothes worn on entry, leaving just the purchases: with three items
    // bought, kSlotRows + 3 keys come down to 3.
    for (int i = 0; i < kSlotRows && !purchasedKeys.IsEmpty(); ++i) purchasedKeys.Erase(0);
    if (purchasedKeys.IsEmpty()) {
        wardrobe.RestoreClothing(entryBackup);
    } else {
        for (const CClothingItemKey& key : purchasedKeys) {
            if (!wardrobe.IsOwned(key)) wardrobe.GiveClothing(key, true);
        }
        wardrobe.selectedOutfit = -1;
        // Takes off what was only tried on. The purchases must be given first, because an owned
        // item keeps its place here. If jacket A was bought and jacket B then previewed, B is not
        // owned, so A goes on; a slot with no purchase gets back its item from entryBackup.
        for (int slot = 0; slot < kSlotRows; ++slot) {
            if (wardrobe.IsOwned(SlotKey(wardrobe.currentItems[slot], slot))) continue;
            CClothingItemKey bought;
            if (HasPurchasedAnything(static_cast<ClothingEnum::Enum>(slot), bought)) {
                wardrobe.SetCurrentClothingItem(bought);
            } else {
                wardrobe.SetCurrentClothingItem(SlotKey(entryBackup.items[slot], slot));
            }
        }
    }
    wardrobe.rebuildRequested = 1;
}
