#pragma once
// The notices of the player's gains (component 46, "Inventory"): one at a
// time from a queue of five, the item's icon with a text such as the number
// gained, near the top of the screen. It also keeps the icons of every item
// and weapon, which the weapon wheel and the front end use.
#include <cstdint>

#include "game/hud/HUDComponent.h"

class CTexture;
class ObjectButes;

class HUDInventory : public HUDComponent {
public:
    static constexpr int kQueue = 5;
    static constexpr int kItemIcons = 80;
    static constexpr int kWeaponIcons = 150;
    static constexpr float kNoticeSeconds = 2.0f;
    static constexpr int kCoinTexture = 86, kClothingTexture = 102, kGnomeTexture = 122, kPumpkinTexture = 123,
                         kTombstoneTexture = 124;

    enum Kind : int { kCountChange = 0, kClothing = 1, kMaxCapacity = 2 };
    struct CInventoryChange {
        int kind = kCountChange;
        int model = 0;  // for clothing, the name's text id
        const ObjectButes* tuning = nullptr;
        int oldCount = 0;
        int newCount = 0;
        float age = 0.0f;
    };

    static HUDInventory& Get();
    HUDInventory() { HUDInventory::Reset(); }

    // The icon tables from "HUDElems", once at start-up.
    static void Initialize();
    // A count change; shown only for a gain unless forced.
    static void RegisterInventoryChange(int model, int oldCount, int newCount, bool force);
    static void RegisterClothingChange(int slot, int nameId);
    // That no more of the model can be carried, with the pickup-full sound;
    // nothing while such a notice of the model is queued.
    static void RegisterMaxCapacityMessage(int model);

    static CTexture* GetHUDTexture(int model);
    static bool DoesItemTextureExist(int model);
    static bool DoesWeaponTextureExist(int model);

    // Visible, the queue empty.
    void Reset() override;
    // The oldest notice, for two seconds.
    void Draw() override;

    // The queue as it stands: its count, and a notice from the oldest (0)
    // on; null past the count.
    int QueuedCount() const { return m_nCount; }
    const CInventoryChange* Queued(int fromOldest) const;
    // The notice's alpha factor at an age: rising over 0.3 s, full to
    // 1.5 s, falling to 2 s.
    static float Fade(float age);

    static inline CTexture* ms_HUDItemTextures[kItemIcons] = {};
    static inline CTexture* ms_HUDWeaponTextures[kWeaponIcons] = {};

private:
    void Queue(const CInventoryChange& change);
    void DrawInventoryIcon(const CInventoryChange& notice);

    CInventoryChange m_aChanges[kQueue];
    int m_nCount = 0;
    int m_nNewest = 0;
    int m_nOldest = 0;
};
