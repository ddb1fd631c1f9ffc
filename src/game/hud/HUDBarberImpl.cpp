/*
 * Runs a visit to the barber on two snapshots of the player's clothing. Open takes entryBackup,
 * the look to leave with, while previewBackup carries the look being tried on. Browsing only
 * alters previewBackup and sets a time, and Draw applies it once that time has come and no
 * direction is held. A purchase writes the worn hair into entryBackup, which is why it outlasts
 * the restore in Close. Open has to come before any stocking, since it empties the groups.
 */
#include "game/hud/HUDBarberImpl.h"

#include <cstdio>

#include "game/audio/SfxBankManager.h"
#include "game/core/StatsSink.h"
#include "game/core/GameState.h"
#include "game/core/StoreServices.h"
#include "game/hud/TextManager.h"
#include "game/peds/clothing/ClothingManagerImpl.h"

namespace {

// The barber's front-end action types and statistics.
constexpr int kBarberActionHaircut = 13;
constexpr int kBarberActionGroup = 14;
constexpr int kStatHaircutsBought = 67;
constexpr int kStatHaircutsSpent = 62;

// An area outside these three gives null, which Draw hands to DrawTitle as it is.
const char* BarberTitle(int area) {
    switch (area) {
        case 56: return "CLT_POORBARB_TITLE";
        case 46: return "CLT_HAIRSALON_TITLE";
        case 39: return "CLT_BARBER_TITLE";
        default: return nullptr;
    }
}

// The key of the head item that stands for showing the hair. Wearing it takes the place of a hat,
// as both use the HEAD slot.
CClothingItemKey BarberHairKey() {
    CClothingItemKey key;
    key.Init(CClothingItem::ms_iHairHash, ClothingEnum::HEAD);
    return key;
}

}  // namespace

// Starts from empty groups and a fresh snapshot, so nothing of an earlier visit remains. Close has
// to follow, as it gives back the game input, the arrows, the sound bank and the clothing taken
// over here.
void HUDBarberImpl::Open() {
    SetGameInputEnabled(false);
    soundBank = cSfxBankManager::GetBankIndex("BarbHud.bnk");
    // A negative index means there is no bank to load; Close makes the same test before unloading.
    if (soundBank >= 0) cSfxBankManager::LoadManualBank(soundBank, true, true);
    static constexpr const char* kArrowNames[] = {"buttonbarbnormal", "buttonbarbdown"};
    LoadArrows("HudBarber", kArrowNames, 2);
    groupCount = 0;
    currentGroup = 0;
    for (int group = 0; group < kGroupCapacity; ++group) {
        selectedIndex[group] = 0;
        groupNameHashes[group] = 0;
        haircutGroups[group].Clear();
    }
    changeQueued = 0;
    CClothingManager* wardrobe = CClothingManager::getInstance();
    // The snapshot has to be taken before the head item changes, or the hat worn in would be lost
    // even when nothing is bought.
    wardrobe->BackupClothing(entryBackup);
    // The hair shows while the barber works.
    wardrobe->SetCurrentClothingItem(BarberHairKey());
}

// A label may be set before or after its group is stocked; it shows once groupCount reaches past
// the group.
bool HUDBarberImpl::SetGroupNameHash(int group, unsigned int textKeyHash) {
    if (group < 0 || group >= kGroupCapacity) {
        std::fprintf(stderr, "barber: group %d is not one of the %d groups; its label is not set\n", group,
                     kGroupCapacity);
        return false;
    }
    groupNameHashes[group] = textKeyHash;
    return true;
}

// Adds a haircut at the end of a group. The first one accepted after Open also dresses the
// character and becomes the starting selection.
bool HUDBarberImpl::AddHairCutToStore(int group, unsigned int hairHash, int price) {
    if (group < 0 || group >= kGroupCapacity) {
        std::fprintf(stderr, "barber: group %d is not one of the %d groups; haircut %08x is not stocked\n", group,
                     kGroupCapacity, hairHash);
        return false;
    }
    if (!haircutGroups[group].PushBack({hairHash, price})) {
        std::fprintf(stderr, "barber: group %d holds %u haircuts; haircut %08x is not stocked\n", group,
                     kHaircutsPerGroup, hairHash);
        return false;
    }
    // groupCount is raised only after this block, so it is zero here just for the first haircut
    // accepted.
    if (groupCount == 0) {
        // The first haircut of the visit is shown at once.
        CClothingManager* wardrobe = CClothingManager::getInstance();
        wardrobe->SetHair(hairHash);
        wardrobe->SetCurrentClothingItem(BarberHairKey());
        wardrobe->selectedOutfit = -1;
        // Taken after the hair and head are set, so it holds both. Later previews replace only the
        // hair in it and keep the rest.
        wardrobe->BackupClothing(previewBackup);
        changeQueued = 1;
        // Zero asks for no pause, unlike the NowMs() + kPreviewDelayMs of an ordinary change.
        changeTime = 0;
        // Scripts may begin with any group, and the selection must not rest on an empty one.
        currentGroup = group;
    }
    // This is the highest stocked group plus one, not the number of stocked groups: a haircut put
    // into group 3 alone makes it 4, with groups 0 to 2 empty.
    if (group + 1 > groupCount) groupCount = group + 1;
    return true;
}

// Each call pushes the time back, so fast browsing leads to one change of the model after the last
// move. Until Draw applies it, changeQueued also holds back buying.
void HUDBarberImpl::QueueSelectableHairCutChange(const SSelectableHairCutInfo& haircut) {
    changeQueued = 1;
    if (g_ClothingManagerImpl != nullptr) previewBackup.hair = g_ClothingManagerImpl->GetHairFromHash(haircut.hairHash);
    changeTime = NowMs() + kPreviewDelayMs;
}

const HUDBarberImpl::SSelectableHairCutInfo* HUDBarberImpl::SelectedHaircut() const {
    if (currentGroup < 0 || currentGroup >= kGroupCapacity) return nullptr;
    const HaircutGroup& group = haircutGroups[currentGroup];
    const int index = selectedIndex[currentGroup];
    return index >= 0 && static_cast<uint32_t>(index) < group.size() ? &group[static_cast<uint32_t>(index)] : nullptr;
}

// Works on the hair the character is wearing, so it must run only when no change is queued;
// otherwise the price would belong to one haircut and the hair to another. Ownership is tested
// before money, so the hair the player already has is refused as owned even when they are broke.
void HUDBarberImpl::BuySelected() {
    const SSelectableHairCutInfo* haircut = SelectedHaircut();
    if (haircut == nullptr) return;
    IStoreServices& services = StoreServices();
    CClothingManager* wardrobe = CClothingManager::getInstance();
    if (wardrobe->hair.nameHash == entryBackup.hair.nameHash) {
        services.NegativeAction(kRefuseOwned);
        NotifyScriptOfFeedback(StoreFeedbackEnum::ALREADY_OWNED, 1);
        return;
    }
    // Having exactly the price is enough: with a price of 500, 500 buys and 499 is refused.
    if (static_cast<uint32_t>(haircut->price) > PlayerMoney()) {
        services.NegativeAction(kRefuseNoMoney);
        NotifyScriptOfFeedback(StoreFeedbackEnum::NOT_ENOUGH_MONEY, haircut->price);
        return;
    }
    services.SetActionPerformed(kPurchaseAction);
    TakePlayerMoney(static_cast<uint32_t>(haircut->price));
    const int worn = entryBackup.selectedOutfit;
    // selectedOutfit is -1 when no outfit is chosen, so the range is checked before it is used as
    // an index.
    const bool costume =
        worn >= 0 && worn < CClothingManager::kOutfitCount && wardrobe->outfits[worn].Has(COutfit::kCostume);
    // A hat worn in comes off for good, but a costume keeps its head.
    if (!costume && g_ClothingManagerImpl != nullptr) {
        entryBackup.items[ClothingEnum::HEAD] = g_ClothingManagerImpl->GetClothingItemFromKey(BarberHairKey());
    }
    // This is what makes the purchase last, since Close restores entryBackup. It also makes a
    // second attempt at the same haircut count as already owned.
    entryBackup.hair = wardrobe->hair;
    StatsSink().AddToStat(kStatHaircutsBought, 1);
    StatsSink().AddToStat(kStatHaircutsSpent, haircut->price);
    NotifyScriptOfFeedback(StoreFeedbackEnum::BOUGHT, static_cast<int>(wardrobe->hair.nameHash));
}

// Takes one direction a frame, in the order right, left, down, up, and looks at the buy control
// only when none is given. While the screen fades it does nothing at all, not even the feedback
// sound.
void HUDBarberImpl::HandleUserInput() {
    if (ScreenFading()) return;
    IStoreServices& input = StoreServices();
    const bool ready = input.IsInputReady();
    const bool right = ready && input.IsRightDown();
    const bool left = !right && ready && input.IsLeftDown();
    const bool down = !right && !left && ready && input.IsDownDown();
    const bool up = !right && !left && !down && ready && input.IsUpDown();
    if (right || left) {
        if (currentGroup >= 0 && currentGroup < groupCount) {
            const int count = static_cast<int>(haircutGroups[currentGroup].size());
            if (count > 0) {
                int& index = selectedIndex[currentGroup];
                // The extra + count keeps the remainder from going negative: left from 0 in a
                // group of 4 gives (-1 + 4) % 4 = 3, and right from 3 gives 0.
                index = ((index + (right ? 1 : -1)) % count + count) % count;
                QueueSelectableHairCutChange(haircutGroups[currentGroup][static_cast<uint32_t>(index)]);
                NotifyScriptOfFeedback(StoreFeedbackEnum::HAIRCUT_SELECTED, index);
                input.SetActionPerformedRepeatable(kBarberActionHaircut);
            }
        }
    } else if (down || up) {
        // The next group holding a haircut; an empty one is passed over.
        for (int step = 1; step <= groupCount; ++step) {
            // With three groups, up from group 0 gives (-1 + 3) % 3 = 2. The last step comes back
            // to the current group, so a lone stocked group is chosen again. With groupCount at 0
            // the loop does not run, and nothing is divided by zero.
            const int group = ((currentGroup + (down ? step : -step)) % groupCount + groupCount) % groupCount;
            if (haircutGroups[group].IsEmpty()) continue;
            currentGroup = group;
            if (const SSelectableHairCutInfo* haircut = SelectedHaircut(); haircut != nullptr) {
                QueueSelectableHairCutChange(*haircut);
            }
            NotifyScriptOfFeedback(StoreFeedbackEnum::GROUP_HIGHLIGHTED, currentGroup);
            input.SetActionPerformedRepeatable(kBarberActionGroup);
            break;
        }
    } else if (input.IsControlPressed(kBuyControl)) {
        // A press during the pause is dropped, not kept for later, because the character does not
        // yet wear the selected haircut.
        if (changeQueued == 0) BuySelected();
    }
    input.PlayFeedbackSound();
}

void HUDBarberImpl::Draw() {
    // Input comes first, so the labels, arrows and price below already show this frame's
    // selection.
    HandleUserInput();
    IStoreServices& services = StoreServices();
    services.DrawClothingBorder();
    services.DrawClothingMoney();
    DrawTitle(BarberTitle(CGameState::currArea), STORE_CONSTS::kfClothingTitleYPos);
    const float y0 = FirstRowY(groupCount, 0.0f);
    for (int group = 0; group < groupCount; ++group) {
        // A group's label is its text key's hash.
        const float y = y0 + static_cast<float>(group) * RowHeight();
        DrawRowLabel(TextManager::Get(groupNameHashes[group]), y, group == currentGroup, true);
        // Arrows appear only where there is another haircut to move to.
        if (group == currentGroup && haircutGroups[group].size() > 1) {
            DrawArrows(y, TextManager::Get(groupNameHashes[group]), Arrow(LeftHeld() ? 1 : 0),
                       Arrow(RightHeld() ? 1 : 0), true);
        }
    }
    if (const SSelectableHairCutInfo* haircut = SelectedHaircut(); haircut != nullptr) {
        // The last argument tells whether this is the hair the player came in with or has since
        // bought.
        services.DrawItemInfo(haircut->hairHash, haircut->price, haircut->hairHash == entryBackup.hair.nameHash);
    }
    // The help offers buying only when HandleUserInput would accept it.
    DrawHelpLine(changeQueued != 0 ? "STO_EXIT" : "STO_BUYEXIT", STORE_CONSTS::kfClothingHelpLine3YPos, false);
    DrawHelpLine("STO_ROTATE2", STORE_CONSTS::kfClothingHelpLine2YPos, false);
    // A direction kept down holds the change back even after its time, so the model is not rebuilt
    // in the middle of browsing.
    if (changeQueued != 0 && PreviewDue(changeTime) && !AnyDirectionHeld()) {
        CClothingManager* wardrobe = CClothingManager::getInstance();
        wardrobe->RestoreClothing(previewBackup);
        wardrobe->rebuildRequested = 1;
        changeQueued = 0;
    }
}

void HUDBarberImpl::Close() {
    feedbackCallback.Release();
    SetGameInputEnabled(true);
    ReleaseArrows();
    CClothingManager* wardrobe = CClothingManager::getInstance();
    // A bought haircut stays; every preview is undone.
    wardrobe->RestoreClothing(entryBackup);
    wardrobe->rebuildRequested = 1;
    // No group at or above groupCount can hold a haircut, so these are all that need emptying.
    for (int group = 0; group < groupCount; ++group) haircutGroups[group].Clear();
    if (soundBank >= 0) cSfxBankManager::UnLoadManualBank(soundBank, true, true);
    soundBank = -1;
    groupCount = 0;
}
