#pragma once
// What the store screens (game/hud) need of the front end and of the shop,
// which rank above the HUD: the menu's direction flags and controls, the
// front end's action marks and feedback sound, the shop's refusal cue and
// its frame, money and item panels. game/flow installs the answer
// (GameStoreServices); until then (and in tests without it) no direction
// is held, controls are read from pad 0, and the marks, cues and panels do
// nothing.
#include <cstdint>

class IStoreServices {
public:
    virtual ~IStoreServices() = default;

    // Without the front end, no direction is held and input is always ready.
    virtual bool IsLeftDown() const { return false; }
    virtual bool IsRightDown() const { return false; }
    virtual bool IsUpDown() const { return false; }
    virtual bool IsDownDown() const { return false; }
    virtual bool IsInputReady() const { return true; }
    // A control (a UserInput::Type) being pressed on pad 0.
    virtual bool IsControlPressed(int control) const;
    // Without the front end, an action marked for the frame (type 0 for a
    // plain one) is forgotten and no menu sound is played.
    virtual void SetActionPerformed(int type) { (void)type; }
    virtual void SetActionPerformedRepeatable(int type) { (void)type; }
    virtual void PlayFeedbackSound() {}
    // New input that did nothing: the feedback step sounds a refusal.
    virtual void GenerateNegativeFeedback() {}

    // Without the shop, a refusal (1 no money, 2 owned already) is not
    // sounded and nothing is drawn.
    virtual void NegativeAction(int type) { (void)type; }
    virtual void ResetNegativeAction() {}
    virtual void DrawClothingBorder() {}
    virtual void DrawClothingMoney() {}
    // The right-hand panel's centre line, and the shop's box behind a block
    // of details there (the outfit's bill); without the shop, the centre
    // of a 640-wide screen's right half and no box.
    virtual float RightColumnCentreX() const { return 480.0f; }
    virtual void DrawDetailsBox(float left, float top, float right, float bottom) {
        (void)left, (void)top, (void)right, (void)bottom;
    }
    // name: a text-key hash; price in cents, -1 for none.
    virtual void DrawItemInfo(uint32_t nameHash, int price, bool purchased) {
        (void)nameHash;
        (void)price;
        (void)purchased;
    }
    // Without the shop, it wants neither the money nor the tickets shown
    // and the player is not browsing its goods.
    virtual bool ShopWantsMoneyHud() const { return false; }
    virtual bool ShopWantsTicketsHud() const { return false; }
    virtual bool IsShopping() const { return false; }
};

// Null puts the stand-in answers back.
void SetStoreServices(IStoreServices* services);
IStoreServices& StoreServices();
