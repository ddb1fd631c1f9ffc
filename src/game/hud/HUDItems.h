#pragma once
// The player's carried items (gifts, mission objects, things bought or
// picked up): one count per item id, an item id being an item model's
// index less MI_FIRSTOBJECT. Every call takes an item id (0 to 79) or an
// item model; any other value works on item 0, named once.
#include "game/hud/ItemsSaveData.h"

class ObjectButes;

class cHUDItems {
public:
    static constexpr int kItems = 80;

    static int GetItemID(int modelOrId);
    // The delta added, the count kept within 0 and the item's maximum;
    // notify registers the notice (forceNotice shows it even for a loss).
    // The big soda is never stored: it refreshes the player's tiredness
    // and is always announced.
    static void AddItem(int model, int delta, bool notify, bool forceNotice);
    // One fewer, silently.
    static void RemoveItem(int model);
    // The count set within 0 and the maximum; a gain is announced.
    static void SetNumber(int model, int count);
    static int GetNumber(int model);
    static bool ItemInInventory(int model) { return GetNumber(model) > 0; }
    // The first item id held whose gift type is `type`, -1 when none.
    static int HasItemOfGiftType(int type);
    static bool IsMissionObject(int itemId);
    static bool IsGiftItem(int itemId);
    // The description's text key, null without a tuning record.
    static const char* GetItemDescription(int itemId);
    // The item's tuning record, null when it has none.
    static const ObjectButes* Butes(int itemId);

    // Every count 0.
    static void Init();
    static void Reset();
    static void ClearUnnecessaryItems() {}

    static void SaveToMemoryCard(NSaveDataStructures::SItemsSaveData& record);
    // A record not of this form (version, size, count, padding) or holding
    // a negative count is refused whole and named; the counts then stay
    // a new game's (all 0). Answers whether it was taken.
    static bool LoadFromMemoryCard(const NSaveDataStructures::SItemsSaveData& record);

    static inline int mItems[kItems] = {};

private:
    // The count within 0 and the model's maximum.
    static int Clamped(int model, float count);
};
