/*
 * Answers the store screens' requests by passing each one straight to the code that owns it: menu
 * input and sounds to FrontEnd, refusals, panels and shopping state to cShop, and layout values to
 * STORE_CONSTS. The class has no fields, so nothing is cached and each query reads the owner's
 * state at the moment of the call.
 */
#include "game/flow/GameStoreServices.h"

#include "base/Rect.h"
#include "engine/render/Sprite2d.h"
#include "game/frontend/FrontEnd.h"
#include "game/progress/Shop.h"
#include "game/progress/StoreConsts.h"

bool GameStoreServices::IsLeftDown() const { return FrontEnd::ms_bIsLeftDown; }
bool GameStoreServices::IsRightDown() const { return FrontEnd::ms_bIsRightDown; }
bool GameStoreServices::IsUpDown() const { return FrontEnd::ms_bIsUpDown; }
bool GameStoreServices::IsDownDown() const { return FrontEnd::ms_bIsDownDown; }
bool GameStoreServices::IsInputReady() const { return FrontEnd::IsInputReady(); }

void GameStoreServices::SetActionPerformed(int type) { FrontEnd::SetActionPerformed(type); }
void GameStoreServices::SetActionPerformedRepeatable(int type) { FrontEnd::SetActionPerformedRepeatable(type); }
void GameStoreServices::PlayFeedbackSound() { FrontEnd::PlayFeedbackSound(); }

// The refusal is sounded as new input that did nothing.
void GameStoreServices::GenerateNegativeFeedback() { FrontEnd::GenerateNegativeFeedback(); }

void GameStoreServices::NegativeAction(int type) { cShop::NegativeAction(type); }

void GameStoreServices::ResetNegativeAction() { cShop::ResetNegativeAction(); }
void GameStoreServices::DrawClothingBorder() { cShop::DrawClothingBorder(); }
void GameStoreServices::DrawClothingMoney() { cShop::DrawClothingMoney(); }
float GameStoreServices::RightColumnCentreX() const { return STORE_CONSTS::kfClothingRightSideCenterXPos(); }
// The edges are passed to CRect in the order left, top, right, bottom; the caller chooses the
// area, while the colour is fixed by the store constants.
void GameStoreServices::DrawDetailsBox(float left, float top, float right, float bottom) {
    CSprite2d::DrawRect(CRect(left, top, right, bottom), STORE_CONSTS::cBGColour);
}
void GameStoreServices::DrawItemInfo(uint32_t nameHash, int price, bool purchased) {
    cShop::DrawItemInfo(nameHash, price, purchased);
}
bool GameStoreServices::ShopWantsMoneyHud() const { return cShop::ShouldShowMoneyHud(); }
bool GameStoreServices::ShopWantsTicketsHud() const { return cShop::ShouldShowTicketsHud(); }
bool GameStoreServices::IsShopping() const { return cShop::IsShopping(); }

// The object is built on the first call and every later call returns the same one, so callers may
// keep the reference.
GameStoreServices& TheGameStoreServices() {
    static GameStoreServices services;
    return services;
}
