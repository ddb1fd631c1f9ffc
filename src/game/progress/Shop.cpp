#include "game/progress/Shop.h"

#include "base/Trace.h"

void cShop::Update() {
    MARROWFEN_TRACE("cShop::Update");
}

void cShop::Draw() {}

void cShop::EndShop() {}

void cShop::Reset() {}

cShop& cShop::getInstance() {
    static cShop s_Shop;
    return s_Shop;
}

void cShop::BuyItem() {
    MARROWFEN_TRACE("cShop::BuyItem");
    ++m_nInterimPurchases;
}

void cShop::NegativeAction(int32_t flashType) {
    MARROWFEN_TRACE("cShop::NegativeAction", flashType);
    ms_eFlashType = flashType;
    ms_fFlashTime = 0.0f;
}

void cShop::ResetNegativeAction() {
    ms_eFlashType = 0;
    ms_fFlashTime = 0.0f;
}
