#pragma once
// The shop: one scripted scene at a time. A clerk stands behind a counter,
// the goods stand on up to five shelves as display objects, the store camera
// looks at the selected item (which spins), and the clerk's conversation
// drives the dialogue through the shop's state. The shop only checks,
// charges and counts; the item's script callback gives the goods.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/core/ScriptFunction.h"
#include "game/world/References.h"

class CObject;
class CPed;

// One item of the shop's table.
class cShopItem {
public:
    // Sets the item's stored values; the spin starts at its heading.
    void SetItem(uint32_t model, const CVector& position, const CVector& orientation, int32_t stock, int32_t price,
                 int32_t units);
    // Makes the display object (its model loaded first) and puts it in the world.
    void Load();
    // Drops the display object and frees the item.
    void Remove();
    // Places the display object; a highlighted one spins half a turn a second.
    void Draw(bool highlighted, int32_t shopType);
    void CallOnBuyCallback();
    // Heading in radians of the stored degrees.
    float Heading() const;

    bool m_bInUse = false;
    uint32_t m_nModel = 0;
    // The display object (a CObject); held as an entity so that this header
    // needs no object class.
    CEntityPtr m_pObject;
    CObject* Object() const;
    int32_t m_nPrice = 0;
    // Purchases left: 0 out of stock, negative never runs out.
    int32_t m_nStock = 0;
    int32_t m_nUnits = 1;
    CVector m_vecPosition;
    CVector m_vecOrientation;
    float m_fScale = 1.0f;
    float m_fSpinAngle = 0.0f;
    ScriptFunction m_BuyCallback;
};

class cShelf {
public:
    static constexpr int kMaxItems = 20;
    virtual ~cShelf() = default;
    void RemoveAllItems();

    cShopItem* m_apItems[kMaxItems] = {};
    int8_t m_nCount = 0;
};

class cShop {
public:
    static constexpr int kMaxShelves = 5;
    static constexpr int kMaxItems = 30;
    static constexpr int kNodeNameSize = 24;
    static constexpr int kTreeNameSize = 48;

    enum StateEnum : int32_t { kStateNone = 0, kStateShopping = 1, kStateStop = 2, kStateConfirmBike = 3 };
    enum ShopTypeEnum : int32_t { kShopNormal = 0, kShopCarnival = 1 };
    enum FlashTypeEnum : int32_t { kFlashNone = 0, kFlashCannotAfford = 1, kFlashUnavailable = 2 };
    // The bike confirmation's two options.
    enum DialogOptionEnum : int32_t { kOptionYes = 0, kOptionNo = 1 };

    cShop();
    static cShop& getInstance();
    static inline cShop* g_pShop = nullptr;

    // ---- Set-up from the scripts
    void SetShopKeepInfo(uint32_t model, const CVector& position, const CVector& orientation);
    void SetPlayerInfo(const CVector& position, const CVector& orientation);
    void SetCameraPos(const CVector& position) { m_vecCameraPos = position; }
    void SetCameraZoomPercentage(float zoom) { m_fCameraZoom = zoom; }
    void SetCameraAngleOffset(float degrees) { m_fCameraAngleOffset = degrees; }
    // Tree, base node and the exit, purchase, cannot-afford, cannot-carry and
    // out-of-stock nodes; names are cut to their fields.
    void SetConversationTree(const char* tree, const char* base, const char* exitNode, const char* purchaseNode,
                             const char* cannotAffordNode, const char* cannotCarryNode, const char* outOfStockNode);
    // The item, for its buy callback; null when the shelf (0 to 4), the shelf's
    // room (20) or the table (30) is exhausted.
    cShopItem* AddItem(int shelf, uint32_t model, const CVector& position, const CVector& orientation, int32_t stock,
                       int32_t price, int32_t units);
    void StartShop(int32_t type);
    void EndShop();
    void Reset();
    void SetOnStopShoppingCB(ScriptFunction&& callback) { m_StopShoppingCB = static_cast<ScriptFunction&&>(callback); }
    void SetIsPlayerInShop(bool on) { m_bPlayerInShop = on; }
    CPed* GetClerk() const;
    bool IsActive() const { return m_bActive; }

    // ---- The frame
    void Update();
    void Draw();
    void SetState(int32_t state) { m_eState = state; }
    int32_t GetState() const { return m_eState; }
    // Whether the player browses the goods (the game clock stands then).
    static bool IsShopping();

    // ---- Browsing and buying
    bool CanPurchase(uint32_t price) const;
    int32_t GetPurchaseableQty() const;
    void NormalizeShelfItem();
    void CycleCameraUp();
    void CycleCameraDown();
    void SetupLookAtCamera();
    void SetStoreLookAtObject(uint32_t handle, int32_t type, int32_t immediate);
    void UpdateShopping();
    void ConfirmBikePurchase();
    void StopShopping();
    void BuyItem();
    void BuyItemNormal();
    void BuyItemCarnival();
    void CallOnStopShoppingCB();
    // The selected item, null when the current shelf holds none.
    cShopItem* CurrentItem() const;

    // ---- Display (ShopDisplay.cpp)
    void DrawItemInfo();
    void DrawItemInfoWithBox(uint32_t name, int price, uint32_t description, int stock, int quantity, bool tickets);
    static void DrawMoney(float x, float y, bool force, bool tickets);
    // The price line's text key and how it is filled: see PriceLine.
    struct PriceLine {
        const char* key = nullptr;  // null: no line
        bool showsPrice = false;    // the key takes the price
        // "STO_UNITPRICE": the quantity's and the price's own keys.
        const char* unitKey = nullptr;
        const char* priceKey = nullptr;
    };
    static PriceLine ChoosePriceLine(int price, int stock, int quantity, bool tickets);
    // The clothing, barber and tattoo screens' panels (ShopPanels.cpp).
    static void DrawItemInfo(uint32_t nameHash, int price, bool owned);
    static void DrawClothingMoney();
    static void DrawClothingBorder();
    static void DrawHorizontalSeparator(float x, float y, float width);
    // A refusal flash with the front end's refusal feedback; no flash.
    static void NegativeAction(int32_t flashType);
    static void ResetNegativeAction();
    // The colour of a flashing text this frame: from `flash` back to
    // `normal` within 0.3 seconds, when the flash ends.
    static CRGBA FlashUpdateGetColour(const CRGBA& normal, const CRGBA& flash);
    static bool ShouldShowMoneyHud();
    static bool ShouldShowTicketsHud();

    static inline bool ms_bDisplayMoney = false;
    static inline int32_t ms_eFlashTypeEnum = kFlashNone;
    static inline float ms_fTimeSpentFlashingS = 0.0f;

    // ---- State
    int32_t m_eState = kStateNone;
    int32_t m_ePreviousState = kStateNone;
    int32_t m_eShopType = kShopNormal;
    bool m_bActive = false;
    CEntityPtr m_pClerk;  // a CPed
    uint32_t m_nClerkModel = 0;
    CVector m_vecClerkPos;
    CVector m_vecClerkOrientation;
    CVector m_vecPlayerPos;
    CVector m_vecPlayerOrientation;
    CVector m_vecCameraPos;
    float m_fCameraZoom = 0.0f;
    float m_fCameraAngleOffset = 0.0f;
    cShelf m_aShelves[kMaxShelves];
    int8_t m_nShelfCount = 0;
    char m_acConversationTree[kTreeNameSize] = {};
    char m_acBaseNode[kNodeNameSize] = {};
    char m_acExitNode[kNodeNameSize] = {};
    char m_acPurchaseNode[kNodeNameSize] = {};
    char m_acCannotAffordNode[kNodeNameSize] = {};
    char m_acCannotCarryNode[kNodeNameSize] = {};
    char m_acOutOfStockNode[kNodeNameSize] = {};
    int8_t m_nCurrentShelf = 0;
    int8_t m_nCurrentItem = 0;
    int8_t m_nItemCount = 0;
    ScriptFunction m_StopShoppingCB;
    cShopItem m_aItems[kMaxItems];
    bool m_bPlayerInShop = false;
    // The bike confirmation: its text key and the option selected.
    const char* m_pDialogText = nullptr;
    int32_t m_eDialogOption = kOptionNo;
    // The clerk waits for its model when StartShop found it not loaded.
    bool m_bClerkPending = false;

private:
    // The clerk, made once its model is in memory.
    void Load();
    void MakeClerk();
    void PlayNode(const char* node);
    void EndConversation();
    void LookAtCurrentItem(bool immediate);
    void Refuse(const char* node, int32_t flash);
};
