/*
 * Each shop call only passes its own qualified name to the call log.
 */
#include "game/script/Shop.h"

#include "base/CallLog.h"

void cShop::Update() {
    calllog::Call("cShop::Update");
}

void cShop::Draw() {
    calllog::Call("cShop::Draw");
}

void cShop::EndShop() {
    calllog::Call("cShop::EndShop");
}

void cShop::Reset() {
    calllog::Call("cShop::Reset");
}
