#pragma once
// The clothing screen: in a clothing store (areas 33, 34, 2 and 56) the
// stocked items are previewed and bought with the player's money; anywhere
// else it is the wardrobe, where the player picks among owned items and
// outfits and may save what he wears as the custom outfit. A selection is
// shown on the player 1,200 ms after the last press, once no direction is
// held; nothing can be bought or accepted before it shows.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"
#include "game/hud/HUDStoreScreen.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/clothing/ClothingTypes.h"

class HUDClothingImpl final : public HUDStoreScreen {
public:
    static constexpr int kSlotRows = ClothingEnum::kCount;
    static constexpr int kOutfitRow = ClothingEnum::kCount;
    static constexpr int kRowCount = ClothingEnum::kCount + 1;
    static constexpr uint32_t kListCapacity = 150;
    static constexpr uint32_t kPurchasedCapacity = 110;

    struct SSelectableClothingItemInfo {
        uint32_t nameHash = 0;
        int32_t slot = -1;
        int32_t price = 0;  // cents; 0 for what the player has
        CClothingItemKey Key() const;
    };
    using ItemList = FixedSizedVector<SSelectableClothingItemInfo, kListCapacity>;

    void Open() override;
    void Close() override;
    void Draw() override;

    // Stocks the store (in a store, an owned key is left out); false, with
    // a message, when the slot's list is full or the key names no slot.
    bool AddClothingToStore(const CClothingItemKey& key, int price);
    static bool IsInClothingStore();
    bool CanPlayerSelect(int row) const;
    bool WasPurchased(const CClothingItemKey& key, bool alsoOwned) const;
    // The latest key of the slot bought on this visit.
    bool HasPurchasedAnything(ClothingEnum::Enum slot, CClothingItemKey& key) const;
    void SyncSelectableItemIndiciesWithCurrentOutfit();

    int currentRow = 0;
    int selectedIndex[kSlotRows] = {};
    ItemList selectableItems[kSlotRows];
    uint8_t justOpened = 0;
    uint8_t changeQueued = 0;
    CBackupClothingData previewBackup;
    uint32_t changeTime = 0;
    CBackupClothingData entryBackup;
    int selectedOutfit = -1;
    // In a store: the six keys worn on entry, then those bought.
    FixedSizedVector<CClothingItemKey, kPurchasedCapacity> purchasedKeys;
    // Chosen when the screen opens.
    bool storeMode = false;

private:
    void SetupClothingStore();
    void SetupClothingManager();
    void CloseClothingStore();
    void HandleStoreUserInput();
    void HandleClothingManagerUserInput();
    void RenderStoreHUD();
    void RenderClothingManagerHUD();
    void DrawRows();
    int DrawOutfitDetailsWithBox();
    // The outfit row's bill: what is neither bought nor owned, and its sum.
    int OutfitBill(SSelectableClothingItemInfo* lines, int& count) const;

    void QueueSelectableClothingChange(const SSelectableClothingItemInfo& entry);
    void QueueSelectableOutfitChange(int index);
    static void SetClothingBackupToUnderwear(CBackupClothingData& backup);
    bool PurchaseClothingItem(const SSelectableClothingItemInfo& entry);
    void PurchaseOutfit();
    void TryPurchaseSelected();
    // Right (+1) or left (-1) through the current slot row's list.
    void StepSelection(int direction);
    // Down (+1) or up (-1) to the next row that can be chosen.
    void StepRow(int direction);
    int ClothingManagerGetNextOutfit() const;
    int ClothingManagerGetPrevOutfit() const;
    static bool MoreThanOneAvailable(ClothingEnum::Enum slot);
    static bool IsCostumeOutfit(int index);
    const SSelectableClothingItemInfo* SelectedEntry(int row) const;
};
