/*
 * Runs the tattoo parlour's screen, where the player browses two lists, one per arm, sees the
 * chosen tattoo on himself and can buy it. Open copies the tattoos he has into heldTattoos,
 * AddTattooToStore fills the lists, and Draw then handles input, drawing and the delayed preview
 * each frame until Close. heldTattoos is the record of what he owns, while the wardrobe may also
 * carry a preview on top of it. Until a first tattoo is stocked, Draw does nothing.
 */
#include "game/hud/HUDTattooImpl.h"

#include <cstdio>

#include "game/core/StatsSink.h"
#include "game/core/StoreServices.h"
#include "game/hud/TextManager.h"

namespace {
// The parlour's statistics: tattoos bought and money spent on them.
constexpr int kStatTattoosBought = 68;
constexpr int kStatTattoosSpent = 63;
// Above the other screens' title line.
constexpr float kTattooTitleRise = 15.0f;
}  // namespace

void HUDTattooImpl::Open() {
    SetGameInputEnabled(false);
    // The order matters: Draw asks for arrow 0 when a direction is idle and arrow 1 while it is
    // held.
    static constexpr const char* kArrowNames[] = {"buttontattoonormal", "buttonctattoodown"};
    LoadArrows("HUDTattoo", kArrowNames, 2);
    for (int arm = 0; arm < kArmCount; ++arm) {
        selectedIndex[arm] = 0;
        tattooLists[arm].Clear();
    }
    heldTattoos.Clear();
    CClothingManager* wardrobe = CClothingManager::getInstance();
    int index = 0;
    // The wardrobe keeps its own place in the walk, so it is set back to the start before the
    // copy.
    wardrobe->tattooIterator = 0;
    while (const CTattoo* tattoo = wardrobe->TattooIteratorNext(&index)) {
        if (!heldTattoos.PushBack(*tattoo)) break;
    }
    changeQueued = 0;
    currentArm = 0;
    stocked = 0;
}

// Returns false, with a message, for a bad arm or a full list. A refused tattoo leaves stocked
// untouched, so the next accepted one still becomes the opening preview.
bool HUDTattooImpl::AddTattooToStore(TattooArmEnum::Enum arm, TattooLocationEnum::Enum location, const char* name,
                                     int price, int scriptValue) {
    if (arm < 0 || arm >= kArmCount) {
        std::fprintf(stderr, "tattoo parlour: arm %d is not one of the two; \"%s\" is not stocked\n",
                     static_cast<int>(arm), name != nullptr ? name : "");
        return false;
    }
    SSelectableTattooInfo info;
    info.tattoo.Init(name, arm, location);
    info.price = price;
    info.scriptValue = scriptValue;
    if (!tattooLists[arm].PushBack(info)) {
        std::fprintf(stderr, "tattoo parlour: the %s list holds %u tattoos; \"%s\" is not stocked\n",
                     TattooArmEnum::GetName(arm), kTattoosPerArm, name != nullptr ? name : "");
        return false;
    }
    if (stocked == 0) {
        // The first tattoo of the visit is shown at once.
        currentArm = arm;
        QueueSelectableTattooChange(info);
        // Replaces the delay that queuing has just set. Draw also takes 0 to mean that it need not
        // wait for the directions to be released.
        changeTime = 0;
        NotifyScriptOfFeedback(StoreFeedbackEnum::TATTOO_PREVIEWED, scriptValue);
        stocked = 1;
    }
    return true;
}

// Returns null for an empty list, since index 0 is not below a size of 0. The pointer leads into
// the list itself, not to a copy.
const HUDTattooImpl::SSelectableTattooInfo* HUDTattooImpl::GetSelectedTattooInfo() const {
    if (currentArm < 0 || currentArm >= kArmCount) return nullptr;
    const TattooList& list = tattooLists[currentArm];
    const int index = selectedIndex[currentArm];
    return index >= 0 && static_cast<uint32_t>(index) < list.size() ? &list[static_cast<uint32_t>(index)] : nullptr;
}

// Compares name hashes alone, so arm and location play no part. Tattoos bought on this visit count
// too, because BuySelected adds them to heldTattoos.
bool HUDTattooImpl::WasPurchased(const SSelectableTattooInfo& info) const {
    for (const CTattoo& held : heldTattoos) {
        if (held.nameHash == info.tattoo.nameHash) return true;
    }
    return false;
}

// Holds one pending preview: a newer choice overwrites the older and starts the delay afresh, so
// quick browsing shows only the tattoo it stops on.
void HUDTattooImpl::QueueSelectableTattooChange(const SSelectableTattooInfo& info) {
    changeQueued = 1;
    queuedTattoo = info;
    changeTime = NowMs() + kPreviewDelayMs;
}

// Makes every check before taking money, so a refusal costs nothing. The order also decides the
// answer: an owned tattoo is reported as owned even when the player could not afford it.
void HUDTattooImpl::BuySelected() {
    const SSelectableTattooInfo* info = GetSelectedTattooInfo();
    if (info == nullptr) return;
    IStoreServices& services = StoreServices();
    if (WasPurchased(*info)) {
        services.NegativeAction(kRefuseOwned);
        NotifyScriptOfFeedback(StoreFeedbackEnum::ALREADY_OWNED, 1);
        return;
    }
    // A price equal to the player's money passes: 100 against 100 buys and leaves 0. Through the
    // cast, a negative price becomes a huge one, -1 turning into 4294967295.
    if (static_cast<uint32_t>(info->price) > PlayerMoney()) {
        services.NegativeAction(kRefuseNoMoney);
        NotifyScriptOfFeedback(StoreFeedbackEnum::NOT_ENOUGH_MONEY, info->price);
        return;
    }
    if (heldTattoos.IsFull()) {
        std::fprintf(stderr, "tattoo parlour: the player has %u tattoos; no more can be bought\n", kHeldCapacity);
        return;
    }
    services.SetActionPerformed(kPurchaseAction);
    TakePlayerMoney(static_cast<uint32_t>(info->price));
    heldTattoos.PushBack(info->tattoo);
    StatsSink().AddToStat(kStatTattoosBought, 1);
    StatsSink().AddToStat(kStatTattoosSpent, info->price);
    NotifyScriptOfFeedback(StoreFeedbackEnum::BOUGHT, info->scriptValue);
}

// Acts on one thing per frame, with right before left, left before up or down, and buying only
// when no direction counts.
void HUDTattooImpl::HandleUserInput() {
    if (ScreenFading()) return;
    IStoreServices& input = StoreServices();
    const bool ready = input.IsInputReady();
    const bool right = ready && input.IsRightDown();
    const bool left = !right && ready && input.IsLeftDown();
    const bool vertical = !right && !left && ready && (input.IsDownDown() || input.IsUpDown());
    if (right || left) {
        const int count = static_cast<int>(tattooLists[currentArm].size());
        if (count > 0) {
            int& index = selectedIndex[currentArm];
            // Adding count before the second remainder keeps the index from going negative: with 5
            // tattoos, left from 0 gives -1, then 4, and right from 4 gives 0.
            index = ((index + (right ? 1 : -1)) % count + count) % count;
            const SSelectableTattooInfo& info = tattooLists[currentArm][static_cast<uint32_t>(index)];
            QueueSelectableTattooChange(info);
            NotifyScriptOfFeedback(StoreFeedbackEnum::TATTOO_PREVIEWED, info.scriptValue);
            input.SetActionPerformedRepeatable(0);
        }
    } else if (vertical) {
        // With two arms, down and up both lead to the other; one with no
        // stock is passed over.
        const int other = (currentArm + 1) % kArmCount;
        // Each arm keeps its own selectedIndex, so coming back to an arm finds the tattoo last
        // chosen there.
        if (!tattooLists[other].IsEmpty()) {
            currentArm = other;
            const SSelectableTattooInfo* info = GetSelectedTattooInfo();
            if (info != nullptr) {
                QueueSelectableTattooChange(*info);
                changeTime = 0;
                NotifyScriptOfFeedback(StoreFeedbackEnum::TATTOO_PREVIEWED, info->scriptValue);
            }
        }
    } else if (input.IsControlPressed(kBuyControl)) {
        // Buying waits until the preview has been applied, so the player already wears what he
        // pays for and no new preview is needed afterwards.
        if (changeQueued == 0) BuySelected();
    }
    input.PlayFeedbackSound();
}

// Rebuilds the wardrobe's list from nothing, with the extra tattoo last. It does not refresh the
// player's look; callers set rebuildRequested for that.
void HUDTattooImpl::SetPlayerTattoos(const FixedSizedVector<CTattoo, kHeldCapacity>& held, const CTattoo* extra) {
    CClothingManager* wardrobe = CClothingManager::getInstance();
    wardrobe->tattooCount = 0;
    for (const CTattoo& tattoo : held) wardrobe->GiveTattoo(tattoo);
    if (extra != nullptr) wardrobe->GiveTattoo(*extra);
}

void HUDTattooImpl::Draw() {
    if (stocked == 0) return;
    // Input comes before drawing, so the rows and the price already show this frame's choice.
    HandleUserInput();
    IStoreServices& services = StoreServices();
    services.DrawClothingBorder();
    services.DrawClothingMoney();
    DrawTitle("CLT_TATTOO_TITLE", STORE_CONSTS::kfClothingTitleYPos - kTattooTitleRise);
    const float y0 = FirstRowY(kArmCount, 0.0f);
    for (int arm = 0; arm < kArmCount; ++arm) {
        const float y = y0 + static_cast<float>(arm) * RowHeight();
        DrawRowLabel(TextManager::Get(TattooArmEnum::GetName(arm)), y, arm == currentArm, true);
        if (arm == currentArm && tattooLists[arm].size() > 1) {
            DrawArrows(y, TextManager::Get(TattooArmEnum::GetName(arm)), Arrow(LeftHeld() ? 1 : 0),
                       Arrow(RightHeld() ? 1 : 0), true);
        }
    }
    DrawHelpLine("STO_ROTATE2", STORE_CONSTS::kfClothingHelpLine2YPos, false);
    if (const SSelectableTattooInfo* info = GetSelectedTattooInfo(); info != nullptr) {
        services.DrawItemInfo(info->tattoo.nameHash, info->price, WasPurchased(*info));
    }
    // Offers buying only when no preview is pending, matching the test in HandleUserInput.
    DrawHelpLine(changeQueued != 0 ? "STO_EXIT" : "STO_BUYEXIT", STORE_CONSTS::kfClothingHelpLine3YPos, false);
    // A browsed tattoo waits for its delay and for the directions to be let go, so holding one
    // down does not rebuild the player at each step.
    if (changeQueued != 0 && PreviewDue(changeTime) && (changeTime == 0 || !AnyDirectionHeld())) {
        SetPlayerTattoos(heldTattoos, &queuedTattoo.tattoo);
        CClothingManager::getInstance()->rebuildRequested = 1;
        changeQueued = 0;
    }
}

// Puts the wardrobe back to heldTattoos, which keeps purchases and drops a preview. Clearing
// stocked stops Draw from doing anything more.
void HUDTattooImpl::Close() {
    feedbackCallback.Release();
    SetGameInputEnabled(true);
    ReleaseArrows();
    SetPlayerTattoos(heldTattoos, nullptr);
    // An unbought preview must not stay on the player.
    CClothingManager::getInstance()->rebuildRequested = 1;
    stocked = 0;
}
