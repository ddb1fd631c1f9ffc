#pragma once
// interim(game/progress): shops; no shop opens yet.
#include <cstdint>

#include "base/ColourTypes.h"

class cShop {
public:
    static void Update();
    static void Draw();
    static void EndShop();
    static void Reset();
    static inline bool ms_bShopOpen = false;
    // Whether the player browses the goods (the game clock stands then);
    // interim(game/progress): the shop's states come with the shop, so an
    // open shop counts as browsing.
    static bool IsShopping() { return ms_bShopOpen; }
    // interim(game/progress): the state a node or script gives the shop
    // (StateEnum: 1 shopping, 2 stop shopping, 3 confirm a bike purchase) is
    // kept; the update does not act on it yet.
    enum StateEnum : int32_t { kStateNone = 0, kStateShopping = 1, kStateStop = 2, kStateConfirmBike = 3 };
    static cShop& getInstance();
    void SetState(int32_t state) { m_eState = state; }
    int32_t GetState() const { return m_eState; }
    int32_t m_eState = kStateNone;
    // interim(game/progress): no goods are on sale, so buying the selected
    // item takes nothing and gives nothing; the call names itself and is
    // counted.
    void BuyItem();
    int m_nInterimPurchases = 0;

    // A refusal flash: 1 no money, 2 owned already; 0 none. Starting one
    // also asks the front end for its refusal feedback (the caller's part,
    // the front end ranking above).
    static void NegativeAction(int32_t flashType);
    static void ResetNegativeAction();
    static inline int32_t ms_eFlashType = 0;
    static inline float ms_fFlashTime = 0.0f;

    // The store screens' panels: the dark right-hand panel with its border
    // line, the player's money at its foot, and the chosen item's name with
    // its price (-1 none), "purchased" or "free" line in the left column.
    // The refusal flash shows in the money (type 1) or the item (type 2).
    static void DrawClothingBorder();
    static void DrawClothingMoney();
    // name: a text-key hash.
    static void DrawItemInfo(uint32_t nameHash, int price, bool owned);
    // The colour of a flashing text this frame: from `flash` back to
    // `normal` within 0.3 seconds, when the flash ends.
    static CRGBA FlashUpdateGetColour(const CRGBA& normal, const CRGBA& flash);
};
