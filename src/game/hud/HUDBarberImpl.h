#pragma once
// The barber: the scripts stock up to ten named groups of up to four
// haircuts; the player moves between groups and haircuts, sees each on
// the character after a pause and buys one. A group left without haircuts
// below the highest one stocked is passed over when browsing.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"
#include "game/hud/HUDStoreScreen.h"
#include "game/peds/ClothingManager.h"

class HUDBarberImpl final : public HUDStoreScreen {
public:
    static constexpr int kGroupCapacity = 10;
    static constexpr uint32_t kHaircutsPerGroup = 4;

    struct SSelectableHairCutInfo {
        uint32_t hairHash = 0;
        int32_t price = 0;  // cents
    };
    using HaircutGroup = FixedSizedVector<SSelectableHairCutInfo, kHaircutsPerGroup>;

    void Open() override;
    void Close() override;
    void Draw() override;

    // Both refuse, with a message, a group outside 0..9 (and a full group).
    bool SetGroupNameHash(int group, unsigned int textKeyHash);
    bool AddHairCutToStore(int group, unsigned int hairHash, int price);
    void QueueSelectableHairCutChange(const SSelectableHairCutInfo& haircut);

    uint32_t groupNameHashes[kGroupCapacity] = {};
    HaircutGroup haircutGroups[kGroupCapacity];
    int groupCount = 0;
    int currentGroup = 0;
    int selectedIndex[kGroupCapacity] = {};
    uint8_t changeQueued = 0;
    CBackupClothingData previewBackup;
    uint32_t changeTime = 0;
    CBackupClothingData entryBackup;

private:
    void HandleUserInput();
    void BuySelected();
    // The selected haircut of the current group; null in an empty group.
    const SSelectableHairCutInfo* SelectedHaircut() const;
    int16_t soundBank = -1;
};
