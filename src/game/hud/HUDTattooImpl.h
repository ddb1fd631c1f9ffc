#pragma once
// The tattoo parlour: one row per arm, each with up to ten tattoos stocked
// by the scripts. The highlighted tattoo is painted on the character after
// a pause and can be bought. The screen works on its own copy of the
// player's tattoos and writes it back on closing, when the player is
// rebuilt so that an unbought preview does not stay on him. An arm with no
// stock is passed over.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"
#include "game/hud/HUDStoreScreen.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/clothing/ClothingTypes.h"

class HUDTattooImpl final : public HUDStoreScreen {
public:
    static constexpr int kArmCount = TattooArmEnum::kCount;
    static constexpr uint32_t kTattoosPerArm = 10;
    static constexpr uint32_t kHeldCapacity = CClothingManager::kTattooCapacity;

    struct SSelectableTattooInfo {
        CTattoo tattoo;
        int32_t price = 0;  // cents
        int32_t scriptValue = 0;
    };
    using TattooList = FixedSizedVector<SSelectableTattooInfo, kTattoosPerArm>;

    void Open() override;
    void Close() override;
    void Draw() override;

    // Refuses, with a message, an arm outside the two and a full list.
    bool AddTattooToStore(TattooArmEnum::Enum arm, TattooLocationEnum::Enum location, const char* name, int price,
                          int scriptValue);
    // Null while the current arm holds nothing.
    const SSelectableTattooInfo* GetSelectedTattooInfo() const;
    bool WasPurchased(const SSelectableTattooInfo& info) const;
    void QueueSelectableTattooChange(const SSelectableTattooInfo& info);

    TattooList tattooLists[kArmCount];
    FixedSizedVector<CTattoo, kHeldCapacity> heldTattoos;
    int selectedIndex[kArmCount] = {};
    int currentArm = 0;
    uint8_t stocked = 0;
    uint8_t changeQueued = 0;
    SSelectableTattooInfo queuedTattoo;
    uint32_t changeTime = 0;

private:
    void HandleUserInput();
    void BuySelected();
    // The held tattoos, then the previewed one, become the player's.
    static void SetPlayerTattoos(const FixedSizedVector<CTattoo, kHeldCapacity>& held, const CTattoo* extra);
};
