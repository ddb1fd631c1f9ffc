#pragma once
// What the clothing store, barber and tattoo screens share: the feedback to
// the stocking script, the preview that waits for the player to stop
// browsing, the refusal rules and the frame's text layout. Each screen is
// made with the clothing catalogue overlay and hosted by its HUD component.
#include <cstdint>

#include "engine/input/UserInput.h"
#include "game/core/ScriptFunction.h"

struct StoreFeedbackEnum {
    enum Enum : int {
        ROW_HIGHLIGHTED = 0,
        SELECTION_CHANGED = 1,
        OUTFIT_SAVED = 2,
        GROUP_HIGHLIGHTED = 3,
        HAIRCUT_SELECTED = 4,
        TATTOO_PREVIEWED = 5,
        ALREADY_OWNED = 7,
        NOT_ENOUGH_MONEY = 8,
        BOUGHT = 9,
        ACCEPTED = 10,
    };
};

// The shared layout of the store frame (its left column, lines and rows).
namespace STORE_CONSTS {
constexpr float kfClothingLeftSideCenterXPos = 160.0f;
constexpr float kfClothingTitleYPos = 55.0f;
constexpr float kfClothingTitleListYOffset = 5.0f;
constexpr float kfClothingSeparatorWidth = 240.0f;
constexpr float kfClothingTitleListSepYPos = 80.0f;
constexpr float kfClothingListInfoSepYPos = 240.0f;
constexpr float kfClothingInfoHelpSepYPos = 330.0f;
constexpr float kfClothingHelpLine1YPos = 340.0f;
constexpr float kfClothingHelpLine2YPos = 362.0f;
constexpr float kfClothingHelpLine3YPos = 385.0f;
constexpr float fOptionVSpacing = 1.0f;
constexpr float fDetailsVSpacing = 19.0f;
}  // namespace STORE_CONSTS

class CTexture;

class HUDStoreScreen {
public:
    // A selection is shown this long after the last press.
    static constexpr uint32_t kPreviewDelayMs = 1200;
    // The controls the screens read on pad 0.
    static constexpr int kBuyControl = UserInput::INPUT_A;
    static constexpr int kInfoControl = UserInput::INPUT_Z;
    static constexpr int kSaveControl = UserInput::INPUT_C;
    // The front end's action type of a purchase.
    static constexpr int kPurchaseAction = 11;
    // The shop's refusal cues.
    static constexpr int kRefuseNoMoney = 1;
    static constexpr int kRefuseOwned = 2;

    HUDStoreScreen() = default;
    HUDStoreScreen(const HUDStoreScreen&) = delete;
    HUDStoreScreen& operator=(const HUDStoreScreen&) = delete;
    // The arrows go with the screen, whether or not it was closed.
    virtual ~HUDStoreScreen();

    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Draw() = 0;

    // The script function told of what happens on the screen (kept until
    // the screen closes).
    void SetFeedbackCallback(ScriptFunction function) { feedbackCallback = static_cast<ScriptFunction&&>(function); }
    void NotifyScriptOfFeedback(StoreFeedbackEnum::Enum type, int value);

    ScriptFunction feedbackCallback;

protected:
    // The pause-mode clock, which runs while the game is paused.
    static uint32_t NowMs();
    static bool AnyDirectionHeld();
    // A screen fade in progress: every input is ignored.
    static bool ScreenFading();
    // The player's money in cents (0 without a player); taking some.
    static uint32_t PlayerMoney();
    static void TakePlayerMoney(uint32_t cents);
    // Whether a queued change may be applied now.
    // A change time of 0 is due at once.
    static bool PreviewDue(uint32_t changeTime) {
        return changeTime == 0 || static_cast<int32_t>(NowMs() - changeTime) >= 0;
    }
    // Switches the player's own controls off while a screen is open.
    static void SetGameInputEnabled(bool on);

    // Text: a title centred over the left column at y, a row label, and a
    // help line; all by text key (null or empty draws nothing).
    static void DrawTitle(const char* key, float y);
    static void DrawRowLabel(const char16_t* text, float y, bool highlighted, bool selectable);
    static void DrawHelpLine(const char* key, float y, bool greyed);
    // The y of the first of count rows, as the three screens place them.
    static float FirstRowY(int count, float extra);
    static float RowHeight();

    // The arrows' pictures, from a dictionary of the streaming archive
    // held while the screen is open; a missing one is not drawn.
    static constexpr int kMaxArrowTextures = 4;
    void LoadArrows(const char* dictionary, const char* const* names, int count);
    void ReleaseArrows();
    CTexture* Arrow(int index) const {
        return index >= 0 && index < kMaxArrowTextures ? arrowTextures[index] : nullptr;
    }
    // The arrows either side of a row's label at y (as DrawRowLabel prints
    // it, whose font they measure it in), 15 by 26.25 each, 8 clear of the
    // label; mirrorLeft turns the left picture round.
    static void DrawArrows(float y, const char16_t* label, CTexture* left, CTexture* right, bool mirrorLeft);
    // Whether the arrows are held (a held direction shows its other picture).
    static bool LeftHeld();
    static bool RightHeld();

    CTexture* arrowTextures[kMaxArrowTextures] = {};
    int arrowSlot = -1;
};
